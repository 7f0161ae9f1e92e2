#include "RattingPopup.h"

#include <algorithm>

#include "SettingScreen.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {

// The tap effect for a button inside the panel: the opener leaves the buttons at
// scale 1 in a panel already scaled for the window, so the effect is relative to 1.
void tapEffectInPanel(Node* button) {
    button->runAction(Sequence::create(ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 1.0f)));
}

}  // namespace

Scene* RattingPopup::createScene() {
    Scene* scene = Scene::create();
    // Seen alone (a --scene run), it sits on the menu's backdrop instead of black.
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    Sprite* bg = createSprite(scene, "default_bg.png", designPoint(384, 512), 0, 0);
    bg->setScaleX(r.horizontal);
    bg->setScaleY(r.vertical);
    if (RattingPopup* popup = create()) {
        popup->setScale(meanRatio());
        scene->addChild(popup, kPopupZOrder, kPopupTag);
    }
    return scene;
}

bool RattingPopup::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    Sprite* overlay = createSprite(this, "overlay.png", designPoint(384, 512), 0, 0);
    // The opener scales the whole popup by the mean ratio; the dimming still has to
    // cover a window whose sides stretch by different ratios.
    overlay->setScaleX(r.horizontal / r.mean * 1.02f);
    overlay->setScaleY(r.vertical / r.mean * 1.02f);
    panel = createSprite(this, "rateus_bg.png", designPoint(384, 512), 0, 0);
    // On a tall phone the mean ratio is wider than the window: the panel keeps to its width.
    panel->setScale(std::min(1.f, r.horizontal / r.mean));
    rateNowButton = createSprite(panel, "btn_ratenow.png", Vec2(148.5f, 38), 0, 0);
    laterButton = createSprite(panel, "btn_later.png", Vec2(444.5f, 38), 0, 0);
    // Tested in the panel they stand on.
    setTapAreas([this](std::vector<TapArea>& out) {
        out.push_back({laterButton, true, panel});
        out.push_back({rateNowButton, true, panel});
    });
    return true;
}

void RattingPopup::onTap(Touch* touch, Event*) {
    // The buttons are tested in the panel they stand on.
    Vec2 inPanel = panel->convertToNodeSpace(touch->getLocation());
    if (hits(laterButton, inPanel)) {
        tapEffectInPanel(laterButton);
        runAction(RemoveSelf::create(true));
    }
    if (hits(rateNowButton, inPanel)) {
        UserDefault::getInstance()->setBoolForKey(keys::IsRate, true);
        UserDefault::getInstance()->flush();
        tapEffectInPanel(rateNowButton);
        std::string url =
            SettingScreen::storePageURL(AppSettings::get("store_page_url"), AppSettings::get("package_id"));
        if (url.empty())
            log("rate: no store page URL set");
        else
            Platform::openURL(url);
    }
}

// ---- Registration

namespace {
std::vector<std::string> rattingPopupImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"default_bg.png", "rateus_bg.png", "btn_later.png", "btn_ratenow.png", "overlay.png"});
    return out;
}
}  // namespace

LA_SCREEN(RattingPopup, RattingPopup::createScene(), rattingPopupImages, "PlayAreaWord")
