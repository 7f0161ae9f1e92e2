// Checks the two content files against every rule of the level content.
// Stops at the first fault.
#pragma once

#include <string>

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
};

CheckFault checkContent(const WordLists& lists, const std::string& levelsText, const std::string& extraText,
                        CheckStats* stats = nullptr);

}  // namespace levelgen
