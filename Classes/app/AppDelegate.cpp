#include "app/AppDelegate.h"

#include <cstdlib>
#include <memory>

#include "SettingScreen.h"
#include "SplashScreen.h"
#include "app/NativeCallbacks.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "model/Language.h"
#include "model/LevelData.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "plugins/AdPlugin.h"
#include "plugins/GameServices.h"
#include "ui/ScreenRegistry.h"

AppDelegate::AppDelegate() { registerNativeCallbacks(); }

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    eng::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    plugin::PluginUnityAds::init();
    plugin::PluginChartboost::init();
    plugin::PluginGameServices::init();

    eng::Director* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) {
        eng::GLView* view = eng::GLView::create({kDefaultWindowWidth, kDefaultWindowHeight});
        view->setViewName(kAppTitle);
        director->setOpenGLView(view);
    }

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    eng::Size win = director->getWinSize();
    if (win.width > win.height)
        director->getOpenGLView()->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::EXACT_FIT);

    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setBoolForKey(keys::IsAdsEnable, true);

    eng::SimpleAudioEngine::getInstance()->playBackgroundMusic("music_logo.mp3", true);
    eng::SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(0.1f);
    // Sound and music as the player left them.
    SettingScreen::applySavedSwitches();
    // Texts and art in the player's language before the first screen names any.
    language::applyAtLaunch();

    if (!store->getBoolForKey(keys::IsGameInstallOnce, false)) {
        // A marker of an odd value ("True", 2, null) beside a wallet and a resume point is
        // not a first run: the defaults only fill what is missing, so it costs only the marker.
        if (!store->hasKey(keys::CurrentSelectedLevel))
            store->setIntegerForKey(keys::CurrentSelectedLevel, 1);
        store->setBoolForKey(keys::isMapUnlock(0), true);
        store->setBoolForKey(keys::isLevelUnlock(1), true);
        if (!store->hasKey(keys::TotalCoin)) BridgeClass::setCoin(500);
        store->setBoolForKey(keys::IsGameInstallOnce, true);
    }
    // One flush for all of them: the marker never reaches the file without the coins, and
    // a returning player's launch (nothing changed) writes nothing.
    store->flush();

    // The level files are read once per process, from here (parsed beside the first screen),
    // so no puzzle build pays for them.
    LevelData::preload();
    // Testing and replays may start at a level and on one screen (set by the host).
    if (eng::AppSettings::has("start_level")) {
        progression::Selection sel =
            progression::selectionForLevel(std::atoi(eng::AppSettings::get("start_level").c_str()));
        if (sel.level >= 1) {
            progression::saveSelection(sel);
            // A screen opened directly (a level list, a level-complete screen) sees that level too.
            progression::setCurrentSelection(sel);
        }
    }
    eng::Scene* first = nullptr;
    if (eng::AppSettings::has("start_scene")) first = createSceneByName(eng::AppSettings::get("start_scene"));
    director->runWithScene(first ? first : SplashScreen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    // No frame runs in the background, so a coin change waiting for its save is saved now;
    // the system may end a background app without a word, so the save is waited for.
    eng::UserDefault::getInstance()->flushAndWait();
}

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }

AppDelegate* gameLibraryLoaded() {
    static std::unique_ptr<AppDelegate> owner;
    eng::logLevel(eng::LogLevel::Debug, "main", "gameLibraryLoaded");
    owner.reset(new AppDelegate());
    return owner.get();
}
