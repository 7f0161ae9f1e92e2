/*
 * Turns raw touch and key events into presses, drags, taps and back actions for a screen layer,
 * and lets one popup at a time block it. A touch runs through onTouchBegan, onTouchMoved and
 * endTouch, which share tapFinger, tapPressed, tapAlive and tapPath; onTap comes last, and hits()
 * called inside it reads the same path. The `opening` flag and the popup child together make
 * isBlocked(), so waiting for images stops input just as a popup does. The coin counter is
 * separate and runs from update().
 */
#include "ui/GameScreen.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/Log.h"
#include "model/Options.h"
#include "platform/BridgeClass.h"
#include "platform/VideoAdHandler.h"
#include "ui/PhoneLayout.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

bool GameScreen::init() {
    if (!eng::Layer::init()) return false;
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touch = eng::EventListenerTouchOneByOne::create();
    // The lambdas call virtual methods, so an override in a subclass is reached without a listener
    // of its own.
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) { onKeyReleased(k, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void GameScreen::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    // Once its first frames are out, so the reading never slows the screen's own start.
    if (dynamic_cast<eng::Scene*>(getParent()))
        scheduleOnce([this](float) { preloadScreensAfter(screenName()); }, kPreloadDelay, "preloadNext");
}

// typeid on a polymorphic object gives the most derived class, so one body serves every screen.
std::string GameScreen::screenName() const { return screenNameOf(typeid(*this)); }

void GameScreen::computeTouchPoint(eng::Touch* touch) {
    eng::Vec2 gl = eng::Director::getInstance()->convertToGL(touch->getLocationInView());
    touchPoint = convertToNodeSpace(gl);
}

bool GameScreen::closeStrayPopup() {
    eng::Node* popup = getChildByTag(kPopupTag);
    // A popup with a running action is left alone: its entrance may start beyond the window and
    // would otherwise count as stray.
    if (!popup || popup->getNumberOfRunningActions() != 0) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 at = popup->getPosition();
    // Popups rest at (0, 0), so a shift of a full window counts as gone: in a window 768 wide, x =
    // -768 is off screen and x = -767 is not.
    const bool offScreen = std::abs(at.x) >= win.width || std::abs(at.y) >= win.height;
    if (popup->isVisible() && popup->getOpacity() > 0 && !offScreen) return false;
    eng::logLevel(eng::LogLevel::Warn, "screen", "a popup left open out of sight at (%.0f, %.0f) is closed",
                  at.x, at.y);
    if (auto* holder = dynamic_cast<VideoAdHandler*>(popup)) holder->detachAdListeners();
    // The hook runs while the popup is still a child, so isPopupOpen() is still true inside it.
    // Removal comes last because it may free the popup.
    onPopupClosedByBack();
    popup->removeFromParentAndCleanup(true);
    return true;
}

bool GameScreen::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    computeTouchPoint(touch);
    // Must come before isBlocked() is read below, so that the touch which clears a stray popup
    // already counts as a press.
    closeStrayPopup();
    // Another finger is down (on this screen or on a button that took it): it owns the
    // screen until it lifts, and a pinch is no tap.
    if (eng::Director::getInstance()->touchesDown() > 1) {
        // tapFinger keeps the first finger, which still gets its onDrag and onRelease; only its
        // onTap is lost.
        tapAlive = false;
        return false;
    }
    tapFinger.reset(touch);
    // Decided once, at the press: a finger that came down under a popup stays without effect even
    // if the popup closes before it lifts. It is still followed, so true is returned.
    tapPressed = !isBlocked();
    tapAlive = tapPressed;
    tapBegunAt = eng::Director::getInstance()->touchesBegun();
    tapPath.assign(1, touch->getLocation());
    if (tapPressed) onPress(touch, event);
    return true;
}

void GameScreen::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    computeTouchPoint(touch);
    if (draggedNode) draggedNode->setPosition(touchPoint);
    if (tapFinger.get() != touch || !tapPressed) return;
    // A finger that wanders that long is dragging, not tapping.
    constexpr std::size_t kLongestTap = 2048;
    // The press stored one point, so 2047 moves fill the path; the next one ends the tap, while
    // onDrag goes on being called.
    if (tapAlive && tapPath.size() < kLongestTap)
        tapPath.push_back(touch->getLocation());
    else
        tapAlive = false;
    onDrag(touch, event);
}

void GameScreen::onTouchEnded(eng::Touch* touch, eng::Event* event) { endTouch(touch, event, false); }

void GameScreen::onTouchCancelled(eng::Touch* touch, eng::Event* event) { endTouch(touch, event, true); }

// Shared end of a lifted and a cancelled touch. The state is cleared step by step around the
// callbacks, so their order matters.
void GameScreen::endTouch(eng::Touch* touch, eng::Event* event, bool cancelled) {
    computeTouchPoint(touch);
    if (!cancelled) eng::log("Vec2(%2.0f,%2.0f)", touchPoint.x, touchPoint.y);
    if (tapFinger.get() != touch) return;
    // Empties tapFinger before any callback runs, while `keep` holds the touch alive until the
    // method returns.
    eng::RefPtr<eng::Touch> keep = std::move(tapFinger);
    const bool wasPressed = tapPressed;
    tapPressed = false;
    if (!wasPressed) return;
    // The lift point joins the path too, so hits() also fails for a finger that left the button
    // with its last movement.
    tapPath.push_back(touch->getLocation());
    // Runs before the tap test because it may call cancelTap() or open a popup, and both are
    // checked afterwards.
    onRelease(touch, event, cancelled);
    // Catches a second finger that has already lifted: pressed at count 7, a count of 8 now means
    // another touch began in between.
    const bool alone = eng::Director::getInstance()->touchesBegun() == tapBegunAt;
    if (tapAlive && alone && !cancelled && !isBlocked()) {
        // onRelease is overridable and may have changed touchPoint or moved the layer, so the
        // point is worked out again.
        computeTouchPoint(touch);
        // Only between these two assignments does stayedOn() test the path; elsewhere hits()
        // judges the point alone.
        tapReleasing = true;
        onTap(touch, event);
        tapReleasing = false;
    }
    tapAlive = false;
    tapPath.clear();
}

void GameScreen::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    // Backspace is the back key too, unless a screen types with it (the puzzle).
    if (key != kBackKey && key != eng::EventKeyboard::KeyCode::KEY_BACKSPACE) return;
    // One key release undoes one step: first a pending opening, then an open popup, and only then
    // does the screen go back.
    if (opening) {
        // The player changed their mind: what was waited for does not open.
        opening = false;
        unschedule("openWhenReady");
        return;
    }
    if (eng::Node* popup = getChildByTag(kPopupTag)) {
        // Only what the popup registered: the screen underneath keeps hearing its videos.
        if (auto* holder = dynamic_cast<VideoAdHandler*>(popup)) holder->detachAdListeners();
        onPopupClosedByBack();
        popup->removeFromParentAndCleanup(true);
        return;
    }
    onBack();
}

void GameScreen::openWhenReady(const std::string& next, std::function<void(float)> open) {
    if (opening) return;  // a second tap while the first is waited for
    // A name that is not registered has no image list to wait for, so `open` runs at once, inside
    // this call, with 0 seconds waited.
    if (!isSceneName(next)) {
        open(0);
        return;
    }
    // This screen's own list after it: nothing it shows loses its cache entry.
    std::vector<std::string> files = screenImages(next);
    std::vector<std::string> own = screenImages(screenName());
    files.insert(files.end(), own.begin(), own.end());
    eng::TextureCache::getInstance()->preload(files);
    opening = true;
    openingWaited = 0;
    // Past this the screen decodes what is left as it is built.
    constexpr float kLongestWait = 0.5f;
    schedule(
        [this, open = std::move(open)](float dt) {
            openingWaited += dt;
            if (!eng::TextureCache::getInstance()->preloadIdle() && openingWaited < kLongestWait) return;
            // Cleared before `run`, because openPopup refuses while isBlocked() is true and the
            // awaited popup would never open.
            opening = false;
            // The callback and what it holds go with the unschedule.
            const float waited = openingWaited;
            auto run = open;
            unschedule("openWhenReady");
            run(waited);
        },
        0, "openWhenReady");
}

void GameScreen::openPopupWhenReady(const std::string& screen, std::function<eng::Node*()> make,
                                    float startY) {
    openWhenReady(screen, [this, make = std::move(make), startY](float) {
        if (isPopupOpen() || !openPopup(make(), startY)) return;
        // The wish list is now the popup's and this screen's: once the popup is closed it
        // goes back to this screen's next screens, so the popup's images go with it.
        schedule(
            [this](float) {
                // Watching for the tagged child notices every way of closing: the back key, the
                // stray check or the popup removing itself.
                if (isPopupOpen()) return;
                unschedule("readyAfterPopup");
                preloadScreensAfter(screenName());
            },
            0, "readyAfterPopup");
    });
}

void GameScreen::TouchOn() { eng::Director::getInstance()->getEventDispatcher()->setEnabled(true); }
void GameScreen::TouchOff() { eng::Director::getInstance()->getEventDispatcher()->setEnabled(false); }

bool GameScreen::openPopup(eng::Node* popup, float startY) {
    if (!popup) return false;
    if (isBlocked()) {
        eng::logLevel(eng::LogLevel::Warn, "screen", "a popup is open or opening: another one is not opened");
        return false;
    }
    // The tag makes isPopupOpen() true from here on, so the screen is already blocked during the
    // entrance.
    addChild(popup, kPopupZOrder, kPopupTag);
    if (options::reducedMotion()) {
        // A fade in place: no flight across the screen.
        popup->setPosition(0, 0);
        // Fully transparent at first, but the running fade keeps closeStrayPopup from taking it
        // for a lost popup.
        popup->setOpacity(0);
        popup->runAction(eng::FadeIn::create(0.25f));
        return true;
    }
    popup->setPosition(0, startY);
    popup->runAction(eng::EaseBackOut::create(eng::MoveTo::create(0.5f, eng::Vec2(0, 0))));
    return true;
}

// touchPoint is in this layer's space while touchArea() is in the button's parent's space, so this
// form suits buttons placed directly on the screen. For others, pass a point converted to their
// parent.
bool GameScreen::hits(const eng::Node* button, bool idle) const { return hits(button, touchPoint, idle); }

bool GameScreen::hits(const eng::Node* button, const eng::Vec2& point, bool idle) const {
    if (!button) return false;
    if (idle && button->getNumberOfRunningActions() != 0) return false;
    return touchArea(button).containsPoint(point) && stayedOn(button);
}

bool GameScreen::stayedOn(const eng::Node* button) const {
    if (!tapReleasing) return true;  // a screen's own test outside a tap: the point alone
    const eng::Node* parent = button->getParent();
    if (!parent) return false;
    // The box is taken at release and the whole path is converted through the parent as it stands
    // now, so a button that moved during the press is tested at its new place.
    const eng::Rect box = touchArea(button);
    for (const eng::Vec2& gl : tapPath)
        if (!box.containsPoint(parent->convertToNodeSpace(gl))) return false;
    return true;
}

eng::Rect GameScreen::touchArea(const eng::Node* node) const {
    if (!node) return {};
    return phoneTouchAreas ? phone::touchBox(node) : node->getBoundingBox();
}

void GameScreen::tapFeedback(eng::Node* button) {
    playEffect(kClickSound);
    if (button) ScaleInOutEffectOnce(button);
}

void GameScreen::startCoinCounter(eng::Label* label) {
    coinLabel = label;
    // Starts at the wallet's value, so the label counts only later changes.
    displayedCoins = BridgeClass::getCoin();
    if (coinLabel) coinLabel->setString(std::to_string(displayedCoins));
    scheduleUpdate();
}

void GameScreen::updateCoinCounter() {
    if (!coinLabel) return;
    auto pulse = [this] {
        // Skipped while an action runs, so the steps of successive frames don't stack pulses on
        // the label.
        if (coinLabel->getNumberOfRunningActions() == 0)
            coinLabel->runAction(
                eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)));
    };
    int b = BridgeClass::getCoin();
    if (b > displayedCoins) {
        // Added in long long so a value near the int limit can't overflow. The step is capped at
        // the wallet: from 95 toward 112 the label shows 105, then 112.
        long long d = displayedCoins + 10LL;
        displayedCoins = d >= b ? b : static_cast<int>(d);
        coinLabel->setString(std::to_string(displayedCoins));
        pulse();
    }
    b = BridgeClass::getCoin();
    if (b < displayedCoins) {
        long long d = displayedCoins - 10LL;
        displayedCoins = b >= d ? b : static_cast<int>(d);
        coinLabel->setString(std::to_string(displayedCoins));
        pulse();
    }
}

void GameScreen::update(float) { updateCoinCounter(); }

std::vector<GameScreen::TapArea> GameScreen::tapAreas() const {
    std::vector<TapArea> out;
    // Calling an empty std::function throws, so a screen that set no list reports no areas.
    if (tapAreaList) tapAreaList(out);
    if (isPopupOpen() || opening)
        for (TapArea& a : out) a.enabled = false;
    return out;
}
