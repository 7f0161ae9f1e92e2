/*
 * Checks simulated desktop ads from both sides: what the player sees and can touch, and what the
 * ad listeners are told. The fixture installs a network with a one-second video, runs a scene
 * holding a recording screen and registers that screen as the Unity listener. Ads are started
 * through the plugin classes or the network itself, then looked up by name under the director's
 * notification node, outside the running scene. Tests of other modes swap in a new network after
 * set-up while the screen keeps listening. The last test uses no fixture and covers only the
 * parsing of the mode setting.
 */
#include "GameFixture.h"
#include "plugins/DesktopAdNetwork.h"
#include "ui/GameScreen.h"
#include "ui/UiHelpers.h"

namespace {
// Stands for the game beneath the ads. Callbacks are kept as plain text in order of arrival, so
// one vector comparison checks their kind, placement, order and number together.
class Recorder : public GameScreen, public plugin::UnityAdsListener {
public:
    ENG_CREATE_FUNC(Recorder)
    std::vector<std::string> events;
    int taps = 0;
    void unityAdsDidStart(const std::string& p) override { events.push_back("start " + p); }
    void unityAdsDidFinish(const std::string& p, int s) override {
        events.push_back("finish " + p + " " + std::to_string(s));
    }

protected:
    void onTap(eng::Touch*, eng::Event*) override { ++taps; }
};
}  // namespace

class DesktopAds : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        plugin::DesktopAdNetwork::Options o;
        // The time limits in the tests hang on this second: 1.2 s watched is past the end, 0.3 s
        // is not. Change it and those numbers must change too.
        o.videoSeconds = 1.0f;
        plugin::AdPlugin::setNetwork(std::make_unique<plugin::DesktopAdNetwork>(o));
        driver->runScene(eng::Scene::create());
        screen = Recorder::create();
        driver->scene()->addChild(screen);
        plugin::PluginUnityAds::setListener(screen);
    }
    // The plugin holds a bare pointer to the screen, so it is taken back before the base
    // tear-down, while the screen is still in its scene.
    void TearDown() override {
        plugin::PluginUnityAds::removeListener();
        GameFixture::TearDown();
    }
    // Null means no such ad is up, whether the notification node itself or the named child is
    // missing, so the same call serves to prove an ad present or gone.
    eng::Node* overlay(const std::string& name) {
        auto* root = driver->director()->getNotificationNode();
        return root ? root->getChildByName(name) : nullptr;
    }
    // Call it only while a video overlay is up, as both lookups are used unchecked. It does not
    // ask whether the button is visible, which lets a test tap the place of a hidden one. A frame
    // follows the press and the release, so each is handled before the next line runs.
    void tapClose() {
        auto* close = overlay(plugin::DesktopAdNetwork::kVideoNodeName)
                          ->getChildByName(plugin::DesktopAdNetwork::kVideoCloseName);
        eng::Rect box = close->getBoundingBox();
        driver->touchBeganGL({box.getMidX(), box.getMidY()});
        driver->step();
        driver->touchEndedGL({box.getMidX(), box.getMidY()});
        driver->step();
    }
    Recorder* screen = nullptr;
};

// The tap has to reach the screen while the banner is up. After hiding, the lookup by name must
// fail, so a banner merely made invisible would not pass.
TEST_F(DesktopAds, BannerTakesNoTouch) {
    plugin::PluginAdMob::show("home");
    ASSERT_NE(overlay(plugin::DesktopAdNetwork::bannerNodeName("home")), nullptr);
    driver->tap({384, 10});
    EXPECT_EQ(screen->taps, 1);
    plugin::PluginAdMob::hide("home");
    EXPECT_EQ(overlay(plugin::DesktopAdNetwork::bannerNodeName("home")), nullptr);
}

TEST_F(DesktopAds, VideoHoldsInputAndReportsCompletedOrSkipped) {
    struct Case {
        float watch;
        int state;
    };
    // With a one-second video, 1.2 s watched ends as completed and 0.3 s as skipped. Both passes
    // share one screen, hence the clearing of its events and taps.
    for (auto c : {Case{1.2f, plugin::kUnityAdsFinishStateCompleted},
                   Case{0.3f, plugin::kUnityAdsFinishStateSkipped}}) {
        screen->events.clear();
        screen->taps = 0;
        plugin::PluginUnityAds::show("rewardedVideo");
        ASSERT_NE(overlay(plugin::DesktopAdNetwork::kVideoNodeName), nullptr);
        driver->tap({100, 100});
        EXPECT_EQ(screen->taps, 0) << "the video swallows the game's touches";
        driver->stepSeconds(c.watch);
        tapClose();
        EXPECT_EQ(overlay(plugin::DesktopAdNetwork::kVideoNodeName), nullptr);
        // Comparing the whole list also rules out a second finish or a stray callback.
        EXPECT_EQ(screen->events,
                  (std::vector<std::string>{"start rewardedVideo",
                                            "finish rewardedVideo " + std::to_string(c.state)}));
    }
}

namespace {
// Every label under the node, depth first.
void labelTexts(eng::Node* n, std::vector<std::string>& out) {
    // The node itself is looked at before its children, so a label given as the root counts too.
    // Texts are appended; the caller brings an empty list.
    if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l->getString());
    for (eng::Node* c : n->getChildren()) labelTexts(c, out);
}
}  // namespace

// An interstitial pays nothing: it says it is an ad, never speaks of a reward, and can be
// closed only once its countdown is over. A rewarded video says what it pays. Both draw
// their play mark as a shape, not a ">" of text.
TEST_F(DesktopAds, InterstitialsSayWhatTheyAreAndCloseOnlyAfterTheirCountdown) {
    struct Case {
        const char* what;
        std::function<void()> show;
        bool rewarded;
    };
    // Two interstitials and two rewarded videos, each started by a different call. The host video
    // gets a null reward callback because only its overlay is examined here.
    const Case cases[] = {
        {"unity video", [] { plugin::PluginUnityAds::show("video"); }, false},
        {"chartboost", [] { plugin::PluginChartboost::show(); }, false},
        {"unity rewardedVideo", [] { plugin::PluginUnityAds::show("rewardedVideo"); }, true},
        {"host Smaato", [] { plugin::AdPlugin::network()->playHostVideo("Smaato", nullptr); }, true},
    };
    using Net = plugin::DesktopAdNetwork;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        eng::Node* video = overlay(Net::kVideoNodeName);
        ASSERT_NE(video, nullptr);
        auto* title = dynamic_cast<eng::Label*>(video->getChildByName(Net::kVideoTitleName));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), c.rewarded ? Net::kRewardedTitle : Net::kInterstitialTitle);
        EXPECT_NE(dynamic_cast<eng::Sprite*>(video->getChildByName(Net::kVideoPlayName)), nullptr);
        auto* count = dynamic_cast<eng::Label*>(video->getChildByName(Net::kVideoCountdownName));
        ASSERT_NE(count, nullptr);
        eng::Node* close = video->getChildByName(Net::kVideoCloseName);
        ASSERT_NE(close, nullptr);
        // The waits add up: 0.5 s is halfway through the one-second countdown, and 0.5 + 0.6 = 1.1
        // s is past it.
        for (float watched : {0.5f, 0.6f}) {  // mid-countdown, then over
            driver->stepSeconds(watched);
            // 0.55 lies between the two waits, so this tells the passes apart without comparing
            // floats for equality.
            const bool over = watched > 0.55f;
            std::vector<std::string> texts;
            labelTexts(video, texts);
            for (const auto& t : texts) {
                EXPECT_NE(t, ">");
                if (!c.rewarded) {
                    // Leaving out the first letter catches both "Reward" and "reward".
                    EXPECT_EQ(t.find("eward"), std::string::npos) << t;
                }
            }
            if (c.rewarded) {
                // Half a second left must read as 1 s, never as 0 s while the reward is still
                // unearned.
                EXPECT_EQ(count->getString(), over ? "Reward earned - close the video" : "Reward in 1 s");
            }
            // A rewarded video can be closed at any time, at the price of the reward; an
            // interstitial hides its button until the countdown ends.
            EXPECT_EQ(close->isVisible(), c.rewarded || over);
        }
        tapClose();
        EXPECT_EQ(overlay(Net::kVideoNodeName), nullptr);
    }
    // Early, an interstitial ignores taps on the close button's place and the back key.
    plugin::PluginUnityAds::show("video");
    eng::Node* video = overlay(Net::kVideoNodeName);
    ASSERT_NE(video, nullptr);
    tapClose();
    driver->pressBack();
    driver->step();
    // Comparing with the first pointer shows that the same overlay survived both attempts.
    EXPECT_EQ(overlay(Net::kVideoNodeName), video);
    driver->stepSeconds(1.1f);
    tapClose();
    EXPECT_EQ(overlay(Net::kVideoNodeName), nullptr);
    // The events of the earlier cases are still in the list, so only the last one is looked at.
    EXPECT_EQ(screen->events.back(), "finish video " + std::to_string(plugin::kUnityAdsFinishStateCompleted));
}

namespace {
// Keeps the callback and the placement name; the other arguments are dropped, so tests cannot
// check the error text or the amount.
struct AdMobRecorder : plugin::AdMobListener {
    std::vector<std::string> events;
    void adViewDidReceiveAd(const std::string& n) override { events.push_back("receive " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override {
        events.push_back("fail " + n);
    }
    void reward(const std::string& n, const std::string&, double) override {
        events.push_back("reward " + n);
    }
};
}  // namespace

TEST_F(DesktopAds, InstantModePaysEveryAdOnTheNextFrameWithoutAnOverlay) {
    plugin::DesktopAdNetwork::Options o;
    o.mode = plugin::DesktopAdNetwork::Mode::Instant;
    // Replaces the network from SetUp; the Unity listener set there still receives the events
    // below.
    plugin::AdPlugin::setNetwork(std::make_unique<plugin::DesktopAdNetwork>(o));
    AdMobRecorder admob;
    // The recorder lives on this test's stack, so it has to be unregistered before the test
    // returns.
    plugin::PluginAdMob::setListener(&admob);
    int paid = 0;
    plugin::PluginUnityAds::show("rewardedVideo");
    plugin::PluginAdMob::show("video");
    plugin::AdPlugin::network()->playHostVideo("Smaato", [&] { ++paid; });
    EXPECT_EQ(paid, 0) << "never inside the show call";
    // The start is reported inside the show call, while finish and reward wait for the next frame.
    // Code that shows an ad can thus finish its own work before it is paid.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"start rewardedVideo"}));
    driver->step();
    EXPECT_EQ(overlay(plugin::DesktopAdNetwork::kVideoNodeName), nullptr);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(screen->events,
              (std::vector<std::string>{
                  "start rewardedVideo",
                  "finish rewardedVideo " + std::to_string(plugin::kUnityAdsFinishStateCompleted)}));
    EXPECT_EQ(admob.events, (std::vector<std::string>{"reward video"}));
    plugin::PluginAdMob::removeListener();
}

TEST_F(DesktopAds, OffModeShowsNothingAndNoVideoIsReady) {
    plugin::DesktopAdNetwork::Options o;
    o.mode = plugin::DesktopAdNetwork::Mode::Off;
    plugin::AdPlugin::setNetwork(std::make_unique<plugin::DesktopAdNetwork>(o));
    AdMobRecorder admob;
    plugin::PluginAdMob::setListener(&admob);
    EXPECT_FALSE(plugin::PluginUnityAds::isReady("rewardedVideo"));
    EXPECT_FALSE(plugin::PluginChartboost::hasAd());
    EXPECT_FALSE(plugin::PluginAdMob::isAvailable("video"));
    int paid = 0;
    plugin::PluginAdMob::show("home");
    plugin::PluginAdMob::show("video");
    plugin::PluginUnityAds::show("rewardedVideo");
    plugin::AdPlugin::network()->playHostVideo("Smaato", [&] { ++paid; });
    // Leaves time for anything put off to a later frame to appear before its absence is checked.
    driver->stepSeconds(0.5f);
    EXPECT_EQ(overlay(plugin::DesktopAdNetwork::bannerNodeName("home")), nullptr);
    EXPECT_EQ(overlay(plugin::DesktopAdNetwork::kVideoNodeName), nullptr);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(screen->events.empty());
    // AdMob reports a failure for the banner and the video alike, whereas Unity Ads and the host
    // video stay silent.
    EXPECT_EQ(admob.events, (std::vector<std::string>{"fail home", "fail video"}));
    plugin::PluginAdMob::removeListener();
}

TEST(DesktopAdMode, ReadsTheAdsSetting) {
    using Mode = plugin::DesktopAdNetwork::Mode;
    struct Case {
        const char* text;
        bool ok;
        Mode mode;
    };
    // Empty text means the simulated mode. Matching is exact: another case or a trailing space is
    // refused, and the mode in those two rows is not compared.
    for (auto c : {Case{"", true, Mode::Simulated}, Case{"simulated", true, Mode::Simulated},
                   Case{"instant", true, Mode::Instant}, Case{"off", true, Mode::Off},
                   Case{"OFF", false, Mode::Simulated}, Case{"instant ", false, Mode::Simulated}}) {
        Mode m = Mode::Simulated;
        EXPECT_EQ(plugin::DesktopAdNetwork::parseMode(c.text, m), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m, c.mode) << c.text;
        }
    }
}
