// A child writes and flushes the store in a loop and is killed with SIGKILL at
// random moments. After every kill the store must load cleanly and hold the last
// flush the child reported complete, or the one after it: never older, never mixed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "tests/support/TempDir.h"

using eng::UserDefault;

namespace {

constexpr int kKeys = 6;
const std::string kFiller(20000, 'w');  // widens the window in which a write can be cut

std::string key(int i) { return "counter_" + std::to_string(i); }

// With background writes, a flush is known complete only once waited for: the child
// waits at every `kWaitEvery`-th flush and reports that one.
constexpr int kWaitEvery = 4;

[[noreturn]] void childLoop(const std::string& dir, int reportFd, bool background) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    UserDefault* store = UserDefault::getInstance();
    store->setDataDirectory(dir);
    store->setBackgroundWrites(background);
    std::int32_t n = store->getIntegerForKey(key(0), 0);
    for (;;) {
        ++n;
        for (int i = 0; i < kKeys; ++i) store->setIntegerForKey(key(i), n);
        store->setStringForKey("text", "flush " + std::to_string(n) + " " + kFiller);
        store->setBoolForKey("odd", n % 2 == 1);
        if (background && n % kWaitEvery != 0) {
            store->flush();
            continue;
        }
        if (!(background ? store->flushAndWait() : store->flush())) ::_exit(3);
        // A pipe write this small is atomic: the parent sees whole numbers only.
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

std::int32_t lastReported(int fd) {
    std::int32_t last = 0, v;
    while (::read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
    return last;
}

bool anyDamagedFile(const std::string& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos) return true;
    return false;
}

}  // namespace

void killRepeatedly(bool background) {
    // Flushes after the last one reported may have reached the file, up to the next report.
    const std::int32_t ahead = background ? kWaitEvery : 1;
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> pauseUs(0, 4000);
    std::int32_t expectedAtLeast = 0;
    int kills = 0;

    for (; kills < 250; ++kills) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            childLoop(dir.path, fds[1], background);
        }
        ::close(fds[1]);
        // Mostly wait for the child's first flush so the kill lands inside the write loop
        // whatever the build's speed; now and then kill it while it is still starting.
        std::int32_t reported = 0;
        if (kills % 8 != 0) {
            pollfd pfd{fds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&pfd, 1, 20000), 1) << "child made no flush";
            ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "child exited with " << WEXITSTATUS(status) << " after kill " << kills;
        reported = std::max(reported, lastReported(fds[0]));
        ::close(fds[0]);
        if (reported > 0) expectedAtLeast = reported;

        eng::Log::Capture cap;
        UserDefault* store = UserDefault::getInstance();
        store->setDataDirectory(dir.path);
        ASSERT_FALSE(anyDamagedFile(dir.path))
            << "kill " << kills << ": " << (cap.lines().empty() ? "" : cap.lines()[0]);
        std::int32_t got = store->getIntegerForKey(key(0), 0);
        ASSERT_GE(got, expectedAtLeast) << "kill " << kills << " lost a completed flush";
        ASSERT_LE(got, expectedAtLeast + ahead) << "kill " << kills;
        for (int i = 1; i < kKeys; ++i) {
            ASSERT_EQ(store->hasKey(key(i)), got > 0) << "kill " << kills;
            ASSERT_EQ(store->getIntegerForKey(key(i), 0), got) << "kill " << kills << ": mixed flushes";
        }
        if (got > 0) {
            ASSERT_EQ(store->getStringForKey("text"), "flush " + std::to_string(got) + " " + kFiller);
            ASSERT_EQ(store->getBoolForKey("odd", got % 2 == 0), got % 2 == 1);
        }
        expectedAtLeast = got;
    }
    EXPECT_GE(kills, 200);
    EXPECT_GT(expectedAtLeast, kills / 4) << "the child rarely got to flush; the kills prove little";
}

TEST(StoreCrash, KilledWriterNeverLeavesAnOlderOrDamagedStore) { killRepeatedly(false); }

TEST(StoreCrash, KilledBackgroundWriterNeverLeavesAnOlderOrDamagedStore) { killRepeatedly(true); }
