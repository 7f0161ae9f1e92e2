// The real binary: a fresh install played by taps and swipes only.
#include <gtest/gtest.h>

#include "ProgramRun.h"

TEST(Journey, FreshInstallPlaysToLevelSixByTapsAndTheResumePointSurvives) {
    Level first = levelFromResources(1);
    ASSERT_EQ(first.words.size(), 2u) << "the tutorial's two words";
    std::ostringstream script;
    // Splash (the host reports the unpacked resources 1.5 s in), then the menu's entrance.
    script << "wait 4\n"
           << kPlay << "wait 1.5\n"
           << regionZeroTap() << "wait 1.5\n"
           << firstLevelOfStageTap(0) << "wait 1.5\n";
    for (int n = 1; n <= 5; ++n) {
        std::string solve = solveLevel(n);
        ASSERT_FALSE(solve.empty()) << "level " << n << " cannot be swiped";
        // 1 s to the end of the level, a 1 s fade, the next button at 2.0 s growing for 0.6 s.
        script << solve << "wait 5\n";
        if (n == 5) script << kChest << "wait 2.5\n";  // the stage chest, then its next button
        script << kNextLevel << "wait 1.5\n";
    }
    script << "screenshot six.png\n";

    TempDir dir;
    dir.write("r.txt", script.str());
    std::vector<std::string> args{"--headless", "--window",   "768x1024",  "--replay",
                                  "r.txt",      "--data-dir", dir / "data"};
    Result r = run(args, {{"LETTER_ATLAS_ADS", "off"}}, dir.path);
    ASSERT_EQ(r.code, 0) << r.output;
    std::string store = slurp(dir / "data/store.json");
    for (int n = 2; n <= 6; ++n)
        EXPECT_TRUE(storeHas(store, "\"isLevelUnlock" + std::to_string(n) + "\": true")) << n << "\n"
                                                                                         << store;
    EXPECT_FALSE(storeHas(store, "\"isLevelUnlock7\": true")) << store;
    EXPECT_TRUE(storeHas(store, "\"progress_0_0\": 100")) << store;
    EXPECT_TRUE(storeHas(store, "\"currentSelectedLevel\": 6")) << store;
    EXPECT_TRUE(storeHas(store, "\"currentSelectedSubLavel\": 1")) << store;
    EXPECT_TRUE(storeHas(store, "\"currentSelectedWhichView\": 0")) << store;
    EXPECT_TRUE(storeHas(store, "\"isBoxHint\": true")) << "the chest was ready\n" << store;
    EXPECT_EQ(slurp(dir / "six.png").substr(1, 3), "PNG");

    // A second run: the menu, Play, the region, and the list opens on level 6's stage
    // with level 6 current; solving it unlocks level 7.
    std::ostringstream again;
    again << "wait 4\n"
          << kPlay << "wait 1.5\n"
          << regionZeroTap() << "wait 1.5\n"
          << firstLevelOfStageTap(1) << "wait 1.5\n"
          << solveLevel(6) << "wait 5\n";
    dir.write("r.txt", again.str());
    r = run(args, {{"LETTER_ATLAS_ADS", "off"}}, dir.path);
    ASSERT_EQ(r.code, 0) << r.output;
    store = slurp(dir / "data/store.json");
    EXPECT_TRUE(storeHas(store, "\"isLevelUnlock7\": true")) << store;
    EXPECT_TRUE(storeHas(store, "\"progress_0_1\": 20")) << store;
    EXPECT_TRUE(storeHas(store, "\"currentSelectedLevel\": 7")) << store;
}
