// Engine semantics the screens depend on: transforms, ordering, actions, schedules,
// scenes and the frame loop.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/core/Actions.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {

// Records which node drew, in order.
class OrderNode : public Node {
public:
    // The node goes to the autorelease pool, so a test has to give it a parent before the next
    // step or lose it. The log is only borrowed and must outlive the last frame that draws.
    static OrderNode* make(std::vector<std::string>* log, const std::string& name) {
        auto* n = new OrderNode();
        n->autorelease();
        n->_log = log;
        n->setName(name);
        return n;
    }
    // Keeps the opacity the renderer passes in, which already includes that of the ancestors, so a
    // test can compare it with what the node itself reports.
    void draw(Renderer&, const AffineTransform&, uint8_t op) override {
        _log->push_back(getName());
        lastOpacity = op;
    }
    uint8_t lastOpacity = 0;

private:
    std::vector<std::string>* _log = nullptr;
};

// Gives each test its own driver with an empty scene already running, so nodes added to `scene`
// are drawn, scheduled and animated from the first step. The scene pointer is not an owning one.
class EngineTest : public ::testing::Test {
protected:
    HeadlessDriver driver;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
    }
};

}  // namespace

// No frame is stepped here, so the autoreleased nodes stay alive through the checks without anyone
// holding them.
TEST(Transform, AnchorScaleRotationAndNesting) {
    HeadlessDriver d;
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(5, 5);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    Rect box = child->getBoundingBox();  // in parent space: 20 wide, 10 high, centred at (5,5)
    EXPECT_NEAR(box.getMinX(), -5, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 15, 1e-4);
    EXPECT_NEAR(box.getMinY(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 10, 1e-4);

    // Top-left corner of the content goes right of centre after a clockwise quarter turn.
    Vec2 w = child->convertToWorldSpace({0, 20});
    // The corner lies (-5, 10) from the anchor. A clockwise quarter turn takes (x, y) to (y, -x),
    // giving (10, 5), and the child's position makes it (15, 10). The parent then doubles that and
    // adds (100, 200), which ends at (130, 220).
    EXPECT_NEAR(w.x, 100 + 2 * (5 + 10), 1e-3);
    EXPECT_NEAR(w.y, 200 + 2 * (5 + 5), 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);

    // With unequal factors on a rotated node, scaling before or after the turn gives different
    // results, so the way back only matches if it inverts the whole chain in the right order.
    child->setScale(3, 0.5f);
    Vec2 p = child->convertToWorldSpace({7, 3});
    Vec2 q = child->convertToNodeSpace(p);
    EXPECT_NEAR(q.x, 7, 1e-3);
    EXPECT_NEAR(q.y, 3, 1e-3);
}

TEST(Transform, ScaleZeroBoxHitsNothing) {
    HeadlessDriver d;
    Node* n = Node::create();
    n->setContentSize({50, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    EXPECT_TRUE(n->getBoundingBox().containsPoint({100, 100}));
    // Losing one axis must be enough. At scale (0, 1) the box would span x 100 to 100 and y 75 to
    // 125, and a test that counts the edges as inside would still hit (100, 100).
    for (auto [sx, sy] : {std::pair{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}}) {
        n->setScale(sx, sy);
        EXPECT_TRUE(n->getBoundingBox().isEmpty());
        EXPECT_FALSE(n->getBoundingBox().containsPoint({100, 100}));
    }
}

TEST_F(EngineTest, DrawOrderByZThenAdditionAndOpacityCascades) {
    std::vector<std::string> log;
    auto* root = OrderNode::make(&log, "root");
    scene->addChild(root);
    root->addChild(OrderNode::make(&log, "a"), 1);
    root->addChild(OrderNode::make(&log, "b"), -1);
    root->addChild(OrderNode::make(&log, "c"), 1);
    auto* d = OrderNode::make(&log, "d");
    root->addChild(d, 0);
    root->setOpacity(128);
    root->setColor(Color3B::RED);
    driver.step();
    // Children below zero draw before their parent, the others after it. "a" and "c" share order 1
    // and so keep the order in which they were added, although "d" at 0 was added last.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "root", "d", "a", "c"}));
    // The opacity of "d" itself was never set, so the 128 it draws with and reports comes from the
    // root alone.
    EXPECT_EQ(d->lastOpacity, 128);
    EXPECT_EQ(d->getDisplayedOpacity(), 128);
    EXPECT_EQ(d->getColor(), Color3B::WHITE);  // colour does not cascade
    // Changing the order of a child that is already attached must sort the siblings again: 5 moves
    // "d" past "a" and "c", both at 1.
    d->setLocalZOrder(5);
    log.clear();
    driver.step();
    EXPECT_EQ(log.back(), "d");
}

TEST_F(EngineTest, NodesAtScaleZeroOrHiddenDrawNothingBeneathThem) {
    std::vector<std::string> log;
    auto* root = OrderNode::make(&log, "root");
    scene->addChild(root);
    auto* child = OrderNode::make(&log, "child");
    root->addChild(child);
    child->addChild(OrderNode::make(&log, "grandchild"));
    struct Case {
        float sx, sy;
        bool visible;
        std::vector<std::string> drawn;
    };
    // A zero on one axis already flattens the child, and the grandchild with it, while the root
    // lies outside that subtree and draws in each case. The same nodes serve all the cases, so the
    // last one also shows that a skipped subtree comes back once it has a size and is visible.
    for (const Case& c :
         {Case{0, 0, true, {"root"}}, Case{0.31f, 0, true, {"root"}}, Case{0, 1, true, {"root"}},
          Case{1, 1, false, {"root"}}, Case{0.31f, 0.31f, true, {"root", "child", "grandchild"}}}) {
        child->setScale(c.sx, c.sy);
        child->setVisible(c.visible);
        log.clear();
        driver.step();
        EXPECT_EQ(log, c.drawn) << c.sx << "x" << c.sy << (c.visible ? "" : " hidden");
    }
}

TEST_F(EngineTest, ChildrenLookupAndRemoval) {
    Node* a = Node::create();
    scene->addChild(a, 0, 7);
    Node* b = Node::create();
    scene->addChild(b, 0, "bee");
    EXPECT_EQ(scene->getChildByTag(7), a);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    a->runAction(MoveBy::create(1, {10, 0}));
    b->runAction(MoveBy::create(1, {10, 0}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 1);
    // These references keep both nodes readable after the scene lets go of them, so their action
    // counts can still be checked.
    RefPtr<Node> keepA(a), keepB(b);
    scene->removeChild(a, true);   // cleanup stops its actions
    scene->removeChild(b, false);  // without cleanup they survive
    EXPECT_EQ(a->getNumberOfRunningActions(), 0);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EngineTest, TouchesGoTopmostFirstUnswallowedAndToClaimersOnly) {
    std::vector<std::string> calls;
    auto listen = [&](Node* n, const std::string& name, bool claim) {
        auto* l = EventListenerTouchOneByOne::create();
        // The name and the claim are captured by value because the callback runs long after this
        // helper has returned; only the log, which lives for the whole test, is held by reference.
        l->onTouchBegan = [&calls, name, claim](Touch*, Event*) {
            calls.push_back(name + ":began");
            return claim;
        };
        l->onTouchEnded = [&calls, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        driver.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    };
    Node* bottom = Node::create();
    Node* top = Node::create();
    Node* middle = Node::create();
    scene->addChild(bottom, 0);
    scene->addChild(top, 10);
    scene->addChild(middle, 5);
    listen(bottom, "bottom", true);
    listen(top, "top", true);
    listen(middle, "middle", false);
    driver.tap({10, 10});
    // The order follows z (10, 5, 0), not the order of adding. No listener swallows the touch, so
    // the claim made by "top" does not keep it from the others. "middle" returned false and
    // therefore never hears of the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"top:began", "middle:began", "bottom:began", "top:ended",
                                               "bottom:ended"}));
    calls.clear();
    driver.director()->getEventDispatcher()->setEnabled(false);
    driver.tap({10, 10});
    EXPECT_TRUE(calls.empty());
    driver.director()->getEventDispatcher()->setEnabled(true);
    // A cleaned-up node's listener is gone.
    scene->removeChild(top);
    driver.tap({10, 10});
    EXPECT_EQ(calls.front(), "middle:began");
}

TEST_F(EngineTest, BackKeyIsCodeSixOnKeyRelease) {
    std::vector<int> released;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) { released.push_back(static_cast<int>(k)); };
    driver.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    driver.pressBack();
    // One press must give exactly one release, so a second event would fail this as surely as a
    // different code.
    EXPECT_EQ(released, std::vector<int>{6});
}

TEST_F(EngineTest, IntervalActionsEndExactlyAndCountAsOne) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(MoveTo::create(0.5f, {100, 0}), DelayTime::create(0.5f), nullptr));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    // A step is a sixtieth of a second. With the first one at time zero, 31 steps reach 30/60 =
    // 0.5 s, the exact end of the move.
    driver.step(31);  // the first step is time zero
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    // Another 30 steps use up the delay. Only now does the sequence leave the node, since its
    // parts were never counted separately.
    driver.step(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(EngineTest, InstantActionsTakeEffectWhenTheSequenceReachesThem) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(Sequence::create(Hide::create(), DelayTime::create(1.0f), CallFunc::create([&] { ++calls; }),
                                  Show::create(), nullptr));
    // The first step is time zero, yet it already runs the leading instant action.
    driver.step();
    EXPECT_FALSE(n->isVisible());
    // That makes 60 steps, or 59/60 s, one frame short of the delay's end.
    driver.step(59);
    EXPECT_EQ(calls, 0);
    // Step 61 reaches 1 s, and both instant actions behind the delay run within it rather than one
    // per frame.
    driver.step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(EngineTest, SpawnRepeatSpeedAndRepeatForever) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* e = Node::create();
    for (Node* n : {a, b, c, e}) scene->addChild(n);
    a->runAction(Spawn::create(MoveBy::create(1, {60, 0}), ScaleTo::create(0.5f, 2), nullptr));
    b->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4));
    c->runAction(Speed::create(MoveBy::create(1, {30, 0}), 2));
    e->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    // At 0.5 s the scaling is over while its sibling move is half done (30 of 60). The repeat has
    // finished two of its four rounds of 10, and the move at double speed has covered its full
    // second.
    driver.step(31);
    EXPECT_FLOAT_EQ(a->getScale(), 2);
    EXPECT_NEAR(a->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(c->getPositionX(), 30, 1e-3);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0);
    driver.step(30);
    EXPECT_NEAR(a->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 40, 1e-3);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(std::fmod(e->getRotation(), 90.f), 0, 1.0);
    // An endless action has no last frame, so it stays counted until something stops it.
    EXPECT_EQ(e->getNumberOfRunningActions(), 1);
}

TEST_F(EngineTest, JumpBezierFadeAndStackedMoves) {
    Node* j = Node::create();
    Node* z = Node::create();
    Node* f = Node::create();
    Node* m = Node::create();
    for (Node* n : {j, z, f, m}) scene->addChild(n);
    j->runAction(JumpBy::create(0.5f, {40, 0}, 50, 1));
    // The first point is where the curve ends; the other two only bend the path, which is why the
    // check below expects (100, 100).
    z->runAction(BezierTo::create(0.5f, {{100, 100}, {0, 100}, {100, 0}}));
    f->runAction(FadeOut::create(0.5f));
    // Two relative moves on one node have to add up. If each wrote positions worked out from its
    // own start, the later one would wipe out the earlier, and the node would miss (10, 10).
    m->runAction(MoveBy::create(0.5f, {10, 0}));
    m->runAction(MoveBy::create(0.5f, {0, 10}));
    // Step 16 is 0.25 s, the middle of the jump, where a single hop of height 50 is at its top.
    driver.step(16);
    EXPECT_GT(j->getPositionY(), 40);  // airborne half way
    driver.step(15);
    EXPECT_TRUE(j->getPosition().fuzzyEquals({40, 0}, 1e-3));
    EXPECT_TRUE(z->getPosition().fuzzyEquals({100, 100}, 1e-3));
    EXPECT_EQ(f->getOpacity(), 0);
    EXPECT_TRUE(m->getPosition().fuzzyEquals({10, 10}, 1e-3));
}

TEST(Eases, EndPoints) {
    struct Case {
        const char* name;
        std::function<float(float)> fn;
    };
    // Curves that take a period or a rate are wrapped, so that each entry has the same
    // one-argument form.
    std::vector<Case> cases = {
        {"backIn", easing::backIn},
        {"backOut", easing::backOut},
        {"bounceOut", easing::bounceOut},
        {"elasticIn", [](float t) { return easing::elasticIn(t, 0.3f); }},
        {"elasticIn 0.45", [](float t) { return easing::elasticIn(t, 0.45f); }},
        {"sineIn", easing::sineIn},
        {"sineOut", easing::sineOut},
        {"rateOut 2", [](float t) { return easing::rateOut(t, 2); }},
    };
    for (auto& c : cases) {
        // A curve that did not start at 0 would make the node jump on the first frame, and one
        // that did not end at 1 would leave it beside its target. In between, the value may leave
        // this range.
        EXPECT_NEAR(c.fn(0), 0, 1e-4) << c.name;
        EXPECT_NEAR(c.fn(1), 1, 1e-4) << c.name;
    }
    EXPECT_LT(easing::backIn(0.2f), 0);   // pulls back first
    EXPECT_GT(easing::backOut(0.8f), 1);  // overshoots
    // Rate 2 takes the square root of the time: 0.25 becomes 0.5.
    EXPECT_NEAR(easing::rateOut(0.25f, 2), 0.5f, 1e-5);
}

TEST_F(EngineTest, EasedMoveEndsOnTarget) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(EaseBackOut::create(MoveTo::create(0.5f, {0, 500})));
    // This curve carries the node beyond 500 on the way, so the check also shows that the last
    // frame brings it back.
    driver.step(31);
    EXPECT_NEAR(n->getPositionY(), 500, 1e-3);
}

TEST_F(EngineTest, KeyedOneShotsReplaceAndCancelOnCleanup) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> fired;
    n->scheduleOnce([&](float) { fired.push_back(1); }, 0.5f, "k");
    // The new delay counts as well as the new callback: had the old 0.5 s stayed, something would
    // have fired within the next 59 steps.
    n->scheduleOnce([&](float) { fired.push_back(2); }, 1.0f, "k");  // replaces the first
    n->scheduleOnce([&](float) { fired.push_back(3); }, 1.0f, "other");
    // Unlike an action, a timer counts the first step's time, so 1 s is due on step 60 and not on
    // step 61.
    driver.step(59);
    EXPECT_TRUE(fired.empty());
    driver.step();
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
    n->scheduleOnce([&](float) { fired.push_back(4); }, 0.1f, "gone");
    n->unschedule("gone");
    n->scheduleOnce([&](float) { fired.push_back(5); }, 0.1f, "cleaned");
    // Earlier steps have drained the pool, so the scene held the reference that kept this node
    // alive. It must not be used after this line.
    n->removeFromParent();
    driver.step(20);
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
}

TEST_F(EngineTest, UpdatesRunBeforeTimersBeforeActions) {
    std::vector<std::string> order;
    struct Upd : Node {
        std::vector<std::string>* o;
        void update(float) override { o->push_back("update"); }
    };
    auto* u = new Upd();
    u->autorelease();
    u->o = &order;
    scene->addChild(u);
    u->scheduleUpdate();
    // Without an interval the timer fires on each frame.
    u->schedule([&](float) { order.push_back("timer"); }, "t");
    // The one-second delay inside the loop keeps the action from logging more than once in the
    // single step below.
    u->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { order.push_back("action"); }),
                                                        DelayTime::create(1), nullptr)));
    // Registered last but expected first: posted work runs before the frame's updates.
    driver.director()->postToMainThread([&] { order.push_back("posted"); });
    driver.step();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "update", "timer", "action"}));
}

TEST(Frames, StoppedLoopRunsNothingAndPostsFromThreads) {
    HeadlessDriver d;
    Scene* s = Scene::create();
    d.runScene(s);
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "tick");
    d.step(3);
    EXPECT_EQ(ticks, 3);
    d.director()->stopAnimation();
    // Frames stepped while the loop is stopped are dropped and not made up later, so the count
    // goes on from 3 to 4 after the restart.
    d.step(10);
    EXPECT_EQ(ticks, 3);
    d.director()->startAnimation();
    d.step();
    EXPECT_EQ(ticks, 4);

    std::atomic<int> posted{0};
    std::vector<std::thread> threads;
    // The driver has already created the Director, so the threads only look it up. Their callbacks
    // refer to a local counter, which is still there when the last of them runs in the step below.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) Director::getInstance()->postToMainThread([&] { ++posted; });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(posted.load(), 0);  // only on the main thread, at the next frame
    d.step();
    // Four threads with 100 posts each: a lower number would mean that the queue lost some when
    // threads wrote to it together.
    EXPECT_EQ(posted.load(), 400);
}

TEST(Scenes, ReplaceSwapsAtTheNextFrameAndFadeGoesThroughBlack) {
    HeadlessDriver d;
    Scene* first = Scene::create();
    d.runScene(first);
    Scene* second = Scene::create();
    d.director()->replaceScene(second);
    EXPECT_EQ(d.scene(), first);
    d.step();
    EXPECT_EQ(d.scene(), second);
    // The first scene may be gone by now, so its address is compared but never followed.
    EXPECT_FALSE(first == d.scene());

    Scene* third = Scene::create();
    // Keeps the third scene valid for the checks at the end, whatever the transition does with its
    // own reference.
    RefPtr<Scene> keepThird(third);
    d.director()->replaceScene(TransitionFade::create(1.0f, third));
    d.step();
    auto* t = dynamic_cast<TransitionFade*>(d.scene());
    ASSERT_NE(t, nullptr);
    // Input is off while the transition is the running scene. It has to come back with the third
    // scene, or the game would no longer react to touches.
    EXPECT_FALSE(d.director()->getEventDispatcher()->isEnabled());
    d.step(30);  // half way: fully covered
    EXPECT_EQ(t->coverOpacity(), 255);
    // This makes 62 steps in all. Step 61 reaches the full second, and one more leaves a frame for
    // the swap, which takes effect only when a frame runs.
    d.step(31);
    EXPECT_EQ(d.scene(), third);
    EXPECT_TRUE(third->isRunning());
    EXPECT_TRUE(d.director()->getEventDispatcher()->isEnabled());
}

TEST(Ownership, AutoreleasePoolDrainsEachFrame) {
    HeadlessDriver d;
    d.runScene(Scene::create());
    struct Probe : Node {
        bool* dead;
        ~Probe() override { *dead = true; }
    };
    // The destructors write through pointers to these flags, so the flags have to outlive both
    // nodes.
    bool orphanDead = false, keptDead = false;
    auto* orphan = new Probe();
    orphan->dead = &orphanDead;
    orphan->autorelease();
    auto* kept = new Probe();
    kept->dead = &keptDead;
    kept->autorelease();
    d.scene()->addChild(kept);
    d.step();
    EXPECT_TRUE(orphanDead);
    EXPECT_FALSE(keptDead);
    // The pool has already given up its reference, so removal drops the last one and the node dies
    // at once, not at the next frame.
    d.scene()->removeChild(kept);
    EXPECT_TRUE(keptDead);
}

TEST(Ownership, ActionRemovingItsOwnTargetIsSafe) {
    HeadlessDriver d;
    d.runScene(Scene::create());
    Node* n = Node::create();
    d.scene()->addChild(n);
    // The second action drops the scene's reference to the node in the middle of its own sequence.
    // The node and the sequence must both survive until the step is over, because one more action
    // follows.
    n->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([] {}), nullptr));
    d.step(10);
    EXPECT_EQ(d.scene()->getChildrenCount(), 0u);
}

TEST(Transform, LayersScaleAboutTheirCentreButArePlacedByTheirCorner) {
    HeadlessDriver d({768, 1024});
    Layer* l = Layer::create();
    EXPECT_TRUE(l->getPosition() == Vec2(0, 0));
    EXPECT_TRUE(l->convertToWorldSpace({0, 0}).fuzzyEquals({0, 0}, 1e-4));
    l->setScale(2);
    // The centre of a 768 by 1024 layer is (384, 512), and scaling leaves it where it is. A point
    // 100 to its right ends up 200 to its right, at 584.
    EXPECT_TRUE(l->convertToWorldSpace({384, 512}).fuzzyEquals({384, 512}, 1e-3));
    EXPECT_TRUE(l->convertToWorldSpace({484, 512}).fuzzyEquals({584, 512}, 1e-3));
    l->setScale(1);
    l->setPosition(0, 1024);
    // Had the position placed the centre instead, the layer's corner would not land at (0, 1024),
    // nor this point 10 above and beside it.
    EXPECT_TRUE(l->convertToWorldSpace({10, 10}).fuzzyEquals({10, 1034}, 1e-3));
}

TEST(Ownership, AnActionMayDestroyAnotherNodeThatHasActions) {
    HeadlessDriver d;
    d.runScene(Scene::create());
    struct Probe : Node {
        bool* dead = nullptr;
        ~Probe() override { *dead = true; }
    };
    bool secondDead = false;
    Node* first = Node::create();
    auto* second = new Probe();
    second->dead = &secondDead;
    second->autorelease();
    d.scene()->addChild(first);
    d.scene()->addChild(second);
    d.step();  // the pool lets go: only the scene keeps the nodes alive now
    // Stepped first, it removes (and so destroys) the second node before its turn.
    first->runAction(CallFunc::create([&] { second->removeFromParent(); }));
    // This action is still waiting for its turn when its node is destroyed. The loop over the
    // nodes has to drop it without touching the node, and the two later steps would run into any
    // entry left behind.
    second->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    d.step(3);
    EXPECT_TRUE(secondDead);
    EXPECT_EQ(d.scene()->getChildrenCount(), 1u);
}

TEST(Timing, AnActionRunFromAnotherOnTheSameNodeStartsInThatFrame) {
    HeadlessDriver d;
    d.runScene(Scene::create());
    Node* n = Node::create();
    d.scene()->addChild(n);
    // The inner action joins the node's list while that list is being stepped, so the loop has to
    // cope with growth and still reach the newcomer in the same frame.
    n->runAction(CallFunc::create([n] { n->runAction(Place::create({5, 5})); }));
    d.step();
    EXPECT_TRUE(n->getPosition() == Vec2(5, 5));
}
