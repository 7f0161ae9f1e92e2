#include "SettingScreen.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "rules/UrlQuery.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

bool isSound = true;
bool isMusic = true;

namespace {

const char* switchFile(bool on) { return on ? "on.png" : "off.png"; }

void applyVolumes() {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(isSound ? SettingScreen::kEffectsOn : 0.0f);
    audio->setBackgroundMusicVolume(isMusic ? SettingScreen::kMusicOn : 0.0f);
}

void saveSwitch(const char* key, bool on) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey(key, on);
    store->flush();
}

}  // namespace

void SettingScreen::applySavedSwitches() {
    UserDefault* store = UserDefault::getInstance();
    isSound = store->getBoolForKey(keys::IsSound, true);
    isMusic = store->getBoolForKey(keys::IsMusic, true);
    applyVolumes();
}

bool SettingScreen::init() {
    if (!GameScreen::init()) return false;
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    for (const char* file : {"overlay.png", "bg_setting.png"}) {
        Sprite* s = createSprite(this, file, designPoint(384, 512), 0, 0);
        s->setScaleX(r.horizontal);
        s->setScaleY(r.vertical);
    }
    struct Spec {
        const char* file;
        float x, y;
    };
    const Spec specs[5] = {{"btn_share.png", 384, 446},
                           {"btn_rate.png", 384, 361},
                           {switchFile(isSound), 498, 626},
                           {switchFile(isMusic), 499.59f, 542.5f},
                           {"btn_close.png", 600.5f, 727.5f}};
    for (int i = 0; i < 5; ++i) {
        ImageButton* b = ImageButton::create(specs[i].file);
        b->setZoomScale(0);
        b->setPressedActionEnabled(false);
        b->setPosition(designPoint(specs[i].x, specs[i].y));
        b->setScale(r.mean);
        b->addClickEventListener([this](Ref* sender) { callBackFun(sender); });
        addChild(b, 0, i + 1);
        buttons[i] = b;
    }
    soundImage = switchFile(isSound);
    musicImage = switchFile(isMusic);
    return true;
}

ImageButton* SettingScreen::getButton(int tag) const {
    return tag >= 1 && tag <= 5 ? buttons[tag - 1] : nullptr;
}

void SettingScreen::showSwitch(int tag, bool on) {
    getButton(tag)->loadTextureNormal(switchFile(on));
    (tag == kSound ? soundImage : musicImage) = switchFile(on);
}

std::string SettingScreen::storePageURL(const std::string& base, const std::string& packageId) {
    if (base.empty()) return "";
    return base + (base.find('?') == std::string::npos ? "?id=" : "&id=") +
           urlquery::encodeQueryValue(packageId);
}

void SettingScreen::callBackFun(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    int tag = node ? node->getTag() : 0;
    playEffect(kClickSound);
    switch (tag) {
        case kShare:
            BridgeClass::ShareAppLink();
            break;
        case kRate: {
            std::string url =
                storePageURL(AppSettings::get("store_page_url"), AppSettings::get("package_id"));
            if (url.empty())
                log("rate: no store page URL set");
            else
                Platform::openURL(url);
            break;
        }
        case kSound:
            isSound = !isSound;
            SimpleAudioEngine::getInstance()->setEffectsVolume(isSound ? kEffectsOn : 0.0f);
            saveSwitch(keys::IsSound, isSound);
            showSwitch(kSound, isSound);
            break;
        case kMusic:
            isMusic = !isMusic;
            SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(isMusic ? kMusicOn : 0.0f);
            saveSwitch(keys::IsMusic, isMusic);
            showSwitch(kMusic, isMusic);
            break;
        case kClose:
            runAction(
                Sequence::create(EaseBackIn::create(MoveTo::create(0.5f, Vec2(0, 1024 * verticalRatio()))),
                                 RemoveSelf::create(true)));
            break;
        default:
            break;
    }
}

// ---- Registration

namespace {
std::vector<std::string> settingScreenImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"bg_setting.png", "btn_close.png", "on.png", "btn_rate.png", "btn_share.png", "overlay.png"});
    return out;
}
}  // namespace

LA_SCREEN(SettingScreen, SettingScreen::createScene(), settingScreenImages)
