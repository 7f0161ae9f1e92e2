// The desktop host's unpacking of the resources and its report to the splash.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "MainScreen.h"
#include "SplashScreen.h"
#include "app/AppDelegate.h"
#include "engine/services/FileUtils.h"
#include "host/HostMethods.h"

namespace fs = std::filesystem;

// Checks how packaged resources are linked into a cache folder and how the outcome reaches the
// splash screen, which then gives way to the menu. Every test gets its own small resource folder
// and a cache path that does not exist yet. Tests with a splash call registerHost first and then
// feed the unpacker frame times, stepping the driver in between. The search paths are global, so
// they are saved and put back around each test. A separate test covers the process's table of open
// files.
class Unpack : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        resources = dir + "/packaged";
        fs::create_directories(resources);
        std::ofstream(resources + "/logo.png") << "x";
        cache = dir + "/cache";
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GameFixture::TearDown();
    }
    // The host methods and the game's natives, as the desktop program registers them.
    void registerHost() {
        HostContext ctx;
        ctx.cacheDir = cache;
        registerDesktopHostMethods(ctx);
        // Built only for its constructor, which registers the natives; the registration has to
        // outlast this local object.
        AppDelegate registersNatives;
        // A global result left over from an earlier test would let the splash move on before its
        // own report.
        isZipDone = 0;
    }
    bool onSplash() const {
        auto* s = driver->scene();
        // The scene's first child tells which screen is up; the checks before it cover the time
        // without a scene and a scene still empty.
        return s && !s->getChildren().empty() && dynamic_cast<SplashScreen*>(s->getChildren().front());
    }
    bool onMenu() const {
        auto* s = driver->scene();
        return s && !s->getChildren().empty() && dynamic_cast<MainScreen*>(s->getChildren().front());
    }

    std::vector<std::string> savedPaths;
    std::string resources, cache;
};

TEST_F(Unpack, LinksThePackagedResourcesIntoTheCache) {
    // Neither the cache nor the folder below it exists at this point, so unpacking has to create
    // the whole path.
    ASSERT_TRUE(unpackResources(resources, cache + "/deep"));
    EXPECT_TRUE(fs::is_symlink(cache + "/deep/Resources"));
    EXPECT_TRUE(fs::exists(cache + "/deep/Resources/logo.png"));
    EXPECT_TRUE(unpackResources(resources, cache + "/deep")) << "again: already in place";
    // A link to other resources (another build) is replaced.
    fs::create_directories(dir + "/other");
    ASSERT_TRUE(unpackResources(dir + "/other", cache + "/deep"));
    ASSERT_TRUE(unpackResources(resources, cache + "/deep"));
    EXPECT_EQ(fs::read_symlink(cache + "/deep/Resources"), fs::path(resources));
    EXPECT_EQ(std::distance(fs::directory_iterator(cache + "/deep"), fs::directory_iterator()), 1)
        << "no temporary left behind";
}

TEST_F(Unpack, FailsWithoutResourcesOrWhereItWouldClobber) {
    EXPECT_FALSE(unpackResources(dir + "/missing", cache));
    EXPECT_FALSE(unpackResources("", cache));
    // A plain file stands where a parent folder is needed, so creating the cache below it must
    // fail.
    std::ofstream(dir + "/afile") << "x";
    EXPECT_FALSE(unpackResources(resources, dir + "/afile/cache")) << "the cache cannot be made";
    fs::create_directories(cache + "/Resources");
    std::ofstream(cache + "/Resources/mine.txt") << "keep";
    EXPECT_FALSE(unpackResources(resources, cache)) << "a real folder there is not ours";
    EXPECT_TRUE(fs::exists(cache + "/Resources/mine.txt"));
}

TEST_F(Unpack, ReportReachesTheSplashAtTheReportTime) {
    registerHost();
    driver->runScene(SplashScreen::createScene());
    {
        ResourceUnpacker unpacker(resources, cache, 1.5);
        // Stops just short of the 1.5 s at which the report is due, even though the link itself
        // may long be finished.
        for (double t = 0; t < 1.45; t += 1.0 / 60) {
            unpacker.beforeFrame(t);
            driver->step();
        }
        EXPECT_FALSE(unpacker.reported());
        EXPECT_TRUE(onSplash());
        // Reporting and switching are separate steps: the report goes out within this call, the
        // splash survives one more frame, and the menu is up after the second.
        unpacker.beforeFrame(1.5);
        EXPECT_TRUE(unpacker.reported());
        driver->step();
        EXPECT_TRUE(onSplash());
        driver->step();
        EXPECT_TRUE(onMenu()) << "the menu swaps in at the end of the frame the report was due";
    }
    auto paths = eng::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    // The unpacked folder must come first, since search paths are tried in order.
    EXPECT_EQ(paths.front(), cache + "/Resources/");
}

TEST_F(Unpack, FailedUnpackReportsFalseAndAnEarlyEndReportsNothing) {
    registerHost();
    driver->runScene(SplashScreen::createScene());
    {
        // With a report time of 0 the failure is due at the very first frame.
        ResourceUnpacker unpacker(dir + "/missing", cache, 0);
        unpacker.beforeFrame(0);
        driver->step();
    }
    // The report's own line is the bare digit; other lines may hold digits too.
    auto reportLine = [&](const char* digit) {
        auto lines = driver->logLines();
        // Compares whole lines, so a digit inside a longer message does not count.
        return std::find(lines.begin(), lines.end(), digit) != lines.end();
    };
    EXPECT_TRUE(reportLine("0"));
    EXPECT_TRUE(onSplash()) << "a false report changes nothing";
    { ResourceUnpacker neverDue(resources, cache, 1.5); }
    // The unpacker was destroyed before its time came, so stepping on must bring no late report.
    driver->step();
    EXPECT_FALSE(reportLine("1"));
    EXPECT_TRUE(onSplash());
    driver->stepSeconds(5.0f);
    EXPECT_TRUE(onMenu()) << "the fallback still leaves";
}

// The kernel's table of open files, in entries (/proc/self/status).
static int fileTableSize() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FDSize:", 0) == 0) return std::stoi(line.substr(7));
    return -1;
}

TEST(FileTable, IsGrownAheadAndLeavesNothingOpen) {
    const int before = fileTableSize();
    ASSERT_GT(before, 0);
    // Listing the folder opens a descriptor that appears in the count. It does so in both
    // measurements, so the comparison still holds.
    const auto open = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    const auto openBefore = open();
    reserveFileTable();
    struct rlimit lim {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
    // The table can be expected to reach 1024 entries only if the soft limit allows it; with a
    // limit of 256, 256 is enough.
    EXPECT_GE(fileTableSize(), int(std::min<rlim_t>(lim.rlim_cur, 1024)));
    EXPECT_EQ(open(), openBefore);
}
