#include "app/NativeCallbacks.h"

#include "SplashScreen.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JniHelper.h"
#include "engine/services/Log.h"
#include "model/GameGlobals.h"
#include "platform/BridgeClass.h"
#include "platform/VideoAdHandler.h"

void giveVideoReward(const std::string& /*reward*/) {
    eng::log("hackyhack video reward");
    isAdComplite = true;
    // The screen that asked for the video pays on the main thread.
    if (eng::Director* d = eng::Director::peekInstance()) d->postToMainThread(&VideoAdHandler::hostVideoPaid);
}

void nativeUnzipCallBack(bool ok) {
    eng::log("%d", ok ? 1 : 0);
    // After a failed unpacking nothing is posted, so the main menu is not opened from here.
    if (!ok) return;
    // The host may call from its own thread; the engine is touched only on the main one.
    eng::Director::getInstance()->postToMainThread([] {
        isZipDone = 0;
        std::string folder = BridgeClass::getCashPath() + "/Resources/";
        // The unpacked folder is searched first; the packaged resources stay behind it.
        eng::FileUtils::getInstance()->addSearchPath(folder, true);
        // Comes after the search path is set, so files the menu loads are looked for in the
        // unpacked folder first.
        SplashScreen::openMainMenu();
    });
}

void registerNativeCallbacks() {
    eng::JniHelper::registerStaticMethod(AppActivityClassName, "giveVideoReward", "(Ljava/lang/String;)V",
                                         [](const std::vector<eng::JniValue>& args) -> eng::JniValue {
                                             // A missing or non-string argument becomes an empty
                                             // string, and the reward flag is still raised.
                                             const auto* s =
                                                 args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
                                             giveVideoReward(s ? *s : std::string());
                                             return {};
                                         });
    eng::JniHelper::registerStaticMethod(AppActivityClassName, "nativeUnzipCallBack", "(Z)V",
                                         [](const std::vector<eng::JniValue>& args) -> eng::JniValue {
                                             // A missing argument, or one that is not a bool,
                                             // counts as a failed unpacking.
                                             const bool* b =
                                                 args.empty() ? nullptr : std::get_if<bool>(&args[0]);
                                             nativeUnzipCallBack(b && *b);
                                             return {};
                                         });
}
