#pragma once
// The main menu. Its menu and buttons come with the menus; until then it is the screen the puzzle leaves to.
#include "ui/GameScreen.h"

class MainScreen : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<MainScreen>(); }
    ENG_CREATE_FUNC(MainScreen)
    bool init() override;

protected:
    void onBack() override;
};
