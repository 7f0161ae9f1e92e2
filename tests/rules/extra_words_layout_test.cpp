// Where the extra-words popup puts its words, without the popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "rules/ExtraWordsLayout.h"

// Columns of five from the panel's top centre: one word stands alone in the middle,
// and the columns a list fills are centred together.
TEST(ExtraWordsLayout, ColumnsOfFiveFromTheTopCentreThenBandsBelow) {
    using extrawords::Point;
    struct Case {
        std::size_t k, count;
        Point at;
    };
    for (auto c : {Case{0, 1, {384.5f, 423}}, Case{4, 5, {384.5f, 263}}, Case{0, 7, {309.5f, 423}},
                   Case{5, 7, {459.5f, 423}}, Case{6, 7, {459.5f, 383}}, Case{10, 11, {534.5f, 423}},
                   Case{0, 20, {159.5f, 423}}, Case{19, 20, {609.5f, 263}}, Case{20, 41, {159.5f, 223}},
                   Case{24, 41, {159.5f, 63}}, Case{25, 41, {309.5f, 223}}, Case{40, 41, {159.5f, 23}}}) {
        Point p = extrawords::wordCentre(c.k, c.count);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.k << " of " << c.count;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.k << " of " << c.count;
    }
    struct Scroll {
        std::size_t count;
        bool scrolls;
        float bottom;
    };
    // 21 and 22 words still fit under the first band; the 23rd row would not.
    for (auto c :
         {Scroll{0, false, 403}, Scroll{7, false, 243}, Scroll{20, false, 243}, Scroll{22, false, 163},
          Scroll{23, true, 123}, Scroll{25, true, 43}, Scroll{26, true, 43}, Scroll{41, true, 3}}) {
        extrawords::Layout l = extrawords::layoutWords(c.count);
        EXPECT_EQ(l.centres.size(), c.count);
        EXPECT_EQ(l.scrolls, c.scrolls) << c.count;
        EXPECT_FLOAT_EQ(l.contentBottom, c.bottom) << c.count;
    }
}

TEST(ExtraWordsLayout, FittedWordsStayInsideTheWordArea) {
    const auto& a = extrawords::kWordArea;
    for (std::size_t k = 0; k < extrawords::kWordsPerBand; ++k) {
        float x = extrawords::wordCentre(k, extrawords::kWordsPerBand).x;
        for (float w : {0.f, 40.f, 81.f, 140.f, 400.f, -3.f}) {
            float s = extrawords::fitScale(w, x);
            ASSERT_GT(s, 0.f);
            ASSERT_LE(s, 1.f);
            float half = std::max(w, 0.f) * s / 2;
            EXPECT_GE(x - half, a.left - 0.01f) << k << " " << w;
            EXPECT_LE(x + half, a.right + 0.01f) << k << " " << w;
            EXPECT_LE(2 * half, extrawords::kColumnStep - 9.99f) << "keeps a gap to the next column";
        }
    }
    EXPECT_FLOAT_EQ(extrawords::fitScale(50, 194), 1.f) << "a short word keeps its size";
}
