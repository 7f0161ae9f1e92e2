#include "SplashScreen.h"

#include <algorithm>

#include "MainScreen.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "model/GameGlobals.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

bool SplashScreen::init() {
    if (!GameScreen::init()) return false;
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    Sprite* bg = createSprite(this, "splash_bg.png", designPoint(384, 512), 0, 0);
    bg->setScaleX(r.horizontal);
    bg->setScaleY(r.vertical);
    // With the height, as far as the window's width lets it: a tall phone cuts no side.
    const float width = Director::getInstance()->getWinSize().width;
    auto fit = [&](Sprite* s) {
        const float w = s->getContentSize().width;
        return w > 0 ? std::min(r.vertical, 0.96f * width / w) : r.vertical;
    };
    Sprite* loading = createSprite(this, "loading.png", designPoint(384, 99), 0, 0);
    loading->setScale(fit(loading));
    Sprite* logo = createSprite(this, "logo.png", designPoint(384, 512), 0, 0);
    const float logoScale = fit(logo);
    logo->setScale(0);
    logo->runAction(Sequence::create(EaseSineIn::create(ScaleTo::create(0.2f, 1.2f * logoScale)),
                                     ScaleTo::create(0.2f, logoScale)));
    scheduleUpdate();
    // Kept alive until the posted work has run, whatever happens to the scene meanwhile;
    // a Director purged first drops the work, and the hold with it.
    Director::getInstance()->postToMainThread([self = RefPtr<SplashScreen>(this)] {
        self->scheduleOnce([s = self.get()](float) { s->unZipFile(); }, kFallbackSeconds, "unZipFile");
    });
    return true;
}

void SplashScreen::unZipFile() { isZipDone = 1; }

void SplashScreen::update(float) {
    if (isZipDone != 1) return;
    // Polling stops before the scene is replaced, so the menu is opened once.
    unscheduleUpdate();
    openMainMenu();
}

void SplashScreen::openMainMenu() { Director::getInstance()->replaceScene(MainScreen::createScene()); }

// ---- Registration

namespace {
std::vector<std::string> splashScreenImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"splash_bg.png", "logo.png", "loading.png"});
    return out;
}
}  // namespace

LA_SCREEN(SplashScreen, SplashScreen::createScene(), splashScreenImages, "MainScreen")
