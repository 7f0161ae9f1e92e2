#pragma once
// The first scene: the logo while the host unpacks the resources. It leaves for the
// main menu when the host reports the unpacking, or 5 s after it was built.
#include "ui/GameScreen.h"

class SplashScreen : public GameScreen {
public:
    static constexpr float kFallbackSeconds = 5.0f;

    static eng::Scene* createScene() { return sceneWith<SplashScreen>(); }
    ENG_CREATE_FUNC(SplashScreen)
    bool init() override;
    void update(float dt) override;
    // The fallback: the next frame's update leaves.
    void unZipFile();
    // Replaces whatever scene runs with the main menu, without a transition.
    static void openMainMenu();
};
