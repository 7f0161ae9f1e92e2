/*
 * Computes label positions for a word list and how far a label must shrink to fit. layoutWords
 * places each word through wordCentre, then compares the lowest row with the word area; fitScale
 * takes its limit from maxWordWidth.
 */
#include "rules/ExtraWordsLayout.h"

#include <algorithm>
#include <cmath>

namespace extrawords {

namespace {
constexpr float kColumnGap = 10;
}

Point wordCentre(std::size_t k, std::size_t count) {
    // Rounds up: 7 words need (7 + 4) / 5 = 2 columns, so firstX is 384.5 - 75 = 309.5.
    const std::size_t columns =
        std::clamp<std::size_t>((count + kRowsPerColumn - 1) / kRowsPerColumn, 1, kColumnsPerBand);
    const float firstX = kCentreX - kColumnStep * static_cast<float>(columns - 1) / 2;
    std::size_t band = k / kWordsPerBand;
    std::size_t inBand = k % kWordsPerBand;
    auto column = static_cast<float>(inBand / kRowsPerColumn);
    auto row = static_cast<float>(inBand % kRowsPerColumn + band * kRowsPerColumn);
    return {firstX + kColumnStep * column, kTopY - kRowStep * row};
}

Layout layoutWords(std::size_t count) {
    Layout out;
    out.centres.reserve(count);
    for (std::size_t k = 0; k < count; ++k) out.centres.push_back(wordCentre(k, count));
    float lowest = kTopY;
    if (count > 0) {
        // Columns fill from the top, so the last band's first column reaches lowest.
        std::size_t bandStart = (count - 1) / kWordsPerBand * kWordsPerBand;
        // With 23 words the last band starts at 20 and word 22 is lowest, in row 7 at y = 143.
        lowest = wordCentre(std::min(count - 1, bandStart + kRowsPerColumn - 1), count).y;
    }
    out.contentBottom = lowest - kRowStep / 2;
    out.scrolls = out.contentBottom < kWordArea.bottom;
    return out;
}

float maxWordWidth(float x) {
    float room = std::min(x - kWordArea.left, kWordArea.right - x);
    return std::max(0.f, std::min(kColumnStep - kColumnGap, 2 * room));
}

float fitScale(float width, float x) {
    // The negated test also catches NaN.
    if (!(width > 0) || !std::isfinite(width)) return 1;
    return std::min(1.f, maxWordWidth(x) / width);
}

}  // namespace extrawords
