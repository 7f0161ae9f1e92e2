/*
 * Routes ad events to the screen that holds the networks, and lets a popup borrow them.
 * attachAdListeners remembers the previous holder and takes all three networks; detaching or
 * destroying the handler gives them back if that holder is alive and still wants ads. Network
 * events arrive as listener callbacks, while a host video needs expectHostVideo before it and
 * hostVideoPaid after it. The shared set of live handlers lets a remembered pointer be tested
 * before it is used.
 */
#include "platform/VideoAdHandler.h"

#include <set>

#include "engine/services/Log.h"
#include "model/GameGlobals.h"

namespace {
// Handlers alive now: the one a popup took the networks from may be gone when it closes.
std::set<VideoAdHandler*>& liveHandlers() {
    // Built on first use, so the set is ready however early the first handler is constructed.
    static std::set<VideoAdHandler*> live;
    return live;
}
// The screen a video played by the host activity pays; null when none waits.
VideoAdHandler* g_hostVideoFor = nullptr;
constexpr const char* kRewardedPlacement = "rewardedVideo";
}  // namespace

// Clears the networks without touching a handler's _wantsAds or _before, so nothing is handed back
// to a screen underneath.
void detachAllAdListeners() {
    plugin::PluginAdMob::removeListener();
    plugin::PluginUnityAds::removeListener();
    plugin::PluginChartboost::removeListener();
}

VideoAdHandler::VideoAdHandler() { liveHandlers().insert(this); }

VideoAdHandler::~VideoAdHandler() {
    liveHandlers().erase(this);
    // A later handler could be created at this same address, pass the live check and be paid for
    // this one's video.
    if (g_hostVideoFor == this) g_hostVideoFor = nullptr;
    // Never leave a network pointing at a destroyed screen.
    releaseNetworks();
}

void VideoAdHandler::attachAdListeners() {
    auto* holder = dynamic_cast<VideoAdHandler*>(plugin::PluginAdMob::getListener());
    // Attaching twice must not make the handler its own predecessor, which would lose the screen
    // underneath.
    if (holder != this) _before = holder;
    _wantsAds = true;
    plugin::PluginAdMob::setListener(this);
    plugin::PluginUnityAds::setListener(this);
    plugin::PluginChartboost::setListener(this);
}

void VideoAdHandler::detachAdListeners() {
    // Cleared before the release, so a popup that closes later does not hand the networks back to
    // this screen.
    _wantsAds = false;
    releaseNetworks();
}

// Removes only the listeners that still point here, so a screen destroyed late does not cut off
// the one that replaced it. If it held none, it hands nothing on.
void VideoAdHandler::releaseNetworks() {
    bool held = false;
    if (plugin::PluginAdMob::getListener() == static_cast<plugin::AdMobListener*>(this)) {
        plugin::PluginAdMob::removeListener();
        held = true;
    }
    if (plugin::PluginUnityAds::getListener() == static_cast<plugin::UnityAdsListener*>(this)) {
        plugin::PluginUnityAds::removeListener();
        held = true;
    }
    if (plugin::PluginChartboost::getListener() == static_cast<plugin::ChartboostListener*>(this)) {
        plugin::PluginChartboost::removeListener();
        held = true;
    }
    // Cleared before the hand-over, so a second release, such as the destructor after a detach,
    // returns nothing twice. The live check must come ahead of reading _wantsAds, as the earlier
    // holder may be gone.
    VideoAdHandler* before = _before;
    _before = nullptr;
    // A popup that took the networks hands them back to the screen underneath.
    if (held && before && before != this && liveHandlers().count(before) && before->_wantsAds &&
        !plugin::PluginAdMob::getListener() && !plugin::PluginUnityAds::getListener() &&
        !plugin::PluginChartboost::getListener())
        before->attachAdListeners();
}

bool VideoAdHandler::isAttachedToAds() const {
    return plugin::PluginAdMob::getListener() == static_cast<const plugin::AdMobListener*>(this) &&
           plugin::PluginUnityAds::getListener() == static_cast<const plugin::UnityAdsListener*>(this) &&
           plugin::PluginChartboost::getListener() == static_cast<const plugin::ChartboostListener*>(this);
}

// Reading and clearing in one exchange means that two callers cannot both take the same reward.
bool VideoAdHandler::takeAdComplite() { return isAdComplite.exchange(false); }

void VideoAdHandler::expectHostVideo() {
    // AdMob's listener stands for all three networks, since attachAdListeners sets them together.
    // The result is null when no VideoAdHandler holds it.
    g_hostVideoFor = dynamic_cast<VideoAdHandler*>(plugin::PluginAdMob::getListener());
}

void VideoAdHandler::hostVideoPaid() {
    VideoAdHandler* h = g_hostVideoFor;
    // The noted screen must be alive, hold all three networks and have the reward flag set. If a
    // test fails the note is kept, so a later call can still pay; once they pass it is cleared
    // before the callback, so a repeated report pays nothing.
    if (!h || !liveHandlers().count(h) || !h->isAttachedToAds() || !isAdComplite) return;
    g_hostVideoFor = nullptr;
    h->onHostVideoPaid();
}

void VideoAdHandler::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string&) {
    plugin::PluginAdMob::cache(name);
}

void VideoAdHandler::adViewDidDismissScreen(const std::string& name) {
    plugin::PluginAdMob::cache(name);
    onAdMobVideoDismissed();
}

void VideoAdHandler::reward(const std::string&, const std::string&, double) {
    // The flag is set before the callback, so an override already finds it true.
    isAdComplite = true;
    onAdMobRewardEarned();
}

bool VideoAdHandler::onChartboostShouldDisplay(const std::string&) { return true; }

void VideoAdHandler::onChartboostFailedToLoad(const std::string& location, int) {
    plugin::PluginChartboost::cache(location);
}

void VideoAdHandler::onChartboostDismiss(const std::string& location) {
    // The next ad is requested before the screen is told, so loading does not wait on what the
    // screen does.
    plugin::PluginChartboost::cache(location);
    onChartboostVideoDismissed();
}

void VideoAdHandler::unityAdsDidClick(const std::string& placement) {
    eng::log("unityads click %s", placement.c_str());
}
void VideoAdHandler::unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) {
    eng::log("unityads state change %s %d->%d", placement.c_str(), oldState, newState);
}
void VideoAdHandler::unityAdsReady(const std::string& placement) {
    eng::log("unityads ready %s", placement.c_str());
}
void VideoAdHandler::unityAdsDidError(int error, const std::string& message) {
    eng::log("unityads error %d %s", error, message.c_str());
}
void VideoAdHandler::unityAdsDidStart(const std::string& placement) {
    eng::log("unityads start %s", placement.c_str());
}

void VideoAdHandler::unityAdsDidFinish(const std::string& placement, int finishState) {
    // logUnityFinishFirst only chooses whether the log line comes before or after the payout; it
    // is written once either way.
    if (logUnityFinishFirst) eng::log("unityads finish %d %s", finishState, placement.c_str());
    // Only the rewarded placement watched to its end pays: the interstitial placement is
    // no reward, and closing a video early gives nothing.
    if (placement == kRewardedPlacement && finishState == plugin::kUnityAdsFinishStateCompleted)
        onUnityVideoFinished();
    if (!logUnityFinishFirst) eng::log("unityads finish %d %s", finishState, placement.c_str());
}
