#include "LevelComplite.h"

bool LevelComplite::init() { return GameScreen::init(); }
