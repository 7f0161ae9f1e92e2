// The real binary: its command line, settings, data directory and exit.
#include <gtest/gtest.h>

#include "ProgramRun.h"

// Looks for single phrases, so the help text around them may be reworded, but an option dropped
// from it fails and is named in the message.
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
    // rfind with position 0 can match only at the very start, so this asks for the prefix and
    // leaves the version itself open.
    EXPECT_EQ(v.output.rfind("letter-atlas ", 0), 0u) << v.output;
}

// A window asked for where there is no display ends at once with one line saying so and how
// to play headless; it never runs on in a window nobody sees. Nothing comes before that line,
// whatever XDG_RUNTIME_DIR holds (libwayland complains of one it cannot use).
TEST(Program, NoDisplayExitsOneWithOneLine) {
    TempDir dir;
    std::filesystem::create_directories(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
    for (const std::string& runtime : {dir / "run", std::string(), std::string("run")}) {
        Result r = run({"--frames", "3", "--data-dir", dir / "data"}, {{"DISPLAY", ""},
                                                                       {"WAYLAND_DISPLAY", ""},
                                                                       {"SDL_VIDEODRIVER", ""},
                                                                       {"XDG_RUNTIME_DIR", runtime}});
        EXPECT_EQ(r.code, 1) << runtime << ": " << r.output;
        EXPECT_EQ(r.output,
                  "letter-atlas: no display to open a window on; run with --headless to play without one\n")
            << "XDG_RUNTIME_DIR=" << runtime;
    }
}

TEST(Program, WrongUseExitsTwoWithAMessage) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
        bool hint = true;  // command-line mistakes point to --help
    };
    // Rows that leave out the last member keep hint = true; those with false fail on what was
    // asked for, not on how the command line was written, and are not checked for the pointer to
    // --help.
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
    // Code 2 stands for wrong use, apart from the 1 of a missing display; run reports a crash as
    // 128 plus the signal, so that cannot pass for either.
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
    // The file's key sits under a known name and again under an unknown one, so a warning that
    // echoed the unknown entry's value would be caught.
    std::string settings = dir.write("settings.json", "{\"dictionary_api_key\": \"" + fileKey +
                                                          "\", \"unknown_thing\": \"" + fileKey + "\"}");
    std::map<std::string, std::string> env{{"LETTER_ATLAS_DICTIONARY_API_KEY", envKey}};
    // Three ways out are covered: the help text, a normal run and a run refused for a bad option,
    // each with both keys set.
    std::vector<Result> runs = {
        run({"--help", "--settings", settings}, env),
        run({"--headless", "--frames", "3", "--data-dir", dir / "data", "--settings", settings}, env),
        run({"--headless", "--frames", "3", "--data-dir", dir / "data", "--settings", settings, "--bogus"},
            env),
    };
    EXPECT_EQ(runs[1].code, 0) << runs[1].output;
    // Shows that the settings file was really read; otherwise the searches below would find no key
    // for the wrong reason.
    EXPECT_NE(runs[1].output.find("unknown key \"unknown_thing\""), std::string::npos) << runs[1].output;
    for (const auto& r : runs) {
        EXPECT_EQ(r.output.find(fileKey), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(envKey), std::string::npos) << r.output;
    }
    // The key from the environment must not end up in the saved store either.
    EXPECT_EQ(slurp(dir / "data/store.json").find(envKey), std::string::npos);
}

TEST(Program, MalformedSettingsExitTwoNamingTheFile) {
    TempDir dir;
    // One text is cut short, one is valid JSON but not an object, and one has the right key with a
    // value of the wrong type.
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
    // Covers a cut-off file, a value outside the allowed ones, a list in place of an object and an
    // empty file.
    for (const char* text : {"{\"ads\": \"off", "{\"ads\": \"sometimes\"}", "[1, 2]", ""}) {
        SCOPED_TRACE(text);
        dir.write("cfg/letter-atlas/settings.json", text);
        // Each round begins without a store, so the one checked below was written by this very
        // start.
        std::filesystem::remove_all(dir / "data");
        // run sets its own XDG_CONFIG_HOME first and applies this map afterwards, so the damaged
        // file's directory wins and is taken as the default place.
        Result r = run({"--headless", "--frames", "3", "--data-dir", dir / "data"},
                       {{"XDG_CONFIG_HOME", dir / "cfg"}, {"LETTER_ATLAS_LOG", "debug"}});
        EXPECT_EQ(r.code, 0) << r.output;
        const std::string warning = "W [settings] settings file " + file + ": ";
        auto at = r.output.find(warning);
        ASSERT_NE(at, std::string::npos) << r.output;
        // Searching again from one past the first hit finds a repeated warning.
        EXPECT_EQ(r.output.find(warning, at + 1), std::string::npos) << "one line: " << r.output;
        EXPECT_NE(r.output.find("built-in settings are used", at), std::string::npos) << r.output;
        // A debug line can appear only if the log level from the environment still counted after
        // the file was dropped.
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
    // The tap in the middle of the screen comes before the screenshot, so the picture is taken
    // only if the game outlives it.
    dir.write("r.txt", "wait 0.2\ntap 384 512\nwait 0.2\nscreenshot shot.png\n");
    for (const char* mode : {"off", "instant", "simulated"}) {
        // The last argument is the working directory; both r.txt and shot.png are relative to it.
        Result r = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "data"},
                       {{"LETTER_ATLAS_ADS", mode}}, dir.path);
        EXPECT_EQ(r.code, 0) << mode << ": " << r.output;
        // A PNG file begins with one non-letter byte, so its name stands at positions 1 to 3.
        EXPECT_EQ(slurp(dir / "shot.png").substr(1, 3), "PNG") << mode;
    }
    Result bad =
        run({"--headless", "--frames", "1", "--data-dir", dir / "data"}, {{"LETTER_ATLAS_ADS", "loud"}});
    // An unknown mode given through the environment is refused with code 2, like a bad command
    // line.
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("\"ads\" must be simulated, instant or off"), std::string::npos) << bad.output;
}

TEST(Program, DebugLinesOnlyWithVerboseOrLogDebug) {
    TempDir dir;
    dir.write("r.txt", "tap 384 512\nwait 0.1\n");
    // A debug line starts with "D "; it may be the first of the output, with no line break before
    // it, so both places are checked.
    auto hasDebug = [](const std::string& out) {
        return out.rfind("D ", 0) == 0 || out.find("\nD ") != std::string::npos;
    };
    std::vector<std::string> base{"--headless", "--replay", "r.txt", "--data-dir", dir / "data"};
    // The plain run is the baseline: the same script must show no debug line until one of the two
    // switches is added.
    Result quiet = run(base, {}, dir.path);
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_FALSE(hasDebug(quiet.output)) << quiet.output;
    // A copy is extended, so the environment run below still uses the arguments without --verbose.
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

// The back key shows which screen runs: the splash ignores it, the menu closes the game.
TEST(Program, PlainLaunchShowsTheSplashThenTheMenuWithinItsLimits) {
    TempDir dir;
    // The first back key comes at 1.4 s and mid.png at 1.5 s; the second comes at about 2.1 s,
    // when the menu should be up. late.png would follow 6 s later, so its absence shows that the
    // game had closed.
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
    // Here the back keys fall at 4.8 s and about 5.2 s, on either side of the 5 s limit. The
    // separate data2 directory keeps the cache unpacked by the first run from spoiling the last
    // check.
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
    // The child changes into dir.path before it starts, so "./rel/data" is resolved from there.
    Result relative = run({"--headless", "--replay", "r.txt", "--data-dir", "./rel/data"}, {}, dir.path);
    ASSERT_EQ(relative.code, 0) << relative.output;
    EXPECT_EQ(relative.output.find("not found"), std::string::npos) << relative.output;
    // Read now, because the second run writes its picture to the same map.png.
    std::string seen = slurp(dir / "map.png");
    ASSERT_EQ(seen.substr(1, 3), "PNG");
    // The second run has a data directory of its own, so it cannot borrow the cache the first one
    // unpacked.
    Result full = run({"--headless", "--replay", "r.txt", "--data-dir", dir / "full"}, {}, dir.path);
    ASSERT_EQ(full.code, 0) << full.output;
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two whole pictures as
    // text.
    EXPECT_TRUE(slurp(dir / "map.png") == seen) << "the world map differs with a relative --data-dir";
}

TEST(Program, InstantAdsPayAtOnceAndOffAdsNeverPlay) {
    // The shop's "Watch video" button (design 515, 555 once the scroll area is at its top).
    // Seed 2 sends the request to the Unity Ads placement, which pays only through a video.
    struct Case {
        const char* mode;
        const char* coins;
    };
    // The same seed, store and tap serve both modes, so the ads setting alone accounts for the
    // difference in coins.
    for (auto c : {Case{"instant", "\"TotalCoin\": 50"}, Case{"off", "\"TotalCoin\": 0"}}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        // The store starts with no coins, so the total afterwards is what the video paid.
        dir.write("data/store.json", R"({"isGameInstallOnce": true, "TotalCoin": 0, "isAdsEnable": true})");
        // The half second after the tap leaves time for the payment before the script quits the
        // game.
        dir.write("r.txt", "wait 1\ntap 515 555\nwait 0.5\nquit\n");
        Result r = run({"--headless", "--seed", "2", "--scene", "ShopScreen", "--replay", "r.txt",
                        "--data-dir", dir / "data"},
                       {{"LETTER_ATLAS_ADS", c.mode}}, dir.path);
        ASSERT_EQ(r.code, 0) << c.mode << ": " << r.output;
        std::string store = slurp(dir / "data/store.json");
        EXPECT_NE(store.find(c.coins), std::string::npos) << c.mode << ": " << store;
    }
}

TEST(Program, LevelOptionWritesTheResumeKeysOfThatLevel) {
    TempDir dir;
    // Level 150: region 1, whose stages hold 5, 5, 5, 10, 10, 10, 10 ... levels, so stage 6.
    Result r = run({"--headless", "--frames", "3", "--scene", "PlayAreaWord", "--level", "150", "--data-dir",
                    dir / "d"});
    ASSERT_EQ(r.code, 0) << r.output;
    // The first six stages of the region hold 5 + 5 + 5 + 10 + 10 + 10 = 45 levels, so stage 6,
    // counted from 0, takes its 46th to 55th.
    std::string store = slurp(dir / "d/store.json");
    EXPECT_NE(store.find("\"currentSelectedLevel\": 150"), std::string::npos) << store;
    // The key is spelled this way in the store, and the search needs its exact text.
    EXPECT_NE(store.find("\"currentSelectedSubLavel\": 6"), std::string::npos) << store;
    EXPECT_NE(store.find("\"currentSelectedWhichView\": 1"), std::string::npos) << store;
    // The first launch's defaults are there too.
    EXPECT_NE(store.find("\"TotalCoin\": 500"), std::string::npos) << store;
    // Choosing a level by option must not skip the setup of a new store, so the first region and
    // level have to be unlocked as well.
    EXPECT_NE(store.find("\"isMapUnlock0\": true"), std::string::npos) << store;
    EXPECT_NE(store.find("\"isLevelUnlock1\": true"), std::string::npos) << store;
}

TEST(Program, TheGameStartsThroughTheLibraryLoadHook) {
    TempDir dir;
    // The hook is observed through its log line, so the run asks for --verbose to have debug lines
    // printed too.
    Result r = run({"--headless", "--verbose", "--frames", "2", "--data-dir", dir / "d"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("[main] gameLibraryLoaded"), std::string::npos) << r.output;
}

TEST(Program, OddInputFilesAreWrongUse) {
    TempDir dir;
    // 5 << 20 is 5,242,880 bytes, past the size accepted for a replay script as well as for a
    // settings file.
    std::string big = dir.write("big.txt", std::string(5u << 20, '#'));
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // /dev/zero never reaches an end, so a program that read first and checked later would not
    // return; /etc can be opened but is no file.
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
        // The common options come first and the case's own are appended, so c.args[1] in the
        // message is the path under test.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = run(args);
        EXPECT_EQ(r.code, 2) << c.args[1] << ": " << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << r.output;
    }
}

TEST(Program, DeeplyNestedInputNeverCrashes) {
    TempDir dir;
    // The brackets balance, so this is well-formed JSON 200,000 levels deep; a parser that calls
    // itself for each level could run out of stack on it.
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    // Settings: not an object, so wrong use.
    std::string settings = dir.write("nested-settings.json", "{\"window_title\": " + nested + "}");
    Result s = run({"--headless", "--frames", "2", "--data-dir", dir / "d", "--settings", settings});
    // A stack overflow would end the child by a signal, which run reports as 128 or more, so the
    // exact 2 also rules out a crash.
    EXPECT_EQ(s.code, 2) << s.output;
    EXPECT_NE(s.output.find(settings), std::string::npos) << s.output;
    // The store: its one value is dropped (the file kept beside it), and the game keeps starting.
    std::filesystem::create_directories(dir / "data");
    dir.write("data/store.json", "{\"TotalCoin\": " + nested + "}");
    // The first start meets the damaged store and sets it aside; the second has to find a sound
    // one, which is why no damaged-2 may appear.
    for (int run_ = 0; run_ < 2; ++run_) {
        Result r = run({"--headless", "--frames", "3", "--data-dir", dir / "data"});
        EXPECT_EQ(r.code, 0) << r.output;
    }
    // The text around the brackets is 15 characters, 14 before them and the closing brace after,
    // so the copy must have all 400,015 bytes of the original.
    EXPECT_EQ(slurp(dir / "data/store.json.damaged-1").size(), nested.size() + 15);
    EXPECT_FALSE(std::filesystem::exists(dir / "data/store.json.damaged-2"));
    // The store in use was written anew and holds the first launch's mark.
    EXPECT_NE(slurp(dir / "data/store.json").find("\"isGameInstallOnce\": true"), std::string::npos);
}

TEST(Program, ASecondProgramOnTheSameDataDirectoryExitsOne) {
    TempDir dir;
    const std::string data = dir / "data";
    // Forked by hand because run waits for its child to end, while this one has to stay alive
    // during the later starts.
    pid_t first = fork();
    if (first == 0) {
        int fd = open((dir / "first.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // No --frames is given, so the program keeps running until the signal below ends it.
        execl(LA_BINARY, LA_BINARY, "--headless", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        // Reached only if the exec failed; _exit leaves at once, without running the test
        // program's own exit handlers in the child.
        _exit(127);
    }
    // Until the first one holds its lock, read from /proc/locks: trying the lock here would
    // make the first program fail if it came to lock at that moment. Bounded, so a fault
    // fails instead of hanging.
    bool held = false;
    // 6000 tries of 10 ms each allow about a minute.
    for (int i = 0; i < 6000 && !held; ++i) {
        held = holdsFlock(first, data + "/.letter-atlas.lock");
        if (!held) usleep(10000);
    }
    // On failure the first program's own output is shown, since it may have ended before it took
    // the lock.
    ASSERT_TRUE(held) << slurp(dir / "first.txt");
    Result second = run({"--headless", "--frames", "3", "--data-dir", data});
    EXPECT_EQ(second.code, 1);
    // The message has to name the directory, so a player with several can tell which one is taken.
    EXPECT_NE(second.output.find("another letter-atlas is already using " + data), std::string::npos)
        << second.output;
    // Started from the desktop (a window, here without a display) it says so in a box too.
    Result windowed = run({"--frames", "3", "--data-dir", data}, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(windowed.code, 1);
    EXPECT_NE(windowed.output.find("message box 'Letter Atlas': Letter Atlas is already running"),
              std::string::npos)
        << windowed.output;
    // SIGTERM must lead to an orderly end: the check below wants a normal exit with code 0, not
    // death by the signal.
    kill(first, SIGTERM);
    int status = 0;
    // Waiting here also makes sure the first process is gone, and its lock with it, before the
    // last start.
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
    // wait4 reports the resources of this one child, whereas getrusage for children would mix in
    // the runs of earlier tests. Linux gives ru_maxrss, the peak resident memory, in KiB, so the
    // limit of 250 * 1024 is 250 MiB.
    wait4(pid, &status, 0, &usage);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "out.txt");
    // Unwaited GL frames took about 0.75 MB each: 600 of them went past 600 MB.
#ifndef LA_SANITIZED_CHILD
    EXPECT_LT(usage.ru_maxrss, 250 * 1024) << "KiB";
#endif
}

// A few hundred frames of the puzzle (a word found, its animations run) and a normal
// shutdown. Sanitizer builds force leak detection on whatever the caller set, so
// anything the game loses on the way out (its texture and font caches above all) fails.
TEST(Program, APuzzleRunShutsDownWithNothingLeaked) {
    Level l = levelFromResources(2);
    // The swipe is worked out from the level file the build wrote, so the script follows the
    // puzzle's data and holds no fixed word or coordinates.
    std::string swipe = swipeLine(l, l.words.empty() ? "" : l.words[0]);
    ASSERT_FALSE(swipe.empty()) << "level 2 in " << LA_RESOURCES;
    TempDir dir;
    // Has to come before the replay: the store it writes marks the tutorial as done, so level 2
    // opens as in ordinary play.
    pastTutorial(dir);
    std::map<std::string, std::string> env;
#ifdef LA_SANITIZED_CHILD
    // Keeps what the caller had set and appends to it with a colon: "verbosity=1" becomes
    // "verbosity=1:detect_leaks=1". An unset or empty variable gets no leading colon.
    auto adding = [](const char* name, const std::string& more) {
        const char* v = getenv(name);
        return (v && *v ? std::string(v) + ":" : std::string()) + more;
    };
    env["ASAN_OPTIONS"] = adding("ASAN_OPTIONS", "detect_leaks=1");
    // 23 differs from the codes 0, 1 and 2 the game ends with, so a leak is recognisable from the
    // exit code alone.
    env["LSAN_OPTIONS"] = adding("LSAN_OPTIONS", "detect_leaks=1:exitcode=23");
#endif
    // Half a second lets the screen settle before the swipe, and the 5 s after it let the found
    // word's animations run before the normal shutdown.
    Result r = replay(dir, 2, "wait 0.5\n" + swipe + "wait 5\n", env);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("LeakSanitizer"), std::string::npos) << r.output;
    // Shows that the word was really found and saved; a swipe that missed would leave little to
    // leak and prove nothing.
    EXPECT_NE(slurp(dir / "data/store.json").find("\"cw_0\": \"" + l.words[0] + "\""), std::string::npos);
}
