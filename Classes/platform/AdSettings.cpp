#include "platform/AdSettings.h"

#include "platform/BridgeClass.h"

AdSettings* AdSettings::shared() {
    // Made on first use and kept for the process.
    static AdSettings* instance = [] {
        auto* s = new AdSettings();
        s->init();
        return s;
    }();
    return instance;
}

void AdSettings::playRewardedVideo(int /*kind*/) { jniAndroidplaySmaatoVideo(); }
