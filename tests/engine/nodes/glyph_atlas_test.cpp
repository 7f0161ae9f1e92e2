// The shared glyph atlas at its full state, without a window: where its glyphs lie and how
// often a full atlas is emptied.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/GlyphAtlas.h"
#include "engine/nodes/Label.h"

using eng::GlyphAtlas;

namespace {

const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FullAtlas : public ::testing::Test {
protected:
    GlyphAtlas& atlas = GlyphAtlas::shared();
    void* font = nullptr;
    void SetUp() override {
        atlas.setLimits(96, 2);  // a page holds a dozen glyphs of this size
        font = eng::Label::openFont(kBold, 30);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        atlas.setLimits(GlyphAtlas::kPageSide, GlyphAtlas::kMaxPages);
        eng::Label::clearFontCache();
    }
    // Asks for new glyphs until one finds no room; the glyphs placed.
    std::vector<GlyphAtlas::Glyph> fill() {
        std::vector<GlyphAtlas::Glyph> placed;
        for (char32_t cp = U'!'; cp <= U'~' && !atlas.full(); ++cp)
            if (const GlyphAtlas::Glyph* g = atlas.glyph(font, cp)) placed.push_back(*g);
        return placed;
    }
};

}  // namespace

// Every glyph has an empty pixel on each side, also at a page's edges, so filtering never
// reads a neighbour's ink.
TEST_F(FullAtlas, EveryGlyphKeepsAnEmptyPixelAroundIt) {
    const auto placed = fill();
    ASSERT_TRUE(atlas.full());
    ASSERT_EQ(atlas.pageCount(), 2);
    ASSERT_GT(placed.size(), 10u);
    const int side = atlas.page(0)->getPixelsWide();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& a = placed[i];
        ASSERT_GE(a.page, 0);
        EXPECT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.w <= side - 1 && a.y + a.h <= side - 1)
            << "glyph " << i << " at the page's edge";
        for (std::size_t j = 0; j < i; ++j) {
            const auto& b = placed[j];
            if (a.page != b.page) continue;
            // Apart by at least one pixel on the side they face.
            const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " touch";
        }
    }
}

// A screen that needs more glyphs than the atlas holds keeps it full at every frame: it is
// emptied once every 30 frames, not at every frame.
TEST_F(FullAtlas, AFullAtlasIsEmptiedOnceEveryThirtyFrames) {
    int resets = 0;
    unsigned generation = atlas.generation();
    for (unsigned frame = 5'000'001; frame <= 5'000'090; ++frame) {
        fill();
        ASSERT_TRUE(atlas.full());
        atlas.frame(frame);
        if (atlas.generation() != generation) {
            ++resets;
            EXPECT_FALSE(atlas.full());
            EXPECT_EQ(atlas.pageCount(), 1) << "emptied down to one page";
        }
        generation = atlas.generation();
    }
    EXPECT_EQ(resets, 3);
}
