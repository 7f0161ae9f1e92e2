/*
 * Holds the state of one play of a level and turns each input into a small record of what changed.
 * start resets everything, so restored words, the coin word and the tutorial come after it. A
 * swipe runs through press, slide and release, a typed word through type, untype and enter; the
 * holder decides which of the two may act, and both end in the same private judge. A judged word's
 * text stays until clearedOut is called, and until then no new word can begin.
 */
#include "rules/PuzzleSession.h"

#include <algorithm>

#include "rules/KeyboardTyping.h"

namespace puzzle {

// The assignment wipes the session before the arguments are copied, so they must not be references
// into this same session, such as its own spell().
void PuzzleSession::start(const std::vector<std::string>& spell, const std::string& wheel,
                          ExtraWordTest isExtraWord) {
    *this = PuzzleSession();
    // This copy stays whole, while entries of _levelWords are emptied as words are found; both
    // keep the same indices.
    _spell = spell;
    _levelWords = spell;
    _wheel = wheel;
    _isExtra = std::move(isExtraWord);
    std::vector<int> lengths;
    for (const auto& w : spell) {
        lengths.push_back(static_cast<int>(w.size()));
        // An empty word still gets its empty row, so box rows and word indices stay aligned.
        _boxes.emplace_back(w.size(), BoxState::Hidden);
    }
    _packing = board::packRows(lengths);
    _taken.assign(wheel.size(), false);
    for (int i = 0; i < static_cast<int>(wheel.size()); ++i) _slotOf.push_back(i);
}

// An emptied or changed entry is refused, and Found overwrites boxes that were only hinted.
// Restoring the same word twice lists it once in _found.
bool PuzzleSession::restore(int index, const std::string& saved) {
    if (index < 0 || index >= static_cast<int>(_spell.size())) return false;
    if (saved.empty() || saved != _spell[index]) return false;
    std::fill(_boxes[index].begin(), _boxes[index].end(), BoxState::Found);
    if (std::find(_found.begin(), _found.end(), saved) == _found.end()) _found.push_back(saved);
    _levelWords[index].clear();
    return true;
}

bool PuzzleSession::restoreExtraWord(const std::string& saved) {
    if (static_cast<int>(saved.size()) < minBlock()) return false;
    // Each wheel letter can be used once: with the wheel CAT, the word TAT takes T at 2 and A at
    // 1, then finds no second T and is refused.
    std::vector<bool> used(_wheel.size(), false);
    for (char c : saved) {
        std::size_t at = 0;
        while (at < _wheel.size() && (used[at] || _wheel[at] != c)) ++at;
        if (at == _wheel.size()) return false;
        used[at] = true;
    }
    auto in = [&](const std::vector<std::string>& v) {
        return std::find(v.begin(), v.end(), saved) != v.end();
    };
    // The search is in _spell, because a level word already found is blank in _levelWords. An
    // unset test refuses the word, since calling an empty std::function throws.
    if (in(_spell) || in(_foundExtra) || !_isExtra || !_isExtra(saved)) return false;
    _foundExtra.push_back(saved);
    return true;
}

void PuzzleSession::setCoinWord(int index) {
    _coinWord = index;
    _coinsUnpaid = index >= 0 && index < static_cast<int>(_spell.size()) && !_spell[index].empty();
}

// Which steps are reachable depends on the words still unfound, so earlier finds must be restored
// before this call.
void PuzzleSession::startTutorial() {
    _tutorialStep = 1;
    moveTutorialOn();
}

// The step number doubles as a zero-based wheel index: step 1 asks for _wheel[1], the second
// letter.
int PuzzleSession::requiredStart() const { return _tutorialStep == 1 ? 1 : _tutorialStep == 2 ? 2 : -1; }

bool PuzzleSession::taken(int letter) const {
    return letter >= 0 && letter < static_cast<int>(_taken.size()) && _taken[letter];
}

// The caller must have checked that the letter is in range and free; nothing is checked here.
void PuzzleSession::join(int letter) {
    _taken[letter] = true;
    _selection.push_back(letter);
    _word += _wheel[letter];
}

// Needs a non-empty selection. The word is tested separately because clearedOut empties it without
// looking at the selection.
int PuzzleSession::takeBack() {
    const int last = _selection.back();
    _taken[last] = false;
    _selection.pop_back();
    if (!_word.empty()) _word.pop_back();
    return last;
}

// Leaves _word alone, so the bubble can go on showing the judged text until clearedOut.
void PuzzleSession::freeAll() {
    _selection.clear();
    std::fill(_taken.begin(), _taken.end(), false);
    _holder = Holder::Free;
}

WheelChange PuzzleSession::press(const std::vector<int>& under) {
    WheelChange change;
    if (_done || _hintMode || _holder == Holder::Keyboard) return change;
    // A swipe whose release never came: its line is forgotten, as a new touch begins.
    if (_holder == Holder::Swipe) _holder = Holder::Free;
    for (int i : under) {
        if (i < 0 || i >= static_cast<int>(_wheel.size()) || _taken[i] || clearing()) continue;
        const int required = requiredStart();
        // The first free letter decides: if 1 is required and the finger covers 0 and 1, letter 0
        // is met first and the press is refused.
        if (required >= 0 && i != required) return change;
        _word.clear();
        _holder = Holder::Swipe;
        join(i);
        change.kind = WheelChange::Start;
        change.letter = i;
        return change;
    }
    return change;
}

std::vector<WheelChange> PuzzleSession::slide(const std::vector<int>& under) {
    std::vector<WheelChange> out;
    if (_holder == Holder::Keyboard) return out;
    for (int i : under) {
        if (i < 0 || i >= static_cast<int>(_wheel.size())) continue;
        const std::size_t n = _selection.size();
        // With 3, 0, 5 selected, touching 0 again removes 5 and leaves 0 last. Other taken letters
        // are ignored, so no letter joins twice. The size is read anew for each letter because the
        // one before may have changed it.
        if (_taken[i] && n >= 2 && _selection[n - 2] == i) {
            WheelChange c;
            c.kind = WheelChange::TakeBack;
            c.letter = takeBack();
            // The line runs on from the letter now last, so the swipe holds the wheel.
            _holder = Holder::Swipe;
            out.push_back(c);
        } else if (_holder == Holder::Swipe && !_taken[i]) {
            join(i);
            WheelChange c;
            c.kind = WheelChange::Add;
            c.letter = i;
            out.push_back(c);
        }
    }
    return out;
}

Release PuzzleSession::release(bool bubbleBusy) {
    Release r;
    // Only a swipe's own letters are judged: a tap, or a finger lifted while the last word
    // still shows in the bubble, holds none.
    if (_holder != Holder::Swipe) return r;
    judge(bubbleBusy, r);
    return r;
}

bool PuzzleSession::enter(bool bubbleBusy, Release& out) {
    if (_holder != Holder::Keyboard) return false;
    out = Release();
    judge(bubbleBusy, out);
    return true;
}

// Shared by release and enter. Each success or rejection raises _clearOuts by one, and one
// clearedOut call must follow for each.
void PuzzleSession::judge(bool bubbleBusy, Release& r) {
    r.word = _word;
    r.judgement = puzzle::judge(
        _word, _levelWords, _found, _foundExtra,
        [this](const std::string& w) { return _isExtra && _isExtra(w); }, minBlock());
    const Judgement& j = r.judgement;
    if (j.levelIndex >= 0) {
        const int before = _tutorialStep;
        // The step advances first, but the check for a reachable step waits until the found word
        // is blanked; otherwise that word could keep a step alive that nothing else can satisfy.
        nextTutorialStep();
        _found.push_back(_levelWords[j.levelIndex]);
        _levelWords[j.levelIndex].clear();
        moveTutorialOn();
        r.tutorialMoved = _tutorialStep != before;
        auto& boxes = _boxes[j.levelIndex];
        std::fill(boxes.begin(), boxes.end(), BoxState::Found);
        if (coinsUnpaid() && j.levelIndex == _coinWord) {
            // One coin per letter, so a five-letter coin word pays 5, and clearing the flag stops
            // a second payment.
            r.coins = static_cast<int>(boxes.size());
            _coinsUnpaid = false;
        }
    }
    if (j.extraNew) _foundExtra.push_back(_word);
    if (j.solved) _done = true;
    r.success = j.levelIndex >= 0 || j.extraNew;
    if (r.success) ++_clearOuts;
    // Must be read before freeAll, which sets the holder to Free.
    r.endedSelection = _holder != Holder::Free;
    if (r.endedSelection) freeAll();
    // A bubble still moving from the word before is left to finish its own clear-out.
    r.rejected = r.endedSelection && !r.success && !bubbleBusy;
    if (r.rejected) ++_clearOuts;
}

WheelChange PuzzleSession::type(char letter) {
    WheelChange change;
    if (_done || _hintMode || _holder == Holder::Swipe) return change;
    const bool typing = _holder == Holder::Keyboard;
    // A new word waits for the last one's clear-out, as a swipe does.
    if (!typing && clearing()) return change;
    // Only the first letter is bound by the tutorial; later ones pass -1.
    const int i = typedLetter(_wheel, _taken, letter, typing ? -1 : requiredStart());
    if (i < 0) return change;
    if (!typing) {
        _holder = Holder::Keyboard;
        _word.clear();
        change.kind = WheelChange::Start;
    } else {
        change.kind = WheelChange::Add;
    }
    join(i);
    change.letter = i;
    return change;
}

WheelChange PuzzleSession::untype() {
    if (_holder != Holder::Keyboard) return {};
    // Taking back the only letter becomes a Drop, so the keyboard never holds the wheel with
    // nothing typed.
    if (_selection.size() <= 1) return drop();
    WheelChange c;
    c.kind = WheelChange::TakeBack;
    c.letter = takeBack();
    return c;
}

WheelChange PuzzleSession::drop() {
    WheelChange c;
    if (_holder == Holder::Free) return c;
    c.kind = WheelChange::Drop;
    // Copied before the selection is cleared, so the caller still learns which letters to release.
    c.freed = _selection;
    for (int i : _selection) _taken[i] = false;
    _selection.clear();
    _word.clear();
    _holder = Holder::Free;
    return c;
}

// order maps slot to letter and _slotOf is its inverse: order 2, 0, 1 puts letter 2 in slot 0,
// letter 0 in slot 1 and letter 1 in slot 2. Indices are compared, so swapping two equal letters
// counts as a change.
std::vector<int> PuzzleSession::shuffle(const std::function<void(std::vector<int>&)>& randomShuffle) {
    const int n = static_cast<int>(_wheel.size());
    std::vector<int> order(n), current(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    for (int i = 0; i < n; ++i)
        if (_slotOf[i] >= 0 && _slotOf[i] < n) current[_slotOf[i]] = i;
    // Every press must move something: an arrangement equal to the current one is drawn again.
    for (int tries = 0; tries < 16; ++tries) {
        randomShuffle(order);
        if (order != current) break;
    }
    // After sixteen equal draws a rotation by one forces a change; a wheel of fewer than two
    // letters has no other arrangement.
    if (n >= 2 && order == current) std::rotate(order.begin(), order.begin() + 1, order.end());
    for (int k = 0; k < n; ++k) _slotOf[order[k]] = k;
    return order;
}

BoxRef PuzzleSession::pick(const std::vector<BoxRef>& under) {
    if (!_hintMode) return {};
    for (const BoxRef& b : under)
        if (onBoard(b) && box(b) == BoxState::Hidden) {
            _boxes[b.word][b.letter] = BoxState::Hinted;
            _hintMode = false;
            return b;
        }
    return {};
}

bool PuzzleSession::reveal(BoxRef b) {
    if (!onBoard(b) || box(b) != BoxState::Hidden) return false;
    _boxes[b.word][b.letter] = BoxState::Hinted;
    return true;
}

PuzzleSession::Paid PuzzleSession::videoPaid() {
    // The flags are copied before they are cleared, so a second call reports nothing to pay.
    Paid p{_hint1Pending, _hint2Pending};
    _hint1Pending = _hint2Pending = false;
    return p;
}

void PuzzleSession::clearedOut() {
    _word.clear();
    // Stops at zero, so a surplus call cannot cancel the wait for a later word.
    if (_clearOuts > 0) --_clearOuts;
}

bool PuzzleSession::solved() const {
    // all_of is true for an empty list, hence the separate test that something was found.
    return !_found.empty() && std::all_of(_levelWords.begin(), _levelWords.end(),
                                          [](const std::string& w) { return w.empty(); });
}

bool PuzzleSession::onBoard(BoxRef b) const {
    // The word index is tested first, so _boxes is indexed only when it is in range; a default
    // BoxRef fails here.
    return b.word >= 0 && b.word < static_cast<int>(_boxes.size()) && b.letter >= 0 &&
           b.letter < static_cast<int>(_boxes[b.word].size());
}

BoxState PuzzleSession::box(BoxRef b) const {
    // A box off the board also reads as Hidden, which is why pick and reveal ask onBoard first.
    return onBoard(b) ? _boxes[b.word][b.letter] : BoxState::Hidden;
}

std::vector<BoxRef> PuzzleSession::hiddenBoxes() const {
    std::vector<BoxRef> out;
    for (int w = 0; w < static_cast<int>(_boxes.size()); ++w)
        for (int j = 0; j < static_cast<int>(_boxes[w].size()); ++j)
            if (_boxes[w][j] == BoxState::Hidden) out.push_back({w, j});
    return out;
}

void PuzzleSession::nextTutorialStep() {
    if (_tutorialStep == 1)
        _tutorialStep = 2;
    else if (_tutorialStep == 2)
        _tutorialStep = 0;
}

// Steps run 1, 2, 0, so the loop ends after at most two moves.
void PuzzleSession::moveTutorialOn() {
    // On many levels no word starts on the letter the tutorial asks for: it must not lock them.
    const int reachable = tutorialStepFor(_tutorialStep, _wheel, _levelWords);
    while (_tutorialStep != 0 && _tutorialStep != reachable) nextTutorialStep();
}

}  // namespace puzzle
