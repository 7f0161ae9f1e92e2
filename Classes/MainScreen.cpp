#include "MainScreen.h"

bool MainScreen::init() { return GameScreen::init(); }
