/*
 * Drives a small test screen and a test popup through the headless driver to pin down what the
 * shared screen base does with taps, the back key, popups and the coin counter. Touches enter at
 * the driver in design coordinates, pass through GameScreen and show up in plain counters that the
 * tests compare. The fixture's open() restarts the engine for a window size and builds a new
 * screen, so it has to run before the screen is used, and pointers from before it are stale. Popup
 * tests also watch the ad listener, to see that closing a popup detaches it.
 */
#include <functional>

#include "GameFixture.h"
#include "engine/core/Actions.h"
#include "platform/BridgeClass.h"
#include "ui/GameScreen.h"
#include "ui/UiHelpers.h"

namespace {

// One 100-unit button in the middle of the 768 by 1024 design, and an empty label for the coin
// counter.
class TestScreen : public GameScreen {
public:
    ENG_CREATE_FUNC(TestScreen)
    bool init() override {
        if (!GameScreen::init()) return false;
        button = eng::Node::create();
        button->setContentSize({100, 100});
        button->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        button->setPosition(designPoint(384, 512));
        // The button rests at the horizontal ratio because the tap effect ends at that scale. With
        // another resting scale the first tap would leave it a different size.
        button->setScale(horizontalRatio());
        addChild(button);
        counter = eng::Label::create();
        addChild(counter);
        return true;
    }
    eng::Node* button = nullptr;
    eng::Label* counter = nullptr;
    int taps = 0, hitsSeen = 0, backs = 0;

protected:
    // taps counts whatever the base lets through, hitsSeen just the taps that found the button.
    // The feedback starts the button's effect, so a second tap straight after it raises taps
    // alone.
    void onTap(eng::Touch*, eng::Event*) override {
        ++taps;
        if (hits(button, true)) {
            ++hitsSeen;
            tapFeedback(button);
        }
    }
    void onBack() override { ++backs; }
};

// Registers for the ad networks as the shop popup does.
class TestPopup : public GameScreen, public VideoAdHandler {
public:
    ENG_CREATE_FUNC(TestPopup)
    bool init() override {
        // Attaches while it is being created, before any screen opens it, so a popup made and then
        // refused has registered as well.
        if (!GameScreen::init()) return false;
        attachAdListeners();
        return true;
    }
    int taps = 0;

protected:
    void onTap(eng::Touch*, eng::Event*) override { ++taps; }
};

}  // namespace

TEST(Ratios, ByOrientation) {
    struct Case {
        eng::Size window;
        float h, v;
    };
    // In portrait the ratios are width / 768 and height / 1024, so 1080 by 1920 gives 1.40625 and
    // 1.875. The landscape and square cases expect width / 1024 for both.
    for (auto c :
         {Case{{1024, 768}, 1.0f, 1.0f}, Case{{1080, 1920}, 1.40625f, 1.875f}, Case{{768, 1024}, 1, 1},
          Case{{2048, 1536}, 2, 2}, Case{{900, 900}, 900.f / 1024, 900.f / 1024}}) {
        Ratios r = ratiosFor(c.window);
        EXPECT_FLOAT_EQ(r.horizontal, c.h) << c.window.width;
        EXPECT_FLOAT_EQ(r.vertical, c.v) << c.window.width;
        EXPECT_FLOAT_EQ(r.mean, (c.h + c.v) / 2);
    }
}

TEST(Helpers, RangeRandStaysInside) {
    // A fixed seed makes the ten thousand draws the same on each run. Both ends of the range are
    // accepted.
    eng::Random::seed(7);
    for (int i = 0; i < 10000; ++i) {
        float v = fgRangeRand(-5, 5);
        ASSERT_GE(v, -5.f);
        ASSERT_LE(v, 5.f);
    }
}

class Screen : public GameFixture {
protected:
    void open(eng::Size window = {1080, 1920}) {
        start(window);
        screen = TestScreen::create();
        auto* scene = eng::Scene::create();
        scene->addChild(screen);
        driver->runScene(scene);
    }
    TestScreen* screen = nullptr;
};

TEST_F(Screen, TapHitsOnlyAVisibleSizeAndIdleButton) {
    open();
    driver->tap({384, 512});
    EXPECT_EQ(screen->hitsSeen, 1);
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"btn_click.mp3"});
    driver->tap({384, 512});
    EXPECT_EQ(screen->hitsSeen, 1) << "ignored while the tap effect runs";
    // Longer than the tap effect, so the button is idle and back at its resting scale. The tap
    // after it misses because of the zero scale, not because of a running effect.
    driver->stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(screen->button->getScale(), driver->horizontalRatio());
    screen->button->setScale(0);
    driver->tap({384, 512});
    EXPECT_EQ(screen->hitsSeen, 1) << "a button at scale 0 is never hit";
    EXPECT_EQ(screen->taps, 3);
}

TEST_F(Screen, TouchPointAndLogLine) {
    // At this size both ratios are 1, so design and window coordinates are the same and the logged
    // point reads exactly as tapped.
    open({768, 1024});
    driver->tap({100, 200});
    EXPECT_TRUE(screen->getTouchPoint().fuzzyEquals({100, 200}, 0.01f));
    EXPECT_TRUE(driver->logged("Vec2(100,200)"));
}

TEST_F(Screen, TapEffectEndsAtTheRatio) {
    open();
    // Starts from twice the resting scale, 2.8125 in this window, to show that the effect ends at
    // the ratio itself, 1.40625, and not at the scale it found.
    screen->button->setScale(2 * driver->horizontalRatio());
    ScaleInOutEffectOnce(screen->button);
    driver->stepSeconds(0.5f);
    driver->step();
    EXPECT_FLOAT_EQ(screen->button->getScale(), driver->horizontalRatio());
    EXPECT_EQ(screen->button->getNumberOfRunningActions(), 0);
}

TEST_F(Screen, PopupBlocksTapsAndBackClosesItFirst) {
    open();
    auto* popup = TestPopup::create();
    ASSERT_TRUE(popup->isAttachedToAds());
    // The second argument is the height the popup starts from: 1024 * 1.875 = 1920, a full window
    // up. It then slides down to (0, 0).
    screen->openPopup(popup, 1024 * driver->verticalRatio());
    EXPECT_EQ(popup->getTag(), GameScreen::kPopupTag);
    EXPECT_EQ(popup->getLocalZOrder(), GameScreen::kPopupZOrder);
    driver->stepSeconds(0.6f);
    EXPECT_TRUE(popup->getPosition().fuzzyEquals({0, 0}, 0.01f));
    driver->tap({384, 512});
    EXPECT_EQ(screen->taps, 0);
    EXPECT_EQ(screen->hitsSeen, 0);
    EXPECT_EQ(popup->taps, 1);

    driver->pressBack();
    driver->step();
    EXPECT_FALSE(screen->isPopupOpen());
    EXPECT_EQ(screen->backs, 0) << "the popup's own handler does nothing";
    EXPECT_EQ(plugin::PluginAdMob::getListener(), nullptr) << "what the popup registered is detached";
    driver->pressBack();
    EXPECT_EQ(screen->backs, 1);
    // Another key must not count as back, so backs stays at the 1 from the press above.
    driver->director()->handleKey(static_cast<int>(eng::EventKeyboard::KeyCode::KEY_ENTER), false);
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(Screen, CoinCounterStepsTenPerFrameWithOnePulse) {
    struct Case {
        int from, to;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {100, 150, {"110", "120", "130", "140", "150"}},
        {100, 105, {"105"}},
        {100, 75, {"90", "80", "75"}},
    };
    for (const auto& c : cases) {
        open();
        BridgeClass::setCoin(c.from);
        screen->startCoinCounter(screen->counter);
        // Lets the counter reach the starting amount and its pulse end; otherwise the first change
        // would be mixed up with the one under test.
        driver->step(20);
        ASSERT_EQ(screen->counter->getString(), std::to_string(c.from));
        ASSERT_EQ(screen->counter->getNumberOfRunningActions(), 0) << "settled: still";
        BridgeClass::setCoin(c.to);
        int pulses = 0;
        bool running = false;
        std::vector<std::string> seen;
        for (int f = 0; f < 40; ++f) {
            driver->step();
            seen.push_back(screen->counter->getString());
            bool now = screen->counter->getNumberOfRunningActions() > 0;
            // Counts the frames where an action begins after none was running, so one pulse
            // lasting many frames counts once.
            pulses += now && !running;
            running = now;
        }
        // Only the opening frames are compared step by step. From 100 to 75 they read 90, 80, 75:
        // the last step is cut short so the counter does not pass its target. The rest of the 40
        // frames let the pulse finish.
        std::vector<std::string> first(seen.begin(), seen.begin() + c.frames.size());
        EXPECT_EQ(first, c.frames) << c.from << "->" << c.to;
        EXPECT_EQ(seen.back(), std::to_string(c.to));
        EXPECT_EQ(pulses, 1) << c.from << "->" << c.to;
        EXPECT_EQ(screen->getDisplayedCoins(), c.to);
        EXPECT_FLOAT_EQ(screen->counter->getScale(), 1.0f);
    }
}

// Every screen's buttons act as a phone's do: on release inside, only for the finger that
// went down on them and never left them, and never for a pinch or a cancelled touch.
TEST_F(Screen, AButtonActsOnReleaseInsideOnlyForTheFingerThatStayedOnIt) {
    using V = eng::Vec2;
    // The button reaches 50 units to each side of x 384, so alsoIn, 26 to the right, is still on
    // it and out, 120 to the right, is clear of it.
    const V in{384, 512}, alsoIn{410, 530}, out{384 + 120, 512};
    struct Case {
        const char* what;
        std::function<void(eng::HeadlessDriver&)> gesture;
        int hits;
    };
    const Case cases[] = {
        {"press and release inside",
         [&](auto& d) {
             d.touchBegan(in);
             d.step();
             d.touchMoved(alsoIn);
             d.touchEnded(alsoIn);
         },
         1},
        {"slid off and released outside",
         [&](auto& d) {
             d.touchBegan(in);
             d.touchMoved(out);
             d.touchEnded(out);
         },
         0},
        {"slid off and back: let go for good",
         [&](auto& d) {
             d.touchBegan(in);
             d.touchMoved(out);
             d.touchMoved(in);
             d.touchEnded(in);
         },
         0},
        {"went down elsewhere, released inside",
         [&](auto& d) {
             d.touchBegan(out);
             d.touchMoved(in);
             d.touchEnded(in);
         },
         0},
        {"a second finger meanwhile (a pinch)",
         [&](auto& d) {
             d.touchBegan(in);
             d.touchBegan(out, 1);
             d.touchMoved(V{600, 700}, 1);
             d.touchEnded(V{600, 700}, 1);
             d.touchEnded(in);
         },
         0},
        {"the second finger of a pinch released on the button",
         [&](auto& d) {
             d.touchBegan(out);
             d.touchBegan(in, 1);
             d.touchEnded(in, 1);
             d.touchEnded(out);
         },
         0},
        {"taken away by the system",
         [&](auto& d) {
             d.touchBegan(in);
             d.touchCancelled(in);
         },
         0},
    };
    for (const auto& c : cases) {
        open();
        // A press that ends outside shows that landing does nothing by itself. It leaves hitsSeen
        // at 0, and taps is reset so the gesture under test is counted alone.
        driver->touchBegan(in);
        EXPECT_EQ(screen->taps, 0) << "nothing acts when the finger lands";
        driver->touchEnded(out);
        screen->taps = 0;
        c.gesture(*driver);
        driver->step();
        EXPECT_EQ(screen->hitsSeen, c.hits) << c.what;
        EXPECT_LE(screen->taps, 1) << c.what << ": one tap at most, the first finger's";
    }
}

TEST_F(Screen, WhileAPopupOpensNothingElseActsAndOnlyOneOpens) {
    open();
    // A popup that waits for images before it opens, as the shop does.
    screen->openPopupWhenReady(
        "ShopScreen", [] { return TestPopup::create(); }, 1024);
    ASSERT_TRUE(screen->isBlocked());
    driver->tap({384, 512});
    EXPECT_EQ(screen->taps, 0) << "no tap while it opens";
    EXPECT_FALSE(screen->openPopup(TestPopup::create(), 1024)) << "nor does another popup";
    // The number of frames the images take is not fixed, so this waits for the popup, at most 60
    // frames.
    for (int i = 0; i < 60 && !screen->isPopupOpen(); ++i) driver->step();
    ASSERT_TRUE(screen->isPopupOpen());
    EXPECT_FALSE(screen->openPopup(TestPopup::create(), 1024)) << "one popup at a time";
    driver->step();
    // The two popups refused above must not have been added to the scene.
    EXPECT_EQ(driver->findAll<TestPopup>().size(), 1u);
    driver->pressBack();
    driver->step();
    EXPECT_FALSE(screen->isPopupOpen());
    EXPECT_EQ(screen->backs, 0);

    // The back key while it waits: it does not open.
    screen->openPopupWhenReady(
        "ShopScreen", [] { return TestPopup::create(); }, 1024);
    // The key is used up by the waiting popup: the screen is free at once, its own onBack is not
    // called, and a second later nothing has opened.
    driver->pressBack();
    EXPECT_FALSE(screen->isBlocked());
    driver->stepSeconds(1);
    EXPECT_FALSE(screen->isPopupOpen());
    EXPECT_EQ(screen->backs, 0);
    driver->tap({384, 512});
    EXPECT_EQ(screen->hitsSeen, 1);
}

// No popup may be open and unseen: one left off the screen and still (its exit stopped
// before its end, its entrance never run) is closed at the next touch, which acts.
TEST_F(Screen, APopupLeftOpenOutOfSightIsClosedAtTheNextTouch) {
    for (int k = 0; k < 3; ++k) {
        open();
        auto* popup = TestPopup::create();
        ASSERT_TRUE(screen->openPopup(popup, 1024 * driver->verticalRatio()));
        if (k == 0) popup->stopAllActions();  // the entrance never ran
        if (k >= 1) {
            driver->stepSeconds(0.6f);
            popup->stopAllActions();
            if (k == 1) popup->setPositionY(1024 * driver->verticalRatio());  // an exit stopped at its end
            if (k == 2) popup->setVisible(false);
        }
        driver->tap({384, 512});
        EXPECT_FALSE(screen->isPopupOpen()) << k;
        EXPECT_EQ(screen->hitsSeen, 1) << k << ": the touch acts";
        // Closing it this way must detach its ad listener too, just as the back key does.
        EXPECT_EQ(plugin::PluginAdMob::getListener(), nullptr) << k;
    }
    // One still moving, or at rest on the screen, stays and blocks as before.
    open();
    auto* popup = TestPopup::create();
    screen->openPopup(popup, 1024 * driver->verticalRatio());
    // The first tap lands while the popup is still sliding in and the second when it is at rest.
    // Neither may close it or reach the button below.
    driver->tap({384, 512});
    driver->stepSeconds(0.6f);
    driver->tap({384, 512});
    EXPECT_TRUE(screen->isPopupOpen());
    EXPECT_EQ(screen->hitsSeen, 0);
}
