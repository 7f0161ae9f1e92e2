#include "ShopScreen.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "model/Language.h"
#include "model/Options.h"
#include "platform/BridgeClass.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
constexpr const char* kFont = "AmsiPro-Ultra.ttf";
}

void ShopScreen::openOver(GameScreen* screen, float startY) {
    screen->openPopupWhenReady(
        "ShopScreen", [] { return ShopScreen::create(); }, startY);
}

bool ShopScreen::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    displayedCoins = BridgeClass::getCoin();
    logUnityFinishFirst = true;
    attachAdListeners();

    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    createSprite(this, "bg_spin.jpg", designPoint(384, 512), 0, 0)->setScale(r.mean);
    // The front and title never wider than the window: the mean ratio would cut them on a tall phone.
    const float front = std::min(r.mean, r.horizontal);
    createSprite(this, "shop_front.png", designPoint(384, 884), 0, 0)->setScale(front);
    createSprite(this, "shop_title.png", designPoint(384, 972.21f), 0, 0)->setScale(front);
    btnBack = createSprite(this, "btn_back.png", designPoint(54, 968.5f), 0, 0);
    btnBack->setScale(r.horizontal);
    coinBg = createSprite(this, "coin_bg.png", designPoint(656, 976), 0, 0);
    coinBg->setScale(r.horizontal);
    Label* coins =
        createLabel(coinBg, std::to_string(displayedCoins), kFont, 60.07f, 30.7f, 28, Color3B::WHITE, 0);
    coins->setMaxLineWidth(125);

    scroll = createScrollList(this, 830, 2100);

    // The container is sized with the ratios, so its contents are placed with them
    // too; unconverted they would sit below the visible top on a tall phone.
    Sprite* videoPanel = createSprite(scroll, "panel.png", designPoint(384, 1805), 0, 0);
    videoPanel->setScale(r.horizontal);
    Sprite* ribbon = createSprite(videoPanel, "watch_ad.png", Vec2(515, 126), 0, -1);
    ribbon->setAnchorPoint(Vec2(0.5f, 0));

    btnVideo = ImageButton::create("price_btn.png");
    btnVideo->setZoomScale(0);
    btnVideo->setPressedActionEnabled(false);
    btnVideo->setTag(kVideoButtonTag);
    btnVideo->setPosition(designPoint(515.3f, 1825));
    // A little over the art's size: 44 CSS px high at the narrowest phone.
    btnVideo->setScale(r.horizontal * 1.08f);
    btnVideo->setRotation(2);
    btnVideo->addClickEventListener([this](Ref* sender) { callBackFun(sender); });
    scroll->addChild(btnVideo, 0, kVideoButtonTag);
    Size b = btnVideo->getContentSize();
    createLabel(btnVideo, language::tr(texts::Id::WatchVideo), kFont, b.width / 2, b.height / 2,
                27 * options::textScale(), Color3B::WHITE, 0)
        ->setMaxLineWidth(b.width - 16);

    startCoinCounter(coins);
    // The video's price button takes its own taps (ImageButton).
    setTapAreas([this](std::vector<TapArea>& out) { out.push_back({btnBack}); });
    return true;
}

void ShopScreen::callBackFun(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (node) ScaleInOutEffectOnce(node);
    playEffect(kClickSound);
    // This only requests the ad. Adding coins here would pay for a click without a watched video.
    if (node && node->getTag() == kVideoButtonTag) BridgeClass::showVideoButtonAds(1);
}

void ShopScreen::onTap(Touch*, Event*) {
    if (!hits(btnBack)) return;
    playEffect(kClickSound);
    detachAdListeners();
    ScaleInOutEffectOnce(btnBack);
    runAction(popupExit(1024, false));
}

void ShopScreen::onVideoReward() {
    BridgeClass::AddCoin(kVideoReward);
    // A burst flies across the screen: the counter alone tells the reward with reduced motion.
    if (options::reducedMotion()) return;
    Node* burst = AddParticle(scroll, "coin_plist.plist", btnVideo->getPosition(), false, true, kBurstZOrder);
    burst->setScale(horizontalRatio());
}

// ---- Registration

namespace {
std::vector<std::string> shopScreenImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"bg_spin.jpg", "panel.png", "shop_title.png", "shop_front.png", "price_btn.png", "watch_ad.png",
              "coin_bg.png", "btn_back.png"});
    return out;
}
}  // namespace

LA_SCREEN(ShopScreen, ShopScreen::createScene(), shopScreenImages)
