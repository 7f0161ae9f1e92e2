/*
 * Checks that a wave effect run on a grid node bends the sprite drawn inside it, and that the
 * sprite returns to a plain quad afterwards. Each test starts an action, advances some frames and
 * inspects the vertices of the single recorded batch: four mean an undeformed sprite, more mean it
 * was cut up.
 */
#include "engine/core/Actions.h"
#include "engine/nodes/NodeGrid.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/nodes/NodesFixture.h"

using namespace eng;
using nodes_test::NodesTest;

namespace {

class GridTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        grid = NodeGrid::create();
        Sprite* s = Sprite::createWithTexture(memoryTexture(300, 200));
        s->setPosition(384, 600);
        grid->addChild(s);
        scene->addChild(grid);
    }
    // Returns a copy, since the next frame clears the recording. The empty check avoids indexing a
    // missing batch, because a failed EXPECT does not stop the function.
    std::vector<Vertex> drawn() {
        EXPECT_EQ(rec().batches.size(), 1u);
        return rec().batches.empty() ? std::vector<Vertex>{} : rec().batches[0].v;
    }
    // Largest distance between vertices of equal index. Surplus vertices of the longer list are
    // ignored and an empty list gives 0, so sizes need their own check.
    static float maxShift(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        float m = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            m = std::max(m, std::hypot(a[i].x - b[i].x, a[i].y - b[i].y));
        return m;
    }
    NodeGrid* grid = nullptr;
};

TEST_F(GridTest, WavesMoveVerticesOverTimeAndStopWithTheEffect) {
    frames(1);
    std::vector<Vertex> plain = drawn();
    ASSERT_EQ(plain.size(), 4u);
    grid->runAction(Waves3D::create(1, Size(5, 5), 2, 15));
    frames(7);
    std::vector<Vertex> a = drawn();
    frames(8);
    std::vector<Vertex> b = drawn();
    EXPECT_GT(a.size(), plain.size());  // cut into grid-sized pieces
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(maxShift(a, b), 0.5f);
    // Perspective of a 15-point wave: a few points at most on this sprite.
    EXPECT_LT(maxShift(a, b), 15.f);
    // Together with the 7 and 8 frames before, 65 frames have run, enough to outlast the
    // one-second effect.
    frames(50);
    EXPECT_FALSE(grid->isGridActive());
    std::vector<Vertex> after = drawn();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(maxShift(after, plain), 0.f);
}

TEST_F(GridTest, RepeatedForeverKeepsWaving) {
    grid->runAction(RepeatForever::create(Waves3D::create(0.5f, Size(5, 5), 1, 15)));
    frames(40);  // past the first cycle
    EXPECT_TRUE(grid->isGridActive());
    std::vector<Vertex> a = drawn();
    frames(10);
    // An effect that had ended after its first cycle would draw the same quad twice and give a
    // shift of 0.
    EXPECT_GT(maxShift(a, drawn()), 0.5f);
    grid->stopAllActions();
    // Stopping the action does not alter the recorded batch; a new frame has to be drawn before
    // the vertex count can change.
    frames(1);
    EXPECT_EQ(drawn().size(), 4u);
}

TEST_F(GridTest, TexturesAndColoursFollowThePieces) {
    grid->runAction(Waves3D::create(1, Size(5, 5), 2, 15));
    frames(2);
    for (const Vertex& v : drawn()) {
        EXPECT_GE(v.u, 0.f);
        EXPECT_LE(v.u, 1.f);
        EXPECT_GE(v.v, 0.f);
        EXPECT_LE(v.v, 1.f);
        EXPECT_EQ(v.color, Color4B::WHITE);
    }
}

TEST_F(GridTest, OtherNodesIgnoreGridEffects) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Waves3D::create(1, Size(5, 5), 2, 15));
    frames(3);  // no crash, nothing deformed
    EXPECT_EQ(drawn().size(), 4u);
}

}  // namespace
