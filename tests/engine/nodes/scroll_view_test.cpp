#include "engine/nodes/ImageButton.h"
#include "engine/nodes/ScrollView.h"
#include "tests/engine/nodes/NodesFixture.h"

using namespace eng;
using nodes_test::NodesTest;

namespace {

// A 768 x 400 view at y 100..500 onto a 768 x 1000 container: the container's y runs
// from -600 (top shown) to 0 (bottom shown).
class ScrollTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writeImage("btn.png", 100, 60);
        sv = ScrollView::create();
        sv->setAnchorPoint({0.5f, 0});
        sv->setPosition(384, 100);
        sv->setContentSize({768, 400});
        sv->setDirection(ScrollView::Direction::VERTICAL);
        sv->setInnerContainerSize({768, 1000});
        sv->setInertiaScrollEnabled(false);
        scene->addChild(sv);
        button = ImageButton::create("btn.png");
        button->setPosition(384, 900);  // world y 400 while the top is shown
        sv->addChild(button);
        button->addClickEventListener([this](Ref*) { ++clicks; });
    }
    float y() const { return sv->getInnerContainer()->getPositionY(); }
    void drag(Vec2 from, float dy, int steps = 10) {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            move(from.x, from.y + dy * i / steps);
            frames(1);
        }
        up(from.x, from.y + dy);
    }
    ScrollView* sv = nullptr;
    ImageButton* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, StartsAtTheTopAndChildrenGoInside) {
    EXPECT_FLOAT_EQ(y(), -600);
    EXPECT_EQ(button->getParent(), sv->getInnerContainer());
    EXPECT_EQ(sv->getChildren().size(), 1u);
    // A container smaller than the view grows to it.
    sv->setInnerContainerSize({768, 100});
    EXPECT_FLOAT_EQ(sv->getInnerContainerSize().height, 400);
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollTest, DragScrollsAndClamps) {
    struct Case {
        float dy;
        bool bounce;
        float want;
    } cases[] = {
        {100, false, -500}, {-100, false, -600}, {2000, false, 0}, {-2000, false, -600}, {2000, true, 0},
    };
    for (const auto& c : cases) {
        sv->jumpToTop();
        sv->setBounceEnabled(c.bounce);
        drag({200, 200}, c.dy);  // on empty space inside the view
        frames(120);             // a bounce settles
        EXPECT_NEAR(y(), c.want, 0.5f) << c.dy << (c.bounce ? " bounce" : "");
    }
}

// Content that ends at container y 300: the list stops when that line reaches the view's
// bottom (container at -300), whether dragged, flung, jumped or scrolled there.
TEST_F(ScrollTest, ContentBottomStopsTheListAtTheContent) {
    sv->setContentBottom(300);
    for (bool bounce : {false, true}) {
        sv->jumpToTop();
        sv->setBounceEnabled(bounce);
        drag({200, 200}, 2000);
        frames(120);
        EXPECT_NEAR(y(), -300, 0.5f) << (bounce ? "bounce" : "");
    }
    sv->setBounceEnabled(false);
    sv->setInertiaScrollEnabled(true);
    sv->jumpToTop();
    drag({200, 200}, 250, 3);
    frames(300);
    EXPECT_GE(y(), -600);
    EXPECT_LE(y(), -300);
    sv->jumpToBottom();
    EXPECT_FLOAT_EQ(y(), -300);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 100);
    sv->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(y(), -450);
    sv->scrollToBottom(0.2f, false);
    frames(30);
    EXPECT_FLOAT_EQ(y(), -300);
    // Moved up past the shown part: the list follows at once; above the view's top it cannot scroll.
    sv->setContentBottom(500);
    EXPECT_FLOAT_EQ(y(), -500);
    sv->setContentBottom(900);
    EXPECT_FLOAT_EQ(y(), -600);
    sv->setContentBottom(0);
    sv->jumpToBottom();
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollTest, InertiaCarriesOnButStaysInBounds) {
    sv->setInertiaScrollEnabled(true);
    drag({200, 200}, 150, 5);
    float released = y();
    frames(10);
    EXPECT_GT(y(), released + 1);
    frames(300);
    EXPECT_LE(y(), 0);
    EXPECT_FALSE(sv->isScrolling());
}

TEST_F(ScrollTest, ClipsToTheView) {
    frames(1);
    ASSERT_EQ(rec().clips.size(), 1u);
    EXPECT_EQ(rec().clips[0], Rect(0, 100, 768, 400));
    EXPECT_EQ(rec().pops, 1);
}

TEST_F(ScrollTest, TapsReachChildrenAndDragsCancelThem) {
    tap(384, 400);
    EXPECT_EQ(clicks, 1);
    drag({384, 400}, 60);  // starts on the button: scrolls instead of clicking
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(y(), -540);
    sv->jumpToTop();
    down(384, 400);
    move(384, 405);  // a small wobble is still a tap
    up(384, 405);
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(y(), -600);
    sv->jumpToBottom();  // the button is now at world y 1000, outside the view
    tap(384, 1000);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollTest, AutoScroll) {
    sv->scrollToBottom(0.5f, true);
    frames(15);
    EXPECT_GT(y(), -600);
    EXPECT_LT(y(), 0);
    frames(20);
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 100);
    sv->scrollToTop(0, false);
    EXPECT_FLOAT_EQ(y(), -600);
}

}  // namespace

// The wheel goes to the newest list under the pointer that can take it, and keeps within
// the content.
TEST_F(ScrollTest, TheWheelScrollsTheTopmostListUnderThePointerWithinItsContent) {
    frames(1);
    EXPECT_FALSE(ScrollView::scrollWheelAt({384, 700}, -1)) << "no list there";
    EXPECT_TRUE(ScrollView::scrollWheelAt({384, 300}, -2));
    EXPECT_FLOAT_EQ(y(), -600 + 2 * ScrollView::kWheelStep);
    sv->setContentBottom(300);
    ScrollView::scrollWheelAt({384, 300}, -100);
    EXPECT_FLOAT_EQ(y(), -300) << "the content's bottom reached, not the container's";

    // A popup's list over it takes the wheel; once hidden, the one beneath has it again.
    auto* over = ScrollView::create();
    over->setPosition(0, 200);
    over->setContentSize({768, 200});
    over->setInnerContainerSize({768, 600});
    scene->addChild(over);
    frames(1);
    const float overTop = over->getInnerContainerPosition().y;
    ScrollView::scrollWheelAt({384, 300}, -1);
    EXPECT_FLOAT_EQ(over->getInnerContainerPosition().y, overTop + ScrollView::kWheelStep);
    EXPECT_FLOAT_EQ(y(), -300);
    over->setVisible(false);
    ScrollView::scrollWheelAt({384, 300}, 1);
    EXPECT_FLOAT_EQ(y(), -300 - ScrollView::kWheelStep);
    over->removeFromParent();
    frames(1);
    EXPECT_TRUE(ScrollView::scrollWheelAt({384, 300}, 1));
}
