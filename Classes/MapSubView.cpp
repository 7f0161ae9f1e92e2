#include "MapSubView.h"

bool MapSubView::init() { return GameScreen::init(); }
