#pragma once
// How screens use the window a phone gives them. Design coordinates of a 768 x 1024
// window keep their meaning (replays and stored files rely on them): at 3:4 with no banner every
// anchor below gives the design position itself. On a taller window a screen anchors its top bar
// to the top (fromTop), its bottom row above the banner strip (fromBottom), and spreads
// what is between over the free band (band); sizes follow the width.
//
// Sizes are judged as the game shown 360 CSS px wide, the narrowest common phone: text at
// least 12 CSS px (body 14), touch areas at least 44 x 44 (the area may exceed the art).
#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace phone {

inline constexpr float kCssWidth = 360;
inline constexpr float kMinTargetCss = 44;
inline constexpr float kMinTextCss = 12;
inline constexpr float kBodyTextCss = 14;

// Window points to one CSS px.
float cssPx();
// The 44 CSS px side of a touch area, in window points.
float minTarget();
// The smallest font size, in design points at the horizontal ratio, that draws `css` CSS px.
float designFont(float css);
// The scale that fits a 768 x 1024 design panel whole inside the window (popups).
float fitScale();

// Window y of a design y, measured from the window's top edge at the width's scale.
float fromTop(float designY);
// Window y of a design y, measured from the bottom edge above the banner strip.
float fromBottom(float designY);
// Window y of a design y in the band between design `low` (anchored to the bottom) and
// `high` (anchored to the top): the band stretches, its two ends stay with their edges.
float band(float designY, float low, float high);

// A box grown about its centre to at least `side` each way.
eng::Rect grownTo(const eng::Rect& box, float side);
// The node's touch area in its parent's space: its box grown to 44 CSS px each way.
eng::Rect touchBox(const eng::Node* node);

// Mirrors a design x for the left-handed layout (768 - x when the option is on).
float handedX(float designX);

}  // namespace phone
