#pragma once
// The bonus wheel: one spin every eight hours.
#include "ui/GameScreen.h"

class FortuneWheel : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<FortuneWheel>(); }
    ENG_CREATE_FUNC(FortuneWheel)
    bool init() override;

protected:
    void onBack() override;
};
