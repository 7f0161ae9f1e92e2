#pragma once
// The ad plug-in as the game sees it: AdMob (banners and full-screen placements),
// Unity Ads and Chartboost, one listener each. The plug-in forwards every request to
// the installed AdNetwork (a desktop simulation by default, a scripted one in tests);
// networks deliver their notifications on the main thread through getListener().
#include <functional>
#include <memory>
#include <string>

namespace plugin {

class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/, const std::string& /*msg*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
    virtual void reward(const std::string& /*name*/, const std::string& /*currency*/, double /*amount*/) {}
};

enum class UnityAdsState { NotAvailable = 0, Ready = 1, NoFill = 2, Waiting = 3, Disabled = 4 };
enum UnityAdsFinishState {
    kUnityAdsFinishStateError = 0,
    kUnityAdsFinishStateSkipped = 1,
    kUnityAdsFinishStateCompleted = 2
};

class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void unityAdsDidClick(const std::string& /*placement*/) {}
    virtual void unityAdsPlacementStateChanged(const std::string& /*placement*/, int /*oldState*/,
                                               int /*newState*/) {}
    virtual void unityAdsReady(const std::string& /*placement*/) {}
    virtual void unityAdsDidError(int /*error*/, const std::string& /*message*/) {}
    virtual void unityAdsDidStart(const std::string& /*placement*/) {}
    virtual void unityAdsDidFinish(const std::string& /*placement*/, int /*finishState*/) {}
};

class ChartboostListener {
public:
    virtual ~ChartboostListener() = default;
    virtual void onChartboostCached(const std::string& /*location*/) {}
    virtual bool onChartboostShouldDisplay(const std::string& /*location*/) { return true; }
    virtual void onChartboostDisplay(const std::string& /*location*/) {}
    virtual void onChartboostDismiss(const std::string& /*location*/) {}
    virtual void onChartboostClose(const std::string& /*location*/) {}
    virtual void onChartboostClick(const std::string& /*location*/) {}
    virtual void onChartboostReward(const std::string& /*location*/, int /*reward*/) {}
    virtual void onChartboostFailedToLoad(const std::string& /*location*/, int /*error*/) {}
    virtual void onChartboostFailToRecordClick(const std::string& /*location*/, int /*error*/) {}
    virtual void onChartboostConfirmation() {}
    virtual void onChartboostCompleteStore() {}
};

// What a network behind the plug-in must do. Calls come on the main thread.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void admobCache(const std::string& name) = 0;
    virtual void admobShow(const std::string& name) = 0;
    virtual void admobHide(const std::string& name) = 0;
    virtual bool admobIsAvailable(const std::string& name) = 0;
    // How much of the window's height the banner of that placement covers now, in the
    // scene's points (0 while it is not shown), so screens can lay out beside it.
    virtual float admobBannerHeight(const std::string& /*name*/) { return 0; }
    virtual bool unityIsReady(const std::string& placement) = 0;
    virtual void unityShow(const std::string& placement) = 0;
    virtual bool chartboostHasAd(const std::string& location) = 0;
    virtual void chartboostShow(const std::string& location) = 0;
    virtual void chartboostCache(const std::string& location) = 0;
    // The two video networks the host activity reaches itself. `onPaid` runs when the
    // video pays out (it may never run).
    virtual void playHostVideo(const std::string& network, std::function<void()> onPaid) = 0;
};

class AdPlugin {
public:
    // nullptr puts the default (desktop) network back.
    static void setNetwork(std::unique_ptr<AdNetwork> network);
    static AdNetwork* network();
};

class PluginAdMob {
public:
    static void init();
    static void setListener(AdMobListener* l);
    static AdMobListener* getListener();
    static void removeListener();
    static void cache(const std::string& name);
    static void show(const std::string& name);
    static void hide(const std::string& name);
    static bool isAvailable(const std::string& name);
    static float bannerHeight(const std::string& name);
};

class PluginUnityAds {
public:
    static void init();
    static void setListener(UnityAdsListener* l);
    static UnityAdsListener* getListener();
    static void removeListener();
    static bool isReady(const std::string& placement);
    static void show(const std::string& placement);
};

class PluginChartboost {
public:
    static constexpr const char* kDefaultLocation = "Default";
    static void init();
    static void setListener(ChartboostListener* l);
    static ChartboostListener* getListener();
    static void removeListener();
    static bool hasAd(const std::string& location = kDefaultLocation);
    static void show(const std::string& location = kDefaultLocation);
    static void cache(const std::string& location = kDefaultLocation);
};

}  // namespace plugin
