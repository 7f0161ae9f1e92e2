// Runs the real letter-atlas binary: command line, settings, replays, screenshots, the store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model/MapMarkers.h"
#include "rules/PuzzleRules.h"
#include "tests/support/ReadFile.h"
#include "tests/support/StorageFault.h"
#include "tests/support/TempDir.h"

namespace {

struct Result {
    int code = -1;
    std::string output;  // stdout and stderr together
};

using testsupport::slurp;

// Each run gets its own empty config and data homes so no real settings leak in.
Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
           const std::string& cwd = "") {
    TempDir home;
    std::string outFile = home / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(LA_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(LA_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.output = slurp(outFile);
    return r;
}
}  // namespace

TEST(Program, HelpDocumentsEveryOption) {
    Result r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* opt :
         {"--help", "--version", "--window WxH", "--fullscreen", "--headless", "--data-dir DIR",
          "--resources DIR", "--settings FILE", "--seed N", "--now YYYY-MM-DDTHH:MM:SS", "--replay FILE",
          "--frames N", "--scene NAME", "--level N", "--verbose", "ads (simulated, instant or off",
          "log (info by default"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
    Result v = run({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.output.rfind("letter-atlas ", 0), 0u) << v.output;
}

// A window asked for where there is no display ends at once with one line saying so and how
// to play headless; it never runs on in a window nobody sees.
TEST(Program, NoDisplayExitsOneWithOneLine) {
    TempDir dir;
    std::filesystem::create_directories(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
    Result r = run({"--frames", "3", "--data-dir", dir / "data"}, {{"DISPLAY", ""},
                                                                   {"WAYLAND_DISPLAY", ""},
                                                                   {"SDL_VIDEODRIVER", ""},
                                                                   {"XDG_RUNTIME_DIR", dir / "run"}});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(r.output,
              "letter-atlas: no display to open a window on; run with --headless to play without one\n");
}

TEST(Program, WrongUseExitsTwoWithAMessage) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
        bool hint = true;  // command-line mistakes point to --help
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--window", "big"}, "--window: bad size 'big'"},
        {{"--frames"}, "--frames needs a number"},
        {{"--seed", "x1"}, "--seed: bad number"},
        {{"--now", "tomorrow"}, "--now: bad date"},
        {{"--resources", dir / "missing"}, "is not a directory"},
        {{"--headless", "--replay", dir / "missing.txt"},
         "cannot read the replay script (it does not exist)",
         false},
        {{"--headless", "--frames", "1", "--scene", "NoSuchScreen", "--data-dir", dir / "d"},
         "unknown screen 'NoSuchScreen'",
         false},
        {{"--headless", "--frames", "1", "--level", "1001", "--data-dir", dir / "d"},
         "--level takes a level from 1 to 1000",
         false},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0] << ": " << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << r.output;
        if (c.hint) {
            EXPECT_NE(r.output.find("--help"), std::string::npos) << r.output;
        }
    }
}

TEST(Program, ApiKeyIsNeverPrinted) {
    TempDir dir;
    const std::string fileKey = "FILEKEY-93a1c7", envKey = "ENVKEY-5d02be";
    std::string settings = dir.write("settings.json", "{\"dictionary_api_key\": \"" + fileKey +
                                                          "\", \"unknown_thing\": \"" + fileKey + "\"}");
    std::map<std::string, std::string> env{{"LETTER_ATLAS_DICTIONARY_API_KEY", envKey}};
    std::vector<Result> runs = {
        run({"--help", "--settings", settings}, env),
        run({"--headless", "--frames", "3", "--data-dir", dir / "data", "--settings", settings}, env),
        run({"--headless", "--frames", "3", "--data-dir", dir / "data", "--settings", settings, "--bogus"},
            env),
    };
    EXPECT_EQ(runs[1].code, 0) << runs[1].output;
    EXPECT_NE(runs[1].output.find("unknown key \"unknown_thing\""), std::string::npos) << runs[1].output;
    for (const auto& r : runs) {
        EXPECT_EQ(r.output.find(fileKey), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(envKey), std::string::npos) << r.output;
    }
    EXPECT_EQ(slurp(dir / "data/store.json").find(envKey), std::string::npos);
}

TEST(Program, MalformedSettingsExitTwoNamingTheFile) {
    TempDir dir;
    for (const char* text : {"{\"window_title\": ", "[1, 2]", "{\"window_title\": true}"}) {
        std::string file = dir.write("broken-settings.json", text);
        Result r = run({"--headless", "--frames", "1", "--data-dir", dir / "data", "--settings", file});
        EXPECT_EQ(r.code, 2) << text;
        EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
    }
}

// A damaged file at the default place (the desktop start shows no terminal) is ignored with
// one warning: the game starts with the built-in settings under the environment's.
TEST(Program, DamagedDefaultSettingsFileWarnsAndTheGameStarts) {
    TempDir dir;
    std::filesystem::create_directories(dir / "cfg/letter-atlas");
    const std::string file = dir / "cfg/letter-atlas/settings.json";
    for (const char* text : {"{\"ads\": \"off", "{\"ads\": \"sometimes\"}", "[1, 2]", ""}) {
        SCOPED_TRACE(text);
        dir.write("cfg/letter-atlas/settings.json", text);
        std::filesystem::remove_all(dir / "data");
        Result r = run({"--headless", "--frames", "3", "--data-dir", dir / "data"},
                       {{"XDG_CONFIG_HOME", dir / "cfg"}, {"LETTER_ATLAS_LOG", "debug"}});
        EXPECT_EQ(r.code, 0) << r.output;
        const std::string warning = "W [settings] settings file " + file + ": ";
        auto at = r.output.find(warning);
        ASSERT_NE(at, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(warning, at + 1), std::string::npos) << "one line: " << r.output;
        EXPECT_NE(r.output.find("built-in settings are used", at), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("\nD "), std::string::npos) << "the environment's log=debug holds";
        EXPECT_NE(slurp(dir / "data/store.json").find("\"isGameInstallOnce\": true"), std::string::npos);
        // Named on the command line, the same file is wrong use.
        Result named = run({"--headless", "--frames", "1", "--data-dir", dir / "data", "--settings", file});
        EXPECT_EQ(named.code, 2) << named.output;
        EXPECT_NE(named.output.find("letter-atlas: settings file " + file), std::string::npos)
            << named.output;
    }
}

TEST(Program, AdsSettingRunsEveryModeHeadlessAndRejectsOthers) {
    TempDir dir;
    dir.write("r.txt", "wait 0.2\ntap 384 512\nwait 0.2\nscreenshot shot.png\n");
    for (const char* mode : {"off", "instant", "simulated"}) {
        Result r = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "data"},
                       {{"LETTER_ATLAS_ADS", mode}}, dir.path);
        EXPECT_EQ(r.code, 0) << mode << ": " << r.output;
        EXPECT_EQ(slurp(dir / "shot.png").substr(1, 3), "PNG") << mode;
    }
    Result bad =
        run({"--headless", "--frames", "1", "--data-dir", dir / "data"}, {{"LETTER_ATLAS_ADS", "loud"}});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("\"ads\" must be simulated, instant or off"), std::string::npos) << bad.output;
}

TEST(Program, DebugLinesOnlyWithVerboseOrLogDebug) {
    TempDir dir;
    dir.write("r.txt", "tap 384 512\nwait 0.1\n");
    auto hasDebug = [](const std::string& out) {
        return out.rfind("D ", 0) == 0 || out.find("\nD ") != std::string::npos;
    };
    std::vector<std::string> base{"--headless", "--replay", "r.txt", "--data-dir", dir / "data"};
    Result quiet = run(base, {}, dir.path);
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_FALSE(hasDebug(quiet.output)) << quiet.output;
    auto verboseArgs = base;
    verboseArgs.push_back("--verbose");
    for (const Result& r :
         {run(verboseArgs, {}, dir.path), run(base, {{"LETTER_ATLAS_LOG", "debug"}}, dir.path)}) {
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_TRUE(hasDebug(r.output)) << r.output;
    }
    Result bad = run(base, {{"LETTER_ATLAS_LOG", "chatty"}}, dir.path);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("\"log\" must be debug, info, warn or error"), std::string::npos) << bad.output;
}

TEST(Program, BadReplayLineStopsBeforeAnythingRuns) {
    TempDir dir;
    std::string script = dir.write("bad.txt", "screenshot early.png\nwait 0.1\ntap 10 ten\n");
    Result r = run({"--headless", "--replay", script, "--data-dir", dir / "data"}, {}, dir.path);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(script + ":3: "), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "early.png"));
}

TEST(Program, FramesEndAndFlushTheStore) {
    TempDir dir;
    std::string data = dir / "fresh/nested";
    Result r = run({"--headless", "--frames", "5", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.output;
    std::string store = slurp(data + "/store.json");
    EXPECT_NE(store.find("\"TotalCoin\""), std::string::npos) << store;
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

// The back key shows which screen runs: the splash ignores it, the menu closes the game.
TEST(Program, PlainLaunchShowsTheSplashThenTheMenuWithinItsLimits) {
    TempDir dir;
    dir.write("r.txt",
              "wait 1.4\nkey back\nwait 0.1\nscreenshot mid.png\nwait 0.6\nkey back\nwait 6\nscreenshot "
              "late.png\n");
    Result r = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "data"}, {}, dir.path);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "mid.png")) << "the splash ignored the back key";
    EXPECT_FALSE(std::filesystem::exists(dir / "late.png")) << "the menu's back key ended the game";
    EXPECT_TRUE(std::filesystem::exists(dir / "data/cache/Resources/level_2.json"))
        << "the host unpacked the resources into the cache";
    // Without the host's report the splash leaves after its 5 s.
    dir.write("s.txt",
              "wait 4.8\nkey back\nwait 0.1\nscreenshot mid2.png\nwait 0.3\nkey back\nwait 6\nscreenshot "
              "late.png\n");
    r = run({"--headless", "--scene", "SplashScreen", "--replay", "s.txt", "--data-dir", dir / "data2"}, {},
            dir.path);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "mid2.png")) << "still the splash at 4.8 s";
    EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data2/cache/Resources")) << "--scene unpacks nothing";
}

// A data directory typed relative to where the game starts holds the cache the game reads its
// fonts and particles from after the splash: the screens are the same as with the full path.
TEST(Program, ARelativeDataDirectoryDrawsTheSameScreensAsAFullOne) {
    TempDir dir;
    dir.write("r.txt", "wait 3.0\ntap 384 530\nwait 1.5\nscreenshot map.png\n");
    Result relative = run({"--headless", "--replay", "r.txt", "--data-dir", "./rel/data"}, {}, dir.path);
    ASSERT_EQ(relative.code, 0) << relative.output;
    EXPECT_EQ(relative.output.find("not found"), std::string::npos) << relative.output;
    std::string seen = slurp(dir / "map.png");
    ASSERT_EQ(seen.substr(1, 3), "PNG");
    Result full = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "full"}, {}, dir.path);
    ASSERT_EQ(full.code, 0) << full.output;
    EXPECT_TRUE(slurp(dir / "map.png") == seen) << "the world map differs with a relative --data-dir";
}

namespace {

struct Level {
    std::vector<std::string> words;
    std::string wheel;
};

Level levelFromResources(int n) {
    rapidjson::Document doc;
    std::string text = slurp(std::string(LA_RESOURCES) + "/level_2.json");
    doc.Parse(text.c_str());
    Level l;
    std::string key = "LEVEL_" + std::to_string(n);
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember(key.c_str())) return l;
    for (const auto& w : doc[key.c_str()]["SPELL"].GetArray()) l.words.emplace_back(w.GetString());
    l.wheel = doc[key.c_str()]["WORDS"].GetString();
    return l;
}

// "swipe" over the wheel letters of the word, in design coordinates of a 768 × 1024 window.
std::string swipeLine(const Level& l, const std::string& word) {
    auto slots = puzzle::letterSlots(static_cast<int>(l.wheel.size()));
    std::ostringstream o;
    o << "swipe";
    for (char c : word) {
        auto k = l.wheel.find(c);
        if (k == std::string::npos || k >= slots.size()) return "";
        o << " " << 384 - 206 + slots[k].x << " " << 272.62 - 206 + slots[k].y;
    }
    o << " over 0.4\n";
    return o.str();
}

Result replay(const TempDir& dir, int level, const std::string& script,
              const std::map<std::string, std::string>& env = {}) {
    dir.write("r.txt", script);
    return run({"--headless", "--window", "768x1024", "--scene", "PlayAreaWord", "--level",
                std::to_string(level), "--replay", "r.txt", "--data-dir", dir / "data"},
               env, dir.path);
}

}  // namespace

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

TEST(Program, InstantAdsPayAtOnceAndOffAdsNeverPlay) {
    // The shop's "Watch video" button (design 515, 555 once the scroll area is at its top).
    // Seed 2 sends the request to the Unity Ads placement, which pays only through a video.
    struct Case {
        const char* mode;
        const char* coins;
    };
    for (auto c : {Case{"instant", "\"TotalCoin\": 50"}, Case{"off", "\"TotalCoin\": 0"}}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        dir.write("data/store.json", R"({"isGameInstallOnce": true, "TotalCoin": 0, "isAdsEnable": true})");
        dir.write("r.txt", "wait 1\ntap 515 555\nwait 0.5\nquit\n");
        Result r = run({"--headless", "--seed", "2", "--scene", "ShopScreen", "--replay", "r.txt",
                        "--data-dir", dir / "data"},
                       {{"LETTER_ATLAS_ADS", c.mode}}, dir.path);
        ASSERT_EQ(r.code, 0) << c.mode << ": " << r.output;
        std::string store = slurp(dir / "data/store.json");
        EXPECT_NE(store.find(c.coins), std::string::npos) << c.mode << ": " << store;
    }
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

TEST(Program, LevelOptionWritesTheResumeKeysOfThatLevel) {
    TempDir dir;
    // Level 150: region 1, whose stages hold 5, 5, 5, 10, 10, 10, 10 ... levels, so stage 6.
    Result r = run({"--headless", "--frames", "3", "--scene", "PlayAreaWord", "--level", "150", "--data-dir",
                    dir / "d"});
    ASSERT_EQ(r.code, 0) << r.output;
    std::string store = slurp(dir / "d/store.json");
    EXPECT_NE(store.find("\"currentSelectedLevel\": 150"), std::string::npos) << store;
    EXPECT_NE(store.find("\"currentSelectedSubLavel\": 6"), std::string::npos) << store;
    EXPECT_NE(store.find("\"currentSelectedWhichView\": 1"), std::string::npos) << store;
    // The first launch's defaults are there too.
    EXPECT_NE(store.find("\"TotalCoin\": 500"), std::string::npos) << store;
    EXPECT_NE(store.find("\"isMapUnlock0\": true"), std::string::npos) << store;
    EXPECT_NE(store.find("\"isLevelUnlock1\": true"), std::string::npos) << store;
}

TEST(Program, TheGameStartsThroughTheLibraryLoadHook) {
    TempDir dir;
    Result r = run({"--headless", "--verbose", "--frames", "2", "--data-dir", dir / "d"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("[main] gameLibraryLoaded"), std::string::npos) << r.output;
}

TEST(Program, OddInputFilesAreWrongUse) {
    TempDir dir;
    std::string big = dir.write("big.txt", std::string(5u << 20, '#'));
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {{"--replay", "/etc"}, "/etc: cannot read the replay script (it is a directory)"},
        {{"--replay", "/dev/zero"}, "is not a regular file"},
        {{"--replay", big}, "is larger than"},
        {{"--settings", "/dev/zero"}, "settings file /dev/zero: is not a regular file"},
        {{"--settings", "/etc"}, "settings file /etc: is a directory"},
        {{"--settings", big}, "is larger than"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir / "d"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = run(args);
        EXPECT_EQ(r.code, 2) << c.args[1] << ": " << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << r.output;
    }
}

TEST(Program, DeeplyNestedInputNeverCrashes) {
    TempDir dir;
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    // Settings: not an object, so wrong use.
    std::string settings = dir.write("nested-settings.json", "{\"window_title\": " + nested + "}");
    Result s = run({"--headless", "--frames", "2", "--data-dir", dir / "d", "--settings", settings});
    EXPECT_EQ(s.code, 2) << s.output;
    EXPECT_NE(s.output.find(settings), std::string::npos) << s.output;
    // The store: its one value is dropped (the file kept beside it), and the game keeps starting.
    std::filesystem::create_directories(dir / "data");
    dir.write("data/store.json", "{\"TotalCoin\": " + nested + "}");
    for (int run_ = 0; run_ < 2; ++run_) {
        Result r = run({"--headless", "--frames", "3", "--data-dir", dir / "data"});
        EXPECT_EQ(r.code, 0) << r.output;
    }
    EXPECT_EQ(slurp(dir / "data/store.json.damaged-1").size(), nested.size() + 15);
    EXPECT_FALSE(std::filesystem::exists(dir / "data/store.json.damaged-2"));
    EXPECT_NE(slurp(dir / "data/store.json").find("\"isGameInstallOnce\": true"), std::string::npos);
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

// ---- the whole journey, by taps and swipes only

namespace {

// A swipe over distinct wheel slots spelling the word; `first` (if set) is the slot the
// first letter must start on (the first level's tutorial allows only one).
std::string swipeOverSlots(const Level& l, const std::string& word, int first = -1) {
    auto slots = puzzle::letterSlots(static_cast<int>(l.wheel.size()));
    std::vector<bool> used(l.wheel.size(), false);
    std::ostringstream o;
    o << "swipe";
    for (std::size_t i = 0; i < word.size(); ++i) {
        int k = -1;
        if (i == 0 && first >= 0 && l.wheel[first] == word[0]) k = first;
        for (std::size_t s = 0; k < 0 && s < l.wheel.size(); ++s)
            if (!used[s] && l.wheel[s] == word[i]) k = static_cast<int>(s);
        if (k < 0 || k >= static_cast<int>(slots.size())) return "";
        used[k] = true;
        o << " " << 384 - 206 + slots[k].x << " " << 272.62 - 206 + slots[k].y;
    }
    o << " over 0.4\n";
    return o.str();
}

// Where the screens put what the journey taps, in 768 x 1024 design points.
constexpr const char* kPlay = "tap 384 470.5\n";
constexpr const char* kNextLevel = "tap 384 169\n";
constexpr const char* kChest = "tap 453 653\n";
// Region 0's marker: the map (1536 x 1500) is centred at (768, 512), so its bottom edge
// is at -238; the marker's foot stands 35 below its point, and we tap 30 above the foot.
std::string regionZeroTap() {
    const auto& p = map_markers::kPoints[0];
    std::ostringstream o;
    o << "tap " << p.x << " " << (map_markers::kMapHeight - p.y - 35 + 30 - 238) << "\n";
    return o.str();
}
// The first level button of an open stage: banner k stands at 1933 - 130 k in a list
// 2048 high shown from its top in an 800-point view, the button 110 + 56.02 below the
// banner's centre and 92.02 from its left.
std::string firstLevelOfStageTap(int stage) {
    std::ostringstream o;
    o << "tap 92.02 " << (1933 - 130 * stage - (2048 - 800) - 110 - 56.02) << "\n";
    return o.str();
}

// Swipes every word of level n, then waits for the level-complete screen's next button.
std::string solveLevel(int n) {
    Level l = levelFromResources(n);
    std::string s;
    for (std::size_t i = 0; i < l.words.size(); ++i) {
        std::string swipe = swipeOverSlots(l, l.words[i], n == 1 ? static_cast<int>(i) + 1 : -1);
        if (swipe.empty()) return "";
        // The word bubble's own animation takes no new swipe until it ends.
        s += swipe + "wait 1.2\n";
    }
    return s;
}

bool storeHas(const std::string& store, const std::string& keyAndValue) {
    return store.find(keyAndValue) != std::string::npos;
}

}  // namespace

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

namespace {
// Whether the process holds a flock() on the file ("N: FLOCK ADVISORY WRITE PID MAJ:MIN:INODE ...").
bool holdsFlock(pid_t pid, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino);
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string n, kind, mode, access, owner, where;
        in >> n >> kind >> mode >> access >> owner >> where;
        if (kind == "FLOCK" && owner == std::to_string(pid) && where.size() > inode.size() &&
            where.compare(where.size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}
}  // namespace

TEST(Program, ASecondProgramOnTheSameDataDirectoryExitsOne) {
    TempDir dir;
    const std::string data = dir / "data";
    pid_t first = fork();
    if (first == 0) {
        int fd = open((dir / "first.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        execl(LA_BINARY, LA_BINARY, "--headless", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the first one holds its lock, read from /proc/locks: trying the lock here would
    // make the first program fail if it came to lock at that moment. Bounded, so a fault
    // fails instead of hanging.
    bool held = false;
    for (int i = 0; i < 6000 && !held; ++i) {
        held = holdsFlock(first, data + "/.letter-atlas.lock");
        if (!held) usleep(10000);
    }
    ASSERT_TRUE(held) << slurp(dir / "first.txt");
    Result second = run({"--headless", "--frames", "3", "--data-dir", data});
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.output.find("another letter-atlas is already using " + data), std::string::npos)
        << second.output;
    // Started from the desktop (a window, here without a display) it says so in a box too.
    Result windowed = run({"--frames", "3", "--data-dir", data}, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(windowed.code, 1);
    EXPECT_NE(windowed.output.find("message box 'Letter Atlas': Letter Atlas is already running"),
              std::string::npos)
        << windowed.output;
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "first.txt");
    // Once it has gone, the data directory is free again.
    EXPECT_EQ(run({"--headless", "--frames", "3", "--data-dir", data}).code, 0);
}

TEST(Program, OffscreenFramesDoNotPileUp) {
    TempDir dir;
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        execl(LA_BINARY, LA_BINARY, "--headless", "--frames", "600", "--scene", "PlayAreaWord", "--data-dir",
              (dir / "d").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "out.txt");
    // Unwaited GL frames took about 0.75 MB each: 600 of them went past 600 MB.
#ifndef LA_SANITIZED_CHILD
    EXPECT_LT(usage.ru_maxrss, 250 * 1024) << "KiB";
#endif
}

namespace {

// A store in which the first level (and its tutorial) is done.
void pastTutorial(const TempDir& dir) {
    std::filesystem::create_directories(dir / "data");
    dir.write("data/store.json", "{\"isHintEnable\": true}");
}

// One "key" line per letter of the word, then Return.
std::string typeLines(const std::string& word) {
    std::string s;
    for (char c : word) s += std::string("key ") + c + "\n";
    return s + "key return\n";
}

}  // namespace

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

// A few hundred frames of the puzzle (a word found, its animations run) and a normal
// shutdown. Sanitizer builds force leak detection on whatever the caller set, so
// anything the game loses on the way out (its texture and font caches above all) fails.
TEST(Program, APuzzleRunShutsDownWithNothingLeaked) {
    Level l = levelFromResources(2);
    std::string swipe = swipeLine(l, l.words.empty() ? "" : l.words[0]);
    ASSERT_FALSE(swipe.empty()) << "level 2 in " << LA_RESOURCES;
    TempDir dir;
    pastTutorial(dir);
    std::map<std::string, std::string> env;
#ifdef LA_SANITIZED_CHILD
    auto adding = [](const char* name, const std::string& more) {
        const char* v = getenv(name);
        return (v && *v ? std::string(v) + ":" : std::string()) + more;
    };
    env["ASAN_OPTIONS"] = adding("ASAN_OPTIONS", "detect_leaks=1");
    env["LSAN_OPTIONS"] = adding("LSAN_OPTIONS", "detect_leaks=1:exitcode=23");
#endif
    Result r = replay(dir, 2, "wait 0.5\n" + swipe + "wait 5\n", env);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("LeakSanitizer"), std::string::npos) << r.output;
    EXPECT_NE(slurp(dir / "data/store.json").find("\"cw_0\": \"" + l.words[0] + "\""), std::string::npos);
}
