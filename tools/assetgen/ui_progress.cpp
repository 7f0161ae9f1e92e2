// Progress: the level-complete chest and bar, the stage titles and the map's level marks.
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
using namespace uiparts;

// Registers painters for the sprites shown between levels and on the map, most of them built from
// shared pieces such as ribbon, chest and mapPin. The progress bar is split into two sprites, a
// frame with a see-through track and a striped fill, whose shapes must suit each other. The map
// marks draw a pin first and then a symbol at the same head centre, so hy has to reach both calls.
void addProgressPainters(const Register& add) {
    add("map_1 title_open.png",
        [](Canvas& c, const Item&) { ribbon(c, 80, 22, c.w() - 160, 100, pal::orange, true); });
    add("map_1 title_close.png",
        [](Canvas& c, const Item&) { ribbon(c, 80, 22, c.w() - 160, 100, pal::purple, true); });
    add("btn_next_level.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::green, say(texts::Id::ArtNext), icon::play); });
    add("chest_highlight.png", [](Canvas& c, const Item&) {
        // The outer colour has zero alpha, so the rays fade out with no hard end.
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
        // The shadow also darkens the inside of the frame, and CLEAR erases it there whatever the
        // source colour. The operator must be restored afterwards, or the rim and track would
        // erase too.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        roundRect(cr, 16, cy - 24, c.w() - 32, 48, 24);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_save(cr);
        // Both outlines join one path, and the even-odd rule turns the inner one into a hole,
        // leaving a rim 8 px wide. Under the default winding rule two outlines drawn in the same
        // direction would fill solid and hide the track.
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
        // The clip keeps the slanted stripes inside the round ends; the restore below lifts it.
        bar(cr);
        cairo_clip(cr);
        // Stripes are 14 px wide, lean 20 px to the right and repeat every 34. Starting at -40
        // covers the left end: the second stripe, at x = -6, already runs from -6..8 at the bottom
        // to 14..28 at the top. They gather in one path that is filled once after the loop.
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

    add("mark_completed.png", [](Canvas& c, const Item&) {
        // The head's centre is measured from the top edge and shared by pin and icon.
        double cx = c.w() / 2.0, hy = 30;
        mapPin(c, hy, 26, pal::green, 0.2, -0.2);
        drawIcon(c, icon::check, cx, hy, 30);
    });
    add("mark_current.png", [](Canvas& c, const Item&) {
        double cx = c.w() / 2.0, hy = 30;
        // One pixel larger in radius than the other two mapPin marks.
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
        // Built from the bare outline instead of mapPin, for a flat white pin. The same path
        // serves the shadow and the fill, so the two cannot drift apart.
        PathFn pin = pinPath(c, hy, r);
        shadow(c, pin, 2, 2, 3, kShadow);
        pin(c.cr());
        setColor(c.cr(), Color{1, 1, 1, 0.9});
        cairo_fill(c.cr());
        // The grey disc has a radius of 18 * 0.72, about 13, which leaves a white ring of about 5
        // px in the head.
        circle(c.cr(), cx, hy, r * 0.72);
        setColor(c.cr(), rgb(0xB7B0C8));
        cairo_fill(c.cr());
        drawIcon(c, icon::lock, cx, hy, 18);
    });
}

}  // namespace assetgen
