// Buttons, badges, panels, banners and the puzzle's tintable pieces.
#include <cmath>
#include <string>

#include "style.h"

namespace assetgen {
namespace {

const Color kShadow{0.12, 0.02, 0.2, 0.45};

// A hint-style button: a disc in the upper part and, when price > 0, a coin
// price tag below it. The badge the game adds sits at the top right.
// The outline of a map pin: a round head of radius r at height hy, a point at the bottom.
PathFn pinPath(const Canvas& c, double hy, double r) {
    const double cx = c.w() / 2.0, tip = c.h() - 3;
    return [=](cairo_t* q) {
        cairo_new_sub_path(q);
        cairo_arc(q, cx, hy, r, M_PI * 0.8, M_PI * 2.2);
        cairo_line_to(q, cx, tip);
        cairo_close_path(q);
    };
}

// A map marker: a white-rimmed pin with a glossy head of `body` colour.
// A small white-rimmed glossy disc, the base of the count and video badges.
void badgeDisc(Canvas& c, Color face) {
    PathFn disc = [&](cairo_t* k) { circle(k, 20, 20, 17); };
    shadow(c, disc, 0, 2, 3, kShadow);
    circle(c.cr(), 20, 20, 17);
    setColor(c.cr(), pal::white);
    cairo_fill(c.cr());
    PathFn inner = [&](cairo_t* k) { circle(k, 20, 20, 14); };
    glossy(c, inner, face, 0.2, -0.2, 1, false);
}

void mapPin(Canvas& c, double hy, double r, Color body, double light, double dark) {
    const double cx = c.w() / 2.0;
    PathFn pin = pinPath(c, hy, r);
    shadow(c, pin, 2, 3, 4, kShadow);
    pin(c.cr());
    setColor(c.cr(), pal::white);
    cairo_fill(c.cr());
    cairo_save(c.cr());
    cairo_translate(c.cr(), cx, hy);
    cairo_scale(c.cr(), 0.84, 0.84);
    cairo_translate(c.cr(), -cx, -hy);
    glossy(c, pin, body, light, dark, 1.5);
    cairo_restore(c.cr());
}

void hintButton(Canvas& c, Color base, const Icon& ic, int price, const char* letter = nullptr) {
    double cx = c.w() / 2.0, cy = price > 0 ? 42.0 : 48.0, r = 38;
    PathFn disc = [&](cairo_t* k) { circle(k, cx, cy, r); };
    shadow(c, disc, 0, 3.5, 6, kShadow);
    cairo_t* cr = c.cr();
    circle(cr, cx, cy, r);
    setColor(cr, pal::white);
    cairo_fill(cr);
    PathFn inner = [&](cairo_t* k) { circle(k, cx, cy, r - 4.5); };
    glossy(c, inner, base, 0.25, -0.2, 2);
    if (letter) {
        // A letter tile with a sparkle: "show the letter I pick".
        double ty = cy - (price > 0 ? 2 : 0);
        drawIcon(
            c,
            [](cairo_t* k, double x, double y, double s) {
                roundRect(k, x - s / 2, y - s / 2, s, s, s * 0.22);
            },
            cx - 2, ty + 2, 36);
        TextStyle t;
        t.font = Font::Display;
        t.size = 28;
        t.fill = shade(base, -0.25);
        drawText(c, letter, cx - 2, ty + 2, t);
        drawIcon(
            c, [](cairo_t* k, double x, double y, double s) { star(k, x, y, s / 2, s * 0.14, 4); }, cx + 17,
            ty - 16, 20, pal::yellow);
    } else {
        drawIcon(c, ic, cx, cy - (price > 0 ? 2 : 0), 44);
    }
    if (price > 0) {
        PathFn tag = [&](cairo_t* k) { roundRect(k, 12, 70, c.w() - 24, 24, 12); };
        shadow(c, tag, 0, 2, 3, kShadow);
        tag(cr);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        coin(c, 25, 82, 9);
        TextStyle t;
        t.font = Font::Display;
        t.size = 17;
        t.fill = pal::white;
        drawText(c, std::to_string(price), c.w() / 2.0 + 8, 82, t);
    }
}

// A darker see-through pill for counters that carry a white number.
void counterPill(Canvas& c, double textRight,
                 const std::function<void(Canvas&, double cx, double cy)>& badge) {
    cairo_t* cr = c.cr();
    double h = c.h() - 12, y = 5;
    PathFn pill = [&](cairo_t* k) { roundRect(k, 4, y, c.w() - 30, h, h / 2); };
    shadow(c, pill, 0, 3, 5, kShadow);
    pill(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    roundRect(cr, 7.5, y + 3.5, c.w() - 37, h - 7, h / 2 - 3.5);
    linearV(cr, y, y + h, rgb(0x5B2E8C), rgb(0x3B1C5A));
    cairo_fill(cr);
    (void)textRight;
    badge(c, c.w() - 30, y + h / 2);
}

void ribbon(Canvas& c, double x, double y, double w, double h, Color base, bool tails) {
    cairo_t* cr = c.cr();
    if (tails) {
        for (int side = -1; side <= 1; side += 2) {
            double ex = side < 0 ? x - h * 0.35 : x + w + h * 0.35;
            double ix = side < 0 ? x + h * 0.5 : x + w - h * 0.5;
            PathFn tail = [&](cairo_t* k) {
                cairo_new_sub_path(k);
                cairo_move_to(k, ix, y + h * 0.3);
                cairo_line_to(k, ex, y + h * 0.3);
                cairo_line_to(k, ex + side * -h * 0.28, y + h * 0.8);
                cairo_line_to(k, ex, y + h * 1.3);
                cairo_line_to(k, ix, y + h * 1.3);
                cairo_close_path(k);
            };
            shadow(c, tail, 0, 4, 6, kShadow);
            tail(cr);
            setColor(cr, shade(base, -0.3));
            cairo_fill(cr);
            // The fold under the band.
            cairo_new_sub_path(cr);
            double fx = side < 0 ? x : x + w;
            cairo_move_to(cr, fx, y + h);
            cairo_line_to(cr, fx - side * h * 0.5, y + h * 1.3);
            cairo_line_to(cr, fx - side * h * 0.5, y + h);
            cairo_close_path(cr);
            setColor(cr, shade(base, -0.55));
            cairo_fill(cr);
        }
    }
    PathFn band = [&](cairo_t* k) { roundRect(k, x, y, w, h, h * 0.28); };
    shadow(c, band, 0, 4, 7, kShadow);
    band(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    PathFn inner = [&](cairo_t* k) { roundRect(k, x + 4, y + 4, w - 8, h - 8, h * 0.28 - 4); };
    glossy(c, inner, base, 0.2, -0.15, 2);
}

TextStyle darkText(double size) {
    TextStyle t;
    t.font = Font::Display;
    t.size = size;
    t.fill = pal::ink;
    return t;
}

// A white shape with a soft grey foot so a tint keeps some depth.
// Tinted art that white letters sit on is mid grey, not white: the tint multiplies it, and
// on the light themes (cyan, green, mint) a white face would leave white letters at 1.3:1.
// These greys keep every theme at 3:1 or better; the rim keeps a little light.
const Color kTintFaceTop = rgb(0xA4A4A4), kTintFaceBottom = rgb(0x949494);

void tintTile(Canvas& c, double inset, double radius) {
    cairo_t* cr = c.cr();
    double x = inset, y = inset, w = c.w() - 2 * inset, h = c.h() - 2 * inset - 4;
    PathFn foot = [&](cairo_t* k) { roundRect(k, x, y + 4, w, h, radius); };
    shadow(c, foot, 0, 2, 4, Color{0, 0, 0, 0.3});
    foot(cr);
    setColor(cr, rgb(0x6E6E6E));
    cairo_fill(cr);
    roundRect(cr, x, y, w, h, radius);
    linearV(cr, y, y + h, kTintFaceTop, kTintFaceBottom);
    cairo_fill(cr);
    cairo_save(cr);
    roundRect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, h * 0.22);
    linearV(cr, y, y + h * 0.22, Color{1, 1, 1, 0.45}, Color{1, 1, 1, 0});
    cairo_fill(cr);
    cairo_restore(cr);
}

void capShape(Canvas& c, double cx) {
    cairo_t* cr = c.cr();
    double h = c.h();
    circle(cr, cx, h / 2, h / 2 - 1);
    linearV(cr, 0, h, kTintFaceTop, kTintFaceBottom);
    cairo_fill(cr);
}

void toggle(Canvas& c, bool on) {
    cairo_t* cr = c.cr();
    double h = c.h() - 10, w = c.w() - 8;
    PathFn track = [&](cairo_t* k) { roundRect(k, 4, 4, w, h, h / 2); };
    shadow(c, track, 0, 2, 4, kShadow);
    track(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    PathFn inner = [&](cairo_t* k) { roundRect(k, 7, 7, w - 6, h - 6, h / 2 - 3); };
    glossy(c, inner, on ? pal::green : rgb(0x9A93A8), -0.05, -0.2, 1.5, false);
    double kx = on ? 4 + w - h / 2 : 4 + h / 2;
    PathFn knob = [&](cairo_t* k) { circle(k, kx, 4 + h / 2, h / 2 - 5); };
    shadow(c, knob, 0, 2, 3, kShadow);
    knob(cr);
    linearV(cr, 4, 4 + h, rgb(0xFFFFFF), rgb(0xE2DDEA));
    cairo_fill(cr);
    TextStyle t;
    t.font = Font::Display;
    t.size = 19;
    t.fill = pal::white;
    drawText(c, on ? "ON" : "OFF", on ? 4 + (w - h) / 2 + 2 : 4 + h + (w - h) / 2 - 2, 4 + h / 2, t);
}

void chest(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    // The chest sits where the game puts its glow: (190, 186) from the bottom.
    double cx = 190, cy = c.h() - 186;
    double w = 300, bodyH = 150, lidH = 90;
    double bx = cx - w / 2, by = cy - 20;  // top of the body
    Color wood = rgb(0xB8682E), band = rgb(0xFFC531);
    double open = frame == 5 ? 1.0 : frame == 4 ? 0.55 : frame == 3 ? 0.25 : 0.0;

    // Floor shadow.
    cairo_save(cr);
    cairo_translate(cr, cx, by + bodyH + 10);
    cairo_scale(cr, 175, 22);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    radialFill(cr, cx, by + bodyH + 10, 175, Color{0.1, 0, 0.15, 0.35}, Color{0.1, 0, 0.15, 0});
    cairo_fill(cr);

    if (open > 0) {
        // Light pouring out of the opening.
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, bx + 20, by + 5);
        cairo_line_to(cr, bx + w - 20, by + 5);
        cairo_line_to(cr, bx + w + 90 * open, by - 230 * open);
        cairo_line_to(cr, bx - 90 * open, by - 230 * open);
        cairo_close_path(cr);
        linearV(cr, by, by - 230 * open, Color{1, 0.95, 0.6, 0.85 * open + 0.1}, Color{1, 0.95, 0.6, 0});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (frame == 5) {
        // Coins heaped in the open chest.
        Rng rng(77);
        for (int i = 0; i < 26; ++i) {
            double x = bx + 40 + rng.uniform() * (w - 80), y = by - 8 + rng.uniform() * 26 - (i % 5) * 2;
            coin(c, x, y, 16);
        }
    }
    // Body.
    PathFn body = [&](cairo_t* k) { roundRect(k, bx, by, w, bodyH, 18); };
    shadow(c, body, 0, 5, 8, kShadow);
    glossy(c, body, wood, 0.12, -0.25, 3, false);
    for (double lx : {bx + 8.0, bx + w - 44.0}) {
        PathFn strap = [&](cairo_t* k) { roundRect(k, lx, by, 36, bodyH, 6); };
        glossy(c, strap, band, 0.25, -0.15, 2, false);
    }
    for (int plank = 1; plank < 3; ++plank) {
        cairo_rectangle(cr, bx + 44, by + plank * bodyH / 3.0, w - 88, 3);
        setColor(cr, shade(wood, -0.35));
        cairo_fill(cr);
    }
    // Lid, hinged at the back edge; it tilts back as the chest opens.
    cairo_save(cr);
    cairo_translate(cr, bx + w / 2, by);
    cairo_scale(cr, 1, 1 - 1.6 * open);
    double lidTop = -lidH;
    PathFn lid = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -w / 2, 0);
        cairo_line_to(k, -w / 2, lidTop * 0.45);
        cairo_curve_to(k, -w / 2, lidTop * 1.15, w / 2, lidTop * 1.15, w / 2, lidTop * 0.45);
        cairo_line_to(k, w / 2, 0);
        cairo_close_path(k);
    };
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, bx + w / 2, by);
    cairo_scale(cr, 1, 1 - 1.6 * open);
    lid(cr);
    Color lidColor = open > 0.9 ? shade(wood, -0.25) : wood;
    linearV(cr, lidTop, 0, shade(lidColor, 0.2), shade(lidColor, -0.15));
    cairo_fill(cr);
    for (double lx : {-w / 2 + 8.0, w / 2 - 44.0}) {
        cairo_rectangle(cr, lx, lidTop, 36, -lidTop);
        setColor(cr, band);
        cairo_fill(cr);
    }
    lid(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, shade(wood, -0.4));
    cairo_stroke(cr);
    cairo_restore(cr);
    // Lock plate.
    if (open < 0.9) {
        PathFn plate = [&](cairo_t* k) { roundRect(k, cx - 26, by - 18, 52, 58, 12); };
        glossy(c, plate, band, 0.3, -0.2, 2);
        circle(cr, cx, by + 8, 7);
        setColor(cr, shade(wood, -0.6));
        cairo_fill(cr);
    }
    if (frame >= 2 && frame <= 4) {
        Rng rng(100 + frame);
        for (int i = 0; i < 6; ++i) {
            double x = cx + rng.range(-190, 190), y = cy + rng.range(-190, 40), s = rng.range(8, 18);
            star(cr, x, y, s, s * 0.3, 4);
            setColor(cr, Color{1, 0.97, 0.75, 0.9});
            cairo_fill(cr);
        }
    }
}

// A ring on the disc of radius r centred in its image, `inset` in from the disc's edge.
void discRing(cairo_t* cr, double r, double inset, double width, Color colour) {
    circle(cr, r, r, r - inset);
    cairo_set_line_width(cr, width);
    setColor(cr, colour);
    cairo_stroke(cr);
}

// The path of a flattened highlight across a disc's upper half, ready to fill.
void glossPath(cairo_t* cr, double r, double centreShare, double flatten, double radiusShare) {
    cairo_save(cr);
    cairo_translate(cr, r, r * centreShare);
    cairo_scale(cr, 1.0, flatten);
    cairo_arc(cr, 0, 0, r * radiusShare, 0, 2 * M_PI);
    cairo_restore(cr);
}

void rays(Canvas& c, int count, Color inner, Color outer, double width) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0, r = c.w() / 2.0;
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i < count; ++i) {
        double a = i * 2 * M_PI / count;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - width, a + width);
        cairo_close_path(cr);
    }
    radialFill(cr, cx, cy, r, inner, outer);
    cairo_fill(cr);
    radialFill(cr, cx, cy, r * 0.45, withAlpha(inner, inner.a * 0.9), withAlpha(inner, 0));
    cairo_paint(cr);
    cairo_restore(cr);
}

void praise(Canvas& c, int set, int frame) {
    static const char* words[] = {"AMAZING!", "GREAT!", "AWESOME!", "EXCELLENT!"};
    static const uint32_t tops[] = {0xFFE14D, 0x9BF26B, 0x7FE3FF, 0xFFB3F0};
    static const uint32_t bottoms[] = {0xFF6A2B, 0x1FA85A, 0x2F6BFF, 0xA83BE8};
    const char* word = words[set - 1];
    Color bottom = rgb(bottoms[set - 1]);
    TextStyle t;
    t.font = Font::Display;
    t.size = 88;
    t.fill = rgb(tops[set - 1]);
    t.fillBottom = bottom;
    t.outline = pal::white;
    t.outlineWidth = 7;
    t.maxWidth = c.w() - 40;
    t.shadowDy = 0;
    // Dark outer line under the white one.
    TextStyle under = t;
    under.fill = shade(bottom, -0.55);
    under.fillBottom = Color{-1, 0, 0, 0};
    under.outline = shade(bottom, -0.55);
    under.outlineWidth = 11;
    under.shadowDy = 6;
    under.shadowColor = Color{0.1, 0, 0.2, 0.4};
    double cx = c.w() / 2.0, cy = c.h() * 0.56;
    drawText(c, word, cx, cy, under);
    drawText(c, word, cx, cy, t);
    // A shine sweeping across the word, frame by frame.
    cairo_t* cr = c.cr();
    double sweep = -80 + (frame - 1) * (c.w() + 160) / 6.0;
    cairo_save(cr);
    cairo_set_font_face(cr, fontFace(Font::Display));
    double size = t.size;
    double w = textWidth(word, t) + 2 * t.outlineWidth;
    if (w > t.maxWidth) size *= t.maxWidth / w;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, word, &e);
    cairo_move_to(cr, cx - (e.x_bearing + e.width / 2), cy - (e.y_bearing + e.height / 2));
    cairo_text_path(cr, word);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, sweep, c.h());
    cairo_line_to(cr, sweep + 40, c.h());
    cairo_line_to(cr, sweep + 110, 0);
    cairo_line_to(cr, sweep + 70, 0);
    cairo_close_path(cr);
    setColor(cr, Color{1, 1, 1, 0.75});
    cairo_fill(cr);
    cairo_restore(cr);
    // Twinkles that grow and fade over the frames.
    Rng rng(900 + set);
    for (int i = 0; i < 5; ++i) {
        double x = rng.range(20, c.w() - 20), y = rng.range(10, c.h() * 0.5);
        double phase = std::fmod(frame / 7.0 + i * 0.21, 1.0);
        double s = 16 * std::sin(phase * M_PI);
        if (s < 1) continue;
        star(cr, x, y, s, s * 0.28, 4);
        setColor(cr, Color{1, 1, 0.85, 0.95});
        cairo_fill(cr);
    }
}

// Letter positions in the title banner, spread evenly so the glyphs read
// as words; each image is drawn off-centre to land its glyph there.
struct TitleGlyph {
    char ch;
    double gameX, gameY;  // where the game puts the image centre (banner, y up)
    double wantX, wantY;  // where the glyph should appear
    uint32_t color;
};
const TitleGlyph kTitle[11] = {
    {'L', 219.5, 244.5, 190.0, 240.0, 0xFF5C9E}, {'E', 278.5, 244.5, 248.0, 240.0, 0xFF9A2E},
    {'T', 327.5, 244.0, 305.0, 240.0, 0xFFCF3A}, {'T', 377.0, 244.5, 360.0, 240.0, 0x35C27A},
    {'E', 408.0, 261.0, 417.0, 240.0, 0x1EB8C6}, {'R', 436.0, 244.5, 475.0, 240.0, 0x3D8BFF},
    {'A', 129.5, 122.5, 129.5, 122.5, 0xFF5A5F}, {'T', 254.0, 122.5, 238.0, 122.5, 0xFF9A2E},
    {'L', 361.5, 120.0, 335.0, 122.5, 0xFFCF3A}, {'A', 458.0, 122.5, 437.0, 122.5, 0x35C27A},
    {'S', 552.5, 122.5, 540.0, 122.5, 0x3D8BFF}};

void titleLetter(Canvas& c, int n) {
    const TitleGlyph& g = kTitle[n - 1];
    double dx = g.wantX - g.gameX, dy = -(g.wantY - g.gameY);
    double size = n <= 6 ? 82 : 116;
    std::string s(1, g.ch);
    Color base = rgb(g.color);
    TextStyle back;
    back.font = Font::Display;
    back.size = size;
    back.fill = pal::ink;
    back.outline = pal::ink;
    back.outlineWidth = 12;
    back.shadowDy = 7;
    back.shadowColor = Color{0.1, 0, 0.2, 0.45};
    double cx = c.w() / 2.0 + dx, cy = c.h() / 2.0 + dy;
    drawText(c, s, cx, cy, back);
    TextStyle front;
    front.font = Font::Display;
    front.size = size;
    front.fill = shade(base, 0.35);
    front.fillBottom = shade(base, -0.12);
    front.outline = pal::white;
    front.outlineWidth = 5;
    drawText(c, s, cx, cy, front);
}

}  // namespace

void addUiPainters(const Register& add) {
    add("btn_back.png", [](Canvas& c, const Item&) {
        roundButton(c, pal::orange,
                    [](cairo_t* k, double x, double y, double s) { icon::arrow(k, x, y, s, -1); });
    });
    add("btn_level.png", [](Canvas& c, const Item&) { roundButton(c, pal::teal, icon::map); });
    add("btn_dictionary.png", [](Canvas& c, const Item&) { roundButton(c, pal::blue, icon::book); });
    add("btn_setting.png", [](Canvas& c, const Item&) { roundButton(c, pal::purple, icon::gear); });
    add("btn_default_setting.png", [](Canvas& c, const Item&) { roundButton(c, pal::purple, icon::gear); });
    add("btn_safal.png", [](Canvas& c, const Item&) { roundButton(c, pal::green, icon::shuffle, 0.55); });
    add("btn_close.png", [](Canvas& c, const Item&) { roundButton(c, pal::red, icon::cross); });
    add("btn_pre.png", [](Canvas& c, const Item&) {
        roundButton(c, pal::blue,
                    [](cairo_t* k, double x, double y, double s) { icon::arrow(k, x, y, s, -1); });
    });
    add("btn_next.png", [](Canvas& c, const Item&) {
        roundButton(c, pal::blue,
                    [](cairo_t* k, double x, double y, double s) { icon::arrow(k, x, y, s, 1); });
    });
    add("btn__default_more_apps.png",
        [](Canvas& c, const Item&) { roundButton(c, pal::pink, icon::grid, 0.46); });
    add("btn_default_leaderbord.png",
        [](Canvas& c, const Item&) { roundButton(c, pal::orange, icon::trophy, 0.55); });
    add("btn_wheel.png", [](Canvas& c, const Item&) {
        roundButton(c, pal::pink, nullptr);
        cairo_t* cr = c.cr();
        double cx = c.w() / 2.0, cy = c.h() / 2.0 - 2, r = c.w() * 0.3;
        static const uint32_t cols[] = {0xFF5A5F, 0xFFCF3A, 0x35C27A, 0x3D8BFF, 0x8A4FE8, 0xFF9A2E};
        circle(cr, cx, cy, r + 4);
        setColor(cr, pal::white);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, i * M_PI / 3, (i + 1) * M_PI / 3);
            cairo_close_path(cr);
            setColor(cr, rgb(cols[i]));
            cairo_fill(cr);
        }
        circle(cr, cx, cy, r * 0.22);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_move_to(cr, cx - 8, cy - r - 10);
        cairo_line_to(cr, cx + 8, cy - r - 10);
        cairo_line_to(cr, cx, cy - r + 6);
        cairo_close_path(cr);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    });
    add("btn_game.png", [](Canvas& c, const Item&) {
        roundButton(c, pal::teal, nullptr);
        cairo_t* cr = c.cr();
        double cx = c.w() / 2.0, cy = c.h() / 2.0 - 2;
        for (int k = 0; k < 2; ++k) {
            double x = cx - 34 + k * 30, y = cy - 22 + (k ? -6 : 6);
            cairo_save(cr);
            cairo_translate(cr, x + 19, y + 19);
            cairo_rotate(cr, k ? 0.15 : -0.15);
            PathFn card = [](cairo_t* q) { roundRect(q, -19, -19, 38, 38, 7); };
            card(cr);
            setColor(cr, pal::white);
            cairo_fill(cr);
            roundRect(cr, -15, -15, 30, 30, 5);
            setColor(cr, k ? rgb(0xFFE9A8) : rgb(0xCDEBFF));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        drawEmoji(c, 0x1F34E, cx - 15, cy - 16, 26);
        drawEmoji(c, 0x1F333, cx + 15, cy - 28, 26);
        TextStyle t = labelStyle(19, shade(pal::teal, -0.5));
        drawText(c, "A+B", cx, cy + 26, t);
    });

    add("btn_hint1.png", [](Canvas& c, const Item&) { hintButton(c, pal::orange, icon::bulb, 100); });
    add("btn_hint1_2.png", [](Canvas& c, const Item&) { hintButton(c, pal::orange, icon::bulb, 0); });
    add("btn_hint2.png", [](Canvas& c, const Item&) { hintButton(c, pal::pink, nullptr, 200, "A"); });
    add("btn_hint2_2.png", [](Canvas& c, const Item&) { hintButton(c, pal::pink, nullptr, 0, "A"); });
    add("btn_hint3.png", [](Canvas& c, const Item&) { hintButton(c, pal::green, icon::check, 200); });
    add("btn_extra.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double cx = 41.33, cy = c.h() - 47.38, r = 38;
        PathFn disc = [&](cairo_t* k) { circle(k, cx, cy, r); };
        shadow(c, disc, 0, 3.5, 6, kShadow);
        circle(cr, cx, cy, r);
        setColor(cr, pal::white);
        cairo_fill(cr);
        PathFn inner = [&](cairo_t* k) { circle(k, cx, cy, r - 4.5); };
        glossy(c, inner, pal::violet, 0.25, -0.2, 2);
        circle(cr, cx, cy, 21);
        linearV(cr, cy - 21, cy + 21, rgb(0xFFFFFF), rgb(0xEDE3FA));
        cairo_fill(cr);
        PathFn st = [&](cairo_t* k) { star(k, 68, 16, 15, 7, 5); };
        shadow(c, st, 0, 2, 3, kShadow);
        glossy(c, st, pal::yellow, 0.3, -0.1, 1.5, false);
        TextStyle t = labelStyle(11, shade(pal::violet, -0.5));
        drawText(c, "EXTRA", cx, c.h() - 8, t);
    });
    add("hintcount.png", [](Canvas& c, const Item&) { badgeDisc(c, pal::red); });
    add("video_btn.png", [](Canvas& c, const Item&) {
        badgeDisc(c, pal::green);
        drawIcon(c, icon::camera, 20, 20, 19);
    });
    add("coin.png", [](Canvas& c, const Item&) { coin(c, c.w() / 2.0, c.h() / 2.0 - 1, c.w() / 2.0 - 3); });
    add("coin_bg.png", [](Canvas& c, const Item&) {
        counterPill(c, 125, [](Canvas& k, double x, double y) { coin(k, x, y, 24); });
    });
    add("btn_shop.png", [](Canvas& c, const Item&) {
        counterPill(c, 105, [](Canvas& k, double x, double y) {
            coin(k, x - 2, y, 23);
            PathFn b = [&](cairo_t* q) { circle(q, x + 14, y + 14, 11); };
            shadow(k, b, 0, 1.5, 2, kShadow);
            glossy(k, b, pal::green, 0.2, -0.2, 1, false);
            drawIcon(k, icon::plus, x + 14, y + 14, 15);
        });
    });
    add("level_name_bg.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn pill = [&](cairo_t* k) { roundRect(k, 6, 6, c.w() - 12, c.h() - 14, (c.h() - 14) / 2.0); };
        shadow(c, pill, 0, 3, 5, kShadow);
        pill(cr);
        setColor(cr, Color{1, 1, 1, 0.9});
        cairo_fill(cr);
        roundRect(cr, 10, 10, c.w() - 20, c.h() - 22, (c.h() - 22) / 2.0);
        linearV(cr, 10, c.h() - 12, rgb(0x6A38A8), rgb(0x44206F));
        cairo_fill(cr);
    });

    add("box 2.png", [](Canvas& c, const Item&) {
        // The word rows are centred on (360, 203) and may overhang the top and
        // bottom with five rows, so the tray is a soft glow with no hard edge.
        cairo_t* cr = c.cr();
        cairo_surface_t* glow = cairo_image_surface_create(CAIRO_FORMAT_A8, c.w(), c.h());
        cairo_t* g = cairo_create(glow);
        roundRect(g, 24, 20, c.w() - 48, c.h() - 40, 40);
        cairo_set_source_rgba(g, 0, 0, 0, 1);
        cairo_fill(g);
        cairo_destroy(g);
        blurSurface(glow, 36);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
        cairo_mask_surface(cr, glow, 0, 0);
        cairo_surface_destroy(glow);
    });
    // Tinted at run time: white with grey shading only.
    add("word_box.png", [](Canvas& c, const Item&) { tintTile(c, 3, 16); });
    add("word_blank.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        roundRect(cr, 4, 4, c.w() - 8, c.h() - 8, 16);
        linearV(cr, 4, c.h() - 4, Color{0.18, 0.08, 0.32, 0.42}, Color{0.18, 0.08, 0.32, 0.28});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, Color{1, 1, 1, 0.55});
        cairo_stroke(cr);
    });
    add("word_select.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        circle(cr, r, r, r - 2);
        linearV(cr, 0, c.h(), kTintFaceTop, kTintFaceBottom);
        cairo_fill(cr);
        circle(cr, r, r, r - 2);
        cairo_set_line_width(cr, 3);
        setColor(cr, rgb(0xB8B8B8));
        cairo_stroke(cr);
    });
    add("line.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, c.w(), 0);
        cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.2, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    add("word_box1.png", [](Canvas& c, const Item&) { capShape(c, c.w()); });
    add("word_box2.png", [](Canvas& c, const Item&) { capShape(c, 0); });
    add("word_box3.png", [](Canvas& c, const Item&) {
        cairo_rectangle(c.cr(), 0, 1, c.w(), c.h() - 2);
        linearV(c.cr(), 0, c.h(), kTintFaceTop, kTintFaceBottom);
        cairo_fill(c.cr());
    });
    add("same_word_bg.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn pill = [&](cairo_t* k) { roundRect(k, 6, 6, c.w() - 12, c.h() - 14, (c.h() - 14) / 2.0); };
        shadow(c, pill, 0, 3, 5, Color{0, 0, 0, 0.35});
        pill(cr);
        linearV(cr, 6, c.h() - 8, kTintFaceTop, kTintFaceBottom);
        cairo_fill(cr);
    });
    add("ellipse.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        PathFn disc = [&](cairo_t* k) { circle(k, r, r, r - 10); };
        shadow(c, disc, 0, 4, 10, Color{0.1, 0, 0.2, 0.35});
        circle(cr, r, r, r - 10);
        setColor(cr, Color{1, 1, 1, 0.65});
        cairo_fill(cr);
        // Shaded like a pearl, so the current level's green tint reads as a lit button
        // rather than a flat disc.
        circle(cr, r, r, r - 20);
        radialFill(cr, r * 0.85, r * 0.7, r * 1.1, rgb(0xFFFFFF), rgb(0xD6D7DD));
        cairo_fill(cr);
        discRing(cr, r, 24, 8, rgb(0xC2C4CA));
        glossPath(cr, r, 0.55, 0.45, 0.62);
        setColor(cr, Color{1, 1, 1, 0.35});
        cairo_fill(cr);
    });
    // Laid over the current level's green-tinted button (untinted itself): a deeper green face,
    // a rim and a gloss, so the button reads as a lit game button and black letters stay sharp.
    add("level_current.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        circle(cr, r, r, r - 12);
        radialFill(cr, r, r * 0.7, r * 1.05, rgb(0x58D86A, 0.55), rgb(0x12893A, 0.85));
        cairo_fill(cr);
        circle(cr, r, r, r - 12);
        linearV(cr, r, 2 * r - 12, rgb(0x0B5E26, 0), rgb(0x0B5E26, 0.45));
        cairo_fill(cr);
        discRing(cr, r, 17, 10, rgb(0x0C6A2B, 0.9));
        discRing(cr, r, 11, 3, rgb(0xFFFFFF, 0.85));
        glossPath(cr, r, 0.5, 0.48, 0.66);
        linearV(cr, r * 0.18, r * 0.82, rgb(0xFFFFFF, 0.6), rgb(0xFFFFFF, 0.04));
        cairo_fill(cr);
    });
    add("hand.png", [](Canvas& c, const Item&) {
        PathFn blob = [&](cairo_t* k) { circle(k, c.w() / 2.0, c.h() / 2.0 + 4, 36); };
        shadow(c, blob, 0, 6, 10, Color{0, 0, 0, 0.25});
        drawEmoji(c, 0x1F446, c.w() / 2.0, c.h() / 2.0, 92);
    });
    add("amazing_%d_%d.png", [](Canvas& c, const Item& it) { praise(c, it.index[0], it.index[1]); });

    add("map_1 title_open.png",
        [](Canvas& c, const Item&) { ribbon(c, 80, 22, c.w() - 160, 100, pal::orange, true); });
    add("map_1 title_close.png",
        [](Canvas& c, const Item&) { ribbon(c, 80, 22, c.w() - 160, 100, pal::purple, true); });
    add("btn_next_level.png", [](Canvas& c, const Item&) { pillButton(c, pal::green, "NEXT", icon::play); });
    add("chest_highlight.png", [](Canvas& c, const Item&) {
        rays(c, 14, Color{1, 0.95, 0.55, 0.9}, Color{1, 0.9, 0.4, 0}, 0.11);
    });
    add("chest_%d.png", [](Canvas& c, const Item& it) { chest(c, it.index[0]); });
    add("progress_bar.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double cy = c.h() / 2.0;
        PathFn outer = [&](cairo_t* k) { roundRect(k, 8, cy - 32, c.w() - 16, 64, 32); };
        shadow(c, outer, 0, 4, 6, kShadow);
        // The frame draws over the fill (so the stage counter stays readable): a white
        // rim around a tinted glass track that the fill shows through.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        roundRect(cr, 16, cy - 24, c.w() - 32, 48, 24);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_save(cr);
        outer(cr);
        roundRect(cr, 16, cy - 24, c.w() - 32, 48, 24);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_restore(cr);
        roundRect(cr, 16, cy - 24, c.w() - 32, 48, 24);
        linearV(cr, cy - 24, cy + 24, rgb(0x2A1245, 0.32), rgb(0x4A2A70, 0.22));
        cairo_fill(cr);
    });
    add("progress_bar_fill.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn bar = [&](cairo_t* k) { roundRect(k, 2, 2, c.w() - 4, c.h() - 4, (c.h() - 4) / 2.0); };
        glossy(c, bar, rgb(0x5BD43A), 0.25, -0.15, 0, true);
        cairo_save(cr);
        bar(cr);
        cairo_clip(cr);
        for (double x = -40; x < c.w() + 40; x += 34) {
            cairo_move_to(cr, x, c.h());
            cairo_line_to(cr, x + 14, c.h());
            cairo_line_to(cr, x + 34, 0);
            cairo_line_to(cr, x + 20, 0);
            cairo_close_path(cr);
        }
        setColor(cr, Color{1, 1, 1, 0.16});
        cairo_fill(cr);
        cairo_restore(cr);
    });

    add("title_bg.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        // Narrower than the canvas: scaled by the mean ratio on a tall phone the banner
        // is wider than the screen's width ratio, and it must not touch the edges.
        PathFn board = [&](cairo_t* k) { roundRect(k, 42, 12, c.w() - 84, c.h() - 30, 48); };
        shadow(c, board, 0, 8, 12, Color{0.05, 0, 0.15, 0.5});
        board(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        PathFn inner = [&](cairo_t* k) { roundRect(k, 50, 20, c.w() - 100, c.h() - 46, 40); };
        glossy(c, inner, rgb(0x5B34B8), 0.12, -0.25, 0, false);
        cairo_save(cr);
        inner(cr);
        cairo_clip(cr);
        Rng rng(31337);
        for (int i = 0; i < 36; ++i) {
            double x = rng.range(30, c.w() - 30), y = rng.range(25, c.h() - 30), s = rng.range(2, 6);
            star(cr, x, y, s, s * 0.4, 4);
            setColor(cr, Color{1, 1, 1, rng.range(0.25, 0.6)});
            cairo_fill(cr);
        }
        // A faint globe grid behind the letters.
        cairo_set_line_width(cr, 3);
        setColor(cr, Color{1, 1, 1, 0.08});
        for (int i = 1; i < 6; ++i) {
            cairo_save(cr);
            cairo_translate(cr, c.w() / 2.0, c.h() / 2.0);
            cairo_scale(cr, i * 60.0, 230);
            circle(cr, 0, 0, 1);
            cairo_restore(cr);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    });
    add("title_letter_%d.png", [](Canvas& c, const Item& it) { titleLetter(c, it.index[0]); });
    add("title_letter_puzzle.png", [](Canvas& c, const Item&) {
        ribbon(c, 20, 6, c.w() - 40, c.h() - 16, pal::yellow, false);
        TextStyle t = labelStyle(34, shade(pal::orange, -0.45));
        t.maxWidth = c.w() - 70;
        drawText(c, "PUZZLE", c.w() / 2.0, c.h() / 2.0 - 3, t);
    });
    add("btn_daily_puzzle.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::orange, "DAILY PUZZLE", icon::starIcon, -1, 30); });
    add("btn_play.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::green, "PLAY", icon::play, -1, 58); });

    add("extra_bg.png", [](Canvas& c, const Item&) {
        panel(c, 6, 6, c.w() - 12, c.h() - 18, pal::violet, "EXTRA WORDS");
        // The words are white: they sit on a deep well, like the dictionary's text. The well
        // fills the panel's body (design x 88.5..680.5, y 152.5..452.5), for the popup keeps
        // every word 6 points inside it and its fourth column stands far to the right.
        cairo_t* cr = c.cr();
        roundRect(cr, 14, 96, c.w() - 28, c.h() - 96 - 24, 18);
        setColor(cr, Color{0.23, 0.11, 0.35, 0.82});
        cairo_fill(cr);
    });
    add("dictionary_bg.png", [](Canvas& c, const Item&) {
        panel(c, 6, 6, c.w() - 12, c.h() - 18, pal::blue, "", 118);
        cairo_t* cr = c.cr();
        // The well reaches 20 px beyond the text area the popup scrolls (40..650 × 142..702
        // here), so no line runs along its edge.
        roundRect(cr, 20, 130, c.w() - 40, 594, 24);
        setColor(cr, Color{0.23, 0.11, 0.35, 0.82});
        cairo_fill(cr);
    });
    add("bg_setting.png", [](Canvas& c, const Item&) {
        panel(c, 6, 6, c.w() - 12, c.h() - 18, pal::purple, "SETTINGS");
        TextStyle t = darkText(34);
        drawText(c, "SOUND", 150, 136, t);
        drawText(c, "MUSIC", 150, 219.5, t);
    });
    add("btn_share.png", [](Canvas& c, const Item&) { pillButton(c, pal::blue, "SHARE", icon::share); });
    add("btn_rate.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::orange, "RATE US", icon::starIcon); });
    add("on.png", [](Canvas& c, const Item&) { toggle(c, true); });
    add("off.png", [](Canvas& c, const Item&) { toggle(c, false); });
    add("rateus_bg.png", [](Canvas& c, const Item&) {
        panel(c, 6, 6, c.w() - 12, c.h() - 40, pal::orange, "RATE US");
        TextStyle t = darkText(30);
        drawText(c, "Enjoying Letter Atlas?", c.w() / 2.0, 130, t);
        for (int i = 0; i < 5; ++i) {
            double x = c.w() / 2.0 + (i - 2) * 78;
            PathFn s = [&](cairo_t* k) { star(k, x, 215, 34, 15, 5); };
            shadow(c, s, 0, 3, 4, kShadow);
            glossy(c, s, pal::yellow, 0.3, -0.1, 2, false);
        }
    });
    add("btn_ratenow.png", [](Canvas& c, const Item&) { pillButton(c, pal::green, "RATE NOW"); });
    add("btn_later.png", [](Canvas& c, const Item&) { pillButton(c, rgb(0x8C86A8), "LATER"); });

    add("shop_front.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        const int stripes = 12;
        double sw = c.w() / static_cast<double>(stripes), top = 0, bottom = 170;
        PathFn awning = [&](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, 0, top);
            cairo_line_to(k, c.w(), top);
            cairo_line_to(k, c.w(), bottom);
            for (int i = stripes - 1; i >= 0; --i) cairo_arc(k, i * sw + sw / 2, bottom, sw / 2, 0, M_PI);
            cairo_close_path(k);
        };
        shadow(c, awning, 0, 10, 12, Color{0, 0, 0, 0.35});
        cairo_save(cr);
        awning(cr);
        cairo_clip(cr);
        for (int i = 0; i < stripes; ++i) {
            cairo_rectangle(cr, i * sw, 0, sw, c.h());
            linearV(cr, 0, bottom + sw / 2, i % 2 ? rgb(0xFFF7E8) : rgb(0xFF6B6B),
                    i % 2 ? rgb(0xF3DEC0) : rgb(0xD9414A));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, 0, c.w(), 40);
        linearV(cr, 0, 40, Color{0, 0, 0, 0.25}, Color{0, 0, 0, 0});
        cairo_fill(cr);
        cairo_restore(cr);
    });
    add("shop_title.png", [](Canvas& c, const Item&) {
        ribbon(c, 20, 8, c.w() - 40, c.h() - 24, pal::yellow, false);
        drawText(c, "SHOP", c.w() / 2.0, c.h() / 2.0 - 6, labelStyle(50, shade(pal::orange, -0.45)));
    });
    // The shop's one offer is the screen's centre: the sprite's middle (where the layout puts
    // it, beside the video button) carries a glowing offer card, and below it a card of what
    // coins buy reaches down to the foot of the screen, so tall windows keep no empty half.
    // The image is 1020 tall with the offer's band in its middle; nothing is drawn above it.
    add("panel.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        const double mid = c.h() / 2.0;            // the sprite's centre on screen
        const double btnX = 481, btnY = mid - 20;  // where the video button stands over it
        // Light behind the offer, so the eye goes there first.
        cairo_save(cr);
        cairo_new_path(cr);
        for (int i = 0; i < 16; ++i) {
            double a = i * 2 * M_PI / 16;
            cairo_move_to(cr, c.w() / 2.0, mid - 10);
            cairo_arc(cr, c.w() / 2.0, mid - 10, 420, a - 0.09, a + 0.09);
            cairo_close_path(cr);
        }
        radialFill(cr, c.w() / 2.0, mid - 10, 420, Color{1, 0.93, 0.55, 0.5}, Color{1, 0.9, 0.5, 0});
        cairo_fill(cr);
        cairo_restore(cr);
        circle(cr, c.w() / 2.0, mid - 10, 330);
        radialFill(cr, c.w() / 2.0, mid - 10, 330, Color{1, 0.95, 0.7, 0.45}, Color{1, 0.9, 0.6, 0});
        cairo_fill(cr);

        const double cardTop = mid - 137, cardH = 268;
        panel(c, 8, cardTop, c.w() - 16, cardH, pal::orange, "", 0);
        // The slot the button sits in: a soft green well round it.
        roundRect(cr, btnX - 142, btnY - 56, 284, 112, 56);
        setColor(cr, rgb(0x35C27A, 0.16));
        cairo_fill(cr);
        for (int i = 0; i < 9; ++i)
            coin(c, 64 + (i % 3) * 46 + (i / 3) * 14, mid + 40 - (i / 3) * 30 - (i % 2) * 7, 31);
        TextStyle t = labelStyle(70, shade(pal::orange, -0.5));
        t.fill = pal::yellow;
        t.fillBottom = pal::orange;
        drawText(c, "+50", 282, mid - 6, t);
        TextStyle sub;
        sub.font = Font::Display;
        sub.size = 26;
        sub.fill = shade(pal::orange, -0.5);
        drawText(c, "coins for a short video", c.w() / 2.0, cardTop + cardH - 34, sub);

        const double cardY = cardTop + cardH + 44, hintsH = 300;
        roundRect(cr, 40, cardY, c.w() - 80, hintsH, 28);
        setColor(cr, Color{1, 1, 1, 0.13});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setColor(cr, Color{1, 1, 1, 0.35});
        cairo_stroke(cr);
        TextStyle head = labelStyle(36, pal::ink);
        drawText(c, "Coins buy hints", c.w() / 2.0, cardY + 44, head);
        struct Row {
            Color base;
            const char* what;
            const char* price;
            int kind;  // 0 bulb, 1 letter, 2 grid
        };
        const Row rows[] = {{pal::orange, "Reveal a letter", "100", 0},
                            {pal::pink, "Reveal the letter you pick", "200", 1},
                            {pal::teal, "Check the daily sudoku", "200", 2}};
        for (int i = 0; i < 3; ++i) {
            const Row& r = rows[i];
            double y = cardY + 112 + i * 66, x = 98;
            PathFn disc = [&](cairo_t* k) { circle(k, x, y, 26); };
            shadow(c, disc, 0, 2, 3, kShadow);
            glossy(c, disc, r.base, 0.25, -0.2, 2);
            if (r.kind == 1) {
                TextStyle a;
                a.font = Font::Display;
                a.size = 28;
                a.fill = pal::white;
                drawText(c, "A", x, y + 1, a);
            } else {
                drawIcon(c, r.kind == 0 ? icon::bulb : icon::grid, x, y, 30);
            }
            TextStyle w;
            w.font = Font::Display;
            w.size = 28;
            w.fill = pal::white;
            w.shadowDy = 2;
            double tw = textWidth(r.what, w);
            drawText(c, r.what, 144 + tw / 2, y + 1, w);
            coin(c, c.w() - 160, y, 18);
            drawText(c, r.price, c.w() - 108, y + 1, w);
        }
        (void)btnX;
    });
    add("watch_ad.png", [](Canvas& c, const Item&) {
        // The tag stands at the top; the image reaches down to where it is anchored in the
        // offer image, so the tag peeks out above the offer card's top edge.
        PathFn tag = [&](cairo_t* k) { roundRect(k, 20, 6, c.w() - 40, 190 - 12, 24); };
        shadow(c, tag, 0, 3, 5, kShadow);
        glossy(c, tag, pal::red, 0.15, -0.2, 2);
        TextStyle t = labelStyle(34, shade(pal::red, -0.5));
        drawText(c, "FREE", c.w() / 2.0, 38, t);
    });
    // The video button: a large green pill with a camera mark at its left; the label
    // "Watch video" stands in its middle.
    add("price_btn.png", [](Canvas& c, const Item&) {
        pillButton(c, pal::green, "");
        drawIcon(c, icon::camera, 33, c.h() / 2.0 - 1.5, 28);
    });

    add("plus.png", [](Canvas& c, const Item&) { roundButton(c, pal::orange, icon::plus, 0.55); });
    add("spelling_panel.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn bar = [&](cairo_t* k) { roundRect(k, 6, 6, c.w() - 12, c.h() - 14, 30); };
        shadow(c, bar, 0, 4, 6, kShadow);
        bar(cr);
        setColor(cr, Color{1, 1, 1, 0.9});
        cairo_fill(cr);
        roundRect(cr, 11, 11, c.w() - 22, c.h() - 24, 25);
        linearV(cr, 11, c.h() - 13, rgb(0x5A2E8E), rgb(0x3B1C5A));
        cairo_fill(cr);
    });
    add("option_box.png", [](Canvas& c, const Item&) {
        PathFn t = [&](cairo_t* k) { roundRect(k, 4, 3, c.w() - 8, c.h() - 9, 14); };
        shadow(c, t, 0, 3, 4, kShadow);
        glossy(c, t, pal::orange, 0.2, -0.15, 2);
    });
    add("option_box_1.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        roundRect(cr, 4, 3, c.w() - 8, c.h() - 9, 14);
        setColor(cr, Color{1, 1, 1, 0.22});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, Color{1, 1, 1, 0.6});
        cairo_stroke(cr);
    });

    add("sudoku_box.png", [](Canvas& c, const Item&) {
        roundRect(c.cr(), 2, 2, c.w() - 4, c.h() - 4, 10);
        setColor(c.cr(), Color{1, 1, 1, 0.5});
        cairo_fill(c.cr());
    });
    add("sudoku_%d.png", [](Canvas& c, const Item& it) {
        PathFn t = [&](cairo_t* k) { roundRect(k, 4, 3, c.w() - 8, c.h() - 10, 16); };
        shadow(c, t, 0, 3, 5, kShadow);
        t(c.cr());
        setColor(c.cr(), pal::white);
        cairo_fill(c.cr());
        PathFn in = [&](cairo_t* k) { roundRect(k, 8, 7, c.w() - 16, c.h() - 18, 12); };
        glossy(c, in, pal::violet, 0.22, -0.18, 1.5);
        std::string letter(1, static_cast<char>('A' + it.index[0] - 1));
        drawText(c, letter, c.w() / 2.0, c.h() / 2.0 - 3, labelStyle(40, shade(pal::violet, -0.55)));
    });
    add("erase.png", [](Canvas& c, const Item&) { roundButton(c, pal::pink, icon::eraser); });
    add("sudoku_sel_2.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        circle(cr, c.w() / 2.0, c.h() / 2.0, c.w() / 2.0 - 1);
        radialFill(cr, c.w() / 2.0, c.h() / 2.0, c.w() / 2.0, Color{1, 0.9, 0.3, 0.9}, Color{1, 0.8, 0.2, 0});
        cairo_fill(cr);
        Canvas inner(c.w() - 12, c.h() - 12);
        roundButton(inner, pal::yellow, icon::eraser);
        cairo_set_source_surface(cr, inner.surface(), 6, 6);
        cairo_paint(cr);
    });
    add("sudoku_sel_1.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        circle(cr, r, r, r - 1);
        radialFill(cr, r, r, r, Color{1, 0.95, 0.4, 0.0}, Color{1, 0.85, 0.2, 0.0});
        cairo_fill(cr);
        roundRect(cr, 3, 3, c.w() - 6, c.h() - 6, 22);
        cairo_set_line_width(cr, 6);
        setColor(cr, pal::yellow);
        cairo_stroke(cr);
        roundRect(cr, 3, 3, c.w() - 6, c.h() - 6, 22);
        radialFill(cr, r, r, r * 1.2, Color{1, 0.95, 0.5, 0.0}, Color{1, 0.9, 0.3, 0.7});
        cairo_fill(cr);
    });
    add("daily_challenge_bg.png", [](Canvas& c, const Item&) {
        ribbon(c, 40, 6, c.w() - 80, c.h() - 18, pal::teal, true);
        // A light plate under the weekday line, which is written in the game's violet.
        cairo_t* cr = c.cr();
        PathFn plate = [&](cairo_t* k) { roundRect(k, 86, 62, c.w() - 172, 38, 19); };
        shadow(c, plate, 0, 2, 3, Color{0, 0.2, 0.25, 0.35});
        plate(cr);
        linearV(cr, 62, 100, pal::white, pal::cream);
        cairo_fill(cr);
    });
    add("sudoku_complt.png", [](Canvas& c, const Item&) {
        ribbon(c, 40, 8, c.w() - 80, c.h() - 22, pal::green, true);
        drawText(c, "COMPLETED!", c.w() / 2.0, c.h() / 2.0 - 6, labelStyle(44, shade(pal::green, -0.5)));
    });
    add("sudoku_bg.png", [](Canvas& c, const Item&) {
        static const double X[9] = {39.59, 108.59, 178.59, 264.59, 333.59, 403.59, 489.59, 558.59, 628.59};
        static const double Y[9] = {41.28, 108.28, 175.28, 259.28, 326.28, 393.28, 477.28, 544.28, 611.28};
        cairo_t* cr = c.cr();
        PathFn board = [&](cairo_t* k) { roundRect(k, 2, 2, c.w() - 4, c.h() - 4, 26); };
        board(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        roundRect(cr, 6, 6, c.w() - 12, c.h() - 12, 22);
        setColor(cr, rgb(0x5B34B8));
        cairo_fill(cr);
        for (int bi = 0; bi < 3; ++bi)
            for (int bj = 0; bj < 3; ++bj) {
                double x0 = X[bj * 3] - 34, x1 = X[bj * 3 + 2] + 34, y0 = Y[bi * 3] - 33,
                       y1 = Y[bi * 3 + 2] + 33;
                roundRect(cr, x0, y0, x1 - x0, y1 - y0, 16);
                setColor(cr, (bi + bj) % 2 ? rgb(0xEFE6FF) : rgb(0xFFF4E0));
                cairo_fill(cr);
            }
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                roundRect(cr, X[j] - 31, Y[i] - 30, 62, 60, 11);
                linearV(cr, Y[i] - 30, Y[i] + 30, rgb(0xFFFFFF), rgb(0xF1ECF8));
                cairo_fill(cr);
            }
    });

    add("light.png", [](Canvas& c, const Item&) {
        rays(c, 18, Color{1, 1, 0.85, 0.55}, Color{1, 0.95, 0.6, 0}, 0.08);
    });
    add("bonus_wheel.png", [](Canvas& c, const Item&) {
        ribbon(c, 40, 6, c.w() - 80, c.h() - 20, pal::pink, true);
        drawText(c, "BONUS WHEEL", c.w() / 2.0, c.h() / 2.0 - 5, labelStyle(42, shade(pal::pink, -0.5)));
    });
    add("btn_timer.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn pill = [&](cairo_t* k) { roundRect(k, 5, 5, c.w() - 10, c.h() - 13, (c.h() - 13) / 2.0); };
        shadow(c, pill, 0, 3, 5, kShadow);
        pill(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        roundRect(cr, 9, 9, c.w() - 18, c.h() - 21, (c.h() - 21) / 2.0);
        linearV(cr, 9, c.h() - 12, rgb(0x5A2E8E), rgb(0x3B1C5A));
        cairo_fill(cr);
        drawIcon(c, icon::clock, 46, c.h() / 2.0 - 4, 40, pal::yellow);
    });
    add("btn_spin.png", [](Canvas& c, const Item&) { pillButton(c, pal::red, "SPIN", nullptr, -1, 52); });
    add("stop.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double cx = c.w() / 2.0, hy = c.h() * 0.35, r = 24;
        PathFn pin = [&](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_arc(k, cx, hy, r, M_PI * 0.82, M_PI * 2.18);
            cairo_line_to(k, cx, c.h() - 4);
            cairo_close_path(k);
        };
        shadow(c, pin, 0, 3, 4, kShadow);
        pin(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, hy);
        cairo_scale(cr, 0.82, 0.82);
        cairo_translate(cr, -cx, -hy);
        glossy(c, pin, pal::red, 0.2, -0.2, 1.5);
        cairo_restore(cr);
        circle(cr, cx, hy, 8);
        setColor(cr, pal::white);
        cairo_fill(cr);
    });
    add("dot.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        circle(cr, 9, 9, 8.5);
        radialFill(cr, 7, 7, 9, rgb(0xFFFFFF), rgb(0xFFD24A));
        cairo_fill(cr);
    });
    add("popup.png", [](Canvas& c, const Item&) {
        // The wheel's result card: white prize text sits in its middle, so the body is deep.
        cairo_t* cr = c.cr();
        const double x = 6, y = 6, w = c.w() - 12, h = c.h() - 18, r = 34;
        PathFn body = [&](cairo_t* k) { roundRect(k, x, y, w, h, r); };
        shadow(c, body, 0, 8, 14, Color{0.08, 0.0, 0.15, 0.5});
        body(cr);
        linearV(cr, y, y + h, rgb(0xFFE27A), rgb(0xF0A81E));
        cairo_fill(cr);
        roundRect(cr, x + 8, y + 8, w - 16, h - 16, r - 8);
        linearV(cr, y, y + h, rgb(0x7B3FD6), rgb(0x3E1A7A));
        cairo_fill(cr);
        // A soft glow behind the text and a few sparkles in the corners.
        cairo_pattern_t* g = cairo_pattern_create_radial(c.w() / 2.0, 120, 20, c.w() / 2.0, 120, 260);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 1, 0);
        roundRect(cr, x + 8, y + 8, w - 16, h - 16, r - 8);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        const double sparkles[][3] = {{48, 44, 10}, {548, 52, 12}, {70, 210, 7}, {530, 196, 8}, {300, 30, 6}};
        for (const auto& sp : sparkles) {
            star(cr, sp[0], sp[1], sp[2], sp[2] * 0.35, 4);
            setColor(cr, Color{1, 0.93, 0.6, 0.9});
            cairo_fill(cr);
        }
        cairo_rectangle(cr, x + 8, y + h - 98, w - 16, 2);
        setColor(cr, Color{1, 1, 1, 0.18});
        cairo_fill(cr);
    });
    add("btn_watch.png", [](Canvas& c, const Item&) { pillButton(c, pal::blue, "WATCH", icon::camera); });
    add("btn_collect.png", [](Canvas& c, const Item&) { pillButton(c, pal::green, "COLLECT"); });
    add("loading.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        roundRect(cr, 4, 4, c.w() - 8, c.h() - 8, (c.h() - 8) / 2.0);
        setColor(cr, Color{0.15, 0.05, 0.3, 0.55});
        cairo_fill(cr);
        TextStyle t;
        t.font = Font::Display;
        t.size = 28;
        t.fill = pal::white;
        drawText(c, "LOADING...", c.w() / 2.0, c.h() / 2.0, t);
    });
    add("logo.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double cx = c.w() / 2.0;
        PathFn glow = [&](cairo_t* k) { circle(k, cx, 120, 100); };
        shadow(c, glow, 0, 8, 16, Color{0.05, 0, 0.2, 0.35});
        drawEmoji(c, 0x1F30E, cx, 120, 200);
        TextStyle back = labelStyle(86, pal::ink);
        back.outlineWidth = 12;
        back.fill = pal::ink;
        back.fillBottom = Color{-1, 0, 0, 0};
        back.shadowDy = 7;
        TextStyle front;
        front.font = Font::Display;
        front.size = 86;
        front.fill = rgb(0xFFE066);
        front.fillBottom = pal::orange;
        front.outline = pal::white;
        front.outlineWidth = 5;
        drawText(c, "Letter Atlas", cx, 290, back);
        drawText(c, "Letter Atlas", cx, 290, front);
        (void)cr;
    });

    add("mark_completed.png", [](Canvas& c, const Item&) {
        double cx = c.w() / 2.0, hy = 30;
        mapPin(c, hy, 26, pal::green, 0.2, -0.2);
        drawIcon(c, icon::check, cx, hy, 30);
    });
    add("mark_current.png", [](Canvas& c, const Item&) {
        double cx = c.w() / 2.0, hy = 30;
        mapPin(c, hy, 27, pal::orange, 0.25, -0.15);
        PathFn s = [&](cairo_t* q) { star(q, cx, hy + 1, 16, 7, 5); };
        glossy(c, s, pal::yellow, 0.4, 0.0, 1.2, false);
    });
    add("mark_unlocked.png", [](Canvas& c, const Item&) {
        double cx = c.w() / 2.0, hy = 30;
        mapPin(c, hy, 26, rgb(0x8C86A8), 0.2, -0.2);
        drawIcon(c, icon::lock, cx, hy, 28);
    });
    add("map_locked.png", [](Canvas& c, const Item&) {
        double cx = c.w() / 2.0, hy = 22, r = 18;
        PathFn pin = pinPath(c, hy, r);
        shadow(c, pin, 2, 2, 3, kShadow);
        pin(c.cr());
        setColor(c.cr(), Color{1, 1, 1, 0.9});
        cairo_fill(c.cr());
        circle(c.cr(), cx, hy, r * 0.72);
        setColor(c.cr(), rgb(0xB7B0C8));
        cairo_fill(c.cr());
        drawIcon(c, icon::lock, cx, hy, 18);
    });
}

}  // namespace assetgen
