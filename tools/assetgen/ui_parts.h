#pragma once
// What the UI painters share: the drop shadow, the tint greys and the pieces several
// families draw (badges, pins, pills, ribbons, the chest, the praise, the title letters).
#include <functional>

#include "style.h"

namespace assetgen {

// The painter families, registered together by addUiPainters.
void addButtonPainters(const Register& add);
void addBoardPainters(const Register& add);
void addProgressPainters(const Register& add);
void addMenuPainters(const Register& add);
void addShopPainters(const Register& add);
void addSideGamePainters(const Register& add);

namespace uiparts {

inline const Color kShadow{0.12, 0.02, 0.2, 0.45};
// Tinted at run time: white with grey shading only.
inline const Color kTintFaceTop = rgb(0xA4A4A4), kTintFaceBottom = rgb(0x949494);

PathFn pinPath(const Canvas& c, double hy, double r);
void badgeDisc(Canvas& c, Color face);
void mapPin(Canvas& c, double hy, double r, Color body, double light, double dark);
// A hint-style button: a disc in the upper part and, when price > 0, a coin price tag
// below it. The badge the game adds sits at the top right.
void hintButton(Canvas& c, Color base, const Icon& ic, int price, const char* letter = nullptr);
void counterPill(Canvas& c, double textRight,
                 const std::function<void(Canvas&, double cx, double cy)>& badge);
void ribbon(Canvas& c, double x, double y, double w, double h, Color base, bool tails);
TextStyle darkText(double size);
void tintTile(Canvas& c, double inset, double radius);
void capShape(Canvas& c, double cx);
void toggle(Canvas& c, bool on);
void chest(Canvas& c, int frame);
void discRing(cairo_t* cr, double r, double inset, double width, Color colour);
void glossPath(cairo_t* cr, double r, double centreShare, double flatten, double radiusShare);
void rays(Canvas& c, int count, Color inner, Color outer, double width);
void praise(Canvas& c, int set, int frame);
void titleLetter(Canvas& c, int n);

}  // namespace uiparts
}  // namespace assetgen
