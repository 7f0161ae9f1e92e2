// Checks the two content files against every rule of the level content.
// Stops at the first fault.
#pragma once

#include <string>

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

CheckFault checkContent(const WordLists& lists, const std::string& levelsText, const std::string& extraText,
                        CheckStats* stats = nullptr, const SpreadLimits& limits = {});

// Every board word has a definition in the bundled definitions file, as the game reads
// it; the first fault names the level where the word first appears.
CheckFault checkDefinitions(const std::string& levelsText, const std::string& definitionsText,
                            size_t* boardWords = nullptr);

}  // namespace levelgen
