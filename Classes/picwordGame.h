#pragma once
// The picture-word side game: two pictures name a compound word spelled with letter tiles.
#include "ui/GameScreen.h"

class picwordGame : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<picwordGame>(); }
    ENG_CREATE_FUNC(picwordGame)
    bool init() override;

protected:
    void onBack() override;
};
