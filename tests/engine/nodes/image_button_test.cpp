/*
 * Checks how an image button answers touches, and when it lets them through, by sending touches at
 * known world points to a 100 x 60 button. A layer beneath it claims whatever reaches it, so a
 * touch the button swallowed can be told from one it ignored. Callbacks set up for every test fill
 * the click count and the event list, which a test clears when it needs a fresh start.
 */
#include "engine/core/Scene.h"
#include "engine/nodes/ImageButton.h"
#include "tests/engine/nodes/NodesFixture.h"

using namespace eng;
using nodes_test::NodesTest;
using TE = ImageButton::TouchEventType;

namespace {

class ButtonTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writeImage("btn.png", 100, 60);
        // A layer underneath that counts the touches it sees.
        Layer* under = Layer::create();
        scene->addChild(under);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            ++underneath;
            return true;
        };
        // Scene graph priority offers a touch to the nodes in front first, so this layer, added
        // before holder, hears only what the button leaves.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, under);
        holder = Node::create();
        holder->setPosition(300, 400);
        scene->addChild(holder);
        button = ImageButton::create("btn.png");
        button->setPosition(84, 112);  // world centre (384, 512), box 334..434 x 482..542
        holder->addChild(button);
        button->addClickEventListener([this](Ref*) { ++clicks; });
        button->addTouchEventListener([this](Ref*, TE t) { events.push_back(t); });
    }

public:
    // Public because the case table's lambdas reach these through a ButtonTest&, which protected
    // access would forbid from a class made by TEST_F.
    ImageButton* button = nullptr;
    Node* holder = nullptr;
    int clicks = 0, underneath = 0;
    std::vector<TE> events;
};

TEST_F(ButtonTest, TapsInsideClickAndAreSwallowed) {
    // Each case gives the press and release points, then the clicks and underlying touches
    // expected. "slid off" expects 0 and 0: the button claimed the press, so the layer gets
    // nothing, yet the release outside is no click. For "scaled parent" the centre moves to 300 +
    // 2 * 84 = 468 and 400 + 2 * 112 = 624.
    struct Case {
        const char* what;
        std::function<void(ButtonTest&)> setup;
        Vec2 down, up;
        int clicks, under;
    } cases[] = {
        {"inside", {}, {384, 512}, {384, 512}, 1, 0},
        {"edge", {}, {334.5f, 482.5f}, {334.5f, 482.5f}, 1, 0},
        {"outside", {}, {384, 560}, {384, 560}, 0, 1},
        {"slid off", {}, {384, 512}, {384, 700}, 0, 0},
        {"scale 0", [](ButtonTest& t) { t.button->setScale(0); }, {384, 512}, {384, 512}, 0, 1},
        {"disabled", [](ButtonTest& t) { t.button->setEnabled(false); }, {384, 512}, {384, 512}, 0, 1},
        {"parent hidden", [](ButtonTest& t) { t.holder->setVisible(false); }, {384, 512}, {384, 512}, 0, 1},
        {"scaled parent", [](ButtonTest& t) { t.holder->setScale(2); }, {468, 624}, {468, 624}, 1, 0},
    };
    for (const auto& c : cases) {
        // The cases share one button, so what the previous setup changed is undone first.
        button->setScale(1);
        button->setEnabled(true);
        holder->setVisible(true);
        holder->setScale(1);
        clicks = underneath = 0;
        if (c.setup) c.setup(*this);
        down(c.down.x, c.down.y);
        up(c.up.x, c.up.y);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(underneath, c.under) << c.what;
    }
}

TEST_F(ButtonTest, TouchEventsInOrder) {
    down(384, 512);
    EXPECT_TRUE(button->isHighlighted());
    move(390, 515);
    up(390, 515);
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::MOVED, TE::ENDED}));
    events.clear();
    down(384, 512);
    // Released far above the box with no move before it, so CANCELED follows BEGAN directly.
    up(384, 800);
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::CANCELED}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, ZoomOnPressOnlyWhenEnabled) {
    for (float zoom : {0.f, 0.1f}) {
        button->setPressedActionEnabled(true);
        button->setZoomScale(zoom);
        down(384, 512);
        // The press shows in the recording only once a new frame is drawn.
        frames(1);
        // The first two vertices span the quad's width: 100 at zoom 0, about 110 at zoom 0.1.
        float w = rec().batches.at(0).v[1].x - rec().batches.at(0).v[0].x;
        EXPECT_FLOAT_EQ(w, 100 * (1 + zoom));
        up(384, 512);
        frames(1);
        EXPECT_FLOAT_EQ(rec().batches.at(0).v[1].x - rec().batches.at(0).v[0].x, 100);
    }
}

TEST_F(ButtonTest, CallbackMayRemoveTheButton) {
    // Takes the place of the listener from SetUp; if both ran, one tap would count 2 clicks.
    button->addClickEventListener([this](Ref* sender) {
        ++clicks;
        // The button leaves its parent while its own click is still being delivered, so the member
        // pointer must not be used afterwards.
        static_cast<Node*>(sender)->removeFromParent();
    });
    tap(384, 512);
    frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    tap(384, 512);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, MissingImageNeverHits) {
    // A missing file still yields a node, but a tap right at its position must not click.
    ImageButton* b = ImageButton::create("nope.png");
    ASSERT_NE(b, nullptr);
    b->setPosition(100, 100);
    scene->addChild(b);
    b->addClickEventListener([this](Ref*) { ++clicks; });
    tap(100, 100);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
