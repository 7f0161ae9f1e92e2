/*
 * Simulates the three ad networks with nodes added to the overlay root. The show calls check the
 * mode, then either put up a banner strip or go through showVideo(), which shows one VideoOverlay
 * at a time or, in instant mode, queues the completion on the scheduler. The overlay counts down,
 * notes a close request and hands a completed flag to a callback, which turns it into
 * notifications for the network that was asked. Listeners are looked up afresh before each
 * notification, so one removed in between is not called.
 */
#include "plugins/DesktopAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "plugins/Overlay.h"

namespace plugin {

namespace {

// The game's accent violet, and the panel colours around it.
const eng::Color4B kAccent(170, 65, 233, 255), kPanel(36, 22, 64, 255), kScreen(16, 10, 30, 255),
    kTrack(255, 255, 255, 40), kSoftText(205, 196, 225, 255);

// The simulated video. Closing takes two steps: the input handlers only set _closing, and tick()
// takes the overlay down later from the scheduler, so the node and its listeners are not removed
// while an event is being dispatched.
class VideoOverlay : public eng::LayerColor {
public:
    static VideoOverlay* create(float seconds, bool rewarded, std::function<void(bool)> done) {
        eng::Size win = eng::Director::getInstance()->getWinSize();
        return eng::createWithInit<VideoOverlay>([&](VideoOverlay& v) {
            // Opaque as a layer so the panel keeps its colour; only the backdrop is see-through.
            if (!v.initWithColor(eng::Color4B(6, 4, 14, 255), win.width, win.height)) return false;
            // build() already reads this flag for the title, the countdown text and the close
            // button, so it has to be set first.
            v._rewarded = rewarded;
            v.build(seconds, std::move(done));
            return true;
        });
    }
    // The listeners were registered without tying them to this node, and their lambdas capture
    // this, so they must be removed before the overlay is gone.
    ~VideoOverlay() override {
        auto* d = eng::Director::peekInstance();
        if (d && _touch) d->getEventDispatcher()->removeEventListener(_touch);
        if (d && _keys) d->getEventDispatcher()->removeEventListener(_keys);
    }

    void draw(eng::Renderer& r, const eng::AffineTransform& m, uint8_t opacity) override {
        // Only the backdrop's alpha is scaled: an incoming opacity of 255 paints at 210, and 128
        // paints at 105.
        r.drawRect(m, eng::Rect(0, 0, _contentSize.width, _contentSize.height),
                   eng::Color4B(_color, uint8_t(unsigned(opacity) * 210 / 255)));
    }

private:
    // A framed panel in the middle of the screen: title, the "video" with its countdown
    // bar, and a round close button on the panel's corner. A rewarded video can be closed
    // at any time (early means no reward); an interstitial only once its countdown is over.
    void build(float seconds, std::function<void(bool)> done) {
        // isVideoShowing() looks for this name, which is what keeps a second video from starting
        // over the first.
        setName(DesktopAdNetwork::kVideoNodeName);
        // A negative length counts as zero, so such an ad can be closed at once.
        _total = std::max(seconds, 0.f);
        _left = _total;
        _done = std::move(done);
        eng::Size win = getContentSize();
        // Sizes are in units of a 768 by 1024 design, and the smaller ratio wins so that the panel
        // fits both ways. A window of 1536 by 1024 gives min(2, 1) = 1 and a panel of 620 by 470.
        float unit = std::min(win.width / 768.f, win.height / 1024.f);
        eng::Size panel(std::min(win.width * 0.88f, 620 * unit), 470 * unit);
        eng::Vec2 mid(win.width / 2, win.height / 2);
        // A piece is skipped when its helper returns null, so the countdown and closing do not
        // depend on the decoration.
        if (auto* p = overlayShape(panel, 28 * unit, kPanel, kAccent, 4 * unit)) {
            p->setPosition(mid);
            addChild(p, 0);
        }
        float top = mid.y + panel.height / 2;
        if (auto* t = overlayLabel(
                _rewarded ? DesktopAdNetwork::kRewardedTitle : DesktopAdNetwork::kInterstitialTitle,
                34 * unit)) {
            t->setName(DesktopAdNetwork::kVideoTitleName);
            t->setPosition(mid.x, top - 48 * unit);
            addChild(t, 1);
        }
        eng::Size screen(panel.width - 64 * unit, 250 * unit);
        float screenY = top - 96 * unit - screen.height / 2;
        if (auto* sc = overlayShape(screen, 16 * unit, kScreen)) {
            sc->setPosition(mid.x, screenY);
            addChild(sc, 1);
        }
        // A play mark on the "video".
        if (auto* disc = overlayShape({84 * unit, 84 * unit}, 42 * unit, eng::Color4B(255, 255, 255, 36),
                                      eng::Color4B(255, 255, 255, 140), 3 * unit)) {
            disc->setPosition(mid.x, screenY);
            addChild(disc, 2);
        }
        if (auto* play = overlayPlayMark(38 * unit, eng::Color4B(255, 255, 255, 220))) {
            play->setName(DesktopAdNetwork::kVideoPlayName);
            play->setPosition(mid.x, screenY);
            addChild(play, 3);
        }
        float barY = screenY - screen.height / 2 - 34 * unit;
        _barWidth = screen.width;
        float barH = 12 * unit;
        if (auto* track = overlayShape({_barWidth, barH}, barH / 2, kTrack)) {
            track->setPosition(mid.x, barY);
            addChild(track, 1);
        }
        _bar = overlayShape({_barWidth, barH}, barH / 2, kAccent);
        if (_bar) {
            // Grows from the left edge as the video plays.
            _bar->setAnchorPoint({0, 0.5f});
            _bar->setPosition(mid.x - _barWidth / 2, barY);
            // The shape may come with a scale of its own, so full width is this stored value and
            // not 1. tick() multiplies it by the share played.
            _barScale = _bar->getScaleX();
            _bar->setScaleX(0);
            addChild(_bar, 2);
        }
        _count = overlayLabel(countdownText(), 24 * unit);
        if (_count) {
            _count->setName(DesktopAdNetwork::kVideoCountdownName);
            _count->setTextColor(kSoftText);
            _count->setPosition(mid.x, barY - 32 * unit);
            addChild(_count, 1);
        }
        float side = 60 * unit;
        _close = overlayShape({side, side}, side / 2, eng::Color4B(250, 248, 255, 255), kAccent, 3 * unit);
        // The button cannot be left out like the other pieces, because tick() and the touch
        // handler use it without a null check. A plain square takes its place when no shape could
        // be made.
        if (!_close) _close = eng::LayerColor::create(eng::Color4B(250, 248, 255, 255), side, side);
        _close->setName(DesktopAdNetwork::kVideoCloseName);
        eng::Vec2 corner(mid.x + panel.width / 2 - 8 * unit, top - 8 * unit);
        _close->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        _close->setPosition(corner);
        addChild(_close, 4);
        // The cross: two rounded bars over the button's middle.
        for (float angle : {45.f, -45.f}) {
            if (auto* bar = overlayShape({side * 0.46f, 5 * unit}, 2.5f * unit, kPanel)) {
                // The bars inherit the button's scale, so position and size are divided by it to
                // come out in the overlay's units. With a side of 60 and a button scale of 0.5 the
                // middle is at 60 in the button's own coordinates, which is 30 in the overlay.
                bar->setPosition(side / 2 / _close->getScaleX(), side / 2 / _close->getScaleY());
                bar->setScale(bar->getScaleX() / _close->getScaleX(), bar->getScaleY() / _close->getScaleY());
                bar->setRotation(angle);
                _close->addChild(bar, 1);
            }
        }
        // A rewarded or zero-length ad shows the button from the start; for the others tick()
        // reveals it when the countdown ends.
        _close->setVisible(canClose());

        // A full-screen ad owns the input while it is up.
        auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        _touch = eng::EventListenerTouchOneByOne::create();
        _touch->setSwallowTouches(true);
        // The touch is converted to the overlay's space because the button's bounding box is given
        // in its parent's coordinates. Returning true on a miss as well claims the touch, so with
        // swallowing on it goes no further.
        _touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            if (canClose() && _close->getBoundingBox().containsPoint(convertToNodeSpace(t->getLocation())))
                _closing = true;
            return true;
        };
        dispatcher->addEventListenerWithFixedPriority(_touch, -1000);
        _keys = eng::EventListenerKeyboard::create();
        _keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) {
            if (canClose() && (k == eng::EventKeyboard::KeyCode::KEY_BACK ||
                               k == eng::EventKeyboard::KeyCode::KEY_BACKSPACE))
                _closing = true;
            // Stopped whichever key it was, so a back press that comes too early to close the ad
            // is not passed on to the screens behind it.
            e->stopPropagation();
        };
        _keys->onKeyPressed = [](eng::EventKeyboard::KeyCode, eng::Event* e) { e->stopPropagation(); };
        dispatcher->addEventListenerWithFixedPriority(_keys, -1000);
        schedule([this](float dt) { tick(dt); }, "countdown");
    }

    // The button's visibility, the touch and the back key all ask this one question, so an
    // interstitial cannot be left early by one of them.
    bool canClose() const { return _rewarded || _left <= 0; }

    // Only a rewarded video speaks of a reward: an interstitial pays nothing.
    std::string countdownText() const {
        // Rounded up so that the text does not read 0 while time is left: 4.2 seconds shows 5 and
        // 0.3 shows 1.
        const std::string n = std::to_string(static_cast<int>(std::ceil(_left)));
        if (_rewarded) return _left <= 0 ? "Reward earned - close the video" : "Reward in " + n + " s";
        return _left <= 0 ? "Ad over - close it to go on" : "You can close this ad in " + n + " s";
    }

    // The first block stops running once _left is used up, having set the final text, button and
    // bar in that same step. The close request is looked at afterwards on each step, so it still
    // works when the countdown is long over.
    void tick(float dt) {
        if (_left > 0) {
            _left -= dt;
            if (_count) _count->setString(countdownText());
            _close->setVisible(canClose());
            if (_bar) {
                // With 5 seconds in all and 2 left the bar stands at 0.6 of its full width. The
                // clamp covers the last step, which can take _left below zero.
                float done = _total > 0 ? std::clamp(1 - _left / _total, 0.f, 1.f) : 1.f;
                _bar->setScaleX(_barScale * done);
            }
        }
        if (!_closing) return;
        unschedule("countdown");
        // Completed means that the countdown ran out, not how the ad was closed. A rewarded video
        // closed with one second left reports false.
        bool completed = _left <= 0;
        // Removal may drop the last reference to this overlay, so the callback is moved out first
        // and keep holds the node until the function returns. The callback runs after the removal,
        // so a listener can ask for another video from inside it.
        auto done = std::move(_done);
        eng::RefPtr<VideoOverlay> keep(this);
        removeFromParent();
        if (done) done(completed);
    }

    float _left = 0, _total = 0, _barWidth = 0, _barScale = 1;
    bool _closing = false, _rewarded = true;
    std::function<void(bool)> _done;
    // The node tree holds these children; the pointers are here for tick() to update. _count and
    // _bar may be null and are checked before use.
    eng::Label* _count = nullptr;
    eng::Node* _bar = nullptr;
    eng::Node* _close = nullptr;
    eng::EventListenerTouchOneByOne* _touch = nullptr;
    eng::EventListenerKeyboard* _keys = nullptr;
};

// A short note at the foot of the screen (below the wheel and the offers) that a requested video cannot be
// had.
void showNoVideoNotice() { overlayNotice(DesktopAdNetwork::kNoticeNodeName, DesktopAdNetwork::kNoVideoText); }

}  // namespace

bool DesktopAdNetwork::isNoticeShowing() const {
    auto* d = eng::Director::peekInstance();
    eng::Node* root = d ? d->getNotificationNode() : nullptr;
    return root && root->getChildByName(kNoticeNodeName);
}

// The match is exact and case-sensitive, so "Off" is refused. On false, out is left untouched and
// the caller has to choose a fallback.
bool DesktopAdNetwork::parseMode(const std::string& text, Mode& out) {
    if (text.empty() || text == "simulated")
        out = Mode::Simulated;
    else if (text == "instant")
        out = Mode::Instant;
    else if (text == "off")
        out = Mode::Off;
    else
        return false;
    return true;
}

DesktopAdNetwork::Options DesktopAdNetwork::optionsFromSettings() {
    Options o;
    if (!parseMode(eng::AppSettings::get("ads"), o.mode)) o.mode = Mode::Simulated;
    return o;
}

// Answers false when there is no Director or no notification node.
bool DesktopAdNetwork::isVideoShowing() const {
    auto* d = eng::Director::peekInstance();
    eng::Node* root = d ? d->getNotificationNode() : nullptr;
    return root && root->getChildByName(kVideoNodeName);
}

// If a video is already up the request is dropped and done does not run, so callers must not rely
// on being called back.
void DesktopAdNetwork::showVideo(const std::string& title, bool rewarded, std::function<void(bool)> done) {
    if (isVideoShowing()) {
        eng::log("ad video already showing; %s not shown", title.c_str());
        return;
    }
    if (_opt.mode == Mode::Instant) {
        // Never inside the show call: callers set their own state after asking.
        if (auto* d = eng::Director::peekInstance())
            d->getScheduler()->performFunctionInMainThread([done = std::move(done)] {
                if (done) done(true);
            });
        return;
    }
    eng::log("ad video: %s", title.c_str());
    if (auto* v = VideoOverlay::create(_opt.videoSeconds, rewarded, std::move(done)))
        overlayRoot()->addChild(v, 100);
}

// Nothing is loaded ahead of time, so there is nothing to cache and no notification is sent.
void DesktopAdNetwork::admobCache(const std::string&) {}

// A name listed in bannerNames puts up a strip and is reported as received at once. Any other name
// plays as a rewarded full-screen ad. With ads off both kinds fail straight away.
void DesktopAdNetwork::admobShow(const std::string& name) {
    if (_opt.mode == Mode::Off) {
        if (auto* l = PluginAdMob::getListener()) l->adViewDidFailToReceiveAdWithError(name, "ads are off");
        return;
    }
    if (_opt.bannerNames.count(name)) {
        eng::Node* root = overlayRoot();
        // A banner that is already up is left alone and not reported a second time.
        if (root->getChildByName(bannerNodeName(name))) return;
        eng::Size win = eng::Director::getInstance()->getWinSize();
        // Rounded to whole points: a window 1024 high gives 61.44, so 61. admobBannerHeight()
        // later reports this same height.
        float h = std::round(win.height * 0.06f);
        // A quiet strip: a thin accent line on top, a small "Ad" tag and one line of copy.
        auto* strip = eng::LayerColor::create(eng::Color4B(24, 16, 42, 255), win.width, h);
        strip->setName(bannerNodeName(name));
        strip->setPosition(0, name == "top_banner" ? win.height - h : 0);
        // At least one point thick, because a strip 10 points high would otherwise round 0.4 down
        // to nothing.
        auto* line = eng::LayerColor::create(kAccent, win.width, std::max(1.f, std::round(h * 0.04f)));
        // The line follows the edge that faces the game: the strip's lower edge for top_banner,
        // its upper edge otherwise.
        line->setPosition(0, name == "top_banner" ? 0 : h - line->getContentSize().height);
        strip->addChild(line);
        eng::Size tag(h * 0.9f, h * 0.46f);
        if (auto* t = overlayShape(tag, tag.height * 0.3f, eng::Color4B(255, 196, 40, 255))) {
            t->setPosition(h * 0.3f + tag.width / 2, h / 2);
            strip->addChild(t);
            if (auto* l = overlayLabel("Ad", tag.height * 0.62f)) {
                l->setTextColor(eng::Color4B(40, 24, 8, 255));
                l->setPosition(h * 0.3f + tag.width / 2, h / 2);
                strip->addChild(l);
            }
        }
        if (auto* l = overlayLabel("Word games for curious minds", h * 0.34f)) {
            l->setTextColor(kSoftText);
            l->setPosition(win.width / 2, h / 2);
            strip->addChild(l);
        }
        root->addChild(strip, 10);
        if (auto* l = PluginAdMob::getListener()) l->adViewDidReceiveAd(name);
        return;
    }
    if (auto* l = PluginAdMob::getListener()) l->adViewWillPresentScreen(name);
    // The callback outlives this call, so it keeps its own copy of the name. The reward is sent
    // before the two dismiss notifications, and a video closed early sends only those two.
    showVideo("AdMob " + name, true, [name](bool completed) {
        if (completed)
            if (auto* l = PluginAdMob::getListener()) l->reward(name, "coins", 1);
        if (auto* l = PluginAdMob::getListener()) l->adViewWillDismissScreen(name);
        if (auto* l = PluginAdMob::getListener()) l->adViewDidDismissScreen(name);
    });
}

// The strip is removed, not made invisible, so the next show builds a new one and reports it as
// received again.
void DesktopAdNetwork::admobHide(const std::string& name) {
    auto* d = eng::Director::peekInstance();
    if (eng::Node* root = d ? d->getNotificationNode() : nullptr)
        root->removeChildByName(bannerNodeName(name));
}

bool DesktopAdNetwork::admobIsAvailable(const std::string&) { return _opt.mode != Mode::Off; }

float DesktopAdNetwork::admobBannerHeight(const std::string& name) {
    auto* d = eng::Director::peekInstance();
    eng::Node* root = d ? d->getNotificationNode() : nullptr;
    eng::Node* strip = root ? root->getChildByName(bannerNodeName(name)) : nullptr;
    return strip && strip->isVisible() ? strip->getContentSize().height : 0;
}

// With unityFill off the network has no ad to offer even though the mode has ads on.
bool DesktopAdNetwork::unityIsReady(const std::string&) { return _opt.unityFill && _opt.mode != Mode::Off; }

void DesktopAdNetwork::unityShow(const std::string& placement) {
    if (!unityIsReady(placement)) {
        if (auto* l = PluginUnityAds::getListener()) l->unityAdsDidError(1, "not ready: " + placement);
        return;
    }
    // Sent before the video is put up; the matching finish comes only through the callback.
    if (auto* l = PluginUnityAds::getListener()) l->unityAdsDidStart(placement);
    // "rewardedVideo" pays; the game's other placement is an interstitial.
    showVideo("Unity Ads " + placement, placement == "rewardedVideo", [placement](bool completed) {
        // An interstitial cannot be closed before its countdown ends, so it finishes as Completed.
        // Skipped arises only for rewardedVideo.
        if (auto* l = PluginUnityAds::getListener())
            l->unityAdsDidFinish(placement,
                                 completed ? kUnityAdsFinishStateCompleted : kUnityAdsFinishStateSkipped);
    });
}

bool DesktopAdNetwork::chartboostHasAd(const std::string&) {
    return _opt.chartboostFill && _opt.mode != Mode::Off;
}

void DesktopAdNetwork::chartboostShow(const std::string& location) {
    if (!chartboostHasAd(location)) {
        if (auto* l = PluginChartboost::getListener()) l->onChartboostFailedToLoad(location, 1);
        return;
    }
    // The listener may veto the ad: a false answer ends the request with no further notification.
    // With no listener the ad is shown.
    if (auto* l = PluginChartboost::getListener(); l && !l->onChartboostShouldDisplay(location)) return;
    if (auto* l = PluginChartboost::getListener()) l->onChartboostDisplay(location);
    showVideo("Chartboost " + location, false, [location](bool) {
        // The completed flag is ignored because this ad pays nothing. Dismiss is sent before
        // close.
        if (auto* l = PluginChartboost::getListener()) l->onChartboostDismiss(location);
        if (auto* l = PluginChartboost::getListener()) l->onChartboostClose(location);
    });
}

void DesktopAdNetwork::chartboostCache(const std::string&) {}

// In off mode onPaid is dropped and the player sees the notice. Otherwise it runs only after a
// full countdown, so closing the video early ends without a call.
void DesktopAdNetwork::playHostVideo(const std::string& network, std::function<void()> onPaid) {
    if (_opt.mode == Mode::Off) {
        eng::log("ads are off; no %s video", network.c_str());
        showNoVideoNotice();
        return;
    }
    showVideo(network + " rewarded video", true, [onPaid = std::move(onPaid)](bool completed) {
        if (completed && onPaid) onPaid();
    });
}

}  // namespace plugin
