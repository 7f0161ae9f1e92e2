/*
 * Finds the wheel position that a typed letter takes, comparing in upper case and skipping taken
 * positions.
 */
#include "rules/KeyboardTyping.h"

namespace puzzle {

namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

int typedLetter(const std::string& wheel, const std::vector<bool>& taken, char letter, int required) {
    const char want = upper(letter);
    if (want < 'A' || want > 'Z') return -1;
    for (int i = 0; i < static_cast<int>(wheel.size()); ++i) {
        if (required >= 0 && i != required) continue;
        const bool busy = i < static_cast<int>(taken.size()) && taken[i];
        // Of two equal letters the leftmost free one is used, so typing it again takes the next.
        if (!busy && upper(wheel[i]) == want) return i;
    }
    return -1;
}

}  // namespace puzzle
