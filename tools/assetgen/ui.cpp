// The parts the game's buttons, badges, panels and banners share; the painters that use
// them are in families, one file each (ui_*.cpp).
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
namespace uiparts {

// The outline of a map pin: a round head of radius r at height hy, a point at the bottom.
PathFn pinPath(const Canvas& c, double hy, double r) {
    const double cx = c.w() / 2.0, tip = c.h() - 3;
    // Captures by value: the returned path runs after this call has ended, when cx, tip and the
    // parameters no longer exist.
    return [=](cairo_t* q) {
        cairo_new_sub_path(q);
        // Cairo's y axis points down, so the arc runs from 144 degrees at the lower left, over the
        // top, to 36 degrees at the lower right. The line to the tip and the closing edge fill the
        // gap of 108 degrees below.
        cairo_arc(q, cx, hy, r, M_PI * 0.8, M_PI * 2.2);
        cairo_line_to(q, cx, tip);
        cairo_close_path(q);
    };
}

// A small white-rimmed glossy disc, the base of the count and video badges.
void badgeDisc(Canvas& c, Color face) {
    // The centre (20, 20) is fixed and does not follow the canvas size, so whatever is laid on the
    // badge has to use the same point. The 14 px face on the 17 px disc leaves a 3 px white rim.
    PathFn disc = [&](cairo_t* k) { circle(k, 20, 20, 17); };
    shadow(c, disc, 0, 2, 3, kShadow);
    circle(c.cr(), 20, 20, 17);
    setColor(c.cr(), pal::white);
    cairo_fill(c.cr());
    PathFn inner = [&](cairo_t* k) { circle(k, 20, 20, 14); };
    glossy(c, inner, face, 0.2, -0.2, 1, false);
}

// A map marker: a white-rimmed pin with a glossy head of `body` colour.
void mapPin(Canvas& c, double hy, double r, Color body, double light, double dark) {
    const double cx = c.w() / 2.0;
    PathFn pin = pinPath(c, hy, r);
    shadow(c, pin, 2, 3, 4, kShadow);
    pin(c.cr());
    setColor(c.cr(), pal::white);
    cairo_fill(c.cr());
    cairo_save(c.cr());
    // Scales about the centre of the head, not the canvas origin, so the coloured pin stays
    // concentric with the white one. A head with r = 50 gets a face of radius 42 and a rim 8 wide,
    // and the tip moves up by 16% of its distance from hy.
    cairo_translate(c.cr(), cx, hy);
    cairo_scale(c.cr(), 0.84, 0.84);
    cairo_translate(c.cr(), -cx, -hy);
    glossy(c, pin, body, light, dark, 1.5);
    cairo_restore(c.cr());
}

void hintButton(Canvas& c, Color base, const Icon& ic, int price, const char* letter) {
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
        // The price must read on a phone: the tag takes the button's width.
        PathFn tag = [&](cairo_t* k) { roundRect(k, 3, 64, c.w() - 6, 31, 15.5); };
        shadow(c, tag, 0, 2, 3, kShadow);
        tag(cr);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        coin(c, 17, 79.5, 10);
        TextStyle t;
        t.font = Font::Display;
        t.size = 26;
        t.fill = pal::white;
        drawText(c, std::to_string(price), c.w() / 2.0 + 8, 79.5, t);
    }
}

// A darker see-through pill for counters that carry a white number.
void counterPill(Canvas& c, double textRight,
                 const std::function<void(Canvas&, double cx, double cy)>& badge) {
    cairo_t* cr = c.cr();
    // Leaves 5 px above the pill and 7 below, where its shadow falls.
    double h = c.h() - 12, y = 5;
    PathFn pill = [&](cairo_t* k) { roundRect(k, 4, y, c.w() - 30, h, h / 2); };
    shadow(c, pill, 0, 3, 5, kShadow);
    pill(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    // Inset by 3.5 on each side, with the corner radius cut by the same amount, so the white rim
    // is equally wide along the straight edges and round the ends.
    roundRect(cr, 7.5, y + 3.5, c.w() - 37, h - 7, h / 2 - 3.5);
    linearV(cr, y, y + h, rgb(0x5B2E8C), rgb(0x3B1C5A));
    cairo_fill(cr);
    (void)textRight;
    // The badge is painted last, over the pill's right end: the pill stops at c.w() - 26 and the
    // badge is centred 4 px inside that. The callback gets the centre only and chooses its own
    // size.
    badge(c, c.w() - 30, y + h / 2);
}

// The rectangle describes the band alone. Tails reach 0.35 h past each side and 0.3 h below it, so
// with h = 60 the caller must leave 21 px at the sides and 18 px underneath, plus room for the
// shadow. They are painted first so that the band covers their upper inner parts.
void ribbon(Canvas& c, double x, double y, double w, double h, Color base, bool tails) {
    cairo_t* cr = c.cr();
    if (tails) {
        // side is -1 for the left tail and 1 for the right; multiplying offsets by it mirrors one
        // shape for both.
        for (int side = -1; side <= 1; side += 2) {
            double ex = side < 0 ? x - h * 0.35 : x + w + h * 0.35;
            double ix = side < 0 ? x + h * 0.5 : x + w - h * 0.5;
            PathFn tail = [&](cairo_t* k) {
                cairo_new_sub_path(k);
                cairo_move_to(k, ix, y + h * 0.3);
                cairo_line_to(k, ex, y + h * 0.3);
                // The middle of the outer edge is pulled back towards the band by 0.28 h, which
                // cuts the swallowtail notch.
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
            // The fold is a triangle whose upright side lies exactly on the tail's inner end: on
            // the left both are at x + 0.5 h. Changing one 0.5 without the other would leave a
            // sliver of tail showing beside it.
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
    // The radius shrinks by the same 4 px as the inset to keep the rim even, so h must be more
    // than about 14.3 for it to stay positive.
    PathFn inner = [&](cairo_t* k) { roundRect(k, x + 4, y + 4, w - 8, h - 8, h * 0.28 - 4); };
    glossy(c, inner, base, 0.2, -0.15, 2);
}

// Sets only font, size and fill; outline, shadow and width limit keep the defaults of TextStyle.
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

void tintTile(Canvas& c, double inset, double radius) {
    cairo_t* cr = c.cr();
    // The extra 4 px taken off the height is the part of the foot that shows. With a 100 px high
    // canvas and an inset of 3, the face covers y 3 to 93 and the foot 7 to 97, which ends on the
    // inset again.
    double x = inset, y = inset, w = c.w() - 2 * inset, h = c.h() - 2 * inset - 4;
    PathFn foot = [&](cairo_t* k) { roundRect(k, x, y + 4, w, h, radius); };
    shadow(c, foot, 0, 2, 4, Color{0, 0, 0, 0.3});
    foot(cr);
    setColor(cr, rgb(0x6E6E6E));
    cairo_fill(cr);
    roundRect(cr, x, y, w, h, radius);
    linearV(cr, y, y + h, kTintFaceTop, kTintFaceBottom);
    cairo_fill(cr);
    // The highlight is a plain rectangle, so it is clipped to the rounded face to keep it out of
    // the corners. The restore lifts the clip for later drawing.
    cairo_save(cr);
    roundRect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, h * 0.22);
    linearV(cr, y, y + h * 0.22, Color{1, 1, 1, 0.45}, Color{1, 1, 1, 0});
    cairo_fill(cr);
    cairo_restore(cr);
}

// With cx on an edge of the image only half the circle lands on the canvas: c.w() gives a left cap
// and 0 a right cap. The circle spans y 1 to h - 1 and the gradient 0 to h, the same as the
// straight piece word_box3.png, so change them together or the joined pieces show a step.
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
    // Dark enough for the white ON/OFF (4.5:1); the knob's side tells the state without colour.
    glossy(c, inner, on ? rgb(0x1C7A3E) : rgb(0x67607A), -0.05, -0.2, 1.5, false);
    double kx = on ? 4 + w - h / 2 : 4 + h / 2;
    PathFn knob = [&](cairo_t* k) { circle(k, kx, 4 + h / 2, h / 2 - 5); };
    shadow(c, knob, 0, 2, 3, kShadow);
    knob(cr);
    linearV(cr, 4, 4 + h, rgb(0xFFFFFF), rgb(0xE2DDEA));
    cairo_fill(cr);
    TextStyle t;
    t.font = Font::Display;
    t.size = 27;
    t.fill = pal::white;
    drawText(c, say(on ? texts::Id::ArtOn : texts::Id::ArtOff),
             on ? 4 + (w - h) / 2 + 2 : 4 + h + (w - h) / 2 - 2, 4 + h / 2, t);
}

// Paints from back to front: floor shadow, light, coins, body, lid, lock and sparkles. The body
// hides the lower part of the coins and the foot of the light, so this order has to hold.
void chest(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    // The chest sits where the game puts its glow: (190, 186) from the bottom.
    double cx = 190, cy = c.h() - 186;
    double w = 300, bodyH = 150, lidH = 90;
    double bx = cx - w / 2, by = cy - 20;  // top of the body
    Color wood = rgb(0xB8682E), band = rgb(0xFFC531);
    // Frames other than 3, 4 and 5 show a closed chest. This one value drives the spread of the
    // light, the height of the lid and whether the lock is drawn.
    double open = frame == 5 ? 1.0 : frame == 4 ? 0.55 : frame == 3 ? 0.25 : 0.0;

    // Floor shadow.
    cairo_save(cr);
    cairo_translate(cr, cx, by + bodyH + 10);
    cairo_scale(cr, 175, 22);
    circle(cr, 0, 0, 1);
    // Cairo's saved state does not include the path, so the squashed ellipse survives the restore
    // while the gradient below is given in ordinary pixels.
    cairo_restore(cr);
    radialFill(cr, cx, by + bodyH + 10, 175, Color{0.1, 0, 0.15, 0.35}, Color{0.1, 0, 0.15, 0});
    cairo_fill(cr);

    if (open > 0) {
        // Light pouring out of the opening.
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, bx + 20, by + 5);
        cairo_line_to(cr, bx + w - 20, by + 5);
        // The beam widens and rises with the opening: 22.5 px past each side and 57.5 px up at
        // 0.25, 90 and 230 px when fully open. Its strength at the bottom grows too, from about
        // 0.31 to 0.95.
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
            // With uniform() in 0 to 1, the coins stay 40 px clear of both ends of the chest. The
            // last term lifts them by 0, 2, 4, 6 or 8 px in turn.
            double x = bx + 40 + rng.uniform() * (w - 80), y = by - 8 + rng.uniform() * 26 - (i % 5) * 2;
            coin(c, x, y, 16);
        }
    }
    // Body.
    PathFn body = [&](cairo_t* k) { roundRect(k, bx, by, w, bodyH, 18); };
    shadow(c, body, 0, 5, 8, kShadow);
    glossy(c, body, wood, 0.12, -0.25, 3, false);
    // Each strap is 36 wide and 8 px in from its side, hence 44 on the right. The plank seams
    // below start at the same 44 and so run exactly between the straps.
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
    // Negative because the lid is drawn with its hinge line at y = 0 and rises from there.
    double lidTop = -lidH;
    PathFn lid = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -w / 2, 0);
        cairo_line_to(k, -w / 2, lidTop * 0.45);
        // A curve stays below its control points: at its middle it reaches 0.25 * 0.45 + 0.75 *
        // 1.15 = 0.975 of the lid height, so the arch stays within the range of the lid's
        // gradient.
        cairo_curve_to(k, -w / 2, lidTop * 1.15, w / 2, lidTop * 1.15, w / 2, lidTop * 0.45);
        cairo_line_to(k, w / 2, 0);
        cairo_close_path(k);
    };
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, bx + w / 2, by);
    // Squashing towards the hinge line stands in for the tilt: the lid keeps 0.6 of its height in
    // frame 3 and 0.12 in frame 4.
    cairo_scale(cr, 1, 1 - 1.6 * open);
    lid(cr);
    Color lidColor = open > 0.9 ? shade(wood, -0.25) : wood;
    linearV(cr, lidTop, 0, shade(lidColor, 0.2), shade(lidColor, -0.15));
    cairo_fill(cr);
    // The same offsets as the body's straps, measured from the middle of the chest, so the two
    // sets line up across the hinge.
    for (double lx : {-w / 2 + 8.0, w / 2 - 44.0}) {
        cairo_rectangle(cr, lx, lidTop, 36, -lidTop);
        setColor(cr, band);
        cairo_fill(cr);
    }
    // The fill consumed the path, so it is built again. The stroke runs under the squashed scale,
    // so level parts of the outline thin with the lid, from 5 px to 3 at a scale of 0.6.
    lid(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, shade(wood, -0.4));
    cairo_stroke(cr);
    cairo_restore(cr);
    // Lock plate.
    if (open < 0.9) {
        // The plate spans the seam, from 18 px above it to 40 below, so it must come after both
        // lid and body.
        PathFn plate = [&](cairo_t* k) { roundRect(k, cx - 26, by - 18, 52, 58, 12); };
        glossy(c, plate, band, 0.3, -0.2, 2);
        circle(cr, cx, by + 8, 7);
        setColor(cr, shade(wood, -0.6));
        cairo_fill(cr);
    }
    if (frame >= 2 && frame <= 4) {
        // Seeding by frame gives each frame its own scatter, so the sparkles jump about during the
        // opening yet repeat from run to run.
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
    // The stroke is centred on the circle: an inset of 24 with a width of 8 covers 20 to 28 px in
    // from the disc's edge.
    cairo_set_line_width(cr, width);
    setColor(cr, colour);
    cairo_stroke(cr);
}

// The path of a flattened highlight across a disc's upper half, ready to fill.
void glossPath(cairo_t* cr, double r, double centreShare, double flatten, double radiusShare) {
    // The flattening applies only while the arc is built, so the caller's gradient works in plain
    // pixels. With r = 100, a centre share of 0.5, flatten 0.48 and radius share 0.66, the ellipse
    // spans y 18.3 to 81.7. Call it with no path pending, or cairo_arc joins the two with a line.
    cairo_save(cr);
    cairo_translate(cr, r, r * centreShare);
    cairo_scale(cr, 1.0, flatten);
    cairo_arc(cr, 0, 0, r * radiusShare, 0, 2 * M_PI);
    cairo_restore(cr);
}

// width is half the angle of a ray, in radians. Rays stay apart only while it is below pi / count:
// with 12 rays, below about 0.26.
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
    // The second gradient fades to nothing at 0.45 r, so painting the whole surface adds only a
    // round glow over the point where the rays meet.
    radialFill(cr, cx, cy, r * 0.45, withAlpha(inner, inner.a * 0.9), withAlpha(inner, 0));
    cairo_paint(cr);
    cairo_restore(cr);
}

void praise(Canvas& c, int set, int frame) {
    static const texts::Id words[] = {texts::Id::ArtAmazing, texts::Id::ArtGreat, texts::Id::ArtAwesome,
                                      texts::Id::ArtExcellent};
    static const uint32_t tops[] = {0xFFE14D, 0x9BF26B, 0x7FE3FF, 0xFFB3F0};
    static const uint32_t bottoms[] = {0xFF6A2B, 0x1FA85A, 0x2F6BFF, 0xA83BE8};
    const std::string word = say(words[set - 1]);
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
    cairo_text_extents(cr, word.c_str(), &e);
    cairo_move_to(cr, cx - (e.x_bearing + e.width / 2), cy - (e.y_bearing + e.height / 2));
    cairo_text_path(cr, word.c_str());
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
// Read by position: the first six entries spell the upper word and the other five the lower one.
// titleLetter chooses the type size by the same split, so order matters.
const TitleGlyph kTitle[11] = {
    {'L', 219.5, 244.5, 190.0, 240.0, 0xFF5C9E}, {'E', 278.5, 244.5, 248.0, 240.0, 0xFF9A2E},
    {'T', 327.5, 244.0, 305.0, 240.0, 0xFFCF3A}, {'T', 377.0, 244.5, 360.0, 240.0, 0x35C27A},
    {'E', 408.0, 261.0, 417.0, 240.0, 0x1EB8C6}, {'R', 436.0, 244.5, 475.0, 240.0, 0x3D8BFF},
    {'A', 129.5, 122.5, 129.5, 122.5, 0xFF5A5F}, {'T', 254.0, 122.5, 238.0, 122.5, 0xFF9A2E},
    {'L', 361.5, 120.0, 335.0, 122.5, 0xFFCF3A}, {'A', 458.0, 122.5, 437.0, 122.5, 0x35C27A},
    {'S', 552.5, 122.5, 540.0, 122.5, 0x3D8BFF}};

void titleLetter(Canvas& c, int n) {
    const TitleGlyph& g = kTitle[n - 1];
    // The table's y points up and the canvas's points down, hence the minus. Entry 5 goes from
    // (408, 261) to (417, 240), so its glyph is drawn 9 px right of the image centre and 21 px
    // below it.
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
    // The dark layer has the wider outline, 12 against 5, so it must go down first to show as an
    // edge around the white one.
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

}  // namespace uiparts

// Passes the same callback to each family; a new family needs its call here to be registered with
// the rest.
void addUiPainters(const Register& add) {
    addButtonPainters(add);
    addBoardPainters(add);
    addProgressPainters(add);
    addMenuPainters(add);
    addShopPainters(add);
    addSideGamePainters(add);
}

}  // namespace assetgen
