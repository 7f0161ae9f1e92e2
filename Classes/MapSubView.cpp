#include "MapSubView.h"

#include "MainScreen.h"
#include "engine/core/Director.h"

bool MapSubView::init() { return GameScreen::init(); }

void MapSubView::onBack() { eng::Director::getInstance()->replaceScene(MainScreen::createScene()); }
