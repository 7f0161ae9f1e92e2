#pragma once
// The first scene. For now it is empty; it will show the logo while the host
// unpacks the resources and then leave for the main menu.
#include "ui/GameScreen.h"

class SplashScreen : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<SplashScreen>(); }
    ENG_CREATE_FUNC(SplashScreen)
    bool init() override;
    // Leaves for the main menu (nothing to leave for yet).
    static void openMainMenu();
};
