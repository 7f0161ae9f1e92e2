// The puzzle's fixed rules, without the engine.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "rules/PuzzleRules.h"

using namespace puzzle;

// The first two letters share a height and the third sits below, midway between them: (91.5 +
// 321.5) / 2 = 206.5. Sizes outside 3 to 8 give no slots, and levelPlayable refuses wheels of 2
// and 9 letters to match.
TEST(PuzzleRules, ThreeLetterWheelSlots) {
    auto s = letterSlots(3);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[0].x, 91.5f);
    EXPECT_FLOAT_EQ(s[0].y, 287.5f);
    EXPECT_FLOAT_EQ(s[1].x, 321.5f);
    EXPECT_FLOAT_EQ(s[1].y, 287.5f);
    EXPECT_FLOAT_EQ(s[2].x, 206.5f);
    EXPECT_FLOAT_EQ(s[2].y, 64.5f);
    for (int n = 3; n <= 8; ++n) EXPECT_EQ(letterSlots(n).size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(letterSlots(2).empty());
    EXPECT_TRUE(letterSlots(9).empty());
}

// scaleY is the distance divided by 161, so 80.5 to the right gives 0.5. Unrotated, the line
// points down; -90 turns it to the right. The sign counts: +180 would look the same as -180 but
// fail here.
TEST(PuzzleRules, SegmentAim) {
    // Straight up from s: the line (anchored at its top) hangs rotated by 180.
    Aim up = aimSegment({0, 0}, {0, 161});
    EXPECT_NEAR(up.rotation, -180, 1e-3);
    EXPECT_NEAR(up.scaleY, 1, 1e-5);
    Aim right = aimSegment({10, 10}, {90.5f, 10});
    EXPECT_NEAR(right.rotation, -90, 1e-3);
    EXPECT_NEAR(right.scaleY, 0.5f, 1e-5);
    // Two equal points have no direction, so just the zero length is checked.
    EXPECT_NEAR(aimSegment({5, 5}, {5, 5}).scaleY, 0, 1e-6);
}

TEST(PuzzleRules, BubbleCaps) {
    EXPECT_FALSE(bubbleLayout(0).change);
    BubbleLayout one = bubbleLayout(1);
    EXPECT_TRUE(one.change);
    EXPECT_EQ(one.leftCapOffset, 0);
    EXPECT_EQ(one.stretchScaleX, 0);
    // Two letters beyond the first give a stretch of 2 and move the caps 38 apart from the centre,
    // 19 for each added letter.
    BubbleLayout three = bubbleLayout(3);
    EXPECT_EQ(three.leftCapOffset, -38);
    EXPECT_EQ(three.rightCapOffset, 38);
    EXPECT_EQ(three.stretchScaleX, 2);
    EXPECT_EQ(three.stretchScaleY, 1);
}

TEST(PuzzleRules, JudgingBranches) {
    // SAW and WAS are also level words below, which shows that a board match or a repeat of a
    // found word takes precedence over the extra list.
    const std::unordered_set<std::string> extra = {"SAW", "AWE", "WE", "WAS"};
    struct Case {
        const char* what;
        std::string word;
        std::vector<std::string> level, found, foundExtra;
        int minBlock;
        Judgement expect;
    };
    // Words already found are blanked to "" in the level list, and finding the last one left
    // solves it: WAS in {"", "WAS"} gives index 1 and solved. A second copy of a found word sets
    // both alreadyFound and an index. The minBlock check comes before either list counts, so with
    // 4 even the board word SAW is refused. An empty bubble must not match a blank.
    const std::vector<Case> cases = {
        {"level word", "SAW", {"SAW", "WAS"}, {}, {}, 3, {false, 0, false, false, false}},
        {"last level word solves", "WAS", {"", "WAS"}, {"SAW"}, {}, 3, {false, 1, false, false, true}},
        {"repeat of a found word", "SAW", {"", "WAS"}, {"SAW"}, {}, 3, {true, -1, false, false, false}},
        {"duplicate in the list fills its second copy",
         "SAW",
         {"", "SAW"},
         {"SAW"},
         {},
         3,
         {true, 1, false, false, true}},
        {"new extra word", "AWE", {"SAW"}, {}, {}, 3, {false, -1, false, true, false}},
        {"extra word again", "AWE", {"SAW"}, {}, {"AWE"}, 3, {false, -1, true, false, false}},
        {"too short, though an extra word", "WE", {"SAW"}, {}, {}, 3, {false, -1, false, false, false}},
        {"too short for the board", "SAW", {"SAW"}, {}, {}, 4, {false, -1, false, false, false}},
        {"unknown", "SWA", {"SAW"}, {}, {}, 3, {false, -1, false, false, false}},
        {"lower-case board word never matches", "SAW", {"saw"}, {}, {}, 3, {false, -1, false, true, false}},
        {"empty bubble", "", {"SAW"}, {}, {}, 3, {false, -1, false, false, false}},
        {"a level without words is never solved", "SAW", {}, {}, {}, 3, {false, -1, false, true, false}},
    };
    for (const auto& c : cases) {
        // The extra list is passed as a lookup function, so the rule can be tested with a small
        // set.
        Judgement j = judge(
            c.word, c.level, c.found, c.foundExtra, [&](const std::string& w) { return extra.count(w) != 0; },
            c.minBlock);
        EXPECT_EQ(j.alreadyFound, c.expect.alreadyFound) << c.what;
        EXPECT_EQ(j.levelIndex, c.expect.levelIndex) << c.what;
        EXPECT_EQ(j.extraRepeat, c.expect.extraRepeat) << c.what;
        EXPECT_EQ(j.extraNew, c.expect.extraNew) << c.what;
        EXPECT_EQ(j.solved, c.expect.solved) << c.what;
    }
}

// An owned hint is used before coins, even with 500 of them. Without one, the first kind needs 100
// coins and the second 200, both inclusive; below that a video is the payment. At 150 coins the
// two therefore differ.
TEST(PuzzleRules, HintCosts) {
    struct Case {
        int hints, coins;
        HintPayment first, second;
    };
    const std::vector<Case> cases = {
        {0, 99, HintPayment::Video, HintPayment::Video},  {0, 100, HintPayment::Coins, HintPayment::Video},
        {0, 150, HintPayment::Coins, HintPayment::Video}, {0, 199, HintPayment::Coins, HintPayment::Video},
        {0, 200, HintPayment::Coins, HintPayment::Coins}, {1, 0, HintPayment::Hint, HintPayment::Hint},
        {2, 500, HintPayment::Hint, HintPayment::Hint},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(payHint1(c.hints, c.coins), c.first) << c.hints << "/" << c.coins;
        EXPECT_EQ(payHint2(c.hints, c.coins), c.second) << c.hints << "/" << c.coins;
    }
}

// É would end in 89, so the kept a9 shows that bytes beyond ASCII are not changed.
TEST(PuzzleRules, UpperCasesOnlyAsciiLetters) { EXPECT_EQ(upperAscii("abz-Q\xc3\xa9"), "ABZ-Q\xc3\xa9"); }

TEST(PuzzleRules, LevelsThatCannotBeFinishedAreNotPlayable) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string wheel;
        bool playable;
    };
    // Letters are counted, not placed: EEL needs two E's and ELE has them, while SASS needs three
    // S's and ASWS has two. The first word must be the shortest because boards of fewer than six
    // words take minBlock from its length: after SEAT it is 4, and judge would refuse TEA. É fails
    // even where word and wheel are the same bytes.
    const std::vector<Case> cases = {
        {"words of the wheel", {"SAW", "WAS"}, "ASW", true},
        {"a letter used as often as the wheel has it", {"EEL", "LEE"}, "ELE", true},
        {"shortest first", {"TEA", "EAT", "SEAT", "EATS"}, "STEA", true},
        {"a letter not on the wheel", {"SAW", "SAT"}, "ASW", false},
        {"a letter more often than the wheel has it", {"SAW", "SASS"}, "ASWS", false},
        {"a word longer than the wheel", {"SAW", "SAWS"}, "ASW", false},
        {"lower case", {"SAW", "was"}, "ASW", false},
        {"a lower-case wheel", {"SAW"}, "asw", false},
        {"the same word twice", {"SAW", "WAS", "SAW"}, "ASW", false},
        {"a word shorter than the first (never accepted)", {"SEAT", "TEA"}, "STEA", false},
        {"an empty word", {"SAW", ""}, "ASW", false},
        {"no words", {}, "ASW", false},
        {"a wheel of two letters", {"AT"}, "AT", false},
        {"a wheel of nine letters", {"ABC"}, "ABCDEFGHI", false},
        {"letters beyond ASCII", {"CAF\xC3\x89"}, "CAF\xC3\x89", false},
    };
    for (const auto& c : cases) EXPECT_EQ(levelPlayable(c.words, c.wheel), c.playable) << c.what;
}
