/*
 * Carries the game's requests to the saved store, the host activity and the ad and leaderboard
 * plugins. Wallet changes read the stored number, add or subtract with wrap-around and write it
 * back; coins then share one delayed flush, while hints flush at once. Host calls look the static
 * method up first and are skipped when the lookup fails. The calls that show an ad check the
 * store's switch, and a rewarded video goes either to a plugin or to the host, in which case the
 * asking screen is noted first.
 */
#include "platform/BridgeClass.h"

#include <cstdint>

#include "engine/core/Director.h"
#include "engine/services/JniHelper.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/StoreKeys.h"
#include "platform/AdSettings.h"
#include "platform/VideoAdHandler.h"
#include "plugins/AdPlugin.h"
#include "plugins/GameServices.h"

const char* AppActivityClassName = "org/letteratlas/game/HostActivity";
const char* AppActivityClassNameDotted = "org.letteratlas.game.HostActivity";

namespace {

eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

// Coins change in bursts (a coin word pays letter by letter, a chest counts up): the first
// change of a burst schedules one save half a second of frames later, so a crash costs at
// most that half second and the burst costs one write.
constexpr float kWalletSaveDelay = 0.5f;
constexpr const char* kWalletSaveKey = "wallet-save";
char g_walletSaveTarget;  // the scheduler's key owner; only its address matters

void saveWalletSoon() {
    eng::Director* director = eng::Director::peekInstance();
    if (!director) {  // no frames to wait for
        store()->flush();
        return;
    }
    eng::Scheduler* scheduler = director->getScheduler();
    // A save already waiting will also write this change, because setCoin puts the total in the
    // store before coming here. Scheduling anew for each coin would keep pushing the write back.
    if (scheduler->isScheduled(kWalletSaveKey, &g_walletSaveTarget)) return;
    // Interval 0 and repeat 0 with a delay make this fire once.
    scheduler->schedule([](float) { store()->flush(); }, &g_walletSaveTarget, 0, 0, kWalletSaveDelay, false,
                        kWalletSaveKey);
}

// 32-bit wrap-around without signed overflow.
int wrapAdd(int a, int b) {
    // Unsigned sums wrap by definition, so 2147483647 + 1 comes out as -2147483648 instead of
    // being undefined.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int wrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool findHost(eng::JniMethodInfo& info, const char* name, const char* sig) {
    return eng::JniHelper::getStaticMethodInfo(info, AppActivityClassName, name, sig);
}

void callHostVoid(const char* name) {
    eng::JniMethodInfo info;
    if (findHost(info, name, "()V")) eng::JniHelper::callStaticVoidMethod(info);
}

}  // namespace

int BridgeClass::getCoin() { return store()->getIntegerForKey(keys::TotalCoin, 0); }
void BridgeClass::setCoin(int n) {
    store()->setIntegerForKey(keys::TotalCoin, n);
    saveWalletSoon();
}
void BridgeClass::AddCoin(int n) { setCoin(wrapAdd(getCoin(), n)); }
// The balance is not compared with the amount: 3 coins less 5 stores -2. A caller that must not go
// below zero checks getCoin first.
void BridgeClass::DeductCoin(int n) { setCoin(wrapSub(getCoin(), n)); }

int BridgeClass::getHint1() { return store()->getIntegerForKey(keys::Hint1, 0); }
void BridgeClass::addHint1(int n) {
    store()->setIntegerForKey(keys::Hint1, wrapAdd(getHint1(), n));
    store()->flush();
}
void BridgeClass::deductHint1(int n) {
    store()->setIntegerForKey(keys::Hint1, wrapSub(getHint1(), n));
    store()->flush();
}
int BridgeClass::getHint2() { return store()->getIntegerForKey(keys::Hint2, 0); }
void BridgeClass::addHint2(int n) {
    store()->setIntegerForKey(keys::Hint2, wrapAdd(getHint2(), n));
    store()->flush();
}
void BridgeClass::deductHint2(int n) {
    store()->setIntegerForKey(keys::Hint2, wrapSub(getHint2(), n));
    store()->flush();
}

std::string BridgeClass::getCashPath() {
    eng::JniMethodInfo info;
    // A host without the method gives "", which a caller cannot tell from an empty path.
    if (!findHost(info, "getCashPath", "()Ljava/lang/String;")) return "";
    return eng::JniHelper::callStaticStringMethod(info);
}

void BridgeClass::exitGame() {
    eng::log("exitGame called");
    eng::JniMethodInfo info;
    if (!findHost(info, "exitGame", "()V")) return;
    eng::log("exitGame called");
    eng::JniHelper::callStaticVoidMethod(info);
}

void BridgeClass::ShareAppLink() { callHostVoid("ShareAppLinkAndroidJNI"); }

void BridgeClass::submitScore(const std::string& /*leaderboard*/, int score) {
    plugin::PluginGameServices::submitScore(kLeaderboardName, static_cast<std::int64_t>(score));
    eng::JniMethodInfo info;
    // The braces pass a 32-bit integer, as the signature "(I)V" requires.
    if (findHost(info, "logAchievedLevelEvent", "(I)V"))
        eng::JniHelper::callStaticVoidMethod(info, std::int32_t{score});
}

void BridgeClass::showLeaderbord(const std::string& leaderboard) {
    plugin::PluginGameServices::showLeaderboard(leaderboard);
}

bool BridgeClass::isAdsEnabled() { return store()->getBoolForKey(keys::IsAdsEnable, false); }

void BridgeClass::showAd(bool home) {
    if (!isAdsEnabled()) return;
    plugin::PluginAdMob::show(home ? "home" : "top_banner");
}

// Hides both placements because nothing here records which one showAd used. The ads switch is not
// consulted, so a banner shown before it was turned off can still be removed.
void BridgeClass::hideAd() {
    plugin::PluginAdMob::hide("home");
    plugin::PluginAdMob::hide("top_banner");
}

float BridgeClass::bottomBannerHeight() { return plugin::PluginAdMob::bannerHeight("home"); }

// Does nothing until adCounter reaches 2. The count goes back to 0 only when a network has an ad
// to show; otherwise it is kept, and the next call tries again.
void BridgeClass::fullScreenAds() {
    if (!isAdsEnabled()) return;
    if (adCounter < 2) return;
    if (plugin::PluginUnityAds::isReady("video")) {
        adCounter = 0;
        plugin::PluginUnityAds::show("video");
    } else if (plugin::PluginChartboost::hasAd()) {
        adCounter = 0;
        plugin::PluginChartboost::show();
    }
    eng::log("showadd");
}

void BridgeClass::showVideoButtonAds(int /*kind*/) {
    eng::log("showVideoButtonAds");
    if (!isAdsEnabled()) return;
    // The lowest random bit gives 1 or 2. A 1 tries the Unity placement and falls back to the
    // host's Smaato video when that is not ready; a 2 goes to the host's showApplovin. With ads
    // switched off no video starts, so no reward follows.
    int r = (eng::Random::rand() & 1) + 1;
    eng::log("showVideoButtonAds rand %d", r);
    if (r == 1 && plugin::PluginUnityAds::isReady("rewardedVideo")) {
        plugin::PluginUnityAds::show("rewardedVideo");
        return;
    }
    // The host's videos report through giveVideoReward once watched; the screen that asked
    // pays its own reward then (a hint video gives the hint, never coins in its place).
    VideoAdHandler::expectHostVideo();
    if (r == 1)
        AdSettings::shared()->playRewardedVideo(1);
    else
        callHostVoid("showApplovin");
}

void BridgeClass::countLevelForAds() {
    // Stops at the largest int, where one more step would overflow.
    if (adCounter < INT32_MAX) ++adCounter;
}

void jniAndroidplaySmaatoVideo() {
    eng::JniMethodInfo info;
    if (eng::JniHelper::getStaticMethodInfo(info, AppActivityClassNameDotted, "playSmaatoVideo", "()V"))
        eng::JniHelper::callStaticVoidMethod(info);
}
