/*
 * Runs a prize wheel from cooldown to payout. init restores the countdown and builds the result
 * popup at scale 0; a tap on the lit spin button calls startSpin, which saves the spin and starts
 * the rotation. From then on update adjusts the speed each frame until stopWheel reads the angle,
 * pays the prize and opens the popup. A finished video can pay once more through videoPaid, until
 * collect closes the result. The spinning flag holds from startSpin to collect and blocks leaving,
 * while the opacity of the spin and watch buttons doubles as their enabled state.
 */
#include "FortuneWheel.h"

#include <algorithm>

#include "MainScreen.h"
#include "actions/ImageChange.h"
#include "engine/core/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/Language.h"
#include "model/WheelSave.h"
#include "platform/BridgeClass.h"
#include "rules/WheelRules.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
// In CSS pixels, turned into a sprite scale in init.
constexpr float kBackCss = 46;
constexpr const char* kFont = "AmsiPro-Ultra.ttf";
// Points in the wheel picture's own coordinates, listed in order round the rim. pointerTicks
// relies on neighbours in the table being neighbours on the wheel.
const Vec2 kDotPositions[FortuneWheel::kDotCount] = {
    {126.67f, 390.83f}, {286.76f, 395.7f}, {400.34f, 284.46f}, {399.09f, 131.2f},
    {293.03f, 24.08f},  {141.49f, 18.55f}, {32.59f, 117.61f},  {20.12f, 271.07f}};

constexpr float kResultFontSize = 40, kResultMinFontSize = 26;
constexpr int kResultLines = 2;

// Fast at first and slowing towards the target scale; the popup and its buttons open and close
// with it.
ActionInterval* sineOutScale(float d, float s) { return EaseSineOut::create(ScaleTo::create(d, s)); }
}  // namespace

bool FortuneWheel::init() {
    if (!GameScreen::init()) return false;
    // Paired with detachAdListeners, which both the back button and onBack call before replacing
    // the scene.
    attachAdListeners();
    displayedCoins = BridgeClass::getCoin();

    elapsed = wheel::elapsedSince(WheelSave::lastSpin(), Clock::localTime());

    Size win = Director::getInstance()->getWinSize();
    Ratios r = ratiosFor(win);
    // The wheel, its frame and its pointer keep their shape and fit the width on tall phones.
    const float fit = std::min(r.horizontal, r.vertical);
    // The backdrop covers windows taller than the design; the awning hangs from the top edge.
    createSprite(this, "bg_spin.jpg", designPoint(384, 512), 0, 0)
        ->setScale(std::max({r.mean, r.horizontal, r.vertical}));
    Sprite* light = createSprite(this, "light.png", designPoint(371, 283), 0, 0);
    // Its rays reach every edge at any window shape: a backdrop the window cuts, never a
    // glow that stops short on one side.
    {
        Vec2 c = light->getPosition();
        Size art = light->getContentSize();
        // Twice the distance to the farther edge, as the picture grows equally both ways from its
        // centre. In a 768 by 1024 window the centre (371, 283) needs 794 across and 1482 up.
        float reachX = 2 * std::max(c.x, win.width - c.x), reachY = 2 * std::max(c.y, win.height - c.y);
        // The larger of the two ratios covers both directions; art without a size gives 0, which
        // leaves the mean ratio in force.
        float cover = art.width > 0 && art.height > 0 ? std::max(reachX / art.width, reachY / art.height) : 0;
        light->setScale(std::max(r.mean, cover));
    }
    light->runAction(RepeatForever::create(RotateBy::create(10, -360)));
    Sprite* awning = createSprite(this, "shop_front.png", Vec2(win.width / 2, win.height), 0, 0);
    // Edge to edge, never past the sides.
    awning->setScale(awning->getContentSize().width > 0 ? win.width / awning->getContentSize().width
                                                        : r.horizontal);
    // Anchored at the top middle, so scaling extends the awning downwards and its upper edge stays
    // on the window's.
    awning->setAnchorPoint(Vec2(0.5f, 1));
    awning->setPositionY(win.height);
    // The title hangs on the awning below the top row, clear of the back button and coins.
    createSprite(this, "bonus_wheel.png", designPoint(384, 868), 0, 0)->setScale(fit);
    coinBg = createSprite(this, "coin_bg.png", designPoint(660, 968.5f), 0, 0);
    coinBg->setScale(r.horizontal);
    coinLabel =
        createLabel(coinBg, std::to_string(displayedCoins), kFont, 60.07f, 30.7f, 30, Color3B::WHITE, 0);
    coinLabel->setMaxLineWidth(125);
    btnBack = createSprite(this, "btn_back.png", designPoint(54, 968.5f), 0, 0);
    // A thumb's 46 CSS px when the game is shown 360 CSS px wide.
    btnBack->setScale(kBackCss * 768.f / 360.f / btnBack->getContentSize().width * r.horizontal);
    const Vec2 hub = designPoint(384, 448);
    // Offsets from the hub are multiplied by fit, like the sprites, so the frame and pointer stay
    // aligned with the wheel at any window size.
    Sprite* frame = createSprite(this, "whell_bg.png", hub + Vec2(0, -19 * fit), 0, 0);
    frame->setScale(fit);
    frame->runAction(RepeatForever::create(Sequence::create(ImageChange::create("wheel_bg2.png", 0.5f),
                                                            ImageChange::create("whell_bg.png", 0.5f))));
    wheel = createSprite(this, "wheel.png", hub, 0, 0);
    wheel->setScale(fit);
    btnTimer = createSprite(this, "btn_timer.png", designPoint(384, 745.5f), 0, 0);
    btnTimer->setScale(r.horizontal);
    timerLabel = createLabel(this, wheel::formatCountdown(0), kFont, 0, 0, 45, Color3B::WHITE, 0);
    timerLabel->setPosition(designPoint(432, 746));
    timerLabel->setScale(r.horizontal);
    btnSpin = createSprite(this, "btn_spin.png", designPoint(384, 124), 0, 0);
    btnSpin->setScale(r.horizontal);
    pointer = createSprite(this, "stop.png", hub + Vec2(-1 * fit, 231 * fit), 0, 0);
    pointer->setScale(fit);
    pointer->setAnchorPoint(Vec2(0.5f, 0.65f));
    // Children of the wheel, so the dots turn with it and pointerTicks has to convert their
    // positions.
    for (int k = 0; k < kDotCount; ++k) dots[k] = createSprite(wheel, "dot.png", kDotPositions[k], 0, 0);

    resultLayer = Layer::create();
    addChild(resultLayer, 500);
    // Scale 0 hides the whole result, and onTap reads it as nothing to hit, until stopWheel opens
    // it.
    resultLayer->setScale(0);
    Sprite* overlay = createSprite(resultLayer, "overlay.png", designPoint(384, 512), 200, 0);
    // The layer is scaled by the horizontal ratio; stretch the dimming so a tall
    // window is covered from top to bottom too.
    if (r.horizontal > 0) overlay->setScaleY(r.vertical / r.horizontal);
    popup = createSprite(resultLayer, "popup.png", designPoint(384, 512), 200, 0);
    popup->setScale(0);
    popupText = createLabel(popup, language::tr(texts::Id::WheelOffer), kFont, 296, 190, kResultFontSize,
                            Color3B::WHITE, 0);
    popupText->setMaxLineWidth(450);
    popupText->setAlignment(TextHAlignment::CENTER);
    btnWatch = createSprite(popup, "btn_watch.png", Vec2(172, 54.5f), 0, 200);
    btnWatch->setScale(0);
    btnCollect = createSprite(popup, "btn_collect.png", Vec2(419, 54.5f), 0, 200);
    btnCollect->setScale(0);

    // Without a running cooldown the label keeps the zero countdown it was created with and the
    // spin button stays lit.
    if (elapsed > 0) {
        // With a cooldown of 28800 seconds and 28000 gone, 800 remain; the immediate changeTimer
        // call then shows 799 instead of waiting a second for the first update.
        remaining = static_cast<int>(wheel::kCooldownSeconds - elapsed);
        if (remaining >= 1) {
            changeTimer();
            schedule([this](float) { changeTimer(); }, 1.0f, "changeTimer");
            btnSpin->setOpacity(kDimmed);
        }
    }
    setTapAreas([this](std::vector<TapArea>& out) {
        // The back button is off for the whole spin and result, until collect clears spinning.
        out.push_back({btnBack, !spinning && btnBack->getNumberOfRunningActions() == 0});
        out.push_back({btnSpin, btnSpin->getOpacity() == kActive});
        // The result's buttons are tested in the popup they stand on.
        out.push_back({btnWatch,
                       btnWatch->getOpacity() == kActive && btnWatch->getNumberOfRunningActions() == 0,
                       popup});
        out.push_back({btnCollect, resultLayer->getNumberOfRunningActions() == 0, popup});
    });
    return true;
}

void FortuneWheel::changeTimer() {
    // Counts down before saving and showing, so the step from 1 to 0 is the one that stops the
    // schedule and lights the spin button.
    remaining -= 1;
    WheelSave::saveRemaining(remaining);
    showTimer();
    if (remaining < 1) {
        unschedule("changeTimer");
        btnSpin->setOpacity(kActive);
    }
}

void FortuneWheel::showTimer() { timerLabel->setString(wheel::formatCountdown(remaining)); }

// Only raises the flag; the slowing itself happens in update, through nextFactor.
void FortuneWheel::dowenSpeed() { slowing = true; }

// From the screen's space through the world's into the popup's own, where its buttons are placed.
// The popup and its layer must have a scale other than 0.
Vec2 FortuneWheel::inPopup(const Vec2& p) const { return popup->convertToNodeSpace(convertToWorldSpace(p)); }

void FortuneWheel::onTap(Touch*, Event*) {
    if (hits(btnBack, true) && !spinning) {
        playEffect(kClickSound);
        detachAdListeners();
        ScaleInOutEffectOnce(btnBack);
        Director::getInstance()->replaceScene(MainScreen::createScene());
        // The scene is being replaced, so the rest of the tap is not handled.
        return;
    }
    // Full opacity is the permission to spin: startSpin dims the button and changeTimer restores
    // it when the countdown ends.
    if (hits(btnSpin) && btnSpin->getOpacity() == kActive) startSpin();
    // A popup or layer at scale 0 has no inverse: nothing in it can be hit.
    bool popupShown = resultLayer->getScale() != 0 && popup->getScaleX() != 0 && popup->getScaleY() != 0;
    if (!popupShown) return;
    Vec2 p = inPopup(touchPoint);
    if (hits(btnWatch, p, true) && btnWatch->getOpacity() == kActive && canDouble()) {
        playEffect(kClickSound);
        btnWatch->runAction(Sequence::create(ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 1.0f)));
        // Cleared first: a network that pays within the request must not be undone.
        isAdComplite = false;
        BridgeClass::showVideoButtonAds(1);
    }
    // The layer has an action pending both before it opens and while it closes, so Collect is
    // ignored then; the collected flag stops a second tap in between.
    if (hits(btnCollect, p) && resultLayer->getNumberOfRunningActions() == 0 && !collected) collect();
}

void FortuneWheel::startSpin() {
    spinning = true;
    playEffect(kClickSound);
    ScaleInOutEffectOnce(btnSpin);

    remaining = wheel::kCooldownSeconds;
    // Saved before the wheel turns, so closing the game during the spin does not give the turn
    // back.
    WheelSave::saveSpin(wheel::savedFrom(Clock::localTime()), remaining);

    schedule([this](float) { changeTimer(); }, 1.0f, "changeTimer");
    btnSpin->setOpacity(kDimmed);

    stopped = false;
    slowing = false;
    // Switches update from speeding up to slowing, once, after the acceleration time.
    scheduleOnce([this](float) { dowenSpeed(); }, wheel::kAccelerateSeconds, "dowenSpeed");
    speedFactor = 1.0f;

    int w = Random::randomInt(wheel::kMinDegreesPerSecond, wheel::kMaxDegreesPerSecond);
    // One second of the inner action turns w degrees, and Speed scales that: the wheel starts at a
    // tenth of w degrees a second. The pointer is kept so that update can change the rate.
    spinAction = Speed::create(RepeatForever::create(RotateBy::create(1, static_cast<float>(w))), 0.1f);
    wheel->runAction(spinAction);
    // The pulse is relative to the fitted scale and returns to it; plain 1.1 and 1.0 would resize
    // the wheel in most windows.
    float v = wheel->getScale();
    wheel->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f * v), ScaleTo::create(0.1f, v)));
    // Frame updates are requested here, so update has no work before a spin.
    scheduleUpdate();
}

void FortuneWheel::update(float) {
    // Ahead of the early return, so the coin counter goes on running after the wheel has stopped.
    updateCoinCounter();
    if (stopped || !spinAction) return;
    speedFactor = wheel::nextFactor(speedFactor, slowing);
    spinAction->setSpeed(wheel::speedFor(speedFactor));
    if (speedFactor <= 0 && wheel::stopsAt(speedFactor)) {
        // Returns straight after, because stopWheel has cleared spinAction and the pointer has no
        // more dots to follow.
        stopWheel();
        return;
    }
    pointerTicks();
}

void FortuneWheel::stopWheel() {
    stopped = true;
    wheel->stopAllActions();
    // Cleared together with the wheel's actions: update tests this pointer before setting a speed
    // on it.
    spinAction = nullptr;
    float h = horizontalRatio();
    // The delays stagger the opening: the layer appears at 0.5 s, the popup grows from 0.55 s, and
    // the buttons follow at 0.7 s and 0.9 s. The layer must come first, since at scale 0 it hides
    // its children.
    resultLayer->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, h] { resultLayer->setScale(h); })));
    popup->runAction(
        Sequence::create(DelayTime::create(0.55f), sineOutScale(0.1f, 1.0f), sineOutScale(0.1f, 1.0f)));
    btnWatch->runAction(
        Sequence::create(DelayTime::create(0.7f), sineOutScale(0.3f, 1.3f), sineOutScale(0.3f, 1.0f)));
    btnCollect->runAction(
        Sequence::create(DelayTime::create(0.9f), sineOutScale(0.3f, 1.3f), sineOutScale(0.3f, 1.0f)));
    // Paid and saved the moment the wheel stops: a game closed before Collect keeps it.
    prize = wheel::prizeFor(wheel::wholeDegrees(wheel->getRotation()), 1);
    // Both flags are reset and the prize is set before canDouble is asked below, as its answer
    // depends on all three.
    doubled = false;
    collected = false;
    pay(prize);
    showResult(wheel::resultText(prize, canDouble(), language::current()));
    if (prize.kind == wheel::PrizeKind::Nothing) {
        // With nothing to double, the watch button is moved far off the popup and Collect takes
        // the middle.
        btnWatch->setPosition(5000, 5000);
        btnCollect->setPositionX(290);
    }
}

void FortuneWheel::pay(const wheel::Prize& p) {
    switch (p.kind) {
        case wheel::PrizeKind::Coins:
            BridgeClass::AddCoin(p.amount);
            break;
        case wheel::PrizeKind::Hint1:
            BridgeClass::addHint1(p.amount);
            break;
        case wheel::PrizeKind::Hint2:
            BridgeClass::addHint2(p.amount);
            break;
        case wheel::PrizeKind::Nothing:
            // No balance changed, so this case skips the flush.
            return;
    }
    UserDefault::getInstance()->flush();
}

// The text stays above the popup's buttons: two lines at most, smaller type if it must.
void FortuneWheel::showResult(const std::string& text) {
    // Starts from full size on each call, so a short text after a long one is not left small.
    float size = kResultFontSize;
    popupText->setSystemFontSize(size);
    popupText->setString(text);
    while (popupText->getStringNumLines() > kResultLines && size > kResultMinFontSize) {
        // Sizes run 40, 37.6, 35.3 and so on down to 27.6; the next would be 25.9 and is held at
        // 26, which ends the loop even if the text still needs more lines.
        size = std::max(kResultMinFontSize, size * 0.94f);
        popupText->setSystemFontSize(size);
    }
}

bool FortuneWheel::canDouble() const {
    // True only between the stop and Collect, for a real prize not yet doubled; onTap, stopWheel
    // and videoPaid share this one test.
    return stopped && !collected && !doubled && prize.kind != wheel::PrizeKind::Nothing;
}

void FortuneWheel::pointerTicks() {
    Rect box = pointer->getBoundingBox();
    for (int k = 0; k < kDotCount; ++k) {
        // Brought from the wheel's space into this screen's, the space of the pointer's bounding
        // box.
        Vec2 p = convertToNodeSpace(wheel->convertToWorldSpace(dots[k]->getPosition()));
        // A dot ticks only when it is inside the box, the pointer is at rest and the dot is not
        // marked already, so dots passing during a swing are skipped.
        if (!box.containsPoint(p) || pointer->getNumberOfRunningActions() != 0 || dots[k]->getTag() != 0)
            continue;
        dots[k]->setTag(kDotUnderPointerTag);
        // The mark stops a dot from ticking repeatedly while it stays under the pointer. Dot k
        // clears the mark of dot k - 1, and dot 0 that of dot 7, so each can tick again on a later
        // turn.
        dots[k == 0 ? kDotCount - 1 : k - 1]->setTag(0);
        pointer->runAction(
            Speed::create(Sequence::create(RotateBy::create(0.1f, -20), RotateBy::create(0.1f, 20)), 1.0f));
    }
}

void FortuneWheel::collect() {
    // Leaving is allowed from here on, even while the popup is still closing.
    spinning = false;
    collected = true;
    playEffect(kClickSound);
    btnCollect->runAction(Sequence::create(ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 1.0f)));

    // Closes in the reverse order of opening: Collect from 3.1 s, watch from 3.3 s, the popup from
    // 3.6 s. The layer goes at 3.8 s, when the popup's two steps of 0.1 s are over.
    resultLayer->runAction(
        Sequence::create(DelayTime::create(3.8f), CallFunc::create([this] { resultLayer->setScale(0); })));
    popup->runAction(
        Sequence::create(DelayTime::create(3.6f), sineOutScale(0.1f, 1.1f), sineOutScale(0.1f, 0)));
    btnWatch->runAction(
        Sequence::create(DelayTime::create(3.3f), sineOutScale(0.3f, 1.1f), sineOutScale(0.3f, 0)));
    btnCollect->runAction(
        Sequence::create(DelayTime::create(3.1f), sineOutScale(0.3f, 1.1f), sineOutScale(0.3f, 0)));
    // The prize was paid when the wheel stopped; the burst shows it going in.
    if (prize.kind != wheel::PrizeKind::Nothing)
        AddParticle(popup, "coin_plist.plist", btnCollect->getPosition(), false, true, 500);
}

// A video watched for this result pays the prize a second time, once.
void FortuneWheel::videoPaid() {
    isAdComplite = false;
    if (!canDouble()) return;
    // Set before paying, so a second report for the same result fails canDouble and pays nothing.
    doubled = true;
    pay(prize);
    btnWatch->setOpacity(kDimmed);
    // Only the text shows the doubled amount: for a prize of 50, pay has added 50 twice and the
    // popup reads 100. Passing false says that no further doubling is on offer.
    showResult(wheel::resultText({prize.kind, prize.amount * 2}, false, language::current()));
}

// Whichever network reports the video, the same guarded path pays, so several reports for one
// result count once.
void FortuneWheel::onAdMobRewardEarned() { videoPaid(); }
void FortuneWheel::onChartboostVideoDismissed() { videoPaid(); }
void FortuneWheel::onUnityVideoFinished() { videoPaid(); }
void FortuneWheel::onHostVideoPaid() { videoPaid(); }

void FortuneWheel::onBack() {
    // Same rule as the on-screen button: no leaving between the start of a spin and Collect.
    if (spinning) return;
    detachAdListeners();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}

// ---- Registration

namespace {
std::vector<std::string> fortuneWheelImages() {
    using namespace screenart;
    std::vector<std::string> out;
    // Both frame pictures are listed, since ImageChange swaps between them while the screen runs.
    add(out, {"bg_spin.jpg", "whell_bg.png", "wheel_bg2.png", "wheel.png", "light.png", "bonus_wheel.png",
              "stop.png", "dot.png", "btn_spin.png", "btn_watch.png", "btn_timer.png", "btn_back.png",
              "coin_bg.png", "shop_front.png", "popup.png", "btn_collect.png", "overlay.png"});
    return out;
}
}  // namespace

LA_SCREEN(FortuneWheel, FortuneWheel::createScene(), fortuneWheelImages, "MainScreen")
