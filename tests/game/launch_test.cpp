/*
 * Drives application launch through AppDelegate on the fixture's headless driver, then checks what
 * it leaves behind: the surface attributes, the running scene and music, the design resolution and
 * the stored defaults. The key-value store outlives an engine restart, so a test can launch twice
 * over the same data, and reopenStore() then shows what was really written out rather than what
 * sat in memory. LevelData is state shared across tests, so those that load or replace it reset it
 * before they end.
 */
#include <fstream>
#include <iterator>

#include "GameFixture.h"
#include "SplashScreen.h"
#include "app/AppDelegate.h"
#include "engine/core/GLView.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "platform/BridgeClass.h"

using Launch = GameFixture;

// The attributes are seeded with depth 16 and multisampling 4 first, so the check cannot pass on
// values that were already there: initGLContextAttrs() has to replace them with 24 and 0.
TEST_F(Launch, SurfaceAttributes) {
    eng::GLContextAttrs other;
    other.depthBits = 16;
    other.multisamplingCount = 4;
    eng::GLView::setGLContextAttrs(other);
    AppDelegate app;
    app.initGLContextAttrs();
    const auto& a = eng::GLView::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits,
                                a.multisamplingCount}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

// Two launches over one store. The first must write the defaults, the second must leave the
// player's progress alone and yet force isAdsEnable back on. The inner scope ends the first
// delegate before the second one is built.
TEST_F(Launch, FirstRunDefaultsOnceAndAdsForcedOn) {
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        driver->step();
        auto* d = driver->director();
        EXPECT_FALSE(d->isDisplayStats());
        EXPECT_FLOAT_EQ(d->getAnimationInterval(), 0.016666668f);
        EXPECT_EQ(driver->audio().music().file, "music_logo.mp3");
        EXPECT_TRUE(driver->audio().music().loop);
        EXPECT_FLOAT_EQ(driver->audio().music().volume, 0.1f);
        ASSERT_NE(driver->scene(), nullptr);
        ASSERT_EQ(driver->scene()->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<SplashScreen*>(driver->scene()->getChildren()[0]), nullptr);
        EXPECT_EQ(BridgeClass::getCoin(), 500);
        EXPECT_EQ(BridgeClass::getHint1(), 0);
        EXPECT_EQ(BridgeClass::getHint2(), 0);
        EXPECT_TRUE(store()->getBoolForKey("isMapUnlock0"));
        EXPECT_TRUE(store()->getBoolForKey("isLevelUnlock1"));
        EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 1);
        // The coins ride on the next flush of any key.
        store()->flush();
    }
    // The player plays on; ads were switched off somehow.
    BridgeClass::DeductCoin(458);
    // Values the defaults would not produce: a repeated first-run pass would put the level back to
    // 1 and the coins to 500, where 500 - 458 = 42 is expected below.
    store()->setIntegerForKey("currentSelectedLevel", 7);
    store()->setBoolForKey("isLevelUnlock7", true);
    // Flushed as false, so the true read after the second launch can only come from that launch.
    store()->setBoolForKey("isAdsEnable", false);
    store()->flush();

    start({768, 1024});
    AppDelegate again;
    again.applicationDidFinishLaunching();
    EXPECT_EQ(BridgeClass::getCoin(), 42);
    EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 7);
    EXPECT_TRUE(store()->getBoolForKey("isLevelUnlock7"));
    // Reading through a reopened store drops anything held only in memory, which is what proves
    // the flag was flushed and not merely set.
    reopenStore();
    EXPECT_TRUE(store()->getBoolForKey("isAdsEnable")) << "forced on and flushed at every launch";
}

// No frame is stepped and nothing is flushed between launch and reopen, so the launch itself must
// have written out the whole set of defaults, coins included.
TEST_F(Launch, FirstRunDefaultsSurviveAKillRightAfterLaunch) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    reopenStore();  // killed before anything else flushed
    // The fallback of -1 tells a missing key apart from a stored number.
    EXPECT_EQ(store()->getIntegerForKey("TotalCoin", -1), 500);
    EXPECT_TRUE(store()->getBoolForKey("isGameInstallOnce"));
    EXPECT_TRUE(store()->getBoolForKey("isMapUnlock0"));
    EXPECT_TRUE(store()->getBoolForKey("isLevelUnlock1"));
    EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 1);
}

// A window wider than it is tall gets a fixed 1024x768 design stretched to fit: 1920x1080 scales
// by 1.875 across and 1.40625 down. Otherwise no policy is set and the window's own size is used.
// The 1000x1000 row pins the boundary: equal sides do not count as landscape.
TEST_F(Launch, DesignResolutionByOrientation) {
    struct Case {
        eng::Size window;
        eng::ResolutionPolicy policy;
        eng::Size winSize;
    };
    const Case cases[] = {
        {{2048, 1536}, eng::ResolutionPolicy::EXACT_FIT, {1024, 768}},
        {{1920, 1080}, eng::ResolutionPolicy::EXACT_FIT, {1024, 768}},
        {{1080, 1920}, eng::ResolutionPolicy::UNKNOWN, {1080, 1920}},
        {{1000, 1000}, eng::ResolutionPolicy::UNKNOWN, {1000, 1000}},
    };
    for (const auto& c : cases) {
        // A new engine for each row, so a policy set by the previous window cannot carry over.
        start(c.window);
        AppDelegate app;
        app.applicationDidFinishLaunching();
        auto* d = driver->director();
        EXPECT_EQ(d->getOpenGLView()->getResolutionPolicy(), c.policy)
            << c.window.width << "x" << c.window.height;
        EXPECT_EQ(d->getWinSize(), c.winSize) << c.window.width << "x" << c.window.height;
    }
}

TEST_F(Launch, BackgroundStopsFramesAndLeavesMusic) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    int updates = 0;
    driver->scene()->schedule([&](float) { ++updates; }, "count");
    driver->step(3);
    // The count is read here instead of assumed to be 3, so the test depends only on what changes
    // from now on.
    int before = updates;
    app.applicationDidEnterBackground();
    driver->step(10);
    EXPECT_EQ(updates, before);
    EXPECT_TRUE(driver->audio().music().playing);
    EXPECT_FALSE(driver->audio().music().paused);
    app.applicationWillEnterForeground();
    driver->step(2);
    // Exactly one update per frame after the return: the ten steps spent in the background are not
    // caught up.
    EXPECT_EQ(updates, before + 2);
}

TEST_F(Launch, LoadHookKeepsOneDelegate) {
    AppDelegate* first = gameLibraryLoaded();
    EXPECT_TRUE(driver->logged("gameLibraryLoaded"));
    AppDelegate* second = gameLibraryLoaded();
    // The latest call wins. The first pointer is never dereferenced, as the test makes no claim
    // about the object behind it after the second call.
    EXPECT_EQ(eng::Application::getInstance(), second);
    (void)first;
}

TEST_F(Launch, DeeplyNestedLevelFilesAreRefusedNotACrash) {
    // 500,000 brackets each way, a depth that would exhaust the stack of a parser recursing once
    // per level.
    const std::string nested = std::string(500000, '[') + std::string(500000, ']');
    LevelData::setForTests("{\"LEVEL_1\": " + nested + "}", "{\"extra\": " + nested + "}");
    LevelContent c;
    EXPECT_FALSE(LevelData::shared().level(1, c)) << "a stand-in level";
    EXPECT_FALSE(LevelData::shared().isExtraWord("ACT"));
    // Here the nested array is the root itself, not a member of an object, so the refusal must
    // also hold at the top level.
    LevelData::setForTests(nested, nested);
    EXPECT_FALSE(LevelData::shared().level(1, c));
    LevelData::reset();
}

// The launch parses the level files on a worker: the first reader gets the packaged
// levels, and files a test sets meanwhile are never overwritten by that parse.
TEST_F(Launch, LevelFilesParsedBesideTheLaunchAreThoseRead) {
    eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
    // Drops whatever an earlier test loaded, so the levels read below come from the preload.
    LevelData::reset();
    LevelData::preload();
    // Asking twice must be harmless: the data read afterwards is still one complete set.
    LevelData::preload();
    LevelContent c;
    ASSERT_TRUE(LevelData::shared().level(1, c));
    EXPECT_EQ(LevelData::shared().levelCount(), 1000);
    EXPECT_FALSE(c.wheel.empty());
    for (int n = 1; n <= 1000; ++n)
        EXPECT_TRUE(LevelData::shared().level(n, c)) << "every shipped level plays: " << n;

    LevelData::reset();
    LevelData::preload();
    // Set straight after preload(), while the worker may still be parsing. Had its result landed
    // on top, the count would be 1000 instead of 1 and the wheel would not be TCA.
    LevelData::setForTests(R"({"LEVEL_1": {"SPELL": ["CAT"], "WORDS": "TCA"}})", R"({"extra": ["ACT"]})");
    ASSERT_TRUE(LevelData::shared().level(1, c));
    EXPECT_EQ(c.wheel, "TCA");
    EXPECT_EQ(LevelData::shared().levelCount(), 1);
    EXPECT_TRUE(LevelData::shared().isExtraWord("ACT"));
    LevelData::reset();
    eng::FileUtils::getInstance()->setSearchPaths({});
}

// A value of the wrong type is converted when its text is clear ("true", "777") and falls back to
// the default when it is not ("lots" gives 0). Taking the quoted flag for a missing one would
// rerun the first install and reset coins and level.
TEST_F(Launch, WrongTypedValuesNeverCostProgress) {
    const std::string file = dir + "/store.json";
    const std::string text =
        R"({"isGameInstallOnce": "true", "currentSelectedLevel": 7, "TotalCoin": "777", "hint1": "lots"})";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // store reads it.
    std::ofstream(file) << text;
    reopenStore();
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_EQ(BridgeClass::getCoin(), 777) << "read as what it says, not a first install";
    EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 7);
    EXPECT_EQ(BridgeClass::getHint1(), 0) << "no obvious form: the default";
    // Changes a value so that the flush has something to write: 777 + 1 = 778, now over the
    // damaged file.
    BridgeClass::AddCoin(1);
    store()->flush();
    reopenStore();
    EXPECT_EQ(BridgeClass::getCoin(), 778);
    std::ifstream kept(file + ".damaged-1");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copy, text) << "the file as it was, before the first write over it";
    // One damaged file leaves one copy; writing and reopening afterwards must not add another.
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged-2"));
}
