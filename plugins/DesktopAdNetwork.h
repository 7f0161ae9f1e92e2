#pragma once
// The network of the desktop build: banners are a small strip drawn over the game
// that takes no touch, and every full-screen ad is a simulated video with a
// countdown and a close button. A rewarded video may be closed early (skipped, no
// reward); an interstitial shows its close button only when its countdown is over.
// Afterwards it sends the notifications a real network would send.
// The `ads` setting picks a mode: `simulated` (as above), `instant` (every ad
// completes on the next frame and pays, for scripts and replays) or `off` (no
// banner, no full-screen ad, no video is ever ready; a rewarded video asked of the host
// gets a short "no video" note instead).
#include <set>
#include <string>

#include "plugins/AdPlugin.h"

namespace plugin {

class DesktopAdNetwork : public AdNetwork {
public:
    enum class Mode { Simulated, Instant, Off };
    // Empty means the default; false for any other unknown word.
    static bool parseMode(const std::string& text, Mode& out);
    struct Options {
        Mode mode = Mode::Simulated;
        float videoSeconds = 5.0f;
        bool unityFill = true;
        bool chartboostFill = true;
        std::set<std::string> bannerNames{"home", "top_banner"};
    };
    DesktopAdNetwork() = default;
    // Mode from the `ads` setting (simulated when it is unset or unknown).
    static Options optionsFromSettings();
    explicit DesktopAdNetwork(Options o) : _opt(std::move(o)) {}

    void admobCache(const std::string& name) override;
    void admobShow(const std::string& name) override;
    void admobHide(const std::string& name) override;
    bool admobIsAvailable(const std::string& name) override;
    float admobBannerHeight(const std::string& name) override;
    bool unityIsReady(const std::string& placement) override;
    void unityShow(const std::string& placement) override;
    bool chartboostHasAd(const std::string& location) override;
    void chartboostShow(const std::string& location) override;
    void chartboostCache(const std::string& location) override;
    void playHostVideo(const std::string& network, std::function<void()> onPaid) override;

    // Name given to the video overlay node and its close button, for tests and replays.
    static constexpr const char* kVideoNodeName = "ad_video";
    static constexpr const char* kVideoCloseName = "ad_video_close";
    static constexpr const char* kVideoTitleName = "ad_video_title";
    static constexpr const char* kVideoCountdownName = "ad_video_countdown";
    static constexpr const char* kVideoPlayName = "ad_video_play";
    static constexpr const char* kRewardedTitle = "Rewarded video";
    static constexpr const char* kInterstitialTitle = "Advertisement";
    static std::string bannerNodeName(const std::string& placement) { return "ad_banner_" + placement; }
    bool isVideoShowing() const;
    // With ads off, a rewarded video asked of the host shows this note for about two seconds.
    static constexpr const char* kNoticeNodeName = "ad_notice";
    static constexpr const char* kNoVideoText = "No video available right now";
    bool isNoticeShowing() const;

private:
    // `done(completed)` runs after the overlay is gone.
    void showVideo(const std::string& title, bool rewarded, std::function<void(bool completed)> done);
    Options _opt;
};

}  // namespace plugin
