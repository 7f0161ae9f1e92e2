#include "MainScreen.h"

#include "platform/BridgeClass.h"

bool MainScreen::init() { return GameScreen::init(); }

// The main menu's back key asks the host to close the game.
void MainScreen::onBack() { BridgeClass::exitGame(); }
