/*
 * Plays the sequence that follows a solved level and decides how the player moves on. init builds
 * the nodes hidden, mostly at scale zero, then records the result and starts timed actions that
 * bring them in. From there the path forks: a replay, or a first completion that leaves the stage
 * below 100 percent, schedules the next-level button at once, while one that fills the stage
 * readies the chest, and the button follows when it is opened. The selection globals are shared
 * state: the layout and the records read them for the solved level, and they advance near the end
 * of init, so later code sees the next level. Coins are credited when their sprites are created,
 * and the flights and the counter catch up afterwards.
 */
#include "LevelComplite.h"

#include <algorithm>
#include <string>

#include "MainScreen.h"
#include "MapSubView.h"
#include "MapView.h"
#include "PlayAreaWord.h"
#include "RattingPopup.h"
#include "ShopScreen.h"
#include "actions/ImageChange.h"
#include "actions/SoundAction.h"
#include "actions/StringChange.h"
#include "actions/TagChange.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/Language.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "platform/VideoAdHandler.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
constexpr const char* kCoinSound = "collect_coin.mp3";
// Shorter than the 1.0 s flight it is spawned beside, so the flight decides when a coin is
// removed.
constexpr float kCoinSoundLength = 0.72f;
// Where the flying coins land: the shop button, which carries the coin counter.
constexpr float kCoinEndX = 686, kCoinEndY = 134;
// The next-level button's pop after it starts.
constexpr float kNextButtonPop = 0.6f;
// The polling timer is started and stopped under this one key, so both calls must use the same
// string.
constexpr const char* kInterstitialKey = "interstitial";

// Scale to 1.3 and back to the horizontal ratio, 0.3 s each.
ActionInterval* pop(float hr) {
    // Takes 0.6 s in all and grows from whatever scale the node has, which is zero for the sprites
    // it is used on.
    return Sequence::create(ScaleTo::create(0.3f, 1.3f * hr), ScaleTo::create(0.3f, hr));
}
}  // namespace

float LevelComplite::nextButtonDelay(int k) {
    // The coins leave 0.2 s apart; the sum of their start times grows with the square of k
    // (95 s for 31 words, with nothing happening on screen), so the button never waits longer
    // than half a second after the last coin has landed (its 0.1 s pop and 1.0 s flight).
    const float summed = kNextButtonDelay + 0.1f * float(k) * float(k - 1);
    const float lastLanded = kNextButtonDelay + 0.2f * float(std::max(k - 1, 0)) + 1.1f + 0.5f;
    return std::min(summed, lastLanded);
}

// The order matters here: the range check comes before the selection is read, the layout before
// the payout that starts from its buttons, and the advance of the selection after everything that
// concerns the solved level.
bool LevelComplite::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    // Defensive: the puzzle always hands over a level from 1 to 1000.
    progression::keepSelectionInRange();
    BridgeClass::countLevelForAds();
    buildLayout();

    UserDefault* store = UserDefault::getInstance();
    int progress = store->getIntegerForKey(keys::progress(whichView, subLavel), 0);
    // The bar starts at the stored percentage from before this visit is recorded, so
    // runCommonAnimations can let it grow to the new one.
    fill->setPercentage(static_cast<float>(progress));
    const int n = whichLevel;

    // Asked before recordFirstCompletion, which would change the answer. The flag separates a
    // first completion, which can fill the chest, from a replay, which cannot.
    firstCompletion = !progression::isLevelCompleted(n);
    if (firstCompletion) {
        progress = progression::recordFirstCompletion(n);
        BridgeClass::submitScore(kLeaderboardName, n);
        float t = payExtraWords();
        // Below 100 the button comes in after the extra-word coins. At 100 it is held back:
        // openChest is what brings it in, so the delay returned by the payout is not needed.
        if (progress < 100) {
            showNextButton(t);
            interstitialAfter(t + kNextButtonPop);
        } else {
            readyChest();  // the interstitial waits for the chest's coins
        }
    } else {
        // Written with the advance of the selection below.
        progression::clearFoundWords();
        float t = payExtraWords();
        // A full stage shows the opened chest on a replay. Its tag stays kChestIdle, so a tap does
        // not pay the chest coins a second time.
        if (fill->getPercentage() >= 100) chest->setTexture("chest_5.png");
        showNextButton(t);
        interstitialAfter(t + kNextButtonPop);
    }

    int size = subLevelCount[subLavel];
    stageCounter = createLabelWithBMFont(
        frame,
        language::tr(texts::Id::StageProgress,
                     {std::to_string(progression::completedCount(progress, size)), std::to_string(size)}),
        "font.fnt", 279, 66, 30, 0);
    stageCounter->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2));
    runCommonAnimations(progress);
    // Reset after both readers, the label made in buildLayout and the coins of payExtraWords; any
    // earlier and the words would go unpaid.
    extraWordCount = 0;
    // From here on whichLevel means the next level. offerRating and the next-level branch of onTap
    // rely on that, while the code above works with the solved level kept in n.
    progression::advanceSelectionAfter(n);
    offerRating();
    // The areas follow the conditions of onTap. Back and map stay off until their entrance has
    // ended, 2.0 s after init (1.4 s of delay and 0.6 s of pop), because the delay counts as a
    // running action too.
    setTapAreas([this](std::vector<TapArea>& out) {
        out.push_back({btnShop, !leaving});
        for (Node* b : {btnBack, btnMap, btnNext})
            out.push_back({b, !leaving && b->getNumberOfRunningActions() == 0});
        out.push_back({chest, !leaving && chest->getTag() == kChestReady});
    });
    return true;
}

// Creates the nodes without the timing of their entrances. The background number counts stages
// across regions from 1, so region 0 with subLavel 2 uses 3.jpg.
void LevelComplite::buildLayout() {
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    const float hr = r.horizontal;
    // Covers a tall phone too, where the width alone would leave bands above and below.
    createSprite(this, formatInt("%d.jpg", whichView * kStagesPerRegion + subLavel + 1),
                 designPoint(384, 512), 0, 0)
        ->setScale(std::max(hr, r.vertical));
    AddParticle(this, whichView == 0 ? "bgParticle1.plist" : "bgParticle.plist",
                whichView == 0 ? designPoint(38, 1100) : designPoint(384, 1100), false, true, 0)
        ->setScale(r.mean);

    banner = createSprite(this, "map_1 title_open.png", designPoint(381, 1338), 0, 0);
    banner->setScale(0.7f * hr);
    Label* name = createLabelWithBMFont(banner, texts::stageName(whichView, subLavel, language::current()),
                                        "font.fnt", 384, 182, 40, 0);
    name->setAnchorPoint(Vec2(0.5f, 1));
    name->setAlignment(TextHAlignment::CENTER);
    name->setMaxLineWidth(500);
    fitOnOneLine(name);
    stageName = name;

    btnShop = createSprite(this, "btn_shop.png", designPoint(665, 139), 0, 0);
    btnShop->setScale(0);
    Label* coins = createLabel(btnShop, std::to_string(BridgeClass::getCoin()), "AmsiPro-Ultra.ttf", 52.28f,
                               31.48f, 30, Color3B::WHITE, 0);
    coins->setMaxLineWidth(105);
    // Started while the label still holds the balance from before the payout, so the coins added
    // afterwards are seen being counted.
    startCoinCounter(coins);

    // A little in from the corners, so the 44 CSS px touch areas stay inside the window.
    btnBack = createSprite(this, "btn_back.png", designPoint(51.6f, 972.9f), 0, 0);
    btnBack->setScale(0);
    btnMap = createSprite(this, "btn_level.png", designPoint(716.4f, 972.9f), 0, 0);
    btnMap->setScale(0);
    btnExtra = createSprite(this, "btn_extra.png", designPoint(53, 139.5f), 0, 0);
    btnExtra->setScale(0);
    extraCounter = createLabel(btnExtra, std::to_string(extraWordCount), "CALIBRIB.TTF", 41.33f, 47.38f, 20,
                               Color3B(170, 65, 233), 0);

    btnNext = createSprite(this, "btn_next_level.png", designPoint(384, 169), 0, 0);
    // The tilt is the starting point of the swing in showNextButton, which turns through -50
    // degrees and ends upright.
    btnNext->setRotation(30);
    btnNext->setScale(0);

    glow = createSprite(this, "chest_highlight.png", designPoint(384.53f, 606.14f), 0, 0);
    glow->setScale(0);
    glow->runAction(RepeatForever::create(RotateBy::create(10, 360)));
    chest = createSprite(this, "chest_1.png", designPoint(453, 653), kChestIdle, 0);
    chest->setScale(0);
    AddParticle(chest, "magicGlow.plist", Vec2(190, 186), false, true, 0);

    // Above the fill, so the stage counter on it is not covered; its track is glass.
    frame = createSprite(this, "progress_bar.png", designPoint(384, 288), 0, 1);
    frame->setScale(0);
    fill = ProgressTimer::create(Sprite::create("progress_bar_fill.png"));
    fill->setType(ProgressTimer::Type::BAR);
    // With the midpoint on the left edge and change along x alone, the bar fills from left to
    // right at full height.
    fill->setMidpoint(Vec2(0, 0.5f));
    fill->setBarChangeRate(Vec2(1, 0));
    fill->setPosition(designPoint(384, 288));
    // Hidden by opacity, where its frame is hidden by scale; runCommonAnimations fades it in while
    // the frame grows.
    fill->setOpacity(0);
    addChild(fill);
}

// With no extra words the loop does nothing and the button delay is the plain 2.0 s.
float LevelComplite::payExtraWords() {
    const float hr = horizontalRatio();
    const int k = extraWordCount;
    Vec2 from = btnExtra->getPosition();
    BezierConfig curve;
    curve.controlPoint_1 = from;
    curve.controlPoint_2 = designPoint(362, 303);
    curve.endPosition = designPoint(kCoinEndX, kCoinEndY);
    for (int i = 0; i < k; ++i) {
        Sprite* coin = createSprite(this, "coin.png", from, 0, 100);
        coin->setScale(0);
        // The third coin (i = 2) leaves at 2.4 s, takes 0.1 s to appear and 1.0 s to fly, and
        // lands at 3.5 s, where it removes itself.
        coin->runAction(Sequence::create(
            DelayTime::create(kNextButtonDelay + 0.2f * float(i)), ScaleTo::create(0.1f, hr),
            Spawn::create(flight(1.0f, curve), SoundAction::create(kCoinSound, kCoinSoundLength)),
            RemoveSelf::create(true)));
        // Credited at once and not on landing, so leaving the screen while coins are in the air
        // does not lose them.
        BridgeClass::AddCoin(1);
    }
    return nextButtonDelay(k);
}

void LevelComplite::showNextButton(float after) {
    const float hr = horizontalRatio();
    // Scale and rotation run as two separate actions side by side. The scale takes 0.6 s, the
    // longer of the two, and kNextButtonPop must stay equal to it for the interstitial to wait
    // long enough.
    btnNext->runAction(Sequence::create(DelayTime::create(after),
                                        EaseOut::create(ScaleTo::create(0.3f, 1.3f * hr), 1),
                                        EaseOut::create(ScaleTo::create(0.3f, hr), 1)));
    btnNext->runAction(
        Sequence::create(DelayTime::create(after), RotateTo::create(0.3f, -50), RotateTo::create(0.2f, 0)));
}

void LevelComplite::readyChest() {
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("leveldone.mp3", 4.0f)));
    // The tag changes as the last step, about 2.9 s in, so the chest cannot be opened while its
    // pictures are still changing.
    chest->runAction(
        Sequence::create(DelayTime::create(2.5f), ImageChange::create("chest_1.png", 0.1f),
                         ImageChange::create("chest_2.png", 0.1f), ImageChange::create("chest_3.png", 0.1f),
                         ImageChange::create("chest_4.png", 0.1f), TagChange::create(kChestReady)));
    UserDefault* store = UserDefault::getInstance();
    // The hand is a hint for the first full chest. The flag is stored before the hand appears, so
    // later chests return here and leave hand null.
    if (store->getBoolForKey(keys::IsBoxHint, false)) return;
    store->setBoolForKey(keys::IsBoxHint, true);
    store->flush();
    hand = createSprite(this, "hand.png", designPoint(426, 580), 0, 1000);
    hand->setVisible(false);
    // Appears at 3 s, just after the chest has become ready. The blinking is started from a
    // callback because an endless action cannot be a step of a finite sequence.
    hand->runAction(Sequence::create(DelayTime::create(3), Show::create(), CallFuncN::create([](Node* h) {
                                         h->runAction(RepeatForever::create(
                                             Sequence::create(FadeOut::create(0.2f), FadeIn::create(0.2f))));
                                     })));
}

void LevelComplite::openChest() {
    // Null unless this visit showed the hint.
    if (hand) {
        hand->stopAllActions();
        hand->setVisible(false);
    }
    // Cleared before anything is paid, so a second tap during the animation finds the chest idle
    // and adds no coins.
    chest->setTag(kChestIdle);
    BezierConfig curve;
    curve.controlPoint_1 = designPoint(452, 639);
    curve.controlPoint_2 = designPoint(684, 828);
    curve.endPosition = designPoint(kCoinEndX, kCoinEndY);
    // The curve is copied into the callback, since it is a local of this method and the action
    // runs the callback later.
    chest->runAction(Sequence::create(
        ImageChange::create("chest_5.png", 0), CallFunc::create([this, curve] {
            for (int i = 0; i < kChestCoins; ++i) {
                Sprite* coin = createSprite(this, "coin.png", designPoint(452, 639), 0, 100);
                coin->setScale(horizontalRatio());
                coin->runAction(Sequence::create(
                    DelayTime::create(0.2f * float(i)),
                    Spawn::create(flight(1.0f, curve), SoundAction::create(kCoinSound, kCoinSoundLength)),
                    RemoveSelf::create(true)));
                BridgeClass::AddCoin(1);
            }
        })));
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(kCoinSound, kCoinSoundLength)));
    // The button starts at 1.4 s and is in at 2.0 s, while the last coin lands at 2.8 s; the later
    // of the two times is what the interstitial waits for.
    showNextButton(1.4f);
    // The last of the ten coins lands 0.2 * 9 + 1.0 s after the tap.
    interstitialAfter(std::max(1.4f + kNextButtonPop, 0.2f * float(kChestCoins - 1) + 1.0f));
}

// The interstitial waits until the payout has played: the coins have flown, the next-level
// button is in and the counter has landed on the balance, so nothing is counted behind it.
void LevelComplite::interstitialAfter(float seconds) {
    // Two timers in turn: a single wait for the known length of the payout, then a repeated check,
    // because how long the counter needs is not known in advance.
    scheduleOnce(
        [this](float) {
            schedule(
                [this](float) {
                    // A difference means the counter is still running, so the check is left to the
                    // next tick. Coins that arrive meanwhile prolong the wait.
                    if (getDisplayedCoins() != BridgeClass::getCoin()) return;
                    // Ends the polling before the request; otherwise each further tick with
                    // matching numbers would ask for another one.
                    unschedule(kInterstitialKey);
                    BridgeClass::fullScreenAds();
                },
                kInterstitialKey);
        },
        seconds, "interstitialAfter");
}

// The entrances overlap: banner from the start, frame and bar at 1.0 s, chest at 1.3 s, the side
// buttons at 1.4 s. These are in by 2.0 s, the earliest moment for the next-level button.
void LevelComplite::runCommonAnimations(int progress) {
    const float hr = horizontalRatio();
    moveIn(banner, Vec2(0, -400 * verticalRatio()), 1.0f);
    // At the width's scale, so its stage counter reads on a phone as on a tablet.
    frame->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, hr)));
    // The growth runs from 1.3 s to 1.8 s, once the bar is visible. A stage going from 40 to 60
    // percent moves between those values; on a replay both are the same and the bar stands still.
    fill->runAction(Sequence::create(DelayTime::create(1.0f), FadeIn::create(0.2f), DelayTime::create(0.1f),
                                     ProgressTo::create(0.5f, static_cast<float>(progress))));
    extraCounter->runAction(Sequence::create(DelayTime::create(1.0f), StringChange::create("")));
    // pop is called anew for each sprite because an action belongs to one node and cannot be
    // shared.
    for (Sprite* s : {glow, chest}) s->runAction(Sequence::create(DelayTime::create(1.3f), pop(hr)));
    for (Sprite* s : {btnExtra, btnShop, btnMap, btnBack})
        s->runAction(Sequence::create(DelayTime::create(1.4f), pop(hr)));
}

void LevelComplite::offerRating() {
    // whichLevel has already advanced, so the level tested is the one about to be played.
    // levelCompliteImages adds 1 to reach the same level while the previous one is still selected.
    if (!progression::offersRating(UserDefault::getInstance()->getBoolForKey(keys::IsRate, false),
                                   whichLevel))
        return;
    RattingPopup* popup = RattingPopup::create();
    // Without a popup the screen simply goes on; the offer is optional.
    if (!popup) return;
    const float mean = meanRatio();
    popup->setScale(0);
    addChild(popup, kPopupZOrder, kPopupTag);
    popup->getRateNowButton()->setScale(0);
    popup->getLaterButton()->setScale(0);
    // The popup reaches its final size at 1.0 s. The later button starts growing at 0.8 s and the
    // rate button at 1.0 s, one after the other.
    popup->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.5f, 1.2f * mean),
                                      ScaleTo::create(0.3f, mean)));
    popup->getLaterButton()->runAction(
        Sequence::create(DelayTime::create(0.8f), ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f)));
    popup->getRateNowButton()->runAction(
        Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f)));
}

void LevelComplite::leaveTo(Scene* scene, bool fade) {
    // Set before the scene is replaced: the old screen stays up during the 0.5 s fade, and onTap
    // and the tap areas use this flag to ignore further taps.
    leaving = true;
    detachAllAdListeners();
    Director::getInstance()->replaceScene(fade ? TransitionFade::create(0.5f, scene) : scene);
}

// Each branch that matches returns, so one tap triggers one action even where buttons overlap.
void LevelComplite::onTap(Touch*, Event*) {
    if (leaving) return;
    if (hits(btnShop)) {
        tapFeedback(btnShop);
        // The shop opens on top of this screen, so leaving stays false and the screen is usable
        // again afterwards.
        ShopScreen::openOver(this, 1024);
        return;
    }
    if (hits(btnBack, true)) {
        tapFeedback(btnBack);
        // After level 1000 the selection points past the end; start over rather than
        // build a list for a region that does not exist.
        progression::keepSelectionInRange();
        leaveTo(MapSubView::createScene(), true);
        return;
    }
    if (hits(btnMap, true)) {
        tapFeedback(btnMap);
        progression::keepSelectionInRange();
        leaveTo(MapView::createScene(), true);
        return;
    }
    // The tag is checked as well as the position, since the chest is on view long before it may be
    // opened and remains there afterwards.
    if (hits(chest) && chest->getTag() == kChestReady) {
        openChest();
        return;
    }
    if (hits(btnNext, true)) {
        tapFeedback(btnNext);
        // Tests the advanced level, so it asks whether a next level exists. Unlike back and map,
        // this branch does not pull the selection into range first, because that would hide the
        // value past the end.
        if (whichLevel <= kLastLevel) {
            leaveTo(PlayAreaWord::createScene(), true);
        } else {
            // Both the running and the stored selection are reset, so the finished game does not
            // leave a position past the last level behind.
            progression::setCurrentSelection({});
            progression::saveSelection({});
            leaveTo(MainScreen::createScene(), true);
        }
    }
}

// Same destination as the back button, but without the fade.
void LevelComplite::onBack() {
    progression::keepSelectionInRange();
    leaveTo(MapSubView::createScene(), false);
}

// ---- Registration

namespace {
// Depends on the selection at the time of the call: the stage decides the background and the level
// decides whether the popup's images are added.
std::vector<std::string> levelCompliteImages() {
    using namespace screenart;
    std::vector<std::string> out;
    const int stage = chosenStage();
    out.push_back(formatInt("%d.jpg", stage));
    add(out, {"chest_1.png", "chest_2.png", "chest_3.png", "chest_4.png", "chest_5.png",
              "chest_highlight.png", "progress_bar.png", "progress_bar_fill.png", "map_1 title_open.png",
              "btn_extra.png", "btn_level.png", "btn_back.png", "btn_shop.png", "btn_next_level.png"});
    out.push_back(besideItsFile("particle_star.png"));
    out.push_back(besideItsFile("particle_soft.png"));
    out.push_back(besideItsFile("particle_snow.png"));
    addFontPages(out);
    // The rating popup opens inside the level complete it comes with (after the selection
    // moves on to the next level), so while that level is played its images are readied too.
    if (progression::offersRating(UserDefault::getInstance()->getBoolForKey(keys::IsRate, false),
                                  whichLevel + 1)) {
        // Taken from the popup's own registered list, so a change of its images does not have to
        // be repeated here.
        std::vector<std::string> popup = screenImages("RattingPopup");
        out.insert(out.end(), popup.begin(), popup.end());
    }
    return out;
}
}  // namespace

LA_SCREEN(LevelComplite, LevelComplite::createScene(), levelCompliteImages, "PlayAreaWord", "RattingPopup",
          "ShopScreen", "MapSubView")
