/*
 * Checks which ad network the bridge picks, when it stays silent and when coins are paid. The
 * tests set the store's ad switch and the scripted network's readiness, call BridgeClass, and read
 * back the recorded calls, log lines, coins and the global counter. Host videos go through JNI
 * methods, and their outcome comes back through giveVideoReward; the other networks report through
 * the fire calls. ShopLike is the paying listener in the later tests. The rewarded network is
 * drawn at random, so seedForLowBit fixes the draw where the outcome depends on it.
 */
#include "GameFixture.h"
#include "app/NativeCallbacks.h"
#include "platform/BridgeClass.h"
#include "platform/VideoAdHandler.h"
#include "ui/GameScreen.h"

using Ads = GameFixture;

TEST_F(Ads, SwitchedOffMeansNothingShownNothingPaid) {
    store()->setBoolForKey("isAdsEnable", false);
    BridgeClass::setCoin(0);
    // Both Unity videos are ready and the counter is past the 2 that lets an interstitial show, so
    // only the switch can keep these calls silent.
    adCounter = 5;
    ads->setUnityReady("rewardedVideo", true);
    ads->setUnityReady("video", true);
    for (int bit : {0, 1}) {
        seedForLowBit(bit);
        BridgeClass::showVideoButtonAds(1);
    }
    BridgeClass::showAd(true);
    BridgeClass::fullScreenAds();
    EXPECT_TRUE(ads->calls().empty());
    EXPECT_EQ(BridgeClass::getCoin(), 0);
    EXPECT_EQ(adCounter, 5);
    EXPECT_FALSE(driver->logged("showadd"));
    EXPECT_FALSE(driver->logged("showVideoButtonAds rand"));
    // The call is logged even when switched off but the draw is not, so the method has to stop
    // between the two.
    EXPECT_TRUE(driver->logged("showVideoButtonAds"));
}

TEST_F(Ads, RewardedVideoNetworkByDraw) {
    struct Case {
        int lowBit;
        bool unityReady;
        std::vector<std::string> calls;
        int coins;
        const char* line;
    };
    // A low bit of 0 is draw 1: Unity if its rewarded video is ready, else Smaato. A low bit of 1
    // is draw 2: AppLovin, even with Unity ready. Coins stay at 0 because showing a video pays
    // nothing yet.
    const Case cases[] = {
        {0, true, {"unity.show rewardedVideo"}, 0, "showVideoButtonAds rand 1"},
        {0, false, {"smaato"}, 0, "showVideoButtonAds rand 1"},
        {1, true, {"applovin"}, 0, "showVideoButtonAds rand 2"},
    };
    for (const auto& c : cases) {
        // Must come before the registrations and store writes below: it empties the host registry
        // and drops unflushed values.
        start({768, 1024});
        std::vector<std::string> host;
        eng::JniHelper::registerStaticMethod(AppActivityClassName, "showApplovin", "()V", [&](auto&) {
            host.push_back("applovin");
            return eng::JniValue{};
        });
        eng::JniHelper::registerStaticMethod(AppActivityClassNameDotted, "playSmaatoVideo", "()V",
                                             [&](auto&) {
                                                 host.push_back("smaato");
                                                 return eng::JniValue{};
                                             });
        store()->setBoolForKey("isAdsEnable", true);
        BridgeClass::setCoin(0);
        ads->setUnityReady("rewardedVideo", c.unityReady);
        // Seeded right before the call, since another rand() in between would use up the chosen
        // draw.
        seedForLowBit(c.lowBit);
        BridgeClass::showVideoButtonAds(1);
        // Joining both records also catches a draw that starts a scripted network and a host video
        // together.
        std::vector<std::string> all = ads->calls();
        all.insert(all.end(), host.begin(), host.end());
        EXPECT_EQ(all, c.calls) << c.line;
        EXPECT_EQ(BridgeClass::getCoin(), c.coins) << c.line;
        EXPECT_TRUE(driver->logged(c.line));
    }
}

TEST_F(Ads, InterstitialEveryOtherCompletedLevel) {
    store()->setBoolForKey("isAdsEnable", true);
    BridgeClass::fullScreenAds();
    BridgeClass::countLevelForAds();
    BridgeClass::fullScreenAds();
    EXPECT_FALSE(driver->logged("showadd")) << "counter 0 and 1 stay silent";
    BridgeClass::countLevelForAds();
    BridgeClass::fullScreenAds();  // nothing ready: still logged, counter kept
    EXPECT_TRUE(driver->logged("showadd"));
    EXPECT_EQ(adCounter, 2);
    // The counter kept at 2 lets the next call show an ad without another finished level; showing
    // it sets the counter back to 0.
    ads->setChartboostReady(true);
    BridgeClass::fullScreenAds();
    EXPECT_EQ(adCounter, 0);
    ads->setUnityReady("video", true);
    adCounter = 2;
    BridgeClass::fullScreenAds();
    EXPECT_EQ(ads->calls(), (std::vector<std::string>{"chartboost.show Default", "unity.show video"}));
}

TEST_F(Ads, BannersFollowTheSwitch) {
    store()->setBoolForKey("isAdsEnable", true);
    BridgeClass::showAd(true);
    BridgeClass::showAd(false);
    EXPECT_EQ(ads->visibleBanners(), (std::set<std::string>{"home", "top_banner"}));
    store()->setBoolForKey("isAdsEnable", false);
    // The banners went up while ads were on; if hiding obeyed the switch, they would stay on
    // screen.
    BridgeClass::hideAd();
    EXPECT_TRUE(ads->visibleBanners().empty()) << "hiding ignores the switch";
}

namespace {
// Pays like the shop: 50 coins per paid video.
class ShopLike : public GameScreen, public VideoAdHandler {
public:
    ENG_CREATE_FUNC(ShopLike)
    bool init() override {
        if (!GameScreen::init()) return false;
        attachAdListeners();
        logUnityFinishFirst = true;
        return true;
    }
    int paid = 0;

protected:
    // Taking the flag also clears it, so a dismissal without a reward, or a second one, pays
    // nothing.
    void onAdMobVideoDismissed() override {
        if (takeAdComplite()) pay();
    }
    void onChartboostVideoDismissed() override { pay(); }
    // Pays without looking at the result: skipped, failed and interstitial videos must be filtered
    // out before this is called.
    void onUnityVideoFinished() override { pay(); }
    void pay() {
        ++paid;
        BridgeClass::AddCoin(50);
    }
};
}  // namespace

TEST_F(Ads, ShopPathsPayAsTheNetworksReport) {
    store()->setBoolForKey("isAdsEnable", true);
    BridgeClass::setCoin(0);
    driver->runScene(eng::Scene::create());
    auto* shop = ShopLike::create();
    driver->scene()->addChild(shop);
    ASSERT_TRUE(shop->isAttachedToAds());

    seedForLowBit(1);  // r = 2: the host's AppLovin video, paid once it reports
    BridgeClass::showVideoButtonAds(1);
    EXPECT_EQ(BridgeClass::getCoin(), 0);
    giveVideoReward("AppLovin");
    driver->step();
    EXPECT_EQ(BridgeClass::getCoin(), 50);
    EXPECT_FALSE(isAdComplite);
    // One flag and two dismissals: the first takes the flag and brings the coins from 50 to 100,
    // the second finds it cleared. Both still request the next video, hence two cache calls.
    isAdComplite = true;  // a flag left by another video
    ads->fireAdMobDismissed("rewarded");
    ads->fireAdMobDismissed("rewarded");
    EXPECT_EQ(BridgeClass::getCoin(), 100) << "once, and the flag is cleared";
    EXPECT_FALSE(isAdComplite);
    EXPECT_EQ(ads->count("admob.cache rewarded"), 2);

    // Drops the earlier log lines, so the check for the finish line sees only what follows.
    driver->clearRecords();
    ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateSkipped);
    ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateError);
    ads->fireUnityFinished("video", plugin::kUnityAdsFinishStateCompleted);
    EXPECT_EQ(BridgeClass::getCoin(), 100)
        << "a video closed early, a failed one and an interstitial pay nothing";
    EXPECT_TRUE(driver->logged("unityads finish 1 rewardedVideo"));
    ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateCompleted);
    EXPECT_EQ(BridgeClass::getCoin(), 150);
    ads->fireChartboostDismissed();
    EXPECT_EQ(BridgeClass::getCoin(), 200);
    EXPECT_EQ(ads->count("chartboost.cache Default"), 1);
    // The reward only raises the flag; ShopLike pays when the dismissal follows.
    ads->fireAdMobReward();
    EXPECT_TRUE(isAdComplite);
}

// A host video whose screen is gone pays no one: the flag stays for the Part's later readers.
TEST_F(Ads, AHostVideoForALeftScreenPaysNoOne) {
    store()->setBoolForKey("isAdsEnable", true);
    BridgeClass::setCoin(0);
    driver->runScene(eng::Scene::create());
    auto* shop = ShopLike::create();
    driver->scene()->addChild(shop);
    seedForLowBit(0);
    BridgeClass::showVideoButtonAds(1);  // Smaato: Unity has no video ready
    // Detaching between the show and the report is the point here: with no listener to take it,
    // the flag stays set and nothing is paid.
    shop->detachAdListeners();
    giveVideoReward("Smaato");
    driver->step();
    EXPECT_EQ(shop->paid, 0);
    EXPECT_TRUE(isAdComplite);
}

TEST_F(Ads, DestroyedScreenLeavesNoListenerBehind) {
    driver->runScene(eng::Scene::create());
    auto* shop = ShopLike::create();
    driver->scene()->addChild(shop);
    // Removal plus one frame must destroy the screen and clear its three listener slots; a slot
    // still set would send the last event to a dead object.
    shop->removeFromParent();
    driver->step();
    EXPECT_EQ(plugin::PluginAdMob::getListener(), nullptr);
    EXPECT_EQ(plugin::PluginUnityAds::getListener(), nullptr);
    EXPECT_EQ(plugin::PluginChartboost::getListener(), nullptr);
    ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateCompleted);  // reaches no one
}
