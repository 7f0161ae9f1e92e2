/*
 * Exercises the calls that cross between the game and its host, in both directions, along with the
 * wallet and the leaderboard reached through the same bridge. Outgoing calls find static host
 * methods by class name, method name and signature, so a test decides what the host answers by
 * registering recorders, the desktop host's methods or nothing before it calls. Incoming calls are
 * made directly, some from a second thread that is joined before the result is read. Results show
 * up in shared state such as isAdComplite and isZipDone, in the log, and in what the driver, the
 * ads and the plugin record.
 */
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "GameFixture.h"
#include "app/AppDelegate.h"
#include "app/NativeCallbacks.h"
#include "engine/services/FileUtils.h"
#include "host/HostMethods.h"
#include "platform/AdSettings.h"
#include "platform/BridgeClass.h"
#include "tests/support/ReadFile.h"

using Wallet = GameFixture;
using Bridge = GameFixture;

// Balances may go below zero: 40 coins less 100 leaves -60, and taking one hint from none leaves
// -1.
TEST_F(Wallet, NoClampingAndNoOverflowTrap) {
    BridgeClass::setCoin(40);
    BridgeClass::DeductCoin(100);
    EXPECT_EQ(BridgeClass::getCoin(), -60);
    BridgeClass::deductHint1(1);
    EXPECT_EQ(BridgeClass::getHint1(), -1);
    // The sum must wrap from 2147483647 to -2147483648. Signed overflow is undefined in C++, so a
    // plain int addition in the wallet could not be relied on to give this.
    BridgeClass::setCoin(INT32_MAX);
    BridgeClass::AddCoin(1);
    EXPECT_EQ(BridgeClass::getCoin(), INT32_MIN);
}

// With no host method registered, the path query falls back to an empty string and the void calls
// simply return.
TEST_F(Bridge, MissingHostMethodsAreSkipped) {
    EXPECT_EQ(BridgeClass::getCashPath(), "");
    BridgeClass::exitGame();
    BridgeClass::ShareAppLink();
    jniAndroidplaySmaatoVideo();
    int exitLines = 0;
    // The comparison adds 0 or 1 for each line, so the total shows that the exit was logged once
    // and not repeated.
    for (auto& l : driver->logLines()) exitLines += l == "exitGame called";
    EXPECT_EQ(exitLines, 1);
    EXPECT_FALSE(driver->logged("skipped")) << "a missing method is skipped silently";
}

TEST_F(Bridge, HostCallsUseTheirSignatures) {
    std::vector<std::string> calls;
    // Builds a host method that notes its name, plus its first argument when that is a 32-bit
    // integer: "level" called with 12 is noted as "level 12". It holds the list by reference, so
    // it may run only while this test's vector exists.
    auto rec = [&](std::string what, eng::JniValue result = {}) {
        return [&calls, what, result](const std::vector<eng::JniValue>& args) {
            std::string line = what;
            if (!args.empty())
                if (auto* i = std::get_if<std::int32_t>(&args[0])) line += " " + std::to_string(*i);
            calls.push_back(line);
            return result;
        };
    };
    const std::string cls = AppActivityClassName;
    eng::JniHelper::registerStaticMethod(cls, "getCashPath", "()Ljava/lang/String;",
                                         rec("cash", std::string("/c")));
    eng::JniHelper::registerStaticMethod(cls, "exitGame", "()V", rec("exit"));
    eng::JniHelper::registerStaticMethod(cls, "ShareAppLinkAndroidJNI", "()V", rec("share"));
    eng::JniHelper::registerStaticMethod(cls, "logAchievedLevelEvent", "(I)V", rec("level"));
    // Registered under the dotted class name, unlike the four above. A registration is found only
    // under the spelling its caller uses.
    eng::JniHelper::registerStaticMethod(AppActivityClassNameDotted, "playSmaatoVideo", "()V", rec("smaato"));

    EXPECT_EQ(BridgeClass::getCashPath(), "/c");
    BridgeClass::exitGame();
    BridgeClass::ShareAppLink();
    // The board name passed in does not decide the board: the score is filed under "ldb1" below,
    // and the same number goes to the host as the level event.
    BridgeClass::submitScore("other", 12);
    // The two calls pass 5 and 0 yet both are noted as plain "smaato", so the number never reaches
    // the host.
    AdSettings::shared()->playRewardedVideo(5);
    AdSettings::shared()->playRewardedVideo(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"cash", "exit", "share", "level 12", "smaato", "smaato"}));
    ASSERT_EQ(plugin::PluginGameServices::submissions().size(), 1u);
    EXPECT_EQ(plugin::PluginGameServices::submissions()[0],
              (std::pair<std::string, std::int64_t>{"ldb1", 12}));
    EXPECT_EQ(plugin::PluginGameServices::bestScore("ldb1"), 12);
    EXPECT_EQ(AdSettings::shared(), AdSettings::shared());
}

TEST_F(Bridge, VideoRewardSetsOnlyTheFlagFromAnyThread) {
    BridgeClass::setCoin(10);
    // Joining before the checks makes the flag's write visible here and rules out a race with the
    // reads below.
    std::thread([] { giveVideoReward(""); }).join();
    EXPECT_TRUE(isAdComplite);
    EXPECT_EQ(BridgeClass::getCoin(), 10);
    EXPECT_TRUE(driver->logged("hackyhack video reward"));
}

TEST_F(Bridge, UnzipReportMovesWorkToTheMainThread) {
    eng::JniHelper::registerStaticMethod(
        AppActivityClassName, "getCashPath", "()Ljava/lang/String;",
        [](const std::vector<eng::JniValue>&) { return eng::JniValue{"/cache"}; });
    // Starts at 1 so that the later 0 proves the queued work ran.
    isZipDone = 1;
    std::thread([] { nativeUnzipCallBack(false); }).join();
    std::thread([] { nativeUnzipCallBack(true); }).join();
    EXPECT_EQ(isZipDone, 1) << "nothing happens off the main thread";
    // One frame runs both queued reports. Each logs its flag as a bare "0" or "1", and the host's
    // cache path plus "/Resources/" ends up first in the search order.
    driver->step();
    EXPECT_EQ(isZipDone, 0);
    auto paths = eng::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "/cache/Resources/");
    auto lines = driver->logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1"), lines.end());
    // The file service is shared by the whole process, so the added path is dropped before another
    // test looks up a file.
    eng::FileUtils::getInstance()->setSearchPaths({});
}

class DesktopHost : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The path is two folders deep, so creating it means creating its parent as well.
        ctx.cacheDir = dir + "/cache/deep";
        ctx.shareLink = "https://example.org/letter-atlas";
        // A request to exit is counted instead of ending the test process.
        ctx.requestExit = [this] { ++exits; };
        registerDesktopHostMethods(ctx);
        // Constructed for its effect alone. The object dies when SetUp returns, so what it
        // registers has to outlive it.
        AppDelegate registersNatives;
    }
    HostContext ctx;
    int exits = 0;
};

TEST_F(DesktopHost, CachePathExitShareAndAnalytics) {
    // Converting one side to std::string compares the characters; two char pointers would be
    // compared by address.
    EXPECT_EQ(kHostActivityClass, std::string(AppActivityClassName));
    EXPECT_EQ(kHostActivityClassDotted, std::string(AppActivityClassNameDotted));
    EXPECT_EQ(BridgeClass::getCashPath(), ctx.cacheDir);
    EXPECT_TRUE(std::filesystem::is_directory(ctx.cacheDir));
    BridgeClass::exitGame();
    EXPECT_EQ(exits, 1);
    // Sharing copies a line with the link and says so on screen; no browser opens.
    BridgeClass::ShareAppLink();
    EXPECT_EQ(driver->platform().clipboard(),
              std::vector<std::string>{"Play Letter Atlas with me: " + ctx.shareLink});
    EXPECT_TRUE(driver->platform().urls().empty());
    auto* notice = driver->director()->getNotificationNode()->getChildByName(kShareNoticeName);
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(notice->getChildren().size(), 1u);
    auto* label = dynamic_cast<eng::Label*>(notice->getChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), kShareCopiedText);
    // The notice takes itself away: 2.5 seconds after sharing it must be gone from the
    // notification node.
    driver->stepSeconds(2.5f);
    EXPECT_EQ(driver->director()->getNotificationNode()->getChildByName(kShareNoticeName), nullptr);
    // Two scores show that the log is appended to: level 3 has to be still on the first line once
    // level 4 is on the second.
    BridgeClass::submitScore("ldb1", 3);
    BridgeClass::submitScore("ldb1", 4);
    std::ifstream log(ctx.cacheDir + "/analytics.log");
    std::string a, b;
    std::getline(log, a);
    std::getline(log, b);
    EXPECT_NE(a.find("achieved_level 3"), std::string::npos);
    EXPECT_NE(b.find("achieved_level 4"), std::string::npos);
}

// A link, a FIFO or a folder at the analytics log's name is never written through, and
// never hangs the level's end.
TEST_F(DesktopHost, AnalyticsAreNeverAppendedThroughWhatStandsAtTheLogsName) {
    // The folder has to exist before a link or a FIFO can be placed in it.
    ASSERT_EQ(BridgeClass::getCashPath(), ctx.cacheDir);
    const std::string log = ctx.cacheDir + "/analytics.log";
    const std::string profile = dir + "/profile";
    std::ofstream(profile) << "keep\n";
    std::filesystem::create_symlink(profile, log);
    eng::Log::Capture cap;
    BridgeClass::submitScore("ldb1", 5);
    // The link points at the profile, so a write that followed it would add an analytics line
    // after "keep".
    EXPECT_EQ(testsupport::slurp(profile), "keep\n");
    EXPECT_TRUE(cap.contains("analytics log " + log + " not writable (a symbolic link)"));
    std::filesystem::remove(log);
    // Opening a FIFO for writing blocks until a reader appears, and there is none here, so an
    // ordinary open would hang this test.
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    BridgeClass::submitScore("ldb1", 6);
    EXPECT_TRUE(cap.contains("analytics log " + log + " not writable"));
}

TEST_F(DesktopHost, BothHostVideosPayThroughTheRewardCallback) {
    store()->setBoolForKey("isAdsEnable", true);
    seedForLowBit(1);  // r = 2: AppLovin
    BridgeClass::showVideoButtonAds(1);
    EXPECT_EQ(ads->count("host.AppLovin"), 1);
    // Showing the video pays nothing by itself; the flag changes only once the host reports the
    // reward.
    EXPECT_FALSE(isAdComplite);
    ASSERT_TRUE(ads->payHostVideo());
    EXPECT_TRUE(isAdComplite);
    // Cleared so that the second video has to set the flag again by its own callback.
    isAdComplite = false;
    AdSettings::shared()->playRewardedVideo(1);
    EXPECT_EQ(ads->count("host.Smaato"), 1);
    ASSERT_TRUE(ads->payHostVideo());
    EXPECT_TRUE(isAdComplite);
}

TEST_F(Bridge, LeaderboardKeepsTheBestAndShowsIt) {
    // The lower score counts as a submission but leaves the best at 30. The name with a space and
    // a line break is not recorded, which is why two submissions remain out of three.
    plugin::PluginGameServices::submitScore("ldb1", 30);
    plugin::PluginGameServices::submitScore("ldb1", 20);
    plugin::PluginGameServices::submitScore("bad name\n9", 99);
    EXPECT_EQ(plugin::PluginGameServices::bestScore("ldb1"), 30);
    EXPECT_EQ(plugin::PluginGameServices::submissions().size(), 2u);
    // The reset comes first, so that the 30 read back after the directory is set again can only
    // come from the saved file.
    plugin::PluginGameServices::reset();
    plugin::PluginGameServices::setDataDirectory(dir);
    EXPECT_EQ(plugin::PluginGameServices::bestScore("ldb1"), 30) << "kept on disk";
    BridgeClass::showLeaderbord("ldb1");
    auto* root = driver->director()->getNotificationNode();
    ASSERT_NE(root, nullptr);
    eng::Node* overlay = root->getChildByName(plugin::PluginGameServices::kOverlayName);
    ASSERT_NE(overlay, nullptr);
    // The player sees the board's name and the best score, never the board's id.
    std::vector<std::string> shown;
    for (eng::Node* c : overlay->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c)) shown.push_back(l->getString());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Highest level solved"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "30"), shown.end());
    for (const auto& text : shown) EXPECT_EQ(text.find("ldb1"), std::string::npos) << text;
    // A tap in the middle of the 768 by 1024 design area closes the overlay.
    driver->tap({384, 512});
    EXPECT_EQ(root->getChildByName(plugin::PluginGameServices::kOverlayName), nullptr);
}
