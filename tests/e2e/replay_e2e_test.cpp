// The real binary: replay scripts, their checks, seeds and typed words.
#include <gtest/gtest.h>

#include "ProgramRun.h"

TEST(Program, BadReplayLineStopsBeforeAnythingRuns) {
    TempDir dir;
    std::string script = dir.write("bad.txt", "screenshot early.png\nwait 0.1\ntap 10 ten\n");
    Result r = run({"--headless", "--replay", script, "--data-dir", dir / "data"}, {}, dir.path);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(script + ":3: "), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "early.png"));
}

TEST(Program, SameScriptSeedAndTimeGiveTheSameFrames) {
    TempDir dir;
    dir.write("r.txt", "wait 0.7\nswipe 100 100 400 600 over 0.4\nwait 0.3\nscreenshot shot.png\n");
    std::string first;
    for (int i = 0; i < 2; ++i) {
        Result r = run({"--headless", "--replay", "r.txt", "--seed", "7", "--now", "2026-05-01T09:00:00",
                        "--data-dir", dir / "data"},
                       {}, dir.path);
        ASSERT_EQ(r.code, 0) << r.output;
        std::string png = slurp(dir / "shot.png");
        ASSERT_EQ(png.substr(1, 3), "PNG");
        if (i == 0)
            first = png;
        else
            EXPECT_TRUE(png == first) << "two runs of the same replay drew different frames";
    }
}

TEST(Replay, SolvingLevelOneInTheTutorialOrderClearsTheSavedWords) {
    Level l = levelFromResources(1);
    // The tutorial lets the first word start only on wheel letter 1, the second on letter 2.
    ASSERT_EQ(l.words.size(), 2u);
    ASSERT_EQ(l.words[0][0], l.wheel[1]);
    ASSERT_EQ(l.words[1][0], l.wheel[2]);
    TempDir dir;
    Result half = replay(dir, 1, "wait 0.5\n" + swipeLine(l, l.words[0]) + "wait 0.7\nquit\n");
    ASSERT_EQ(half.code, 0) << half.output;
    std::string store = slurp(dir / "data/store.json");
    ASSERT_NE(store.find("\"cw_0\": \"" + l.words[0] + "\""), std::string::npos) << store;

    // A fresh run restores the first word and the tutorial is over; the second solves the level.
    Result done = replay(dir, 1, "wait 0.5\n" + swipeLine(l, l.words[1]) + "wait 1.5\nscreenshot done.png\n");
    ASSERT_EQ(done.code, 0) << done.output;
    store = slurp(dir / "data/store.json");
    EXPECT_EQ(store.find("\"cw_"), std::string::npos) << store;
    EXPECT_NE(store.find("\"isHintEnable\": true"), std::string::npos) << store;
    EXPECT_EQ(slurp(dir / "done.png").substr(1, 3), "PNG");
}

TEST(Replay, TypedWordsSolveALevel) {
    Level l = levelFromResources(12);
    ASSERT_GE(l.words.size(), 2u);
    std::string script = "wait 0.5\n";
    for (const auto& w : l.words) script += typeLines(w) + "wait 0.6\n";
    TempDir dir;
    pastTutorial(dir);  // the tutorial is over
    // Half the words first: they are saved as found.
    std::string half = "wait 0.5\n" + typeLines(l.words[0]) + "wait 0.6\nquit\n";
    Result first = replay(dir, 12, half);
    ASSERT_EQ(first.code, 0) << first.output;
    std::string store = slurp(dir / "data/store.json");
    EXPECT_NE(store.find("\"cw_0\": \"" + l.words[0] + "\""), std::string::npos) << store;

    Result done = replay(dir, 12, script + "wait 1.5\nscreenshot done.png\n");
    ASSERT_EQ(done.code, 0) << done.output;
    store = slurp(dir / "data/store.json");
    // Only a solved level deletes its saved words.
    EXPECT_EQ(store.find("\"cw_"), std::string::npos) << store;
    EXPECT_EQ(slurp(dir / "done.png").substr(1, 3), "PNG");
}

TEST(Replay, TypedWrongWordShakesLikeASwipedOne) {
    Level l = levelFromResources(2);
    ASSERT_EQ(l.wheel, "RTA");
    auto slots = puzzle::letterSlots(3);
    auto at = [&](char c) {
        auto k = l.wheel.find(c);
        std::ostringstream o;
        o << 384 - 206 + slots[k].x << " " << 272.62 - 206 + slots[k].y;
        return o.str();
    };
    // "TRA" is no word. Both release on the fourth step of the script, so the frames after
    // it can be compared: mid-shake, then after the shake and the clear-out.
    const std::string swiped =
        "wait 0.5\ndown " + at('T') + "\nmove " + at('R') + "\nmove " + at('A') + "\nup " + at('A') + "\n";
    const std::string typed = "wait 0.5\nkey t\nkey r\nkey a\nkey return\n";
    const std::string shots = "wait 0.05\nscreenshot mid.png\nwait 0.6\nscreenshot after.png\n";
    std::map<std::string, std::string> png;
    for (const auto& [name, script] : {std::pair{"swiped", swiped}, std::pair{"typed", typed}}) {
        TempDir dir;
        pastTutorial(dir);
        Result r = replay(dir, 2, script + shots);
        ASSERT_EQ(r.code, 0) << r.output;
        png[std::string(name) + " mid"] = slurp(dir / "mid.png");
        png[std::string(name) + " after"] = slurp(dir / "after.png");
        ASSERT_EQ(png[std::string(name) + " mid"].substr(1, 3), "PNG");
    }
    EXPECT_TRUE(png["typed mid"] == png["swiped mid"]) << "the typed word's shake differs from the swipe's";
    EXPECT_TRUE(png["typed after"] == png["swiped after"]);
    EXPECT_FALSE(png["typed mid"] == png["typed after"]) << "no shake to be seen";
}

// A solved level is logged in the cache folder's analytics log; with the cache folder refused
// it is logged nowhere: not in the refused folder, not in another one taken in its place.
TEST(Replay, ARefusedCacheFolderIsNotReplacedByAnother) {
    Level l = levelFromResources(12);
    ASSERT_GE(l.words.size(), 2u);
    std::string script = "wait 0.5\n";
    for (const auto& w : l.words) script += typeLines(w) + "wait 0.6\n";
    script += "wait 1.5\n";
    for (bool refused : {false, true}) {
        TempDir dir;
        pastTutorial(dir);
        const std::string cache = dir / "data/cache";
        if (refused) {
            std::filesystem::create_directories(cache);
            ::chmod(cache.c_str(), 0777);
        }
        Result r = replay(dir, 12, script, {{"XDG_CACHE_HOME", dir / "xdg-cache"}});
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "xdg-cache")) << refused;
        if (refused) {
            EXPECT_TRUE(std::filesystem::is_empty(cache)) << r.output;
        } else {
            EXPECT_NE(slurp(cache + "/analytics.log").find(" achieved_level 12\n"), std::string::npos)
                << r.output;
        }
    }
}
