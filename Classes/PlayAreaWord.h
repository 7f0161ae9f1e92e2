#pragma once
// The word-connect puzzle: the board of word rows, the letter wheel, swipes, judging,
// hints and the end of a level.
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "platform/VideoAdHandler.h"
#include "rules/PuzzleRules.h"
#include "ui/GameScreen.h"

class PlayAreaWord : public GameScreen, public VideoAdHandler {
public:
    static eng::Scene* createScene();
    ENG_CREATE_FUNC(PlayAreaWord)
    ~PlayAreaWord() override;
    bool init() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    // Spelling with the keyboard; other keys go to the screen's back-key rule.
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;
    void update(float dt) override;

    void updateHintData();
    void gameComplite();
    void endLevel();  // levelDone, and gameComplite 1.0 s later
    void addParticle(const eng::Vec2& position);

    // Level model, read by tests and the popups.
    std::vector<std::string> levelWords;
    std::vector<std::string> foundWords;
    std::vector<std::string> foundExtraWords;
    std::string wheelLetters;
    std::vector<std::vector<eng::Sprite*>> wordBoxes;
    int coinWordIndex = -1;
    std::vector<eng::Sprite*> coinSprites;
    int blockCount = 0, lineCount = 0, maxLineBlocks = 0, minBlock = 20, maxBlockPerLine = 7;
    float boardFit = 1;  // the container's scale over the one the row packing gives
    std::vector<int> selectedLetters;
    std::vector<eng::Sprite*> selectionLines;
    eng::Vec2 lineStart;
    int tutorialStep = 0;
    bool hintTargetMode = false;
    bool hint1Pending = false, hint2Pending = false;
    bool levelDone = false;
    bool typing = false;  // a word typed on the keyboard is in progress
    int stageNumber = 1;
    std::vector<eng::Vec2> letterSlots;
    std::vector<int> letterSlotOf;  // letter index → the slot it stands on (or is moving to)

    eng::Sprite* wordContainer = nullptr;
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
    eng::Sprite *btnBack = nullptr, *btnLevel = nullptr, *btnDictionary = nullptr, *btnSetting = nullptr,
                *btnShuffle = nullptr, *btnHint1 = nullptr, *btnHint2 = nullptr, *btnExtra = nullptr,
                *btnShop = nullptr;
    eng::Color3B themeColour;

protected:
    void onBack() override;
    void onAdMobVideoDismissed() override;
    void onChartboostVideoDismissed() override;
    void onUnityVideoFinished() override;

private:
    void buildBoard(const std::vector<std::string>& spell);
    // Centres the laid-out rows in the space between the top bar and the word bubble and
    // lets a small board grow into it (or a board wider than the window shrink to fit).
    void fitBoard(float ruleScale);
    void buildWheel();
    void buildBubble();
    void buildButtons();
    void startTutorial();
    void nextTutorialStep();
    // Where the hand's swipe point `k` is when every letter stands in `slotOf` (letter → slot).
    eng::Vec2 tutorialPoint(int k, const std::vector<int>& slotOf) const;
    void runTutorialHand(const std::vector<int>& slotOf);
    void moveTutorialOn();
    eng::Vec2 wheelPoint(eng::Touch* touch) const;
    eng::Sprite* newSegment(int letter);
    void aim(eng::Sprite* segment, const eng::Vec2& from, const eng::Vec2& to);
    void layoutBubble();
    void clearBubble();
    // Hides the bubble at once; its text stays for the clear-out.
    void hideBubble();
    void bubbleSuccess();
    void showNotice();
    void judge(eng::Touch* touch);
    void judgeWord();
    bool typeKey(eng::EventKeyboard::KeyCode key);
    void typeLetter(int index);
    void untypeLetter();
    void dropTypedWord();
    void foundLevelWord(int index);
    void foundExtraWord(const std::string& word);
    void endSwipe();
    void shuffle();
    void useHint1();
    void useHint2();
    bool pickHintLetter(eng::Touch* touch);
    std::vector<eng::Sprite*> hiddenBoxes() const;
    void payPendingHints();
    void leaveScene();
    void openShop();
    void openDictionary();
    void openSettings();
    void openExtraWords();
    static puzzle::HintPayment chargeHint(int kind);
    void takeBackLastLetter();
    // A popup button's tap: the feedback, then the popup slides in from startY.
    template <class Popup>
    Popup* openFrom(eng::Node* button, float startY);

    // What the hint buttons showed last, so they are rebuilt only on a change.
    int _hintShown[2] = {-2, -2};
    std::string _hintImage[2];
};
