#pragma once
// The word-connect puzzle scene. The game itself is `session` (rules/PuzzleSession): the
// scene turns touches and keys into its moves and what they return into sprites and
// sounds. One class in several files, one per concern: PlayAreaWord.cpp (build, frame,
// end of the level, popups), PlayAreaWordBoard.cpp (word rows, judging's show),
// PlayAreaWordWheel.cpp (wheel, bubble, swipes, keyboard, shuffle), PlayAreaWordHints.cpp
// and PlayAreaWordTutorial.cpp.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "model/PuzzleSave.h"
#include "platform/VideoAdHandler.h"
#include "rules/PuzzleRules.h"
#include "rules/PuzzleSession.h"
#include "ui/GameScreen.h"

class PlayAreaWord : public GameScreen, public VideoAdHandler {
public:
    static eng::Scene* createScene();
    ENG_CREATE_FUNC(PlayAreaWord)
    ~PlayAreaWord() override;
    bool init() override;

    // Spelling with the keyboard; other keys go to the screen's back-key rule.
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;
    void update(float dt) override;

    void updateHintData();
    void gameComplite();
    void endLevel();  // the session is over, and gameComplite 1.0 s later
    void addParticle(const eng::Vec2& position);

    // The visit's state: words, selection, tutorial, hint mode, who holds the wheel.
    puzzle::PuzzleSession session;

    // Drawing, read by tests.
    std::vector<std::vector<eng::Sprite*>> wordBoxes;  // by word, left to right
    std::vector<eng::Sprite*> coinSprites;             // the coin word's markers until paid
    float boardFit = 1;  // the container's scale over the one the row packing gives
    std::vector<eng::Sprite*> selectionLines;
    eng::Vec2 lineStart;
    int stageNumber = 1;
    std::vector<eng::Vec2> letterSlots;

    // The rows' node; the tray's soft glow behind them is a sprite of its own, kept inside
    // the window.
    eng::Node* wordContainer = nullptr;
    eng::Sprite* boardGlow = nullptr;
    eng::Sprite* hintOverlay = nullptr;
    eng::Sprite* wheel = nullptr;
    std::vector<eng::Sprite*> letterHighlights;
    std::vector<eng::Label*> letterLabels;
    eng::Layer* wordBubble = nullptr;
    eng::Sprite *bubbleLeft = nullptr, *bubbleRight = nullptr, *bubbleStretch = nullptr;
    eng::Label* wordLabel = nullptr;
    eng::Label* coinCountLabel = nullptr;
    eng::Label* extraCountLabel = nullptr;
    eng::Sprite* tutorialHand = nullptr;
    // The letters the hand's swipe passes (start, middle, end) and the hand's offset from
    // each, so the swipe follows the letters when the wheel is shuffled.
    int tutorialLetters[3] = {-1, -1, -1};
    eng::Vec2 tutorialOffsets[3];
    // The tutorial's line of text, while one shows; a tap on it skips it.
    eng::Sprite* tipPanel = nullptr;
    PuzzleSave::Tip tipShown = PuzzleSave::Tip::Swipe;
    eng::Sprite *btnBack = nullptr, *btnLevel = nullptr, *btnDictionary = nullptr, *btnSetting = nullptr,
                *btnShuffle = nullptr, *btnHint1 = nullptr, *btnHint2 = nullptr, *btnExtra = nullptr,
                *btnShop = nullptr;
    eng::Color3B themeColour;

protected:
    // The one path of a touch (GameScreen): a swipe starts at the press, follows the
    // finger and is judged at its release; buttons and the hint pick act on the tap.
    void onPress(eng::Touch* touch, eng::Event* event) override;
    void onDrag(eng::Touch* touch, eng::Event* event) override;
    void onRelease(eng::Touch* touch, eng::Event* event, bool cancelled) override;
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;
    void onAdMobVideoDismissed() override;
    void onChartboostVideoDismissed() override;
    void onUnityVideoFinished() override;

private:
    // Seconds after the puzzle is entered that it reads ahead what its level complete needs.
    static constexpr float kLoadAheadDelay = 1.0f;
    static constexpr const char* kFont = "CALIBRIB.TTF";

    // Board (PlayAreaWordBoard.cpp).
    void buildBoard();
    // Centres the laid-out rows in the space between the top bar and the word bubble and
    // lets a small board grow into it (or a board wider than the window shrink to fit).
    void fitBoard(float ruleScale);
    // Fits the rows into the band between `top` and `bottom` (window points) and lays the
    // glow behind them. The pick mode's band reaches down over the resting wheel, so the
    // boxes grow to a fingertip's size.
    void placeBoard(float top, float bottom);
    void zoomBoardForPick(bool on);
    float _boardRuleScale = 1;
    void showRelease(const puzzle::Release& r);
    void showFoundLevelWord(int index, int coins);
    void showFoundExtraWord(const std::string& word);
    void showNotice();
    // A box a hint showed: half-transparent, and a corner mark so it differs from a found
    // one by more than its opacity.
    void markHinted(eng::Sprite* box);

    // Wheel, bubble and input (PlayAreaWordWheel.cpp).
    void buildWheel();
    void buildBubble();
    eng::Vec2 wheelPoint(eng::Touch* touch) const;
    std::vector<int> lettersAt(const eng::Vec2& point) const;
    eng::Sprite* newSegment(int letter);
    void aim(eng::Sprite* segment, const eng::Vec2& from, const eng::Vec2& to);
    void startSwipe(eng::Touch* touch);
    void showWheelChange(const puzzle::WheelChange& c, const eng::Vec2* point = nullptr);
    void lightLetter(int letter, bool on);
    void takeBackSegments();
    void layoutBubble();
    void clearBubble();
    // Hides the bubble at once; its text stays for the clear-out.
    void hideBubble();
    void bubbleSuccess();
    bool bubbleBusy() const;
    bool typeKey(eng::EventKeyboard::KeyCode key);
    void endSwipe();
    void shuffle();

    // Hints (PlayAreaWordHints.cpp).
    void useHint1();
    void useHint2();
    bool pickHintLetter(eng::Touch* touch);
    void payPendingHints();
    static puzzle::HintPayment chargeHint(int kind);

    // Tutorial (PlayAreaWordTutorial.cpp).
    void startTutorial();
    void showTutorialStep();
    // Where the hand's swipe point `k` is when every letter stands in `slotOf` (letter → slot).
    eng::Vec2 tutorialPoint(int k, const std::vector<int>& slotOf) const;
    void runTutorialHand(const std::vector<int>& slotOf);
    // The line that says what to do; `text` "" takes the tip's own. Marked done at once.
    void showTip(PuzzleSave::Tip tip, const std::string& text = "");
    // The line goes; `skipped` (a tap on it) also ends the swipe's tutorial.
    void hideTip(bool skipped);
    // Out of the way while a word is spelled or a notice shows.
    void updateTip();

    // Buttons, leaving and popups (PlayAreaWord.cpp).
    void buildButtons();
    // A design point of the top bar: it keeps its distance from the window's top edge.
    eng::Vec2 topBarPoint(float x, float y) const;
    // The area that takes a button's taps: its art, grown to a thumb's width where the art
    // is smaller (an unseen node over it, named as the art).
    eng::Node* addPad(eng::Sprite* button, const std::string& name);
    const eng::Node* pad(const eng::Node* button) const;
    // The tap lies on the button's area and, while it acts (`idle`), the button is still.
    bool hitsButton(const eng::Node* button, bool idle = false) const;
    void leaveScene();
    void openShop();
    void openDictionary();
    void openSettings();
    void openExtraWords();
    // A popup button's tap: the feedback, then the popup slides in from startY.
    template <class Popup>
    Popup* openFrom(eng::Node* button, float startY);

    // What the hint buttons showed last, so they are rebuilt only on a change.
    int _hintShown[2] = {-2, -2};
    std::string _hintImage[2];
    std::map<const eng::Node*, eng::Node*> _pads;
};
