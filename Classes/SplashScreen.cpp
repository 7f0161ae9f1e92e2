#include "SplashScreen.h"

bool SplashScreen::init() { return GameScreen::init(); }

void SplashScreen::openMainMenu() {}
