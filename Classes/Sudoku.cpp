#include "Sudoku.h"

#include "MainScreen.h"
#include "engine/core/Director.h"

bool Sudoku::init() { return GameScreen::init(); }

void Sudoku::onBack() { eng::Director::getInstance()->replaceScene(MainScreen::createScene()); }
