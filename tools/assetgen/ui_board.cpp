// The puzzle board: the word boxes and tiles (tinted at run time), the swipe line and the praise.
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
using namespace uiparts;

void addBoardPainters(const Register& add) {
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
        // Dark enough to stand out from a pale sky, ringed in white for a dark one.
        roundRect(cr, 4, 4, c.w() - 8, c.h() - 8, 16);
        linearV(cr, 4, c.h() - 4, Color{0.16, 0.06, 0.30, 0.78}, Color{0.16, 0.06, 0.30, 0.66});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3.5);
        setColor(cr, Color{1, 1, 1, 0.9});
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
    // The tutorial's line: a dark card, tinted a little at run time, white text on it.
    add("tip_bg.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn card = [&](cairo_t* k) { roundRect(k, 8, 6, c.w() - 16, c.h() - 16, 30); };
        shadow(c, card, 0, 4, 6, Color{0, 0, 0, 0.4});
        card(cr);
        linearV(cr, 6, c.h() - 10, rgb(0x3A3A44), rgb(0x24242C));
        cairo_fill(cr);
        card(cr);
        cairo_set_line_width(cr, 3);
        setColor(cr, Color{1, 1, 1, 0.85});
        cairo_stroke(cr);
    });
    // The corner mark of a box a hint showed: a white disc with a dark dot, so it differs
    // from a found box by more than its transparency.
    add("word_hint_mark.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        circle(cr, r, r, r - 1.5);
        setColor(cr, rgb(0xFFFFFF));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, rgb(0x2A1050));
        cairo_stroke(cr);
        circle(cr, r, r, r * 0.38);
        setColor(cr, rgb(0x2A1050));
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
}

}  // namespace assetgen
