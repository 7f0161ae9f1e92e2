// Row packing of the puzzle board, on the edge cases with their exact numbers.
#include <gtest/gtest.h>

#include "rules/BoardPacking.h"

using board::layoutWords;
using board::packRows;

TEST(Packing, FiveWordsOneRowEach) {
    const std::vector<int> lengths = {3, 3, 4, 4, 5};
    const auto p = packRows(lengths);
    EXPECT_EQ(p.lineCount, 5);
    EXPECT_EQ(p.maxBlockPerLine, 7);
    EXPECT_EQ(p.passes, 1);
    EXPECT_EQ(p.minBlock, 3);
    EXPECT_FLOAT_EQ(p.startX, 360.0f);
    EXPECT_FLOAT_EQ(p.startY, 405.0f);
    EXPECT_FLOAT_EQ(p.scale, 0.8f);
    const auto o = layoutWords(lengths, p);
    ASSERT_EQ(o.size(), 5u);
    const float ys[] = {405, 304, 203, 102, 1};
    const float xs[] = {278, 278, 236, 236, 196};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(o[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ(o[i].x, xs[i]) << i;
        EXPECT_EQ(o[i].row, static_cast<int>(i));
    }
}

TEST(Packing, SixWordsShareRows) {
    const std::vector<int> lengths = {3, 3, 3, 3, 4, 4};
    const auto p = packRows(lengths);
    EXPECT_EQ(p.lineCount, 4);
    EXPECT_EQ(p.maxLineBlocks, 6);
    EXPECT_EQ(p.maxBlockPerLine, 7);
    EXPECT_EQ(p.minBlock, 3);
    EXPECT_FLOAT_EQ(p.startX, 134.5f);
    EXPECT_FLOAT_EQ(p.startY, 354.5f);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_EQ(p.blockCount, 0);
    const auto o = layoutWords(lengths, p);
    const int rows[] = {0, 0, 1, 1, 2, 3};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(o[i].row, rows[i]) << i;
    EXPECT_FLOAT_EQ(o[0].x, 134.5f);
    EXPECT_FLOAT_EQ(o[0].y, 354.5f);
    EXPECT_FLOAT_EQ(o[1].x, 134.5f + 3 * 82 + 41);  // 421.5
    EXPECT_FLOAT_EQ(o[1].y, 354.5f);
    EXPECT_FLOAT_EQ(o[2].x, 134.5f);
    EXPECT_FLOAT_EQ(o[2].y, 253.5f);
    EXPECT_FLOAT_EQ(o[5].y, 51.5f);
}

TEST(Packing, TwoRowsScale12) {
    const auto p = packRows({3, 4});
    EXPECT_EQ(p.lineCount, 2);
    EXPECT_FLOAT_EQ(p.scale, 1.2f);
    EXPECT_FLOAT_EQ(p.startY, 203.0f + 101.0f - 50.5f);
}

TEST(Packing, OneAndThreeRowsKeepMeanRatio) {
    EXPECT_FLOAT_EQ(packRows({5}).scale, 1.0f);
    EXPECT_EQ(packRows({5}).lineCount, 1);
    const auto p3 = packRows({3, 3, 3});
    EXPECT_EQ(p3.lineCount, 3);
    EXPECT_FLOAT_EQ(p3.scale, 1.0f);
    EXPECT_FLOAT_EQ(p3.startY, 203.0f + 101.0f - 50.5f);
}

TEST(Packing, FewerThanSixWordsMinBlockIsFirstLength) {
    EXPECT_EQ(packRows({5, 3, 4}).minBlock, 5);
    EXPECT_EQ(packRows({21, 3}).minBlock, 20);
}

TEST(Packing, SixOrMoreRowsRepackWithWiderRows) {
    // Six 6-letter words: no two fit in 7 or in 8..11 blocks; at 12 two share a row.
    const auto p = packRows({6, 6, 6, 6, 6, 6});
    EXPECT_EQ(p.maxBlockPerLine, 12);
    EXPECT_EQ(p.passes, 6);
    EXPECT_EQ(p.lineCount, 3);
    EXPECT_EQ(p.maxLineBlocks, 12);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);  // three rows
    EXPECT_FLOAT_EQ(p.startX, (720.0f - (12 * 82 + 41)) / 2.0f + 41.0f);
}

TEST(Packing, RepackedFourOrFiveRowsUseSmallerScale) {
    // Eight 4-letter words: 7 and 8 blocks hold 8 rows of one/two... at 8 two
    // share a row -> 4 rows; a = 4/4 = 1.0, b = 7/8 = 0.875 -> b.
    const auto p = packRows({4, 4, 4, 4, 4, 4, 4, 4});
    EXPECT_EQ(p.maxBlockPerLine, 8);
    EXPECT_EQ(p.lineCount, 4);
    EXPECT_FLOAT_EQ(p.scale, 7.0f / 8.0f);
    // Ten 4-letter words at 8 blocks: 5 rows; a = 0.8, b = 0.875 -> a.
    const auto q = packRows(std::vector<int>(10, 4));
    EXPECT_EQ(q.maxBlockPerLine, 8);
    EXPECT_EQ(q.lineCount, 5);
    EXPECT_FLOAT_EQ(q.scale, 0.8f);
    EXPECT_FLOAT_EQ(q.startY, 203.0f + 2 * 101.0f);
}

TEST(Packing, FourRowsWithoutRepackUseA) {
    // maxBlockPerLine stays 7, so b is never taken even if smaller.
    const auto q = packRows({3, 3, 3, 3});
    EXPECT_EQ(q.lineCount, 4);
    EXPECT_FLOAT_EQ(q.scale, 1.0f);
}

TEST(Packing, MinBlockIsShortestRowStartWithSixWords) {
    // 5 then 3: 5 + 3 > 7, so the 3 starts a row and minBlock is 3.
    const auto p = packRows({5, 3, 3, 4, 4, 6});
    EXPECT_EQ(p.minBlock, 3);
    const auto q =
        packRows({4, 3, 4, 4, 4, 4});  // 4 + 3 = 7 shares a row: every row starts with a 4, minBlock 4 > 3
    EXPECT_EQ(q.minBlock, 4);
}
