// The difficulty curve as a picture for the docs: a PNG drawn without a font.
#pragma once

#include <string>
#include <vector>

namespace levelgen {

// Bytes of a PNG: each level's difficulty (blue dots), its neighbours' mean (dark
// line) and the margin above it that no level may pass (red line), regions marked
// by grey bands; the y axis has a tick every 5 points of difficulty.
std::string curvePng(const std::vector<double>& difficulty, const std::vector<double>& neighbours,
                     double margin);

}  // namespace levelgen
