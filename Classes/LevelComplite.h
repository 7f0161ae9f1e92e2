#pragma once
// The level-complete screen. Its bookkeeping and chest come with the menus; until then it is the screen a
// solved level fades to.
#include "ui/GameScreen.h"

class LevelComplite : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<LevelComplite>(); }
    ENG_CREATE_FUNC(LevelComplite)
    bool init() override;

protected:
    void onBack() override;
};
