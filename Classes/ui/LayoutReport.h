#pragma once
// The layout report of the running screen and its open popup (docs/replay.md, "layout"):
// the scene's texts, images and buttons, and the areas each screen tests for taps itself
// (GameScreen::setTapAreas).
#include <string>

#include "engine/nodes/LayoutReport.h"

struct ScreenLayout {
    eng::LayoutReport report;
    std::string scene;  // the running screen's registered name; "" when none runs
    std::string popup;  // the popup open on it, if any
};

ScreenLayout screenLayout();
std::string layoutReportJson();
// Written whole or not at all; false with the reason when it cannot be.
bool writeLayoutReport(const std::string& path, std::string& why);
