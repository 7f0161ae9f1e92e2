#include "plugins/DesktopAdNetwork.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "plugins/Overlay.h"

namespace plugin {

namespace {

class VideoOverlay : public eng::LayerColor {
public:
    static VideoOverlay* create(const std::string& title, float seconds, std::function<void(bool)> done) {
        auto* v = new (std::nothrow) VideoOverlay();
        eng::Size win = eng::Director::getInstance()->getWinSize();
        if (v && v->initWithColor(eng::Color4B(10, 10, 20, 235), win.width, win.height)) {
            v->build(title, seconds, std::move(done));
            v->autorelease();
            return v;
        }
        delete v;
        return nullptr;
    }
    ~VideoOverlay() override {
        auto* d = eng::Director::peekInstance();
        if (d && _touch) d->getEventDispatcher()->removeEventListener(_touch);
        if (d && _keys) d->getEventDispatcher()->removeEventListener(_keys);
    }

private:
    void build(const std::string& title, float seconds, std::function<void(bool)> done) {
        setName(DesktopAdNetwork::kVideoNodeName);
        _left = seconds;
        _done = std::move(done);
        eng::Size win = getContentSize();
        float unit = std::min(win.width, win.height) / 768.f;
        if (auto* t = overlayLabel(title, 36 * unit)) {
            t->setPosition(win.width / 2, win.height * 0.6f);
            addChild(t, 1);
        }
        _count = overlayLabel(countdownText(), 28 * unit);
        if (_count) {
            _count->setPosition(win.width / 2, win.height * 0.45f);
            addChild(_count, 1);
        }
        float side = 64 * unit;
        _close = eng::LayerColor::create(eng::Color4B(200, 200, 200, 255), side, side);
        _close->setName(DesktopAdNetwork::kVideoCloseName);
        _close->setPosition(win.width - side * 1.5f, win.height - side * 1.5f);
        if (auto* x = overlayLabel("X", 36 * unit)) {
            x->setTextColor(eng::Color4B(20, 20, 20, 255));
            x->setPosition(side / 2, side / 2);
            _close->addChild(x);
        }
        addChild(_close, 2);

        // A full-screen ad owns the input while it is up.
        auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        _touch = eng::EventListenerTouchOneByOne::create();
        _touch->setSwallowTouches(true);
        _touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            if (_close->getBoundingBox().containsPoint(convertToNodeSpace(t->getLocation()))) _closing = true;
            return true;
        };
        dispatcher->addEventListenerWithFixedPriority(_touch, -1000);
        _keys = eng::EventListenerKeyboard::create();
        _keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) {
            if (k == eng::EventKeyboard::KeyCode::KEY_BACK) _closing = true;
            e->stopPropagation();
        };
        _keys->onKeyPressed = [](eng::EventKeyboard::KeyCode, eng::Event* e) { e->stopPropagation(); };
        dispatcher->addEventListenerWithFixedPriority(_keys, -1000);
        schedule([this](float dt) { tick(dt); }, "countdown");
    }

    std::string countdownText() const {
        if (_left <= 0) return "Reward earned - close the video";
        return "Video ends in " + std::to_string(static_cast<int>(std::ceil(_left))) + " s";
    }

    void tick(float dt) {
        if (_left > 0) {
            _left -= dt;
            if (_count) _count->setString(countdownText());
        }
        if (!_closing) return;
        unschedule("countdown");
        bool completed = _left <= 0;
        auto done = std::move(_done);
        retain();
        removeFromParent();
        if (done) done(completed);
        release();
    }

    float _left = 0;
    bool _closing = false;
    std::function<void(bool)> _done;
    eng::Label* _count = nullptr;
    eng::LayerColor* _close = nullptr;
    eng::EventListenerTouchOneByOne* _touch = nullptr;
    eng::EventListenerKeyboard* _keys = nullptr;
};

}  // namespace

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

bool DesktopAdNetwork::isVideoShowing() const {
    auto* d = eng::Director::peekInstance();
    eng::Node* root = d ? d->getNotificationNode() : nullptr;
    return root && root->getChildByName(kVideoNodeName);
}

void DesktopAdNetwork::showVideo(const std::string& title, std::function<void(bool)> done) {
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
    if (auto* v = VideoOverlay::create(title, _opt.videoSeconds, std::move(done)))
        overlayRoot()->addChild(v, 100);
}

void DesktopAdNetwork::admobCache(const std::string&) {}

void DesktopAdNetwork::admobShow(const std::string& name) {
    if (_opt.mode == Mode::Off) {
        if (auto* l = PluginAdMob::getListener()) l->adViewDidFailToReceiveAdWithError(name, "ads are off");
        return;
    }
    if (_opt.bannerNames.count(name)) {
        eng::Node* root = overlayRoot();
        if (root->getChildByName(bannerNodeName(name))) return;
        eng::Size win = eng::Director::getInstance()->getWinSize();
        float h = std::round(win.height * 0.06f);
        auto* strip = eng::LayerColor::create(eng::Color4B(30, 30, 30, 210), win.width, h);
        strip->setName(bannerNodeName(name));
        strip->setPosition(0, name == "top_banner" ? win.height - h : 0);
        if (auto* l = overlayLabel("Ad  |  " + name, h * 0.45f)) {
            l->setPosition(win.width / 2, h / 2);
            strip->addChild(l);
        }
        root->addChild(strip, 10);
        if (auto* l = PluginAdMob::getListener()) l->adViewDidReceiveAd(name);
        return;
    }
    if (auto* l = PluginAdMob::getListener()) l->adViewWillPresentScreen(name);
    showVideo("AdMob  " + name, [name](bool completed) {
        if (completed)
            if (auto* l = PluginAdMob::getListener()) l->reward(name, "coins", 1);
        if (auto* l = PluginAdMob::getListener()) l->adViewWillDismissScreen(name);
        if (auto* l = PluginAdMob::getListener()) l->adViewDidDismissScreen(name);
    });
}

void DesktopAdNetwork::admobHide(const std::string& name) {
    auto* d = eng::Director::peekInstance();
    if (eng::Node* root = d ? d->getNotificationNode() : nullptr)
        root->removeChildByName(bannerNodeName(name));
}

bool DesktopAdNetwork::admobIsAvailable(const std::string&) { return _opt.mode != Mode::Off; }

bool DesktopAdNetwork::unityIsReady(const std::string&) { return _opt.unityFill && _opt.mode != Mode::Off; }

void DesktopAdNetwork::unityShow(const std::string& placement) {
    if (!unityIsReady(placement)) {
        if (auto* l = PluginUnityAds::getListener()) l->unityAdsDidError(1, "not ready: " + placement);
        return;
    }
    if (auto* l = PluginUnityAds::getListener()) l->unityAdsDidStart(placement);
    showVideo("Unity Ads  " + placement, [placement](bool completed) {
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
    if (auto* l = PluginChartboost::getListener(); l && !l->onChartboostShouldDisplay(location)) return;
    if (auto* l = PluginChartboost::getListener()) l->onChartboostDisplay(location);
    showVideo("Chartboost  " + location, [location](bool) {
        if (auto* l = PluginChartboost::getListener()) l->onChartboostDismiss(location);
        if (auto* l = PluginChartboost::getListener()) l->onChartboostClose(location);
    });
}

void DesktopAdNetwork::chartboostCache(const std::string&) {}

void DesktopAdNetwork::playHostVideo(const std::string& network, std::function<void()> onPaid) {
    if (_opt.mode == Mode::Off) {
        eng::log("ads are off; no %s video", network.c_str());
        return;
    }
    showVideo(network + "  rewarded video", [onPaid = std::move(onPaid)](bool completed) {
        if (completed && onPaid) onPaid();
    });
}

}  // namespace plugin
