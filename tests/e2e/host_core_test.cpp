// The host's parsers without a window: command line, settings, replay scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/services/Clock.h"
#include "engine/services/Log.h"
#include "host/CommandLine.h"
#include "host/Replay.h"
#include "host/Settings.h"
#include "tests/support/TempDir.h"

using namespace host;

namespace {

// The list starts with the first real argument and holds no program name, so a case such as
// {"stray"} tests that word itself.
ParseResult parse(std::vector<std::string> args) { return parseCommandLine(args); }

// Stands in for the process environment, so no test depends on the variables of the machine it
// runs on. A name outside the map gives nullptr, which keeps "not set" apart from "set to an empty
// value".
Env envOf(std::map<std::string, std::string> vars) {
    // The lookup hands out raw c_str() pointers into this map. Copies of the returned function
    // share the one map through the shared_ptr, so a pointer stays good while any copy lives; with
    // the map captured by value, each copy would own separate strings.
    auto shared = std::make_shared<std::map<std::string, std::string>>(std::move(vars));
    return [shared](const char* name) -> const char* {
        auto it = shared->find(name);
        return it == shared->end() ? nullptr : it->second.c_str();
    };
}

}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    // Mixes both spellings of a value: "--resources=/r" carries it after the equals sign, the
    // other valued options take the next argument. The three flags sit between them, so a flag
    // that swallowed its neighbour would upset the options that follow.
    auto r = parse({"--window",     "1024x768",
                    "--fullscreen", "--headless",
                    "--verbose",    "--data-dir",
                    "/d",           "--resources=/r",
                    "--settings",   "s.json",
                    "--seed",       "42",
                    "--now",        "2026-03-01T08:30:00",
                    "--replay",     "x.txt",
                    "--frames",     "90",
                    "--scene",      "Map",
                    "--level",      "12"});
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    ASSERT_TRUE(o.window);
    EXPECT_EQ(o.window->width, 1024);
    EXPECT_EQ(o.window->height, 768);
    EXPECT_TRUE(o.fullscreen && o.headless && o.verbose);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(*o.seed, 42u);
    // Compares with the clock's own reading of the same text rather than a fixed instant, which
    // would tie the test to one time zone.
    EXPECT_EQ(*o.now, *eng::Clock::parseLocal("2026-03-01T08:30:00"));
    EXPECT_EQ(o.replay, "x.txt");
    EXPECT_EQ(*o.frames, 90u);
    EXPECT_EQ(o.scene, "Map");
    EXPECT_EQ(*o.level, 12);
}

TEST(CommandLine, WrongUseNamesTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Each row pairs an argument list with a piece of the message it must produce. A single dash
    // may start a value, so "-800x600" and "-1" are read and then refused as values, while
    // "--headless" after --data-dir means the directory is missing. A seed too large for 64 bits
    // must fail instead of wrapping, and 30 February must fail instead of rolling into March.
    const Case cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--window"}, "--window needs"},
        {{"--window", "800"}, "bad size '800'"},
        {{"--window", "0x100"}, "bad size"},
        {{"--window", "-800x600"}, "bad size"},
        {{"--seed", "-1"}, "--seed: bad number"},
        {{"--seed", "12abc"}, "--seed: bad number"},
        {{"--seed", "99999999999999999999999"}, "--seed: bad number"},
        {{"--frames", "0"}, "--frames: bad number"},
        {{"--frames", "1.5"}, "--frames: bad number"},
        {{"--level", "x"}, "--level: bad number"},
        {{"--now", "2026-02-30T10:00:00"}, "--now: bad date"},
        {{"--now", "2026-01-01 10:00:00"}, "--now: bad date"},
        {{"--data-dir", "--headless"}, "--data-dir needs a directory"},
        {{"--replay"}, "--replay needs a file"},
        {{"--headless=yes"}, "takes no value"},
        {{"--settings="}, "empty"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << "got: " << r.error;
    }
}

TEST(Settings, DefaultsThenFileThenEnvironment) {
    TempDir dir;
    std::string file = dir.write(
        "s.json", R"({"dictionary_base_url": "https://file.example", "window_title": "From file"})");
    // A variable's name is LETTER_ATLAS_ plus the key in capitals, so window_title is read from
    // LETTER_ATLAS_WINDOW_TITLE. Both sources set that key here, which shows the environment
    // winning over the file.
    auto r = Settings::load(file, envOf({{"LETTER_ATLAS_WINDOW_TITLE", "From env"}}));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.values["dictionary_base_url"], "https://file.example");
    EXPECT_EQ(r.values["window_title"], "From env");
    EXPECT_EQ(r.values["more_games_base_url"], "");
    EXPECT_EQ(r.values["package_id"], "org.letteratlas.game");
    // The count matches the built-in table even though the file gave just two keys, so callers can
    // look up a key without asking which source set it.
    EXPECT_EQ(r.values.size(), Settings::defaults().size());
}

TEST(Settings, AdsIsSimulatedInstantOrOff) {
    TempDir dir;
    EXPECT_EQ(Settings::load("", envOf({})).values["ads"], "simulated");
    std::string file = dir.write("s.json", R"({"ads": "off"})");
    EXPECT_EQ(Settings::load(file, envOf({})).values["ads"], "off");
    EXPECT_EQ(Settings::load(file, envOf({{"LETTER_ATLAS_ADS", "instant"}})).values["ads"], "instant");
    EXPECT_EQ(Settings::load(file, envOf({{"LETTER_ATLAS_ADS", ""}})).values["ads"], "simulated");
    // The words match by exact case, so "Off" is refused although "off" is valid. The last entry
    // starts with a raw escape byte that a terminal would act on.
    for (const char* bad : {"Off", "none", "\x1b[2J"}) {
        auto r = Settings::load(file, envOf({{"LETTER_ATLAS_ADS", bad}}));
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error.find("\"ads\" must be simulated, instant or off"), std::string::npos) << r.error;
        // The message may describe the bad value but must not pass its escape byte through to
        // whoever prints it.
        EXPECT_EQ(r.error.find('\x1b'), std::string::npos);
    }
}

TEST(Settings, DefaultFileComesFromXdgConfigAndMayBeMissing) {
    TempDir dir;
    // Both variables are set, and HOME points elsewhere, so the path can come out right only if
    // XDG_CONFIG_HOME is asked first.
    auto env = envOf({{"XDG_CONFIG_HOME", dir.path}, {"HOME", "/nonexistent"}});
    EXPECT_EQ(Settings::defaultFile(env), dir.path + "/letter-atlas/settings.json");
    // Must run before the file is written below: the same environment first finds nothing, which
    // is no error, and then finds the file.
    auto missing = Settings::load("", env);
    EXPECT_TRUE(missing.ok());
    EXPECT_EQ(missing.values["window_title"], "Letter Atlas");
    std::filesystem::create_directories(dir / "letter-atlas");
    dir.write("letter-atlas/settings.json", R"({"share_link": "https://s.example/x"})");
    auto found = Settings::load("", env);
    EXPECT_EQ(found.values["share_link"], "https://s.example/x");
    EXPECT_EQ(Settings::defaultFile(envOf({{"HOME", "/home/u"}})),
              "/home/u/.config/letter-atlas/settings.json");
    // Relative values name no folder (whichever the program happens to start in).
    EXPECT_EQ(Settings::defaultFile(envOf({{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}})),
              "/home/u/.config/letter-atlas/settings.json");
    EXPECT_EQ(Settings::defaultFile(envOf({{"HOME", "relhome"}})), "");
}

TEST(Settings, MalformedFilesAreErrorsNamingFileAndFault) {
    TempDir dir;
    struct Case {
        std::string text, fragment;
    };
    // The rows fail at successive stages: the text does not parse (a trailing comma is enough), it
    // parses but is not an object, or it is an object whose value has the wrong type.
    const Case cases[] = {
        {R"({"window_title": "x",})", "not valid JSON"},
        {R"(["window_title"])", "must be a JSON object"},
        {R"({"window_title": 5})", "\"window_title\" must be a string"},
        {"", "not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string file = dir.write("bad.json", c.text);
        auto r = Settings::load(file, envOf({}));
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.find(file), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
    // A file named outright has to exist, unlike the default one, whose absence is fine.
    auto absent = Settings::load(dir / "none.json", envOf({}));
    EXPECT_NE(absent.error.find("no such file"), std::string::npos);
}

// The file the game finds by itself never keeps it from starting: one warning, then the
// built-in settings under the environment's. The same file named with --settings is wrong use.
TEST(Settings, DamagedDefaultFileWarnsOnceAndTheBuiltInSettingsHold) {
    TempDir dir;
    std::filesystem::create_directories(dir / "letter-atlas");
    const std::string file = dir / "letter-atlas/settings.json";
    struct Case {
        std::string text, fragment;
    };
    // Several rows carry a good window_title beside the bad entry. They check that one fault drops
    // the whole file, not just the entry at fault.
    const Case cases[] = {
        {R"({"ads": "off)", "not valid JSON"},
        {R"(["ads", "off"])", "must be a JSON object"},
        {R"({"window_title": "Mine", "ads": 5})", "\"ads\" must be a string"},
        {R"({"window_title": "Mine", "ads": "sometimes"})", "\"ads\" must be simulated, instant or off"},
        {R"({"window_title": "Mine", "log": "loud"})", "\"log\" must be debug, info, warn or error"},
        {"", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("letter-atlas/settings.json", c.text);
        auto r =
            Settings::load("", envOf({{"XDG_CONFIG_HOME", dir.path}, {"LETTER_ATLAS_PACKAGE_ID", "env.id"}}));
        ASSERT_TRUE(r.ok()) << r.error;
        // Stops the test here if the count is off, since the checks below index the first warning.
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_NE(r.warnings[0].find("settings file " + file + ": "), std::string::npos) << r.warnings[0];
        EXPECT_NE(r.warnings[0].find(c.fragment), std::string::npos) << r.warnings[0];
        EXPECT_NE(r.warnings[0].find("built-in settings"), std::string::npos) << r.warnings[0];
        // Walks the whole built-in table, so a "Mine" left over from a rejected file would show
        // up. Only package_id differs, because the environment is still laid over the built-in
        // values.
        for (const auto& [k, v] : Settings::defaults())
            EXPECT_EQ(r.values[k], k == "package_id" ? "env.id" : v) << k;
        EXPECT_EQ(r.file, "");

        // The same file passed by path turns the same fault from a warning into an error.
        auto strict = Settings::load(file, envOf({}));
        EXPECT_FALSE(strict.ok());
        EXPECT_NE(strict.error.find(file), std::string::npos) << strict.error;
        EXPECT_NE(strict.error.find(c.fragment), std::string::npos) << strict.error;
    }
    // A bad word the environment overrides is no fault of the file's; a bad one from the
    // environment stays wrong use.
    dir.write("letter-atlas/settings.json", R"({"window_title": "Mine", "ads": "sometimes"})");
    // The allowed words are checked after the sources are merged. "off" has replaced "sometimes"
    // by then, so the file stays in use and its title survives without a warning.
    auto overridden = Settings::load("", envOf({{"XDG_CONFIG_HOME", dir.path}, {"LETTER_ATLAS_ADS", "off"}}));
    ASSERT_TRUE(overridden.ok()) << overridden.error;
    EXPECT_EQ(overridden.values["window_title"], "Mine");
    EXPECT_TRUE(overridden.warnings.empty());
    dir.write("letter-atlas/settings.json", "{");
    // Here the file is broken as well. Falling back to the built-in settings covers the file's
    // fault alone, so the bad word from the environment still ends in an error.
    auto env = Settings::load("", envOf({{"XDG_CONFIG_HOME", dir.path}, {"LETTER_ATLAS_ADS", "loud"}}));
    EXPECT_FALSE(env.ok());
    EXPECT_NE(env.error.find("\"ads\" must be simulated, instant or off, not \"loud\""), std::string::npos)
        << env.error;
}

TEST(Settings, ApiKeyNeverReachesWarningsErrorsOrLogs) {
    TempDir dir;
    const std::string key = "k3y-SECRET-0042";
    // Has to exist before the first load, so that the lines logged by both loads are there for the
    // check at the end.
    eng::Log::Capture capture;
    // The key stands under its proper name and under a misspelt one. The warning about the unknown
    // name may quote that name but not its value, which is just as secret.
    std::string file = dir.write(
        "s.json", "{\"dictionary_api_key\": \"" + key + "\", \"dictionary_apikey\": \"" + key + "\"}");
    auto r = Settings::load(file, envOf({}));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.values["dictionary_api_key"], key);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("unknown key \"dictionary_apikey\""), std::string::npos);
    for (const auto& w : r.warnings) EXPECT_EQ(w.find(key), std::string::npos);
    // A parse error further on reports a position, never the text around it.
    std::string bad = dir.write("bad.json", "{\"dictionary_api_key\": \"" + key + "\" \"x\"}");
    // The fault comes directly after the key, where a second string follows without a comma. An
    // error that quoted nearby text would therefore leak it.
    auto e = Settings::load(bad, envOf({}));
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.error.find(key), std::string::npos) << e.error;
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_TRUE(eng::AppSettings::isSecret("dictionary_api_key"));
    EXPECT_FALSE(eng::AppSettings::isSecret("window_title"));
}

TEST(Replay, BadLinesStopWithTheirLineNumber) {
    struct Case {
        std::string line, fragment;
    };
    // Limits are tested from both sides: a swipe time of 0 is too short and 61 too long. Five
    // numbers leave a point without its second coordinate, and ".json" alone is an extension
    // without a name.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap 10", "tap needs two values"},
        {"tap 10 abc", "'abc' is not a number"},
        {"tap 10 nan", "'nan' is not a number"},
        {"wait -1", "must not be negative"},
        {"wait", "wait needs one value"},
        {"swipe 1 2", "at least two points"},
        {"swipe 1 2 3 4 5", "at least two points"},
        {"swipe 1 2 3 4 over 0", "above 0"},
        {"swipe 1 2 3 4 over 61", "at most 60"},
        {"swipe 8888888888888888888888888 2 3 4", "coordinates lie within"},
        {"tap 1 -200000", "coordinates lie within"},
        {"key menu", "unknown key 'menu'"},
        {"screenshot shot.jpg", "must end in .png"},
        {"screenshot", "one file name"},
        {"layout shot.png", "must end in .json"},
        {"layout .json", "must end in .json"},
        {"layout a.json b.json", "one file name"},
        {"quit now", "takes no values"},
    };
    for (const auto& c : cases) {
        // The tested line is the fourth: the header comment, the blank line and a good tap come
        // first. Skipped lines must still be counted, or the reported number would point at the
        // wrong place.
        auto s = parseReplay("# header\n\ntap 1 2\n" + c.line + "\nquit\n", "run.txt");
        EXPECT_FALSE(s.ok()) << c.line;
        // rfind with position 0 matches only at the very start, so the message must begin with the
        // file and line.
        EXPECT_EQ(s.error.rfind("run.txt:4: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.fragment), std::string::npos) << s.error;
    }
}

TEST(Replay, ExpandsIntoTouchesAndFrames) {
    // The first line ends in CRLF and has a comment after its value; neither may end up in the
    // number.
    auto s = parseReplay(
        "wait 0.5 # half a second\r\ntap 100 200\nkey back\nscreenshot a.png\nlayout out/A.JSON\nquit\n",
        "r");
    ASSERT_TRUE(s.ok()) << s.error;
    using K = ReplayOp::Kind;
    std::vector<K> kinds;
    for (const auto& op : s.ops) kinds.push_back(op.kind);
    // The wait gives one op, the tap four (down, frames, up, frames), the key two, and the last
    // three commands one each: ten in all. The frames after a press and after a release let the
    // game run in each state before the next input.
    EXPECT_EQ(kinds, (std::vector<K>{K::Frames, K::Down, K::Frames, K::Up, K::Frames, K::Back, K::Frames,
                                     K::Screenshot, K::Layout, K::Quit}));
    // The extension is matched without regard to case, yet the name is kept as written.
    EXPECT_EQ(s.ops[8].file, "out/A.JSON");
    // 0.5 s at 60 frames a second is 30 frames.
    EXPECT_EQ(s.ops[0].frames, 30u);
    EXPECT_EQ(s.ops[1].design, eng::Vec2(100, 200));
    EXPECT_EQ(s.ops[7].file, "a.png");
    EXPECT_EQ(s.ops[7].line, 4);
}

TEST(Replay, SwipePassesThroughEveryCornerOverItsTime) {
    auto s = parseReplay("swipe 0 0 300 0 300 100 over 0.4\n", "r");
    ASSERT_TRUE(s.ok()) << s.error;
    std::vector<eng::Vec2> moves;
    std::uint64_t frames = 0;
    for (const auto& op : s.ops) {
        if (op.kind == ReplayOp::Kind::Move) moves.push_back(op.design);
        if (op.kind == ReplayOp::Kind::Frames) frames += op.frames;
    }
    EXPECT_EQ(s.ops.front().kind, ReplayOp::Kind::Down);
    EXPECT_EQ(moves.size(), 24u);  // 0.4 s at 60 frames a second
    // One frame for each move and two more: 24 + 2 = 26.
    EXPECT_EQ(frames, moves.size() + 2);
    // The path is 300 + 100 = 400 units long, so the corner lies three quarters along, at step 18
    // of 24 on an even spread. It must be among the moves itself, or the swipe would cut the
    // corner.
    EXPECT_NE(std::find(moves.begin(), moves.end(), eng::Vec2(300, 0)), moves.end());
    EXPECT_EQ(moves.back(), eng::Vec2(300, 100));
    // The release is last but one, which leaves a single op after it, as with a tap.
    EXPECT_EQ(s.ops[s.ops.size() - 2].kind, ReplayOp::Kind::Up);
    // Without "over" the swipe makes 18 moves, which is 0.3 s at 60 frames a second.
    auto dflt = parseReplay("swipe 0 0 10 0\n", "r");
    EXPECT_EQ(std::count_if(dflt.ops.begin(), dflt.ops.end(),
                            [](auto& o) { return o.kind == ReplayOp::Kind::Move; }),
              18);
}

TEST(Replay, DesignPointsMapWithTheWindowRatios) {
    // Portrait keeps its size; landscape reports the 1024 × 768 design size.
    EXPECT_EQ(designToView({384, 512}, {768, 1024}), eng::Vec2(384, 512));
    // The vertical axis is flipped: design y runs down from the top and view y runs up from the
    // bottom, so design y 0 lands on 1920. The centre point above cannot show this, as it maps to
    // itself.
    EXPECT_EQ(designToView({0, 0}, {1080, 1920}), eng::Vec2(0, 1920));
    // Each axis has its own ratio, 1080 / 768 across and 1920 / 1024 down, so the far design
    // corner meets the far view corner although the shapes differ.
    EXPECT_EQ(designToView({768, 1024}, {1080, 1920}), eng::Vec2(1080, 0));
    // The centre of the landscape design size. Scaled by the portrait size instead, x would come
    // out as 512 × 1024 / 768, about 683.
    EXPECT_EQ(designToView({512, 384}, {1024, 768}), eng::Vec2(512, 384));
}
