/*
 * Routes the game's static AdMob, Unity Ads and Chartboost calls to one shared AdNetwork and keeps
 * the listener registered for each of the three. Requests go down through AdPlugin::network(),
 * which builds a desktop network from the settings the first time one is needed. Answers come back
 * when that network asks getListener() for the current pointer. The listeners are plain pointers
 * that are not owned here, so whoever registers one must remove it before destroying it.
 */
#include "plugins/AdPlugin.h"

#include "plugins/DesktopAdNetwork.h"

namespace plugin {

namespace {
// A function-local static is built on first use, so static initialisers elsewhere cannot reach it
// too early.
std::unique_ptr<AdNetwork>& current() {
    static std::unique_ptr<AdNetwork> n;
    return n;
}
AdMobListener* g_admob = nullptr;
UnityAdsListener* g_unity = nullptr;
ChartboostListener* g_chartboost = nullptr;
}  // namespace

void AdPlugin::setNetwork(std::unique_ptr<AdNetwork> network) { current() = std::move(network); }

// The result stays owned here and dies with the next setNetwork(), so fetch it for each call
// rather than keep it. After setNetwork(nullptr) the next call rebuilds the default and reads the
// settings again.
AdNetwork* AdPlugin::network() {
    if (!current()) current() = std::make_unique<DesktopAdNetwork>(DesktopAdNetwork::optionsFromSettings());
    return current().get();
}

void PluginAdMob::init() { AdPlugin::network(); }
void PluginAdMob::setListener(AdMobListener* l) { g_admob = l; }
AdMobListener* PluginAdMob::getListener() { return g_admob; }
void PluginAdMob::removeListener() { g_admob = nullptr; }
void PluginAdMob::cache(const std::string& name) { AdPlugin::network()->admobCache(name); }
void PluginAdMob::show(const std::string& name) { AdPlugin::network()->admobShow(name); }
void PluginAdMob::hide(const std::string& name) { AdPlugin::network()->admobHide(name); }
bool PluginAdMob::isAvailable(const std::string& name) { return AdPlugin::network()->admobIsAvailable(name); }
float PluginAdMob::bannerHeight(const std::string& name) {
    return AdPlugin::network()->admobBannerHeight(name);
}

void PluginUnityAds::init() { AdPlugin::network(); }
void PluginUnityAds::setListener(UnityAdsListener* l) { g_unity = l; }
UnityAdsListener* PluginUnityAds::getListener() { return g_unity; }
void PluginUnityAds::removeListener() { g_unity = nullptr; }
bool PluginUnityAds::isReady(const std::string& placement) {
    return AdPlugin::network()->unityIsReady(placement);
}
void PluginUnityAds::show(const std::string& placement) { AdPlugin::network()->unityShow(placement); }

void PluginChartboost::init() { AdPlugin::network(); }
void PluginChartboost::setListener(ChartboostListener* l) { g_chartboost = l; }
ChartboostListener* PluginChartboost::getListener() { return g_chartboost; }
void PluginChartboost::removeListener() { g_chartboost = nullptr; }
bool PluginChartboost::hasAd(const std::string& location) {
    return AdPlugin::network()->chartboostHasAd(location);
}
void PluginChartboost::show(const std::string& location) { AdPlugin::network()->chartboostShow(location); }
void PluginChartboost::cache(const std::string& location) { AdPlugin::network()->chartboostCache(location); }

}  // namespace plugin
