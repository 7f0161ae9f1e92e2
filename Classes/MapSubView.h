#pragma once
// A region's level list. Its grid of levels comes with the menus; until then it is the screen the puzzle
// leaves to.
#include "ui/GameScreen.h"

class MapSubView : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<MapSubView>(); }
    ENG_CREATE_FUNC(MapSubView)
    bool init() override;

protected:
    void onBack() override;
};
