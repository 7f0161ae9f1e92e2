// The real binary: the store as it saves, fails to save and reads odd values.
#include <gtest/gtest.h>

#include "ProgramRun.h"

TEST(Program, FramesEndAndFlushTheStore) {
    TempDir dir;
    std::string data = dir / "fresh/nested";
    Result r = run({"--headless", "--frames", "5", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.output;
    std::string store = slurp(data + "/store.json");
    EXPECT_NE(store.find("\"TotalCoin\""), std::string::npos) << store;
}

TEST(Replay, SwipedWordIsSavedAtOnce) {
    const int levelNumber = 2;
    Level l = levelFromResources(levelNumber);
    ASSERT_FALSE(l.words.empty()) << "level_2.json in " << LA_RESOURCES;
    std::string swipe = swipeLine(l, l.words[0]);
    ASSERT_FALSE(swipe.empty()) << l.wheel << " cannot spell " << l.words[0];
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    dir.write("data/store.json", "{\"isHintEnable\": true}");  // past the tutorial
    Result r = replay(dir, levelNumber, "wait 0.5\n" + swipe + "wait 0.3\nscreenshot shot.png\nquit\n");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string store = slurp(dir / "data/store.json");
    EXPECT_NE(store.find("\"cw_0\": \"" + l.words[0] + "\""), std::string::npos) << store;
    EXPECT_NE(store.find("\"currentSelectedLevel\": " + std::to_string(levelNumber)), std::string::npos)
        << store;
    EXPECT_EQ(slurp(dir / "shot.png").substr(1, 3), "PNG");
}

// Quitting in the second between the last word and the level-complete screen keeps the solve:
// the words stay on disk (as after a kill in that second), and the next start of the level
// ends it at once, recording the completion and deleting them in one write.
TEST(Replay, QuittingRightAfterTheLastWordKeepsTheSolve) {
    const int levelNumber = 2;
    Level l = levelFromResources(levelNumber);
    ASSERT_FALSE(l.words.empty()) << "level_2.json in " << LA_RESOURCES;
    std::string script;
    for (const auto& w : l.words) {
        std::string swipe = swipeLine(l, w);
        ASSERT_FALSE(swipe.empty()) << l.wheel << " cannot spell " << w;
        script += "wait 0.7\n" + swipe;
    }
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    dir.write("data/store.json",
              "{\"isHintEnable\": true, \"isGameInstallOnce\": true, \"isLevelUnlock2\": true}");
    Result r = replay(dir, levelNumber, script + "wait 0.3\nquit\n");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string store = slurp(dir / "data/store.json");
    for (std::size_t i = 0; i < l.words.size(); ++i)
        EXPECT_NE(store.find("\"cw_" + std::to_string(i) + "\": \"" + l.words[i] + "\""), std::string::npos)
            << store;
    EXPECT_EQ(store.find("isLevelUnlock3"), std::string::npos) << store;

    Result again = replay(dir, levelNumber, "wait 2.5\nscreenshot done.png\n");
    ASSERT_EQ(again.code, 0) << again.output;
    store = slurp(dir / "data/store.json");
    EXPECT_NE(store.find("\"isLevelUnlock3\": true"), std::string::npos) << store;
    EXPECT_NE(store.find("\"currentSelectedLevel\": 3"), std::string::npos) << "the level-complete screen";
    EXPECT_EQ(store.find("\"cw_"), std::string::npos) << store;
    EXPECT_EQ(slurp(dir / "done.png").substr(1, 3), "PNG");
}

// A data directory that fills up or turns read-only mid-game: the game plays on (a
// found word, the back key, the menu), one error line says progress is not saved, the
// exit status says so too, and the progress saved before is there, whole.
TEST(Replay, FailedSavesKeepTheSavedProgressAndTheGamePlaysOn) {
    const int levelNumber = 2;
    Level l = levelFromResources(levelNumber);
    std::string swipe = swipeLine(l, l.words.empty() ? "" : l.words[0]);
    ASSERT_FALSE(swipe.empty());
    for (auto kind : {StorageFault::FullDisk, StorageFault::ReadOnlyDir}) {
        SCOPED_TRACE(StorageFault::name(kind));
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        // Larger than the full disk lets a file grow, so every save of it fails; the
        // program's own output stays well inside.
        const std::string saved =
            "{\"isHintEnable\": true, \"TotalCoin\": 777, \"note\": \"" + std::string(6000, 'w') + "\"}";
        dir.write("data/store.json", saved);
        Result r;
        {
            StorageFault fault(kind, dir / "data", 4096);
            r = replay(dir, levelNumber, "wait 0.5\n" + swipe + "wait 1\nkey back\nwait 1\nquit\n");
        }
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_EQ(slurp(dir / "data/store.json"), saved);
        int errors = 0;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) errors += line.rfind("E ", 0) == 0;
        EXPECT_EQ(errors, 1) << r.output;
        EXPECT_NE(r.output.find("could not save progress to " + dir / "data/store.json"), std::string::npos)
            << r.output;
    }
}

// A player at level 500 whose store holds one value written as a decimal (or null) keeps
// every level: the menu's Play opens the same world map as with the plain integers.
TEST(Program, AnOddStoreValueCostsOnlyItsOwnKey) {
    auto storeText = [](const std::string& progress, const std::string& extra) {
        std::string s =
            "{\"isGameInstallOnce\": true, \"isHintEnable\": true, \"TotalCoin\": 1234, "
            "\"currentSelectedLevel\": 500, \"currentSelectedSubLavel\": 9, "
            "\"currentSelectedWhichView\": 4";
        for (int i = 1; i <= 500; ++i) s += ", \"isLevelUnlock" + std::to_string(i) + "\": true";
        for (int r = 0; r <= 4; ++r) s += ", \"isMapUnlock" + std::to_string(r) + "\": true";
        for (int r = 0; r <= 4; ++r)
            for (int st = 0; st < 10; ++st)
                if (r < 4 || st < 9)
                    s += ", \"progress_" + std::to_string(r) + "_" + std::to_string(st) +
                         "\": " + (r == 0 && st == 0 ? progress : "100");
        return s + ", \"progress_4_9\": 95" + extra + "}";
    };
    TempDir dir;
    dir.write("r.txt", "wait 3.0\ntap 384 530\nwait 1.5\nscreenshot map.png\n");
    std::filesystem::create_directories(dir / "plain");
    dir.write("plain/store.json", storeText("100", ""));
    Result plain = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "plain"}, {}, dir.path);
    ASSERT_EQ(plain.code, 0) << plain.output;
    const std::string expected = slurp(dir / "map.png");
    ASSERT_EQ(expected.substr(1, 3), "PNG");

    const std::string odd = storeText("100.0", ", \"hint1\": null, \"hint2\": 99999999999999999999999");
    std::filesystem::create_directories(dir / "odd");
    dir.write("odd/store.json", odd);
    Result r = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "odd"}, {}, dir.path);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("set aside"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"progress_0_0\" is a decimal number; read as 100"), std::string::npos)
        << r.output;
    EXPECT_TRUE(slurp(dir / "map.png") == expected) << "the world map differs from the plain store's";
    EXPECT_EQ(slurp(dir / "odd/store.json.damaged-1"), odd) << "the file as it was, kept beside it";
    std::string store = slurp(dir / "odd/store.json");
    for (const char* kept : {"\"currentSelectedLevel\": 500", "\"isLevelUnlock500\": true",
                             "\"progress_0_0\": 100,", "\"TotalCoin\": 1234", "\"isMapUnlock4\": true"})
        EXPECT_NE(store.find(kept), std::string::npos) << kept;
    EXPECT_EQ(store.find("\"hint1\""), std::string::npos);
    EXPECT_EQ(store.find("\"hint2\""), std::string::npos);
}

// A lone surrogate escape (what many JSON writers make of undecodable text) in a value or a
// key: the store the game writes back loads again at the next launch, progress and all.
TEST(Program, LoneSurrogatesInTheStoreSurviveItsOwnSave) {
    std::string saved = R"({"isGameInstallOnce": true, "TotalCoin": 12345, "currentSelectedLevel": 500, )"
                        R"("note": "caf\udcff", "x\uDFAAy": true)";
    for (int i = 1; i <= 500; ++i) saved += ", \"isLevelUnlock" + std::to_string(i) + "\": true";
    saved += "}";
    TempDir dir;
    std::filesystem::create_directories(dir / "d");
    dir.write("d/store.json", saved);
    const std::string fffd = "\xEF\xBF\xBD";
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        Result r = run({"--headless", "--frames", "3", "--data-dir", dir / "d"});
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.find("set aside"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("surrogate") != std::string::npos, launch == 1) << r.output;
        const std::string store = slurp(dir / "d/store.json");
        EXPECT_NE(store.find("\"isAdsEnable\": true"), std::string::npos) << "written back";
        for (const std::string& kept : std::vector<std::string>{
                 "\"TotalCoin\": 12345", "\"currentSelectedLevel\": 500", "\"isLevelUnlock500\": true",
                 "\"note\": \"caf" + fffd + "\"", "\"x" + fffd + "y\": true"})
            EXPECT_NE(store.find(kept), std::string::npos) << kept << " in " << store;
    }
    EXPECT_EQ(slurp(dir / "d/store.json.damaged-1"), saved) << "the file as it was, kept beside it";
    EXPECT_FALSE(std::filesystem::exists(dir / "d/store.json.damaged-2"));
}

// A first-run marker of an odd value beside a wallet and a resume point is not a first run.
TEST(Program, AnOddFirstRunMarkerCostsOnlyItself) {
    struct Case {
        const char* marker;  // JSON text, or null for none
        bool progress;       // coins and a resume point beside it
        int coins, level;
    };
    const Case cases[] = {
        {"null", true, 4321, 77},    {"\"True\"", true, 4321, 77}, {"[true]", true, 4321, 77},
        {"2", true, 4321, 77},       {"false", true, 4321, 77},    {nullptr, true, 4321, 77},
        {"\"True\"", false, 500, 1}, {nullptr, false, 500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.marker ? c.marker : "no marker")
                                        << (c.progress ? " with" : " without") << " progress");
        TempDir dir;
        std::filesystem::create_directories(dir / "d");
        std::string text = "{\"isAdsEnable\": false";
        if (c.marker) text += std::string(", \"isGameInstallOnce\": ") + c.marker;
        if (c.progress) text += R"(, "TotalCoin": 4321, "currentSelectedLevel": 77, "isLevelUnlock77": true)";
        dir.write("d/store.json", text + "}");
        Result r = run({"--headless", "--frames", "3", "--data-dir", dir / "d"});
        ASSERT_EQ(r.code, 0) << r.output;
        rapidjson::Document doc;
        doc.Parse(slurp(dir / "d/store.json").c_str());
        ASSERT_TRUE(doc.IsObject());
        auto integer = [&](const char* key) {
            return doc.HasMember(key) && doc[key].IsInt() ? doc[key].GetInt() : -1;
        };
        auto yes = [&](const char* key) {
            return doc.HasMember(key) && doc[key].IsBool() && doc[key].GetBool();
        };
        EXPECT_EQ(integer("TotalCoin"), c.coins);
        EXPECT_EQ(integer("currentSelectedLevel"), c.level);
        EXPECT_TRUE(yes("isGameInstallOnce"));
        EXPECT_TRUE(yes("isMapUnlock0"));
        EXPECT_TRUE(yes("isLevelUnlock1"));
        EXPECT_EQ(yes("isLevelUnlock77"), c.progress);
    }
}
