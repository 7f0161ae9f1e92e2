/*
 * Checks how log lines are formatted and where they go. Lines pass to a process-wide sink; a
 * Capture takes that place while it lives and gives the previous sink back when it ends. The later
 * tests nest sinks, log from several threads at once, and log from inside a sink.
 */
#include "engine/services/Log.h"

#include <gtest/gtest.h>

#include <thread>

using eng::Log;
using eng::LogLevel;

TEST(Log, CaptureRecordsFormattedLinesWithLevelAndTag) {
    Log::Capture cap;
    eng::log("showVideoButtonAds rand %d", 2);
    eng::logLevel(LogLevel::Warn, "audio", "missing %s\n", "a.mp3");
    // The closing bar would be missing if formatting cut the line at a fixed buffer size below
    // 1001 characters.
    std::string longText(1000, 'x');
    eng::log("%s|", longText.c_str());

    auto entries = cap.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].line, "showVideoButtonAds rand 2");
    EXPECT_EQ(entries[0].level, LogLevel::Debug);
    EXPECT_EQ(entries[1].line, "missing a.mp3");  // one trailing newline dropped
    EXPECT_EQ(entries[1].level, LogLevel::Warn);
    EXPECT_EQ(entries[1].tag, "audio");
    EXPECT_EQ(entries[2].line, longText + "|");
}

TEST(Log, NestedCapturesRestoreTheSinkTheyReplaced) {
    std::vector<std::string> outer;
    Log::setSink([&](LogLevel, const std::string&, const std::string& line) { outer.push_back(line); });
    {
        Log::Capture cap;
        eng::log("inner");
        EXPECT_EQ(cap.lines(), std::vector<std::string>{"inner"});
    }
    // The inner Capture has ended, so this line must reach the lambda again.
    eng::log("outer");
    Log::resetSink();
    eng::log("to stderr");
    EXPECT_EQ(outer, std::vector<std::string>{"outer"});
}

TEST(Log, ThreadsAndReentrantSinksAreSafe) {
    Log::Capture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) eng::logLevel(LogLevel::Info, "worker", "t%d i%d", t, i);
        });
    for (auto& th : threads) th.join();
    // 4 threads with 200 lines each: none may be lost.
    EXPECT_EQ(cap.lines().size(), 800u);
    EXPECT_TRUE(cap.contains("t3 i199"));

    // A sink that logs itself must not deadlock.
    int depth = 0;
    // The depth check stops the recursion: "once" logs "again", which raises depth to 2 and logs
    // nothing more.
    Log::setSink([&](LogLevel, const std::string&, const std::string&) {
        if (depth++ == 0) eng::log("again");
    });
    eng::log("once");
    EXPECT_EQ(depth, 2);
    // The sink refers to the local depth, so it must go before the test returns.
    Log::resetSink();
}
