// Level numbering, stage progress and advancing, without the store.
#include <gtest/gtest.h>

#include "rules/ProgressionRules.h"

using progression::Selection;

// Regions and stages count from 0, levels from 1, with 100 levels to a region. Region 3, stage 2
// covers levels 11 to 15 of its hundred, hence 311 to 315.
TEST(Rules, StageBounds) {
    struct Case {
        int region, stage, first, last;
    };
    for (auto c : {Case{0, 0, 1, 5}, Case{0, 3, 16, 25}, Case{0, 8, 66, 80}, Case{0, 9, 81, 100},
                   Case{9, 9, 981, 1000}, Case{3, 2, 311, 315}}) {
        EXPECT_EQ(progression::firstLevelOfStage(c.region, c.stage), c.first);
        EXPECT_EQ(progression::lastLevelOfStage(c.region, c.stage), c.last);
    }
}

// Progress is a whole percentage from which the number of completed levels must be recoverable.
// With 15 levels a step is 6.67, so the first completion stores 7, which has to read back as 1,
// and the fifteenth must still land on exactly 100.
TEST(Rules, EveryStageSizeReachesExactly100AndCountsCompletions) {
    for (int size : {5, 10, 15, 20}) {
        int p = 0;
        for (int k = 1; k <= size; ++k) {
            int next = progression::progressAfterFirstCompletion(p, size);
            EXPECT_GT(next, p);
            p = next;
            EXPECT_EQ(progression::completedCount(p, size), k) << "size " << size << " after " << k;
            EXPECT_LE(p, 100);
        }
        EXPECT_EQ(p, 100) << size;
    }
    EXPECT_EQ(progression::progressAfterFirstCompletion(0, 5), 20);
    EXPECT_EQ(progression::progressAfterFirstCompletion(30, 10), 40);
    EXPECT_EQ(progression::progressAfterFirstCompletion(0, 20), 5);
    EXPECT_EQ(progression::progressAfterFirstCompletion(0, 15), 7);
}

TEST(Rules, Advance) {
    struct Case {
        Selection from, to;
    };
    // Selections are level, stage, region. Level 5 ends stage 0, so the stage moves on; level 100
    // ends region 0, so the stage returns to 0 and the region rises.
    const Case cases[] = {
        {{5, 0, 0}, {6, 1, 0}},     {{4, 0, 0}, {5, 0, 0}},        {{80, 8, 0}, {81, 9, 0}},
        {{100, 9, 0}, {101, 0, 1}}, {{1000, 9, 9}, {1001, 0, 10}}, {{315, 2, 3}, {316, 3, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(progression::advance(c.from), c.to) << c.from.level;
    // Advancing past level 1000 is not clamped. keptInRange turns that result into the very first
    // level, not the last one.
    EXPECT_FALSE(progression::inRange({1001, 0, 10}));
    EXPECT_EQ(progression::keptInRange({1001, 0, 10}), (Selection{1, 0, 0}));
    EXPECT_EQ(progression::keptInRange({420, 3, 4}), (Selection{420, 3, 4}));
}
