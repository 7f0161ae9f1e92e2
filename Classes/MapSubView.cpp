/*
 * Builds the level list of the region held in whichView and leads from it to a puzzle, the map or
 * the shop. init lays out every stage closed, one running level number passing from stage to
 * stage, and then opens the stage in subLavel. A banner tap first puts all banners back in their
 * closed places, so that the relative moves in openStage do not add up. A level tap saves the
 * choice before it creates the puzzle scene, which reads it from the store. The leaving flag stops
 * further taps once a level or the back button has been tapped.
 */
#include "MapSubView.h"

#include <algorithm>

#include "MapView.h"
#include "PlayAreaWord.h"
#include "ShopScreen.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/UserDefault.h"
#include "model/Language.h"
#include "model/LevelData.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
constexpr const char* kOpenBanner = "map_1 title_open.png";
constexpr const char* kClosedBanner = "map_1 title_close.png";
constexpr const char* kLetterFont = "CALIBRIB.TTF";
constexpr float kClosedNameSize = 33, kOpenNameSize = 40;
const Color3B kCurrentTint(0, 255, 0);
constexpr const char* kCurrentGloss = "level_current.png";

// Letter places measured from the button image's top left, by letter count.
const std::vector<std::vector<Vec2>> kLetterLayout = {
    {{77, 110}, {307, 110}, {192, 333}},
    {{192, 50}, {333, 191}, {192, 333}, {50, 191}},
    {{192, 50}, {325, 141}, {284, 299}, {100, 299}, {59, 141}},
    {{192, 50}, {316, 135}, {311, 265}, {192, 332}, {73, 265}, {61, 135}},
    {{100, 85}, {223, 55}, {318, 127}, {318, 249}, {218, 332}, {100, 299}, {50, 192}},
    {{104, 80}, {207, 50}, {302, 100}, {333, 204}, {279, 296}, {177, 330}, {82, 279}, {50, 176}}};

// Closed places run down the list 130 design units apart: stage 0 at y 1933, stage 9 at 1933 - 9 *
// 130 = 763.
Vec2 bannerPlace(int stage) { return designPoint(384, 1933 - 130.f * stage); }
}  // namespace

// A stage of 10 levels gives 10 / 5 * 145 + 130 = 420.
float MapSubView::stageDrop(int stage) {
    return static_cast<float>(progression::stageSize(stage) / 5 * 145 + 130);
}

std::vector<Vec2> MapSubView::letterPositions(int n) {
    // The table's first row is for 3 letters, so n - 3 is the index; any other count would read
    // outside its six rows.
    if (n < 3 || n > 8) return {};
    std::vector<Vec2> out;
    // The table measures y downwards while node coordinates run upwards, hence 410 - y. The first
    // of three letters, (77, 110), lands at (91.5, 285.5).
    for (const Vec2& p : kLetterLayout[n - 3]) out.emplace_back(p.x + 14.5f, 410 - p.y - 14.5f);
    return out;
}

bool MapSubView::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    // A selection past the last level (after level 1000) must not build a region 10.
    progression::keepSelectionInRange();
    BridgeClass::fullScreenAds();
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());

    // Covers a tall phone too, where the mean ratio alone would leave bands.
    createSprite(this, formatInt("level_bg_%d.jpg", whichView + 1), designPoint(384, 512), 0, 0)
        ->setScale(std::max({r.mean, r.horizontal, r.vertical}));
    AddParticle(this, "snow.plist", designPoint(384, 1100), false, true, 0);
    createSprite(this, kOpenBanner, designPoint(384, 966), 0, 0)->setScale(0.66f * r.horizontal);
    Label* region = createLabelWithBMFont(this, texts::regionName(whichView, language::current()), "font.fnt",
                                          384 * r.horizontal, 986 * r.vertical, 40, 0);
    region->setScale(r.horizontal);
    btnBack = createSprite(this, "btn_back.png", designPoint(51.6f, 972.9f), 0, 0);
    btnBack->setScale(r.horizontal);
    btnShop = createSprite(this, "btn_shop.png", designPoint(662.02f, 882.5f), 0, 0);
    btnShop->setScale(r.horizontal);
    createLabel(btnShop, std::to_string(BridgeClass::getCoin()), "AmsiPro-Ultra.ttf", 52.28f, 31.48f, 30,
                Color3B::WHITE, 0)
        ->setMaxLineWidth(105);

    list = createScrollList(this, 800, 2048);
    // A banner ad at the foot of the window (it stays from the puzzle) would cover the
    // lowest banner shown: the list ends above it instead.
    if (float ad = BridgeClass::bottomBannerHeight(); ad > 0) {
        Size view = list->getContentSize();
        // Raised by the ad's height and shortened by as much: an ad of 90 turns a height of 800
        // into 710. An ad taller than the view leaves a height of 0, not a negative one.
        list->setPositionY(list->getPositionY() + ad);
        list->setContentSize(Size(view.width, std::max(0.f, view.height - ad)));
        list->jumpToTop();
    }

    // buildStage advances this number by reference, so the stages number their buttons without a
    // gap. All stages must exist before openStage, which moves every banner below the open one.
    int level = kLevelsPerRegion * whichView + 1;
    for (int k = 0; k < kStagesPerRegion; ++k) buildStage(k, level);
    openStage(subLavel);
    // The stage banners and level buttons take their own taps (ImageButton).
    setTapAreas([this](std::vector<TapArea>& out) {
        out.push_back({btnBack, !leaving});
        out.push_back({btnShop, !leaving});
    });
    return true;
}

// The level buttons are children of their banner and travel with it when openStage moves it down.
void MapSubView::buildStage(int k, int& level) {
    const float hr = horizontalRatio();
    ImageButton* banner = ImageButton::create(kClosedBanner);
    banner->setZoomScale(0);
    banner->setPressedActionEnabled(false);
    banner->setPosition(bannerPlace(k));
    banner->setScale(hr);
    banner->addClickEventListener([this, k](Ref*) { bannerTapped(k); });
    list->addChild(banner, 0, k);
    banners[k] = banner;
    Label* name = createLabelWithBMFont(banner, texts::stageName(whichView, k, language::current()),
                                        "font.fnt", 384, 182, kClosedNameSize, 0);
    name->setAnchorPoint(Vec2(0.5f, 1));
    name->setAlignment(TextHAlignment::CENTER);
    name->setMaxLineWidth(550);
    fitOnOneLine(name);
    bannerNames[k] = name;

    const LevelData& data = LevelData::shared();
    for (int j = 0; j < subLevelCount[k]; ++j, ++level) {
        ImageButton* b = ImageButton::create("ellipse.png");
        b->setZoomScale(0);
        b->setPressedActionEnabled(false);
        b->setName("button");
        // The tag carries the level number; levelTapped and getLevelButton read it back.
        b->setTag(level);
        // Negative y places the rows below the banner's foot. j = 7 is column 2, row 1, at
        // (382.02, -201.02).
        b->setPosition(Vec2(92.02f + 145.f * float(j % 5), -56.02f - 145.f * float(j / 5)));
        // Scale 0 keeps the button unseen until openStage grows it.
        b->setScale(0);
        b->addClickEventListener([this](Ref* sender) { levelTapped(static_cast<ImageButton*>(sender)); });
        banner->addChild(b, 0, level);
        b->setName("button");
        levelButtons[k].push_back(b);
        Size size = b->getContentSize();
        // 14 CSS px at the narrowest phone, at the button's open scale.
        createLabel(b, std::to_string(level), kLetterFont, size.width / 2, size.height / 2, 96,
                    Color3B::BLACK, 0);

        // A level the file lacks (or cannot hold) shows its number alone; the puzzle
        // opened on it says so and goes back to the menu.
        LevelContent content;
        bool known = data.level(level, content);
        std::vector<Vec2> places =
            known ? letterPositions(static_cast<int>(content.wheel.size())) : std::vector<Vec2>{};
        bool unlocked = progression::isLevelUnlocked(level);
        // places is empty for an unknown level or a wheel outside 3 to 8 letters, so the loop
        // follows it and not the wheel's length.
        for (std::size_t i = 0; i < places.size(); ++i) {
            Label* letter = createLabel(b, std::string(1, content.wheel[i]), kLetterFont, places[i].x,
                                        places[i].y, 100, Color3B::BLACK, 0);
            letter->setVisible(unlocked);
        }
        // The current level is unlocked while the next one is not. The tint is more than
        // decoration: isCurrent compares the button's colour with it, so recolouring a button
        // changes whether levelTapped keeps the found words.
        if (unlocked && !progression::isLevelUnlocked(level + 1)) {
            b->setColor(kCurrentTint);
            createSprite(b, kCurrentGloss, Vec2(size.width / 2, size.height / 2), 0, 0);
        }
    }
}

// Expects the banners in their closed places, because MoveBy is relative: a second call without
// the reset in bannerTapped would push the lower ones down twice. An index out of range opens
// nothing.
void MapSubView::openStage(int k) {
    if (k < 0 || k >= kStagesPerRegion) return;
    banners[k]->loadTextureNormal(kOpenBanner);
    bannerNames[k]->setBMFontSize(kOpenNameSize);
    fitOnOneLine(bannerNames[k]);
    float drop = stageDrop(k) * verticalRatio();
    for (int below = k + 1; below < kStagesPerRegion; ++below)
        banners[below]->runAction(MoveBy::create(0.5f, Vec2(0, -drop)));
    // The levels pop in one after another, a little too large at first: button 0 starts after 0.4
    // s and button 4 after 0.6 s, each growing to 0.35 and settling at kOpenScale.
    for (std::size_t i = 0; i < levelButtons[k].size(); ++i)
        levelButtons[k][i]->runAction(Sequence::create(DelayTime::create(0.4f + 0.05f * float(i)),
                                                       ScaleTo::create(0.1f, 0.35f),
                                                       ScaleTo::create(0.1f, kOpenScale)));
    list->setContentBottom(contentBottom(k));
}

// Where the list's content ends once stage k is open: the last banner's foot, or the foot of the
// open stage's last row of levels (the last stage's levels hang below every banner). The list
// stops there instead of scrolling on into its container's empty rest.
float MapSubView::contentBottom(int k) {
    const float hr = horizontalRatio(), vr = verticalRatio();
    // Half heights before the screen ratio is applied; for a button 412 * 0.31 / 2 = 63.86.
    const float bannerHalf = 110, buttonHalf = 412 * kOpenScale / 2;
    const int last = kStagesPerRegion - 1;
    // The open stage pushes the last banner down by its drop, unless the last stage is itself the
    // open one.
    float lastBanner = bannerPlace(last).y - (k < last ? stageDrop(k) * vr : 0) - bannerHalf * hr;
    // Index of the last row, counted from 0: 10 levels give 9 / 5 = 1, and 11 give 2.
    const int rows = (progression::stageSize(k) - 1) / 5;
    // Button places count from the banner's foot but bannerPlace gives its centre, so half a
    // banner comes off too. With both ratios at 1, stage 9 with 10 levels ends at 763 - 56.02 -
    // 145 - 110 - 63.86 = 388.12, lower than its banner's foot at 653.
    float lastRow = bannerPlace(k).y + (-56.02f - 145.f * float(rows) - bannerHalf - buttonHalf) * hr;
    return std::max(0.f, std::min(lastBanner, lastRow));
}

void MapSubView::bannerTapped(int k) {
    if (isPopupOpen() || leaving || getNumberOfRunningActions() != 0) return;
    playEffect(kClickSound);
    // The delay is a lock: the guard above counts the screen's running actions, so banner taps are
    // ignored until it ends. A tap on the stage already open starts it too.
    runAction(DelayTime::create(kBannerTapLock));
    if (k == subLavel) return;
    subLavel = k;
    for (int i = 0; i < kStagesPerRegion; ++i) {
        // Actions stop before place and scale are set, or one still running would overwrite them.
        // Button 9 settles only at 0.4 + 0.45 + 0.2 = 1.05 s, after the one-second lock.
        banners[i]->stopAllActions();
        banners[i]->loadTextureNormal(kClosedBanner);
        bannerNames[i]->setBMFontSize(kClosedNameSize);
        fitOnOneLine(bannerNames[i]);
        banners[i]->setPosition(bannerPlace(i));
        // Stage k was closed until now, so its buttons are already at scale 0.
        if (i == k) continue;
        for (ImageButton* b : levelButtons[i]) {
            b->stopAllActions();
            b->setScale(0);
        }
    }
    openStage(k);
}

bool MapSubView::isCurrent(const ImageButton* b) const { return b->getColor() == kCurrentTint; }

void MapSubView::levelTapped(ImageButton* b) {
    if (isPopupOpen() || leaving || !b) return;
    playEffect(kClickSound);
    int n = b->getTag();
    if (!progression::isLevelUnlocked(n)) return;
    whichLevel = n;
    progression::saveSelection(progression::currentSelection());
    // Any unlocked level but the current one starts without the saved found words; the current one
    // keeps them, so a puzzle left halfway can go on.
    if (!isCurrent(b)) {
        UserDefault* store = UserDefault::getInstance();
        progression::clearFoundWords();
        store->flush();
    }
    leaving = true;
    b->runAction(Sequence::create(ScaleTo::create(0.3f, 0.4f), ScaleTo::create(0.3f, kOpenScale)));
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, PlayAreaWord::createScene()));
}

// Null for a level of another region, since only this region's buttons exist.
ImageButton* MapSubView::getLevelButton(int level) const {
    for (const auto& stage : levelButtons)
        for (ImageButton* b : stage)
            if (b->getTag() == level) return b;
    return nullptr;
}

// Back leaves the screen and sets leaving. The shop opens over the list, so leaving stays false
// and the list can be used again afterwards.
void MapSubView::onTap(Touch*, Event*) {
    if (leaving) return;
    if (hits(btnBack)) {
        tapFeedback(btnBack);
        leaving = true;
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MapView::createScene()));
    } else if (hits(btnShop)) {
        tapFeedback(btnShop);
        ShopScreen::openOver(this, 1024);
    }
}

void MapSubView::onBack() { Director::getInstance()->replaceScene(MapView::createScene()); }

// ---- Registration

namespace {
// The background's name depends on whichView, so the list is put together at each call.
std::vector<std::string> mapSubViewImages() {
    using namespace screenart;
    std::vector<std::string> out;
    out.push_back(formatInt("level_bg_%d.jpg", whichView + 1));
    add(out, {"level_current.png", "ellipse.png", "map_1 title_close.png", "map_1 title_open.png",
              "btn_shop.png", "btn_back.png"});
    out.push_back(besideItsFile("particle_snow.png"));
    addFontPages(out);
    return out;
}
}  // namespace

// The names are the screens a tap here leads to: the puzzle from levelTapped, the shop and the map
// from onTap.
LA_SCREEN(MapSubView, MapSubView::createScene(), mapSubViewImages, "PlayAreaWord", "ShopScreen", "MapView")
