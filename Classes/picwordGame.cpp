#include "picwordGame.h"

#include "MainScreen.h"
#include "engine/core/Director.h"

bool picwordGame::init() { return GameScreen::init(); }

void picwordGame::onBack() { eng::Director::getInstance()->replaceScene(MainScreen::createScene()); }
