#pragma once
// One visit of a puzzle level without its drawing: the board's words and boxes, what
// has been found, the letters pressed in order, the tutorial step, the hint mode and who
// holds the wheel. The scene turns touches and keys into the moves below and what they
// return into sprites and sounds; the model saves what must outlive the scene.
#include <functional>
#include <string>
#include <vector>

#include "rules/BoardPacking.h"
#include "rules/PuzzleRules.h"

namespace puzzle {

// Who holds the wheel: nobody, a finger's swipe, or a word typed on the keyboard.
enum class Holder { Free, Swipe, Keyboard };

// A letter box of the board: word index and letter index in it.
struct BoxRef {
    int word = -1, letter = -1;
    bool valid() const { return word >= 0; }
    bool operator==(const BoxRef& o) const { return word == o.word && letter == o.letter; }
};
// Hidden until a hint reveals it (half shown) or its word is found (shown).
enum class BoxState { Hidden, Hinted, Found };

// What one wheel move did to the selection.
struct WheelChange {
    enum Kind {
        None,      // nothing
        Start,     // `letter` began a word (the bubble empties and opens first)
        Add,       // `letter` joined the word
        TakeBack,  // the last letter, `letter`, left; the line runs on from the one before
        Drop,      // the typed word is gone unjudged; `freed` are its letters
    };
    Kind kind = None;
    int letter = -1;
    std::vector<int> freed;
};

// What a release (or Return) did, in the order the scene shows it.
struct Release {
    std::string word;  // the word judged
    Judgement judgement;
    bool tutorialMoved = false;   // the tutorial step changed
    int coins = 0;                // coin-word letters paid now, one coin each
    bool endedSelection = false;  // letters were held: they are all free now
    bool success = false;         // a level or extra word: the bubble bounces and clears
    bool rejected = false;        // the bubble shakes and clears
};

class PuzzleSession {
public:
    using ExtraWordTest = std::function<bool(const std::string& upperWord)>;

    // A fresh visit: the level's words in layout order and its wheel letters.
    void start(const std::vector<std::string>& spell, const std::string& wheel, ExtraWordTest isExtraWord);
    // A word saved at `index` in an earlier visit. It counts only where it is this level's
    // word at that index; true when it does.
    bool restore(int index, const std::string& saved);
    // An extra word found in an earlier visit. It counts only where this level would take it
    // now (on the extra list, spelt from the wheel, long enough, no level word, not twice).
    bool restoreExtraWord(const std::string& saved);
    // The coin word, -1 for none; its letters pay once.
    void setCoinWord(int index);
    // The first visit's tutorial: step 1, then on to a step the player can still do.
    void startTutorial();
    // The player skipped it: every letter starts a swipe again.
    void endTutorial() { _tutorialStep = 0; }
    // The level is over: every move is refused from now on.
    void finish() { _done = true; }

    // Touch began with the wheel letters under the finger (in letter order): a swipe
    // starts on the first free one, unless the tutorial wants another or the last word
    // is still clearing.
    WheelChange press(const std::vector<int>& under);
    // Touch moved: each letter under the finger either takes back the last letter (when
    // it is the one before the last) or joins the swipe (when free).
    std::vector<WheelChange> slide(const std::vector<int>& under);
    // Touch ended or cancelled: the swipe's word is judged; a release with no letters held
    // judges nothing. `bubbleBusy` says the bubble is still bouncing or shaking from an
    // earlier word (then it is not shaken again).
    Release release(bool bubbleBusy);

    // A typed letter (either case); None when no free wheel letter takes it or the wheel
    // is not the keyboard's to take.
    WheelChange type(char letter);
    // Backspace: the last typed letter leaves; the only one ends the word unjudged.
    WheelChange untype();
    // Escape: the typed word is gone unjudged; so is a swipe that cannot be released (a
    // popup came up over it, or its release never came).
    WheelChange drop();
    // Return: the typed word is judged as a release is; false when nothing was typed.
    bool enter(bool bubbleBusy, Release& out);

    // New places for the letters: slot k takes letter order[k]. `randomShuffle` shuffles
    // a list uniformly; an arrangement equal to the current one is drawn again.
    std::vector<int> shuffle(const std::function<void(std::vector<int>&)>& randomShuffle);

    // The hint-2 mode: on between the button and the pick of a box.
    void toggleHintMode() { _hintMode = !_hintMode; }
    // A pick among the boxes under the finger: the first hidden one is revealed and the
    // mode ends; invalid when none is (the mode stays on).
    BoxRef pick(const std::vector<BoxRef>& under);
    // Hint 1's reveal of a box chosen among hiddenBoxes() (or one revealed in an earlier
    // visit); false when the box is not a hidden one of the board.
    bool reveal(BoxRef box);
    // A video was asked for to pay a hint of `kind` (1 or 2).
    void awaitVideo(int kind) { (kind == 1 ? _hint1Pending : _hint2Pending) = true; }
    // The video paid: the kinds that were waiting (both flags clear).
    struct Paid {
        bool hint1 = false, hint2 = false;
    };
    Paid videoPaid();

    // The bubble's clear-out after a judged word has ended: its text is gone.
    void clearedOut();

    // The state, for the scene and tests.
    const std::string& wheel() const { return _wheel; }
    const std::vector<std::string>& spell() const { return _spell; }
    const std::vector<std::string>& levelWords() const { return _levelWords; }  // found ones empty
    const std::vector<std::string>& foundWords() const { return _found; }
    const std::vector<std::string>& foundExtraWords() const { return _foundExtra; }
    const board::RowPacking& packing() const { return _packing; }
    int minBlock() const { return _packing.minBlock; }
    const std::vector<int>& selection() const { return _selection; }
    bool taken(int letter) const;
    const std::string& word() const { return _word; }  // the bubble's text
    bool clearing() const { return _clearOuts > 0; }
    Holder holder() const { return _holder; }
    int tutorialStep() const { return _tutorialStep; }
    // The wheel letter a new word must start on, -1 for any.
    int requiredStart() const;
    bool hintMode() const { return _hintMode; }
    bool hintPending(int kind) const { return kind == 1 ? _hint1Pending : _hint2Pending; }
    bool done() const { return _done; }
    // Every word found, at least one of them (a level without words is never solved).
    bool solved() const;
    int coinWordIndex() const { return _coinWord; }
    bool coinsUnpaid() const { return _coinWord >= 0 && _coinsUnpaid; }
    BoxState box(BoxRef b) const;
    std::vector<BoxRef> hiddenBoxes() const;                    // word by word, left to right
    const std::vector<int>& slotOf() const { return _slotOf; }  // letter → slot

private:
    void judge(bool bubbleBusy, Release& r);
    bool onBoard(BoxRef b) const;
    void join(int letter);
    int takeBack();
    void nextTutorialStep();
    void moveTutorialOn();
    void freeAll();

    std::vector<std::string> _spell, _levelWords, _found, _foundExtra;
    std::vector<std::vector<BoxState>> _boxes;
    std::string _wheel;
    ExtraWordTest _isExtra;
    board::RowPacking _packing;
    std::vector<int> _selection;
    std::vector<bool> _taken;
    std::vector<int> _slotOf;
    std::string _word;
    int _clearOuts = 0;
    Holder _holder = Holder::Free;
    int _tutorialStep = 0;
    bool _hintMode = false, _hint1Pending = false, _hint2Pending = false;
    bool _done = false;
    int _coinWord = -1;
    bool _coinsUnpaid = false;
};

}  // namespace puzzle
