#pragma once
// The ad-network side of a screen that offers rewarded videos (puzzle, picture-word
// game, sudoku, bonus wheel, shop). It registers for all three networks, re-caches
// after failures and dismissals, logs the Unity notifications, and hands the three
// moments that can pay to the screen:
//   onAdMobVideoDismissed   pay only if takeAdComplite() says the video paid out;
//   onChartboostVideoDismissed   pay what is pending;
//   onUnityVideoFinished    the rewarded placement was watched to its end (a video
//                           closed early, or one that failed, pays nothing);
//   onHostVideoPaid         a video the host activity played for this screen paid out
//                           (by default handled as an AdMob dismissal with the flag set).
#include <string>

#include "plugins/AdPlugin.h"

// Removes whoever is registered from all three networks.
void detachAllAdListeners();

class VideoAdHandler : public plugin::AdMobListener,
                       public plugin::UnityAdsListener,
                       public plugin::ChartboostListener {
public:
    VideoAdHandler();
    ~VideoAdHandler() override;
    // AdMob, then Unity Ads, then Chartboost; a later registration replaces this one
    // until it detaches (a popup over a screen that offers videos).
    void attachAdListeners();
    // Only this handler's own registrations; the networks go back to the handler that
    // held them before, if it is still alive and has not detached itself.
    void detachAdListeners();
    bool isAttachedToAds() const;
    // The completion flag, cleared on reading.
    static bool takeAdComplite();
    // A rewarded video was handed to the host activity: the handler holding the networks
    // now is the screen it pays, once the host reports it watched.
    static void expectHostVideo();
    // The host reported a paid video (on the main thread, after the flag was set). The
    // screen that asked for it pays at once; with that screen gone the flag stays set.
    static void hostVideoPaid();

    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& msg) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;

    bool onChartboostShouldDisplay(const std::string& location) override;
    void onChartboostFailedToLoad(const std::string& location, int error) override;
    void onChartboostDismiss(const std::string& location) override;

    void unityAdsDidClick(const std::string& placement) override;
    void unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) override;
    void unityAdsReady(const std::string& placement) override;
    void unityAdsDidError(int error, const std::string& message) override;
    void unityAdsDidStart(const std::string& placement) override;
    void unityAdsDidFinish(const std::string& placement, int finishState) override;

protected:
    virtual void onAdMobVideoDismissed() {}
    virtual void onAdMobRewardEarned() {}
    virtual void onChartboostVideoDismissed() {}
    virtual void onUnityVideoFinished() {}
    virtual void onHostVideoPaid() { onAdMobVideoDismissed(); }
    // The shop logs the finish before it pays; every other screen after.
    bool logUnityFinishFirst = false;

private:
    void releaseNetworks();
    VideoAdHandler* _before = nullptr;
    bool _wantsAds = false;
};

// A screen whose video pays one way on every path: AdMob's dismissal and the host's report
// when the video paid out, Chartboost's dismissal, and a Unity video watched to its end.
class RewardedVideoHandler : public VideoAdHandler {
protected:
    virtual void onVideoReward() = 0;
    void onAdMobVideoDismissed() override {
        if (takeAdComplite()) onVideoReward();
    }
    void onChartboostVideoDismissed() override { onVideoReward(); }
    void onUnityVideoFinished() override { onVideoReward(); }
};
