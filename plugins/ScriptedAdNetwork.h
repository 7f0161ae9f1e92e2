#pragma once
// A network for tests: the test decides what is ready, every request is recorded,
// and notifications are sent only when the test fires them.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plugins/AdPlugin.h"

namespace plugin {

class ScriptedAdNetwork : public AdNetwork {
public:
    // Installs a fresh scripted network and returns it (owned by the plug-in).
    static ScriptedAdNetwork* install();

    void setUnityReady(const std::string& placement, bool ready) { _unityReady[placement] = ready; }
    void setChartboostReady(bool ready) { _chartboostReady = ready; }
    void setAdMobAvailable(bool available) { _admobAvailable = available; }
    // The height a shown banner covers (a phone's 50 points by default).
    void setBannerHeight(float h) { _bannerHeight = h; }

    // "admob.show home", "unity.show rewardedVideo", "chartboost.show Default", "host.Smaato", ...
    const std::vector<std::string>& calls() const { return _calls; }
    int count(const std::string& call) const;
    const std::set<std::string>& visibleBanners() const { return _banners; }

    // Notifications, delivered to whichever listener is registered now.
    void fireAdMobReward(const std::string& name = "rewarded", const std::string& currency = "coins",
                         double amount = 1);
    void fireAdMobDismissed(const std::string& name = "rewarded");
    void fireUnityFinished(const std::string& placement, int finishState);
    void fireUnityError(int code, const std::string& message);
    void fireChartboostDismissed(const std::string& location = PluginChartboost::kDefaultLocation);
    // Pays the oldest host video still waiting; false when none waits.
    bool payHostVideo();

    void admobCache(const std::string& name) override;
    void admobShow(const std::string& name) override;
    void admobHide(const std::string& name) override;
    bool admobIsAvailable(const std::string& name) override;
    float admobBannerHeight(const std::string& name) override {
        return _banners.count(name) ? _bannerHeight : 0;
    }
    bool unityIsReady(const std::string& placement) override;
    void unityShow(const std::string& placement) override;
    bool chartboostHasAd(const std::string& location) override;
    void chartboostShow(const std::string& location) override;
    void chartboostCache(const std::string& location) override;
    void playHostVideo(const std::string& network, std::function<void()> onPaid) override;

private:
    std::map<std::string, bool> _unityReady;
    bool _chartboostReady = false;
    bool _admobAvailable = true;
    float _bannerHeight = 50;
    std::vector<std::string> _calls;
    std::set<std::string> _banners;
    std::vector<std::function<void()>> _hostVideos;
};

}  // namespace plugin
