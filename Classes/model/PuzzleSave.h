#pragma once
// What a puzzle visit keeps in the store, each flushed as it happens so a process that dies
// keeps it: the words found so far (by index), the boxes hints showed, the extra words
// found, the coin word's payment and whether the tutorial has been shown.
#include <string>

#include "rules/PuzzleSession.h"

class PuzzleSave {
public:
    // The lines that tell a new player what to do, each shown once: how to swipe, what an
    // extra word does, the bulb, and the lettered hint's pick.
    enum class Tip { Swipe, Extra, Bulb, Lettered };
    static constexpr int kTipCount = 4;

    // What earlier visits saved, where it fits the level as it is now: a word saved while
    // another level was open, or before the level's words changed, is left out (and its
    // key removed), so such a level starts over instead of showing what is not there.
    static void restore(puzzle::PuzzleSession& session);
    // A level word found. `paidLevel` > 0: it was that level's coin word, whose coins the
    // wallet has just been given; they are marked paid in the same flush, so a process
    // that dies never keeps the mark without the coins.
    static void saveFoundWord(int index, const std::string& word, int paidLevel = 0);
    // The boxes of word `index` that hints have shown, in the flush that also carries the
    // hint or coins just paid for them.
    static void saveHintedBoxes(const puzzle::PuzzleSession& session, int index);
    static void saveExtraWords(const puzzle::PuzzleSession& session);
    static bool coinsPaid(int level);
    static bool tutorialSeen();
    // Not flushed: it reaches the disk with the next flush (the first word found).
    static void markTutorialSeen();
    // A player who has seen the swipe's hand before the tips existed has swiped already.
    static bool tipDone(Tip tip);
    // Not flushed, as the tutorial's mark: it reaches the disk with the next flush (a word
    // found, a hint used, the level's end).
    static void markTipDone(Tip tip);
    // The tip a visit opens with: the swipe on the first visit, then one of the others per
    // visit in their order; none once all are done.
    static bool nextTip(Tip& out);
};
