#include "LevelComplite.h"

#include "MapSubView.h"
#include "engine/core/Director.h"

bool LevelComplite::init() { return GameScreen::init(); }

void LevelComplite::onBack() { eng::Director::getInstance()->replaceScene(MapSubView::createScene()); }
