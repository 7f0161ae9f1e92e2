#pragma once
// Where the extra-words popup puts its words, in the 768 x 1024 design space.
// Five words fill a column from the top, four columns make a band of 20; a longer
// list continues in further bands below, which the popup shows in a scroll area.
// The columns a list needs stand centred on the panel, so a few words sit at its top
// centre rather than in a corner of an empty panel.
#include <cstddef>
#include <vector>

namespace extrawords {

inline constexpr float kCentreX = 384.5f, kTopY = 423;
inline constexpr float kColumnStep = 150, kRowStep = 40;
inline constexpr int kRowsPerColumn = 5, kColumnsPerBand = 4;
inline constexpr std::size_t kWordsPerBand = kRowsPerColumn * kColumnsPerBand;

// The dark well of the panel ("extra_bg.png", 620 x 420 centred at (384.5, 338.5); the
// well spans 88.5..680.5 x 152.5..452.5) less a margin: no word label may cross these
// edges, so every word, scrolled or not, stays inside the well and below its header.
struct Area {
    float left, right, bottom, top;
};
inline constexpr Area kWordArea{94.5f, 674.5f, 158.5f, 446.5f};

struct Point {
    float x, y;
};

struct Layout {
    std::vector<Point> centres;  // label centre of word k
    bool scrolls = false;        // the words reach below the word area
    float contentBottom = 0;     // lowest design y the words need (with half a row of room)
};

// Word k of `count` sits in band k div 20, column (k mod 20) div 5, row k mod 5; the
// columns the list fills (at most four) are centred on the panel.
Point wordCentre(std::size_t k, std::size_t count);
Layout layoutWords(std::size_t count);

// Widest label that may stand centred at x: it keeps a gap to the next column and
// stays inside the word area.
float maxWordWidth(float x);
// Scale that brings a label of that width within maxWordWidth(x); never above 1.
float fitScale(float width, float x);

}  // namespace extrawords
