// Checks the two content files against every rule of the level content.
// Stops at the first fault.
#pragma once

#include <string>
#include <vector>

#include "content.h"
#include "words.h"

namespace levelgen {

struct CheckFault {
    bool ok = true;
    std::string where;    // "LEVEL_17", "extrawords.json", "level_2.json", "curve"
    std::string rule;     // short rule id, e.g. "spell.order"
    std::string message;  // what is wrong
    std::string text() const { return where + ": rule " + rule + ": " + message; }
};

struct CheckStats {
    int levels = 0;
    size_t extraWords = 0;
    bool spreadMeasured = false;  // set once every level passed, even if the spread then fails
    BoardSpread spread;
};

// Limits on the spread of board words; a word is never on the boards of two
// consecutive levels.
struct SpreadLimits {
    int maxBoardsPerWord = kMaxBoardsPerWord;
    int maxWindowRepeats = kMaxWindowRepeats;
};

// What a player meets on the boards: the words outside everyday vocabulary and how
// the difficulty runs. Measured on any level file that parses, even one that fails.
struct ContentFigures {
    bool measured = false;
    size_t slots = 0, words = 0;          // board slots, distinct board words
    size_t rareSlots = 0, rareWords = 0;  // of those, outside everyday vocabulary
    std::vector<std::string> rareSample;  // the rare words most often on boards, first ten
    int overMargin = 0;                   // levels above the neighbour margin
    double worstRatio = 0;                // the highest difficulty / neighbours' mean
    int worstLevel = 0;
    double worstBlockStep = 9;  // lowest block mean / block before, inside a region
};
ContentFigures measureContent(const WordLists& lists, const std::string& levelsText);

// The curve rules on each level's difficulty (difficulty[i] is LEVEL_i+1's, whole
// regions of 100): curve.margin, then curve.gentle.
CheckFault checkCurve(const std::vector<double>& difficulty);
// At most kMaxRareShare of the board slots outside everyday vocabulary (vocab.everyday).
CheckFault checkVocabulary(const WordLists& lists, const std::vector<std::vector<std::string>>& boards);

CheckFault checkContent(const WordLists& lists, const std::string& levelsText, const std::string& extraText,
                        CheckStats* stats = nullptr, const SpreadLimits& limits = {});

// Every board word has a definition in the bundled definitions file, as the game reads
// it; the first fault names the level where the word first appears.
CheckFault checkDefinitions(const std::string& levelsText, const std::string& definitionsText,
                            size_t* boardWords = nullptr);

}  // namespace levelgen
