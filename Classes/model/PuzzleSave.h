#pragma once
// What a puzzle visit keeps in the store: the words found so far (by index, flushed at
// once, so a process that dies keeps them), the coin word's payment and whether the
// tutorial has been shown.
#include <string>

#include "rules/PuzzleSession.h"

class PuzzleSave {
public:
    // The words saved in an earlier visit, restored where they match the level.
    static void restoreFoundWords(puzzle::PuzzleSession& session);
    static void saveFoundWord(int index, const std::string& word);
    static bool coinsPaid(int level);
    static void markCoinsPaid(int level);
    static bool tutorialSeen();
    // Not flushed: it reaches the disk with the next flush (the first word found).
    static void markTutorialSeen();
};
