// Which wheel letter a typed letter takes.
#include <gtest/gtest.h>

#include <vector>

#include "rules/KeyboardTyping.h"

TEST(KeyboardTyping, FirstFreeMatchingLetterInWheelOrder) {
    struct Case {
        const char* wheel;
        std::vector<bool> taken;
        char letter;
        int required, index;
    };
    const std::vector<Case> cases = {
        {"RTA", {}, 'a', -1, 2},
        {"RTA", {}, 'A', -1, 2},
        {"ELE", {}, 'E', -1, 0},
        {"ELE", {true}, 'E', -1, 2},  // the leftmost free one
        {"ELE", {true, false, true}, 'E', -1, -1},
        {"RTA", {}, 'Z', -1, -1},
        {"RTA", {}, '1', -1, -1},
        {"ASW", {}, 'S', 1, 1},   // the tutorial's start letter
        {"ASW", {}, 'A', 1, -1},  // any other is refused
        {"SSW", {}, 'S', 1, 1},   // even where an earlier letter matches
        {"", {}, 'A', -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(puzzle::typedLetter(c.wheel, c.taken, c.letter, c.required), c.index)
            << c.wheel << " " << c.letter;
}
