/*
 * Logs show, hide, cache and host-video requests as text entries in one list, and answers
 * readiness queries from values the test set, without logging them. Showing an ad notifies no
 * listener; the fire methods do, looking it up at that moment and dropping the notification when
 * none is registered. Host-video callbacks instead wait in one queue shared by all networks until
 * payHostVideo runs them.
 */
#include "plugins/ScriptedAdNetwork.h"

#include <algorithm>
#include <memory>

namespace plugin {

ScriptedAdNetwork* ScriptedAdNetwork::install() {
    auto n = std::make_unique<ScriptedAdNetwork>();
    // Taken before the move, which leaves n null; valid only while the plug-in keeps this network.
    ScriptedAdNetwork* raw = n.get();
    AdPlugin::setNetwork(std::move(n));
    return raw;
}

int ScriptedAdNetwork::count(const std::string& call) const {
    // Matches whole entries: after admobShow("home"), "admob.show home" counts 1 but "admob.show"
    // counts 0.
    return static_cast<int>(std::count(_calls.begin(), _calls.end(), call));
}

void ScriptedAdNetwork::fireAdMobReward(const std::string& name, const std::string& currency, double amount) {
    if (auto* l = PluginAdMob::getListener()) l->reward(name, currency, amount);
}
void ScriptedAdNetwork::fireAdMobDismissed(const std::string& name) {
    if (auto* l = PluginAdMob::getListener()) l->adViewDidDismissScreen(name);
}
void ScriptedAdNetwork::fireUnityFinished(const std::string& placement, int finishState) {
    if (auto* l = PluginUnityAds::getListener()) l->unityAdsDidFinish(placement, finishState);
}
void ScriptedAdNetwork::fireUnityError(int code, const std::string& message) {
    if (auto* l = PluginUnityAds::getListener()) l->unityAdsDidError(code, message);
}
void ScriptedAdNetwork::fireChartboostDismissed(const std::string& location) {
    if (auto* l = PluginChartboost::getListener()) l->onChartboostDismiss(location);
}

bool ScriptedAdNetwork::payHostVideo() {
    if (_hostVideos.empty()) return false;
    auto pay = std::move(_hostVideos.front());
    // Removed before it runs, so a callback that queues or pays another video cannot disturb this
    // one.
    _hostVideos.erase(_hostVideos.begin());
    // An empty callback still uses up its turn and returns true.
    if (pay) pay();
    return true;
}

void ScriptedAdNetwork::admobCache(const std::string& name) { _calls.push_back("admob.cache " + name); }
void ScriptedAdNetwork::admobShow(const std::string& name) {
    _calls.push_back("admob.show " + name);
    // A set, so showing twice logs two calls but one hide clears the banner.
    _banners.insert(name);
}
void ScriptedAdNetwork::admobHide(const std::string& name) {
    _calls.push_back("admob.hide " + name);
    _banners.erase(name);
}
bool ScriptedAdNetwork::admobIsAvailable(const std::string&) { return _admobAvailable; }
bool ScriptedAdNetwork::unityIsReady(const std::string& placement) {
    // find, unlike [], adds no entry; a placement never set is not ready.
    auto it = _unityReady.find(placement);
    return it != _unityReady.end() && it->second;
}
void ScriptedAdNetwork::unityShow(const std::string& placement) {
    _calls.push_back("unity.show " + placement);
}
bool ScriptedAdNetwork::chartboostHasAd(const std::string&) { return _chartboostReady; }
void ScriptedAdNetwork::chartboostShow(const std::string& location) {
    _calls.push_back("chartboost.show " + location);
}
void ScriptedAdNetwork::chartboostCache(const std::string& location) {
    _calls.push_back("chartboost.cache " + location);
}
void ScriptedAdNetwork::playHostVideo(const std::string& network, std::function<void()> onPaid) {
    _calls.push_back("host." + network);
    _hostVideos.push_back(std::move(onPaid));
}

}  // namespace plugin
