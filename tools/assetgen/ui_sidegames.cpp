// The side games: picture-word panels, the daily sudoku and the bonus wheel.
#include <algorithm>
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
using namespace uiparts;

// Each call pairs an image name with a painter that gets the canvas and the item, and sizes most
// shapes from c.w() and c.h(). The painters capture nothing, so they do not depend on this call's
// locals. The PathFn lambdas inside them capture c by reference and serve only during one paint.
// They exist because shadow and fill both need the same outline, and a cairo fill uses up the
// path.
void addSideGamePainters(const Register& add) {
    add("plus.png", [](Canvas& c, const Item&) { roundButton(c, pal::orange, icon::plus, 0.55); });
    add("spelling_panel.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        // The bar starts at 6 and ends at c.h() - 8, so the free strip below is deeper than the
        // one above, towards which the shadow is not shifted.
        PathFn bar = [&](cairo_t* k) { roundRect(k, 6, 6, c.w() - 12, c.h() - 14, 30); };
        shadow(c, bar, 0, 4, 6, kShadow);
        bar(cr);
        setColor(cr, Color{1, 1, 1, 0.9});
        cairo_fill(cr);
        // Inset by 5 from the white bar on all four sides, with the radius cut from 30 to 25 as
        // well, so the rim keeps one width around the corners. Change the inset and the radius
        // together.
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
        // The preserving fill keeps the path for the stroke below. The 2.5 wide line is centred on
        // that path, so half of it lies outside the filled area.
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
        // The violet face sits 4 inside the white tile on every side: the tile ends at c.h() - 7
        // and the face at c.h() - 11.
        PathFn in = [&](cairo_t* k) { roundRect(k, 8, 7, c.w() - 16, c.h() - 18, 12); };
        glossy(c, in, pal::violet, 0.22, -0.18, 1.5);
        // The item's index counts from 1: 1 gives 'A', 2 gives 'B' and 26 gives 'Z'. A value
        // outside 1 to 26 would give a character that is no capital letter.
        std::string letter(1, static_cast<char>('A' + it.index[0] - 1));
        drawText(c, letter, c.w() / 2.0, c.h() / 2.0 - 3, labelStyle(40, shade(pal::violet, -0.55)));
    });
    add("erase.png", [](Canvas& c, const Item&) { roundButton(c, pal::pink, icon::eraser); });
    add("sudoku_sel_2.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        circle(cr, c.w() / 2.0, c.h() / 2.0, c.w() / 2.0 - 1);
        radialFill(cr, c.w() / 2.0, c.h() / 2.0, c.w() / 2.0, Color{1, 0.9, 0.3, 0.9}, Color{1, 0.8, 0.2, 0});
        cairo_fill(cr);
        // roundButton takes no rectangle, so the smaller button is painted on a canvas of its own,
        // 12 less each way, and pasted at 6, 6. That leaves a ring of 6 in which the glow stays
        // visible. The paste has to come after the glow, or the glow would cover the button.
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
        // The 6 wide stroke is centred on a path 3 inside the canvas, so it runs from the very
        // edge to 6 inwards. A smaller inset would cut off its outer side.
        roundRect(cr, 3, 3, c.w() - 6, c.h() - 6, 22);
        cairo_set_line_width(cr, 6);
        setColor(cr, pal::yellow);
        cairo_stroke(cr);
        // The stroke above cleared the path, so it is built again for the fill. This fill is clear
        // in the middle and grows yellow towards the rim, which keeps the centre of the cell
        // readable.
        roundRect(cr, 3, 3, c.w() - 6, c.h() - 6, 22);
        radialFill(cr, r, r, r * 1.2, Color{1, 0.95, 0.5, 0.0}, Color{1, 0.9, 0.3, 0.7});
        cairo_fill(cr);
    });
    add("daily_challenge_bg.png", [](Canvas& c, const Item&) {
        ribbon(c, 40, 6, c.w() - 80, c.h() - 18, pal::teal, true);
        // A light plate under the weekday line, which is written in the game's violet.
        cairo_t* cr = c.cr();
        // The radius 19 is half the height of 38, which makes the ends full half circles. The
        // plate's top and height are fixed numbers, unlike its width, so a canvas of another
        // height would not move it. The gradient below runs from 62 to 100, which is 62 + 38.
        PathFn plate = [&](cairo_t* k) { roundRect(k, 86, 62, c.w() - 172, 38, 19); };
        shadow(c, plate, 0, 2, 3, Color{0, 0.2, 0.25, 0.35});
        plate(cr);
        linearV(cr, 62, 100, pal::white, pal::cream);
        cairo_fill(cr);
    });
    add("sudoku_complt.png", [](Canvas& c, const Item&) {
        ribbon(c, 40, 8, c.w() - 80, c.h() - 22, pal::green, true);
        TextStyle t = labelStyle(44, shade(pal::green, -0.5));
        t.maxWidth = c.w() - 140;  // inside the ribbon, clear of its tails, in every language
        drawText(c, say(texts::Id::ArtCompleted), c.w() / 2.0, c.h() / 2.0 - 6, t);
    });
    add("sudoku_bg.png", [](Canvas& c, const Item&) {
        // Centres of the columns and rows, in pixels. Steps inside a block are 69 or 70 across and
        // 67 down; between blocks they are 86 and 84, which opens the thick lines. They do not
        // scale with the canvas, while the frame does, so the image size and these tables must
        // change together.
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
                // Each block reaches from its first cell's centre to its third's, plus a margin.
                // The first spans 39.59 - 34 = 5.59 to 178.59 + 34 = 212.59, and the next starts
                // at 264.59 - 34 = 230.59. The violet below shows through that gap of 18 as the
                // grid line.
                double x0 = X[bj * 3] - 34, x1 = X[bj * 3 + 2] + 34, y0 = Y[bi * 3] - 33,
                       y1 = Y[bi * 3 + 2] + 33;
                roundRect(cr, x0, y0, x1 - x0, y1 - y0, 16);
                // An even sum picks the cream tint for the four corner blocks and the centre one;
                // the other four get the lilac.
                setColor(cr, (bi + bj) % 2 ? rgb(0xEFE6FF) : rgb(0xFFF4E0));
                cairo_fill(cr);
            }
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                // Cells are 62 by 60 around their centres, so 7 or 8 of the block tint stays
                // visible between neighbours, as in 69 - 62 = 7.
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
        // The style must be complete before the width limit is worked out, because the English
        // title is measured with it. The limit is the larger of c.w() - 140 and that title's width
        // with its outline on both sides plus 1, so English is not squeezed and other languages
        // share the same limit.
        TextStyle t = labelStyle(42, shade(pal::pink, -0.5));
        // Clear of the tails; the English title as it always stood.
        t.maxWidth =
            std::max(c.w() - 140.0, textWidth(texts::get(texts::Id::ArtBonusWheel, texts::Lang::En), t) +
                                        2 * t.outlineWidth + 1);
        drawText(c, say(texts::Id::ArtBonusWheel), c.w() / 2.0, c.h() / 2.0 - 5, t);
    });
    add("btn_timer.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        PathFn pill = [&](cairo_t* k) { roundRect(k, 5, 5, c.w() - 10, c.h() - 13, (c.h() - 13) / 2.0); };
        shadow(c, pill, 0, 3, 5, kShadow);
        pill(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        // Inset by 4 from the white pill. The radius is again half of this shape's own height, so
        // both outlines keep round ends at any canvas height.
        roundRect(cr, 9, 9, c.w() - 18, c.h() - 21, (c.h() - 21) / 2.0);
        linearV(cr, 9, c.h() - 12, rgb(0x5A2E8E), rgb(0x3B1C5A));
        cairo_fill(cr);
        drawIcon(c, icon::clock, 46, c.h() / 2.0 - 4, 40, pal::yellow);
    });
    add("btn_spin.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::red, say(texts::Id::ArtSpin), nullptr, -1, 52); });
    add("stop.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double cx = c.w() / 2.0, hy = c.h() * 0.35, r = 24;
        PathFn pin = [&](cairo_t* k) {
            cairo_new_sub_path(k);
            // Cairo's angles grow clockwise on screen, so the arc runs from the lower left over
            // the top to the lower right. The line then goes to the tip at c.h() - 4, and closing
            // the path draws the other flank.
            cairo_arc(k, cx, hy, r, M_PI * 0.82, M_PI * 2.18);
            cairo_line_to(k, cx, c.h() - 4);
            cairo_close_path(k);
        };
        shadow(c, pin, 0, 3, 4, kShadow);
        pin(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_save(cr);
        // Moving to the head's centre, scaling and moving back shrinks the pin around that centre
        // instead of the canvas origin. The head's radius falls from 24 to about 19.7, and the
        // white pin below shows as a rim. The restore must come before the white dot, whose radius
        // of 8 is meant unscaled.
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
        // The gradient's centre lies 2 up and left of the dot's centre, which makes a flat disc
        // look like a lit ball.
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
        // The violet panel sits 8 inside the gold body, and its radius drops by the same 8 to keep
        // the gold rim even.
        roundRect(cr, x + 8, y + 8, w - 16, h - 16, r - 8);
        linearV(cr, y, y + h, rgb(0x7B3FD6), rgb(0x3E1A7A));
        cairo_fill(cr);
        // A soft glow behind the text and a few sparkles in the corners.
        cairo_pattern_t* g = cairo_pattern_create_radial(c.w() / 2.0, 120, 20, c.w() / 2.0, 120, 260);
        // Both stops share one colour and differ only in alpha, 0.35 to 0, so the glow fades out
        // without a visible ring.
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 1, 0);
        // The fill before used up the panel path. Filling the same shape again also keeps the glow
        // off the gold rim.
        roundRect(cr, x + 8, y + 8, w - 16, h - 16, r - 8);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // Cairo's context holds its own reference to the source pattern, so this gives up only the
        // one from the create call.
        cairo_pattern_destroy(g);
        // Each row is x, y and outer radius. These are fixed positions, so a card of another size
        // needs new ones.
        const double sparkles[][3] = {{48, 44, 10}, {548, 52, 12}, {70, 210, 7}, {530, 196, 8}, {300, 30, 6}};
        for (const auto& sp : sparkles) {
            star(cr, sp[0], sp[1], sp[2], sp[2] * 0.35, 4);
            setColor(cr, Color{1, 0.93, 0.6, 0.9});
            cairo_fill(cr);
        }
        // A thin divider at c.h() - 110, since y + h is c.h() - 12. It leaves a strip 88 high
        // between its lower edge and the panel's bottom.
        cairo_rectangle(cr, x + 8, y + h - 98, w - 16, 2);
        setColor(cr, Color{1, 1, 1, 0.18});
        cairo_fill(cr);
    });
    add("btn_watch.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::blue, say(texts::Id::ArtWatch), icon::camera); });
    add("btn_collect.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::green, say(texts::Id::ArtCollect)); });
}

}  // namespace assetgen
