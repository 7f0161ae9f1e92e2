#include "FortuneWheel.h"

#include "MainScreen.h"
#include "engine/core/Director.h"

bool FortuneWheel::init() { return GameScreen::init(); }

void FortuneWheel::onBack() { eng::Director::getInstance()->replaceScene(MainScreen::createScene()); }
