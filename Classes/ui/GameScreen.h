#pragma once
#include <functional>
#include <string>
// What every screen layer shares: the touch and key listeners, the touch point,
// tap feedback, the popup rule (a child with tag 5000 blocks the screen's taps and
// is closed by the back key) and the coin counter. A screen overrides only its
// taps (onTap), its back target (onBack) and its build (init, after GameScreen::init);
// a screen that follows the finger (a swipe, a drag) also onPress, onDrag and onRelease.
//
// One path for a touch: only the first finger down is followed, others are refused until
// it lifts. While a popup is open or being opened the screen takes no input. A tap acts
// on release: `hits` then asks that the finger went down on the button and never left it,
// and a second finger, or a gesture that took the touch (cancelTap), makes it no tap.
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/nodes/Label.h"

class GameScreen : public eng::Layer {
public:
    static constexpr int kPopupTag = 5000;
    static constexpr int kPopupZOrder = 5000;
    // Seconds after a screen is entered that it has the next screens' images readied.
    static constexpr float kPreloadDelay = 0.1f;
    static constexpr eng::EventKeyboard::KeyCode kBackKey = eng::EventKeyboard::KeyCode::KEY_BACK;

    // Scene holding one freshly created screen of type T.
    template <class T>
    static eng::Scene* sceneWith() {
        eng::Scene* scene = eng::Scene::create();
        if (T* layer = T::create()) scene->addChild(layer);
        return scene;
    }

    bool init() override;
    // A screen of its own (not a popup on another) has the next screens' images decoded.
    void onEnterTransitionDidFinish() override;
    // The name the screen registered with; "" for a class that did not register.
    std::string screenName() const;

    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    // The system took the touch away: a release that is no tap (onRelease with `cancelled`).
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event);

    // The dispatcher is shared by the whole application: these silence every listener.
    void TouchOn();
    void TouchOff();

    const eng::Vec2& getTouchPoint() const { return touchPoint; }
    bool isPopupOpen() const { return getChildByTag(kPopupTag) != nullptr; }
    // A popup is open, or one is waited for (openWhenReady): no other input now.
    bool isBlocked() const { return isPopupOpen() || opening; }
    // Adds the popup with tag and z-order 5000 at (0, startY) and slides it to (0, 0).
    // Refused (false, the popup let go) while another popup is open or opening: one at a time.
    bool openPopup(eng::Node* popup, float startY);
    // The screen's buttons take taps in at least 44 CSS px each way (ui/PhoneLayout.h),
    // however small their art; the layout report shows the same areas.
    void setPhoneTouchAreas(bool on) { phoneTouchAreas = on; }
    // The area where the node takes this screen's taps, in its parent's space.
    eng::Rect touchArea(const eng::Node* node) const;
    // Button hit by the touch point; `idle` also asks that the button runs no action.
    bool hits(const eng::Node* button, bool idle = false) const;
    bool hits(const eng::Node* button, const eng::Vec2& point, bool idle = false) const;
    // Click sound and the tap effect.
    void tapFeedback(eng::Node* button);
    // Runs `open` once the images of the screen `next` (a registered name) are decoded
    // and in the GPU, so that building it in that frame only takes them; this screen
    // stays live meanwhile and takes no taps or back key. At most half a second; the
    // seconds waited are passed on.
    void openWhenReady(const std::string& next, std::function<void(float waited)> open);
    // The popup registered as `screen` (made by `make`) opened with openPopup once its
    // images are ready; once it is closed, this screen's next screens are readied again.
    void openPopupWhenReady(const std::string& screen, std::function<eng::Node*()> make, float startY);

    // What takes this screen's taps, for the layout report (ui/LayoutReport.h): each node
    // whose bounding box the tap code tests, and whether it takes taps now. The list is
    // asked for when a report is made, so it always names the screen's current nodes.
    struct TapArea {
        const eng::Node* node = nullptr;
        bool enabled = true;
        // The node whose space the box is tested in; null: this screen's (the touch point).
        const eng::Node* space = nullptr;
        // Tested while the node itself is hidden (a letter box under its empty frame).
        bool whileHidden = false;
    };
    using TapAreaList = std::function<void(std::vector<TapArea>&)>;
    void setTapAreas(TapAreaList list) { tapAreaList = std::move(list); }
    // The list, with every area resting while a popup is open or a tapped screen opens.
    std::vector<TapArea> tapAreas() const;

    // Coin counter: the label shows the displayed coins, which move 10 a frame toward
    // the wallet. Starts the per-frame update.
    void startCoinCounter(eng::Label* label);
    void updateCoinCounter();
    int getDisplayedCoins() const { return displayedCoins; }
    void update(float dt) override;

protected:
    // At the release of a press (the touch point is where the finger lifted), unless the
    // press became no tap or a popup is open or opening by then.
    virtual void onTap(eng::Touch* /*touch*/, eng::Event* /*event*/) {}
    // The followed finger came down with no popup open or opening: what acts at once.
    virtual void onPress(eng::Touch* /*touch*/, eng::Event* /*event*/) {}
    // The followed finger moved after its press.
    virtual void onDrag(eng::Touch* /*touch*/, eng::Event* /*event*/) {}
    // The followed finger lifted (or the system took it, `cancelled`) after its press;
    // before the tap, if it is one.
    virtual void onRelease(eng::Touch* /*touch*/, eng::Event* /*event*/, bool /*cancelled*/) {}
    // A gesture took the touch (the map was dragged): its release is no tap.
    void cancelTap() { tapAlive = false; }
    // Back key with no popup open. Popups leave it empty: the scene handles the key.
    virtual void onBack() {}
    // Before the back key removes a popup: the popup may hold the ad listeners.
    virtual void onPopupClosedByBack() {}
    void computeTouchPoint(eng::Touch* touch);

    eng::Vec2 touchPoint;
    eng::Node* draggedNode = nullptr;
    int displayedCoins = 0;
    eng::Label* coinLabel = nullptr;

private:
    TapAreaList tapAreaList;
    // A popup neither on screen nor moving (an exit that never ended, an entrance that never
    // ran) would take every tap unseen, with no way out on a phone: it is closed as the back
    // key closes one. True when it was.
    bool closeStrayPopup();
    // Whether the finger of the tap being released went down on `button` and stayed on it.
    bool stayedOn(const eng::Node* button) const;
    void endTouch(eng::Touch* touch, eng::Event* event, bool cancelled);

    bool phoneTouchAreas = false;
    bool opening = false;
    float openingWaited = 0;
    // The followed finger: its touch, whether its press reached the screen, whether its
    // release may still be a tap, the director's touch count at its press, where it went
    // (GL points) and whether its tap runs now.
    eng::RefPtr<eng::Touch> tapFinger;
    bool tapPressed = false, tapAlive = false, tapReleasing = false;
    unsigned long tapBegunAt = 0;
    std::vector<eng::Vec2> tapPath;
};
