/*
 * Draws the shared look of the art with cairo: icons, round and pill buttons, coins and titled
 * panels. The icon functions only append outlines around (cx, cy), scaled by s, to the current
 * path; they set no colour and fill nothing, so drawIcon can use one outline for both the shadow
 * and the fill. The larger pieces are painted back to front, from shadow and white rim to body,
 * icon and text. Apart from the drawing, a per-thread language and flag record whether text was
 * fetched: call setArtLanguage, draw using say, then ask bakedText.
 */
#include "style.h"

#include <cmath>

namespace assetgen {

namespace {
// Per thread, so workers can render in different languages at once. A new thread starts in English
// with the flag clear and doesn't inherit the language of the thread that started it.
thread_local texts::Lang tArtLanguage = texts::Lang::En;
thread_local bool tBaked = false;
}  // namespace

// Raises the flag before the lookup, so fetching a text counts even if the caller never draws it.
// Text obtained by calling texts::get directly would go unnoticed by bakedText.
std::string say(texts::Id id) {
    tBaked = true;
    return texts::get(id, tArtLanguage);
}

// Also starts a new round of tracking: the flag is cleared even when the language stays the same.
// Call it before drawing, since a call afterwards loses the answer bakedText would give.
void setArtLanguage(texts::Lang lang) {
    tArtLanguage = lang;
    tBaked = false;
}

// Answers only for the calling thread, and only for the time since its last setArtLanguage.
bool bakedText() { return tBaked; }

namespace icon {

// Use dir 1 for right and -1 for left; the x scale of -dir mirrors the left-pointing shape. Zero
// would give cairo a matrix it can't invert and put the context into an error state.
void arrow(cairo_t* cr, double cx, double cy, double s, int dir) {
    double h = s * 0.5, t = s * 0.17;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, -dir, 1);  // the shape below points left
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -h, 0);
    cairo_line_to(cr, -h * 0.05, -h * 0.85);
    cairo_line_to(cr, -h * 0.05, -t);
    cairo_line_to(cr, h * 0.85, -t);
    cairo_line_to(cr, h * 0.85, t);
    cairo_line_to(cr, -h * 0.05, t);
    cairo_line_to(cr, -h * 0.05, h * 0.85);
    cairo_close_path(cr);
    // Restoring brings back the matrix but keeps the path, whose points were already transformed
    // when they were added. This is what lets an icon rotate or mirror itself and still hand its
    // outline to the caller.
    cairo_restore(cr);
}

// Two round-ended bars at 45 and 135 degrees. They cross in the middle, so the fill needs the
// nonzero winding rule; even-odd would cut out the centre.
void cross(cairo_t* cr, double cx, double cy, double s) {
    double a = s * 0.42, t = s * 0.13;
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, M_PI / 4 + k * M_PI / 2);
        roundRect(cr, -a, -t, 2 * a, 2 * t, t);
        cairo_restore(cr);
    }
}

// Every edge runs at 45 degrees, so a moved point must keep equal x and y differences to its
// neighbours. Both arms are then equally thick: 1.8 u in x and in y, about 2.5 u across.
void check(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_new_sub_path(cr);
    double u = s / 10;
    cairo_move_to(cr, -4.4 * u, -0.2 * u);
    cairo_line_to(cr, -2.6 * u, -2.0 * u);
    cairo_line_to(cr, -1.0 * u, -0.4 * u);
    cairo_line_to(cr, 3.0 * u, -4.4 * u);
    cairo_line_to(cr, 4.8 * u, -2.6 * u);
    cairo_line_to(cr, -1.0 * u, 3.2 * u);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void plus(cairo_t* cr, double cx, double cy, double s) {
    double a = s * 0.42, t = s * 0.13;
    roundRect(cr, cx - a, cy - t, 2 * a, 2 * t, t);
    roundRect(cr, cx - t, cy - a, 2 * t, 2 * a, t);
}

void play(cairo_t* cr, double cx, double cy, double s) {
    double h = s * 0.42;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - h * 0.7, cy - h);
    cairo_line_to(cr, cx + h * 1.0, cy);
    cairo_line_to(cr, cx - h * 0.7, cy + h);
    cairo_close_path(cr);
}

// Each tooth takes four points 11.25 degrees apart, two on the outer radius and two on the inner.
// For the first tooth, 0 and 11.25 degrees are outer, 22.5 and 33.75 inner, and the next tooth
// starts at 45.
void gear(cairo_t* cr, double cx, double cy, double s) {
    const int teeth = 8;
    double ro = s * 0.47, ri = s * 0.36;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * (2 * M_PI / (teeth * 4));
        double r = (i % 4 == 0 || i % 4 == 1) ? ro : ri;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // Runs against the direction of the toothed rim, so the windings cancel to zero and the hub
    // stays open. A plain cairo_arc here would fill it in.
    cairo_arc_negative(cr, cx, cy, s * 0.15, 2 * M_PI, 0);
    cairo_close_path(cr);
}

// The left page is the right one mirrored through side, which also reverses its direction. That
// does no harm because the pages never overlap: a gutter of 0.08 s lies between them.
void book(cairo_t* cr, double cx, double cy, double s) {
    double w = s * 0.46, h = s * 0.34;
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx + side * 0.04 * s, cy - h * 0.85);
        cairo_curve_to(cr, cx + side * w * 0.5, cy - h * 1.15, cx + side * w * 0.8, cy - h * 1.0,
                       cx + side * w, cy - h * 0.9);
        cairo_line_to(cr, cx + side * w, cy + h);
        cairo_curve_to(cr, cx + side * w * 0.8, cy + h * 0.9, cx + side * w * 0.5, cy + h * 0.8,
                       cx + side * 0.04 * s, cy + h * 1.1);
        cairo_close_path(cr);
    }
}

void map(cairo_t* cr, double cx, double cy, double s) {
    double w = s * 0.3, h = s * 0.4;
    double xs[4] = {cx - 1.5 * w, cx - 0.5 * w, cx + 0.5 * w, cx + 1.5 * w};
    for (int i = 0; i < 3; ++i) {
        // Fold heights alternate up, down, up, down, and neighbouring panels must agree at the
        // fold they share. Panel 0 ends low where panel 1 starts low; panel 1 ends raised by 0.12
        // s where panel 2 starts raised. The 1-unit insets leave a 2-unit gap that doesn't scale
        // with s.
        double up = (i % 2 == 0) ? -0.12 * s : 0.0;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, xs[i] + 1, cy - h + up);
        cairo_line_to(cr, xs[i + 1] - 1, cy - h + (i % 2 == 0 ? 0.0 : -0.12 * s));
        cairo_line_to(cr, xs[i + 1] - 1, cy + h + (i % 2 == 0 ? 0.0 : -0.12 * s));
        cairo_line_to(cr, xs[i] + 1, cy + h + up);
        cairo_close_path(cr);
    }
}

// Each half turn is shortened by 0.35 rad at both ends, leaving 0.7 rad between the arcs. At
// radius 0.34 s that is about 0.238 s, enough for the 0.2 s arrow head; a longer head or a smaller
// cut would run into the other arc.
void shuffle(cairo_t* cr, double cx, double cy, double s) {
    double r = s * 0.34, t = s * 0.085;
    for (int k = 0; k < 2; ++k) {
        double a0 = k * M_PI + 0.35, a1 = k * M_PI + M_PI - 0.35;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r + t, a0, a1);
        cairo_arc_negative(cr, cx, cy, r - t, a1, a0);
        cairo_close_path(cr);
        // Arrow head at the end of each arc, pointing along it.
        double ax = cx + r * std::cos(a1), ay = cy + r * std::sin(a1);
        double tx = -std::sin(a1), ty = std::cos(a1);  // tangent
        double nx = std::cos(a1), ny = std::sin(a1);
        double hl = s * 0.2, hw = s * 0.17;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, ax + tx * hl, ay + ty * hl);
        cairo_line_to(cr, ax + nx * hw, ay + ny * hw);
        cairo_line_to(cr, ax - nx * hw, ay - ny * hw);
        cairo_close_path(cr);
    }
}

// The arc passes over the top and leaves 0.56 pi open at the bottom, where straight lines narrow
// it to the neck. The two bars below form the screw base, separated by gaps of 0.04 s and 0.03 s.
void bulb(cairo_t* cr, double cx, double cy, double s) {
    double r = s * 0.3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.1, r, M_PI * 0.78, M_PI * 2.22);
    cairo_line_to(cr, cx + r * 0.45, cy + s * 0.22);
    cairo_line_to(cr, cx - r * 0.45, cy + s * 0.22);
    cairo_close_path(cr);
    roundRect(cr, cx - r * 0.5, cy + s * 0.26, r, s * 0.07, s * 0.03);
    roundRect(cr, cx - r * 0.4, cy + s * 0.36, r * 0.8, s * 0.07, s * 0.03);
}

void target(cairo_t* cr, double cx, double cy, double s) {
    // A pointing finger tapping a letter tile.
    double u = s / 10;
    roundRect(cr, cx - 4.6 * u, cy - 4.6 * u, 6 * u, 6 * u, 1.2 * u);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 0.6 * u, cy - 0.4 * u);
    cairo_line_to(cr, cx + 0.8 * u, cy - 0.4 * u);
    cairo_line_to(cr, cx + 0.8 * u, cy + 1.2 * u);
    cairo_curve_to(cr, cx + 2.5 * u, cy + 0.6 * u, cx + 4.6 * u, cy + 1.2 * u, cx + 4.6 * u, cy + 2.6 * u);
    cairo_line_to(cr, cx + 4.4 * u, cy + 5.0 * u);
    cairo_line_to(cr, cx + 0.0 * u, cy + 5.0 * u);
    cairo_line_to(cr, cx - 2.2 * u, cy + 2.6 * u);
    cairo_curve_to(cr, cx - 2.6 * u, cy + 1.8 * u, cx - 1.4 * u, cy + 1.4 * u, cx - 0.6 * u, cy + 2.0 * u);
    cairo_close_path(cr);
}

void grid(cairo_t* cr, double cx, double cy, double s) {
    double g = s * 0.06, b = s * 0.36;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            roundRect(cr, cx - b - g / 2 + i * (b + g), cy - b - g / 2 + j * (b + g), b, b, b * 0.3);
}

void trophy(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 3.2 * u, cy - 4.2 * u);
    cairo_line_to(cr, cx + 3.2 * u, cy - 4.2 * u);
    cairo_curve_to(cr, cx + 3.2 * u, cy + 0.5 * u, cx + 1.6 * u, cy + 1.4 * u, cx + 0.7 * u, cy + 1.6 * u);
    cairo_line_to(cr, cx + 0.7 * u, cy + 2.8 * u);
    cairo_line_to(cr, cx + 2.4 * u, cy + 3.4 * u);
    cairo_line_to(cr, cx + 2.4 * u, cy + 4.4 * u);
    cairo_line_to(cr, cx - 2.4 * u, cy + 4.4 * u);
    cairo_line_to(cr, cx - 2.4 * u, cy + 3.4 * u);
    cairo_line_to(cr, cx - 0.7 * u, cy + 2.8 * u);
    cairo_line_to(cr, cx - 0.7 * u, cy + 1.6 * u);
    cairo_curve_to(cr, cx - 1.6 * u, cy + 1.4 * u, cx - 3.2 * u, cy + 0.5 * u, cx - 3.2 * u, cy - 4.2 * u);
    cairo_close_path(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + side * 3.3 * u, cy - 2.0 * u, 1.5 * u, 0, 2 * M_PI);
        // The reversed inner circle opens the handle only outside the cup. Where the ring overlaps
        // the cup the windings add to 1 + 1 - 1 = 1, so the cup's edge stays solid.
        cairo_arc_negative(cr, cx + side * 3.3 * u, cy - 2.0 * u, 0.7 * u, 2 * M_PI, 0);
        cairo_close_path(cr);
    }
}

void share(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    double px[3] = {cx + 3 * u, cx - 3 * u, cx + 3 * u}, py[3] = {cy - 3.2 * u, cy, cy + 3.2 * u};
    for (int i = 0; i < 3; ++i) circle(cr, px[i], py[i], 1.7 * u);
    // Visits nodes 0 and 2 and links each to node 1 on the left. The links are thin quads rather
    // than strokes because the caller fills the path; (nx, ny) is the half width of 0.55 u at
    // right angles to the link.
    for (int i = 0; i < 3; i += 2) {
        double dx = px[i] - px[1], dy = py[i] - py[1], l = std::hypot(dx, dy);
        double nx = -dy / l * 0.55 * u, ny = dx / l * 0.55 * u;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, px[1] + nx, py[1] + ny);
        cairo_line_to(cr, px[i] + nx, py[i] + ny);
        cairo_line_to(cr, px[i] - nx, py[i] - ny);
        cairo_line_to(cr, px[1] - nx, py[1] - ny);
        cairo_close_path(cr);
    }
}

void clock(cairo_t* cr, double cx, double cy, double s) {
    double r = s * 0.45;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // Drawn backwards to hollow out the face, so that the two hands added inside it show up when
    // filled.
    cairo_arc_negative(cr, cx, cy, r * 0.78, 2 * M_PI, 0);
    cairo_close_path(cr);
    roundRect(cr, cx - s * 0.05, cy - r * 0.62, s * 0.1, r * 0.7, s * 0.05);
    roundRect(cr, cx - s * 0.05, cy - s * 0.05, r * 0.55, s * 0.1, s * 0.05);
}

void camera(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    roundRect(cr, cx - 4.6 * u, cy - 3 * u, 6.4 * u, 6 * u, 1.4 * u);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx + 2.4 * u, cy - 0.8 * u);
    cairo_line_to(cr, cx + 4.8 * u, cy - 2.6 * u);
    cairo_line_to(cr, cx + 4.8 * u, cy + 2.6 * u);
    cairo_line_to(cr, cx + 2.4 * u, cy + 0.8 * u);
    cairo_close_path(cr);
}

void eraser(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -M_PI / 4);
    roundRect(cr, -s * 0.42, -s * 0.2, s * 0.84, s * 0.4, s * 0.08);
    cairo_restore(cr);
}

void starIcon(cairo_t* cr, double cx, double cy, double s) {
    star(cr, cx, cy + s * 0.04, s * 0.5, s * 0.22, 5);
}

// The shackle is one closed contour, out along the 2.8 u arc and back along the 1.6 u arc, which
// makes it 1.2 u thick. Its legs end 0.6 u below the top of the body, so no gap opens between
// them.
void lock(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    roundRect(cr, cx - 3.6 * u, cy - 0.6 * u, 7.2 * u, 5.4 * u, 1.2 * u);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - 1.4 * u, 2.8 * u, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 2.8 * u, cy);
    cairo_line_to(cr, cx + 1.6 * u, cy);
    cairo_line_to(cr, cx + 1.6 * u, cy - 1.4 * u);
    cairo_arc_negative(cr, cx, cy - 1.4 * u, 1.6 * u, 2 * M_PI, M_PI);
    cairo_line_to(cr, cx - 1.6 * u, cy);
    cairo_line_to(cr, cx - 2.8 * u, cy);
    cairo_close_path(cr);
}

}  // namespace icon

// Calls ic without testing it, so callers with an optional icon must check first, as both buttons
// do.
void drawIcon(Canvas& c, const Icon& ic, double cx, double cy, double s, Color fill) {
    PathFn p = [&](cairo_t* cr) { ic(cr, cx, cy, s); };
    shadow(c, p, 0, s * 0.05, s * 0.08, Color{0.1, 0.0, 0.2, 0.35});
    cairo_t* cr = c.cr();
    // Icons only append, so leftover path segments would be filled along with them. The winding
    // rule set next is what their reversed holes and overlapping parts rely on; it stays set on
    // the context afterwards.
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    p(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

TextStyle labelStyle(double size, Color outline) {
    TextStyle t;
    t.font = Font::Display;
    t.size = size;
    t.fill = pal::white;
    t.fillBottom = rgb(0xFFF3D6);
    t.outline = outline;
    // The lower limits keep small text legible: size 40 gets an outline of 3.6 and a shadow offset
    // of 2.8, while size 20 would get 1.8 and 1.4 and is raised to 2 and 1.5.
    t.outlineWidth = std::max(2.0, size * 0.09);
    t.shadowDy = std::max(1.5, size * 0.07);
    t.shadowColor = withAlpha(shade(outline, -0.4), 0.45);
    return t;
}

// Sized by the shorter side. On a 100 x 100 canvas the radius is 43 and the centre is at y 48,
// leaving 5 above and 9 below for the shadow. The glossy disc has radius 37.5, so a white rim of
// 5.5 remains.
void roundButton(Canvas& c, Color base, const Icon& ic, double iconScale) {
    double s = std::min(c.w(), c.h());
    double r = s / 2 - s * 0.07;
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - s * 0.02;
    PathFn disc = [&](cairo_t* cr) { circle(cr, cx, cy, r); };
    shadow(c, disc, 0, s * 0.045, s * 0.07, Color{0.12, 0.02, 0.2, 0.45});
    cairo_t* cr = c.cr();
    circle(cr, cx, cy, r);
    setColor(cr, pal::white);
    cairo_fill(cr);
    PathFn inner = [&](cairo_t* k) { circle(k, cx, cy, r - s * 0.055); };
    glossy(c, inner, base, 0.25, -0.18, s * 0.02);
    if (ic) drawIcon(c, ic, cx, cy, s * iconScale);
}

// A negative radius gives fully round ends, while 0 means square outer corners; a textSize of 0 or
// less picks half the button height. On a 200 x 73 canvas the body is 190 x 60, with 3 extra units
// below it for the shadow.
void pillButton(Canvas& c, Color base, const std::string& label, const Icon& ic, double radius,
                double textSize) {
    double m = 5, w = c.w() - 2 * m, h = c.h() - 2 * m - 3;
    double r = radius < 0 ? h / 2 : radius;
    PathFn outer = [&](cairo_t* cr) { roundRect(cr, m, m, w, h, r); };
    shadow(c, outer, 0, 3.5, 6, Color{0.12, 0.02, 0.2, 0.45});
    cairo_t* cr = c.cr();
    outer(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    // The radius shrinks by the same 3.5 as the inset, which keeps the white rim evenly wide round
    // the corners.
    PathFn inner = [&](cairo_t* k) { roundRect(k, m + 3.5, m + 3.5, w - 7, h - 7, std::max(2.0, r - 3.5)); };
    glossy(c, inner, base, 0.22, -0.2, 2.0);
    double tx = c.w() / 2.0;
    double size = textSize > 0 ? textSize : h * 0.5;
    if (ic) {
        double is = h * 0.62;
        drawIcon(c, ic, m + 8 + is * 0.6, m + h / 2, is);
        // Moves the label right to make room for the icon. With a body height of 60 the icon is
        // 37.2 wide and the shift is 16.7; maxWidth below gives up 54 for the same reason.
        tx += is * 0.45;
    }
    if (!label.empty()) {
        TextStyle t = labelStyle(size, shade(base, -0.45));
        t.maxWidth = w - (ic ? h * 0.9 : 0) - 20;
        drawText(c, label, tx, m + h / 2, t);
    }
}

void coin(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    PathFn disc = [&](cairo_t* k) { circle(k, cx, cy, r); };
    shadow(c, disc, 0, r * 0.08, r * 0.15, Color{0.3, 0.15, 0, 0.35});
    circle(cr, cx, cy, r);
    linearV(cr, cy - r, cy + r, rgb(0xFFE066), rgb(0xE89A0C));
    cairo_fill(cr);
    circle(cr, cx, cy, r * 0.78);
    // The colours run the other way from the rim, dark at the top and light at the bottom, so the
    // face looks sunken.
    linearV(cr, cy - r, cy + r, rgb(0xF2A516), rgb(0xFFD84A));
    cairo_fill(cr);
    star(cr, cx, cy + r * 0.03, r * 0.48, r * 0.22, 5);
    setColor(cr, rgb(0xFFF3B0));
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    // A highlight from the left over the top. At 0.92 r and 0.1 r wide it covers 0.87 r to 0.97 r,
    // staying on the rim, which begins at 0.78 r.
    cairo_arc(cr, cx, cy, r * 0.92, M_PI * 1.1, M_PI * 1.55);
    cairo_set_line_width(cr, r * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, Color{1, 1, 1, 0.7});
    cairo_stroke(cr);
}

// A headerH of 0 or less leaves out the band and the title with it. The title is limited to w -
// 150, so a panel with a title must be wider than 150.
void panel(Canvas& c, double x, double y, double w, double h, Color header, const std::string& title,
           double headerH) {
    cairo_t* cr = c.cr();
    double r = 30;
    PathFn body = [&](cairo_t* k) { roundRect(k, x, y, w, h, r); };
    shadow(c, body, 0, 8, 14, Color{0.08, 0.0, 0.15, 0.5});
    body(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    roundRect(cr, x + 6, y + 6, w - 12, h - 12, r - 6);
    linearV(cr, y, y + h, pal::cream, rgb(0xFDE9CC));
    cairo_fill(cr);
    if (headerH > 0) {
        cairo_save(cr);
        roundRect(cr, x + 6, y + 6, w - 12, h - 12, r - 6);
        // The band is a plain rectangle starting at the outer corner, and this clip trims it to
        // the rounded inner area so the white border survives. The clip must be undone by the
        // restore before the title is drawn, or it would cut the text too.
        cairo_clip(cr);
        PathFn band = [&](cairo_t* k) { cairo_rectangle(k, x, y, w, headerH); };
        glossy(c, band, header, 0.18, -0.12, 0, true);
        cairo_rectangle(cr, x, y + headerH - 4, w, 4);
        setColor(cr, shade(header, -0.3));
        cairo_fill(cr);
        cairo_restore(cr);
        if (!title.empty()) {
            TextStyle t = labelStyle(headerH * 0.5, shade(header, -0.5));
            t.maxWidth = w - 150;
            drawText(c, title, x + w / 2, y + headerH / 2 + 2, t);
        }
    }
}

}  // namespace assetgen
