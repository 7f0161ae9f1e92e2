/*
 * Checks what ProgressTimer draws by measuring the recorded geometry instead of comparing pixels.
 * Bars are judged by the bounding boxes of their positions and texture coordinates, radial sweeps
 * by the summed area of their triangles. Each case removes its timer before the next, so that a
 * frame holds just one batch. The last test runs the progress actions and reads the percentage
 * back.
 */
#include <algorithm>

#include "engine/nodes/ProgressTimer.h"
#include "tests/engine/nodes/NodesFixture.h"

using namespace eng;
using nodes_test::NodesTest;

namespace {

struct Box {
    float x0, y0, x1, y1;
};

Box bounds(const std::vector<Vertex>& v, bool uv = false) {
    // The box starts inside out so that the first vertex replaces all four sides; with no vertices
    // it is returned that way.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& p : v) {
        float x = uv ? p.u : p.x, y = uv ? p.v : p.y;
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
    return b;
}

// Half the absolute cross product of two edges gives each triangle's area, so winding does not
// matter. Overlapping triangles count twice, which makes an overlap show up as too much area.
float area(const nodes_test::RecordingRenderer::Batch& b) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < b.idx.size(); i += 3) {
        const Vertex &p = b.v[b.idx[i]], &q = b.v[b.idx[i + 1]], &r = b.v[b.idx[i + 2]];
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

class ProgressTest : public NodesTest {
protected:
    // A 100 x 40 bar with its bottom-left corner at the origin.
    ProgressTimer* bar() {
        ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(memoryTexture(100, 40)));
        p->setType(ProgressTimer::Type::BAR);
        p->setAnchorPoint({0, 0});
        scene->addChild(p);
        return p;
    }
};

TEST_F(ProgressTest, BarShowsThePartTheMidpointAndRateSay) {
    struct Case {
        Vec2 mid, rate;
        bool reverse;
        float pct;
        Box pos, uv;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, false, 50, {0, 0, 50, 40}, {0, 0, 0.5f, 1}},     // left to right
        {{1, 0.5f}, {1, 0}, false, 25, {75, 0, 100, 40}, {0.75f, 0, 1, 1}},  // right to left
        {{0.5f, 0}, {0, 1}, false, 50, {0, 0, 100, 20}, {0, 0.5f, 1, 1}},    // bottom up (v is top-down)
        {{0, 0.5f}, {1, 0}, true, 50, {50, 0, 100, 40}, {0.5f, 0, 1, 1}},    // reversed
        {{0.5f, 0.5f}, {1, 1}, false, 50, {25, 10, 75, 30}, {0.25f, 0.25f, 0.75f, 0.75f}},
        {{0, 0.5f}, {1, 0}, false, 100, {0, 0, 100, 40}, {0, 0, 1, 1}},
    };
    // An axis with rate 1 shrinks towards the midpoint and one with rate 0 keeps its full length.
    // For midpoint (0.5, 0.5), rate (1, 1) and 50 percent, the 100 x 40 bar becomes 50 x 20 around
    // its centre: x 25 to 75, y 10 to 30.
    for (const auto& c : cases) {
        ProgressTimer* p = bar();
        p->setMidpoint(c.mid);
        p->setBarChangeRate(c.rate);
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.pct);
        frames(1);
        ASSERT_EQ(rec().batches.size(), 1u);
        Box b = bounds(rec().batches[0].v), t = bounds(rec().batches[0].v, true);
        EXPECT_FLOAT_EQ(b.x0, c.pos.x0);
        EXPECT_FLOAT_EQ(b.y0, c.pos.y0);
        EXPECT_FLOAT_EQ(b.x1, c.pos.x1);
        EXPECT_FLOAT_EQ(b.y1, c.pos.y1);
        EXPECT_FLOAT_EQ(t.x0, c.uv.x0);
        EXPECT_FLOAT_EQ(t.y0, c.uv.y0);
        EXPECT_FLOAT_EQ(t.x1, c.uv.x1);
        EXPECT_FLOAT_EQ(t.y1, c.uv.y1);
        scene->removeAllChildren();
    }
}

TEST_F(ProgressTest, EmptyOrHiddenDrawsNothing) {
    ProgressTimer* p = bar();
    p->setMidpoint({0, 0.5f});
    p->setPercentage(0);
    frames(1);
    EXPECT_TRUE(rec().batches.empty());
    // The bar is now full, so the empty frame below can only come from the opacity.
    p->setPercentage(150);  // clamped
    EXPECT_EQ(p->getPercentage(), 100);
    p->setOpacity(0);
    frames(1);
    EXPECT_TRUE(rec().batches.empty());
}

// Rays at multiples of 45° cut a square into equal eighths, so the swept area is exact.
TEST_F(ProgressTest, RadialSweepCoversItsShareOfASquare) {
    for (bool reverse : {false, true})
        for (float pct : {12.5f, 25.f, 37.5f, 87.5f, 100.f}) {
            ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(memoryTexture(40, 40)));
            p->setAnchorPoint({0, 0});
            p->setReverseDirection(reverse);
            p->setPercentage(pct);
            scene->addChild(p);
            frames(1);
            ASSERT_EQ(rec().batches.size(), 1u);
            // At 12.5 percent the expected area is 1600 / 8 = 200: the triangle (20, 20), (20,
            // 40), (40, 40), half of 20 x 20.
            EXPECT_NEAR(area(rec().batches[0]), 1600 * pct / 100, 0.01f) << pct;
            // The first eighth lies right of twelve o'clock, or left of it when reversed.
            if (pct == 12.5f) {
                Box b = bounds(rec().batches[0].v);
                EXPECT_NEAR(reverse ? b.x0 : b.x1, reverse ? 0.f : 40.f, 1e-4f);
                EXPECT_NEAR(reverse ? b.x1 : b.x0, 20.f, 1e-4f);
            }
            scene->removeAllChildren();
        }
}

TEST_F(ProgressTest, ProgressActions) {
    ProgressTimer* p = bar();
    p->setPercentage(20);
    p->runAction(ProgressTo::create(1, 100));
    // The first frame starts the action without advancing it, so 31 frames give half a second: 20
    // + 80 / 2 = 60. One frame is worth about 1.33 points, more than the tolerance of 1.
    frames(31);
    EXPECT_NEAR(p->getPercentage(), 60, 1);
    frames(40);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    // This one starts from 10 whatever the timer shows, here 100.
    p->runAction(ProgressFromTo::create(0.5f, 10, 40));
    frames(40);
    EXPECT_FLOAT_EQ(p->getPercentage(), 40);
}

}  // namespace
