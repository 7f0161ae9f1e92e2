// The round buttons of every screen, the hint buttons and the counters beside them.
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
using namespace uiparts;

// Gives the registry one lambda per sprite file name, and each lambda draws its whole picture on
// the canvas it receives. Plain buttons are a single call to roundButton or hintButton with a
// colour and an icon, while the counters pass counterPill a callback that draws their badge. The
// richer sprites start from such a base, or from a shadowed disc or pill, and add details on top.
// Statements run in paint order, so moving one changes what covers what. The painters share no
// state and can be changed one at a time.
void addButtonPainters(const Register& add) {
    add("btn_back.png", [](Canvas& c, const Item&) {
        // The arrow needs a direction as its last argument, which the icon parameter has no room
        // for, so a small lambda fixes it: -1 here, 1 for btn_next.png.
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
        // Every part of the wheel hangs on this centre and radius. On a canvas 120 px square they
        // are (60, 58) and 36.
        double cx = c.w() / 2.0, cy = c.h() / 2.0 - 2, r = c.w() * 0.3;
        static const uint32_t cols[] = {0xFF5A5F, 0xFFCF3A, 0x35C27A, 0x3D8BFF, 0x8A4FE8, 0xFF9A2E};
        // Drawn 4 px larger than the wedges, so a white rim of that width is left once they cover
        // it.
        circle(cr, cx, cy, r + 4);
        setColor(cr, pal::white);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            // Starting at the centre makes cairo_arc join it to the arc's first point, which gives
            // a wedge; the arc alone would close along its chord. Each wedge spans 60 degrees, the
            // first from 0 to 60, clockwise from the right because y points down.
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, i * M_PI / 3, (i + 1) * M_PI / 3);
            cairo_close_path(cr);
            setColor(cr, rgb(cols[i]));
            cairo_fill(cr);
        }
        // The hub goes on after the wedges to cover the point where their six tips meet.
        circle(cr, cx, cy, r * 0.22);
        setColor(cr, pal::white);
        cairo_fill(cr);
        // The pointer overlaps the wheel's top edge by 6 px. With cy = 58 and r = 36 the edge is
        // at y = 22, the base at 12 and the tip at 28.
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
            // The card centres come out at (cx - 15, cy + 3) and (cx + 15, cy - 9). The cards are
            // 38 px wide and 30 apart, so the second overlaps the first.
            double x = cx - 34 + k * 30, y = cy - 22 + (k ? -6 : 6);
            cairo_save(cr);
            // Moving the origin to the card's centre first makes it tilt about its own middle, by
            // 0.15 radians or nearly 9 degrees. The restore below keeps the tilt from adding up
            // and leaves the emoji and label upright.
            cairo_translate(cr, x + 19, y + 19);
            cairo_rotate(cr, k ? 0.15 : -0.15);
            PathFn card = [](cairo_t* q) { roundRect(q, -19, -19, 38, 38, 7); };
            card(cr);
            setColor(cr, pal::white);
            cairo_fill(cr);
            // 4 px smaller on each side than the white card, which shows as its border.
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
    // The same button as btn_hint1.png, but a price of 0 leaves out the tag.
    add("btn_hint1_2.png", [](Canvas& c, const Item&) { hintButton(c, pal::orange, icon::bulb, 0); });
    add("btn_hint2.png", [](Canvas& c, const Item&) { hintButton(c, pal::pink, nullptr, 200, "A"); });
    add("btn_hint2_2.png", [](Canvas& c, const Item&) { hintButton(c, pal::pink, nullptr, 0, "A"); });
    add("btn_hint3.png", [](Canvas& c, const Item&) { hintButton(c, pal::green, icon::check, 200); });
    add("btn_extra.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        // The disc is placed from the canvas's bottom edge and the star below from its top, so a
        // change of height moves them apart or together.
        double cx = 41.33, cy = c.h() - 47.38, r = 38;
        PathFn disc = [&](cairo_t* k) { circle(k, cx, cy, r); };
        shadow(c, disc, 0, 3.5, 6, kShadow);
        circle(cr, cx, cy, r);
        setColor(cr, pal::white);
        cairo_fill(cr);
        // The smaller radius leaves a white ring 4.5 px wide around the violet face.
        PathFn inner = [&](cairo_t* k) { circle(k, cx, cy, r - 4.5); };
        glossy(c, inner, pal::violet, 0.25, -0.2, 2);
        circle(cr, cx, cy, 21);
        linearV(cr, cy - 21, cy + 21, rgb(0xFFFFFF), rgb(0xEDE3FA));
        cairo_fill(cr);
        PathFn st = [&](cairo_t* k) { star(k, 68, 16, 15, 7, 5); };
        shadow(c, st, 0, 2, 3, kShadow);
        glossy(c, st, pal::yellow, 0.3, -0.1, 1.5, false);
        // The English word is measured in this very style, so font and size must be set before the
        // limit. The outline counts once for each side, and 1 px is spare for rounding.
        TextStyle t = labelStyle(13.5, shade(pal::violet, -0.5));
        // No language's word is wider than the English one under the disc.
        t.maxWidth = textWidth(texts::get(texts::Id::ArtExtra, texts::Lang::En), t) + 2 * t.outlineWidth + 1;
        drawText(c, say(texts::Id::ArtExtra), cx, c.h() - 8, t);
    });
    add("hintcount.png", [](Canvas& c, const Item&) { badgeDisc(c, pal::red); });
    add("video_btn.png", [](Canvas& c, const Item&) {
        badgeDisc(c, pal::green);
        // The camera's place is fixed in pixels, not taken from the canvas, so a change of sprite
        // size needs new numbers here.
        drawIcon(c, icon::camera, 20, 20, 19);
    });
    add("coin.png", [](Canvas& c, const Item&) { coin(c, c.w() / 2.0, c.h() / 2.0 - 1, c.w() / 2.0 - 3); });
    add("coin_bg.png", [](Canvas& c, const Item&) {
        counterPill(c, 125, [](Canvas& k, double x, double y) { coin(k, x, y, 24); });
    });
    add("btn_shop.png", [](Canvas& c, const Item&) {
        // The callback draws around the centre that counterPill hands it. The plus disc comes
        // after the coin because it overlaps the coin's lower right.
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
        // A radius of half the height gives fully round ends. The pill stops 8 px above the bottom
        // edge, which leaves room for the shadow.
        PathFn pill = [&](cairo_t* k) { roundRect(k, 6, 6, c.w() - 12, c.h() - 14, (c.h() - 14) / 2.0); };
        shadow(c, pill, 0, 3, 5, kShadow);
        pill(cr);
        setColor(cr, Color{1, 1, 1, 0.9});
        cairo_fill(cr);
        // Inset 4 px from the white pill on all sides, so that much of it stays visible as a
        // border.
        roundRect(cr, 10, 10, c.w() - 20, c.h() - 22, (c.h() - 22) / 2.0);
        linearV(cr, 10, c.h() - 12, rgb(0x6A38A8), rgb(0x44206F));
        cairo_fill(cr);
    });
}

}  // namespace assetgen
