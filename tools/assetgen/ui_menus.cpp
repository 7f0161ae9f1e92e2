// The menu's title, the popups (extra words, dictionary, settings, rating), loading and logo.
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
using namespace uiparts;

void addMenuPainters(const Register& add) {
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
    add("btn_daily_puzzle.png", [](Canvas& c, const Item&) {
        pillButton(c, pal::orange, say(texts::Id::ArtDailyPuzzle), icon::starIcon, -1, 30);
    });
    add("btn_play.png", [](Canvas& c, const Item&) {
        pillButton(c, pal::green, say(texts::Id::ArtPlay), icon::play, -1, 58);
    });

    add("extra_bg.png", [](Canvas& c, const Item&) {
        panel(c, 6, 6, c.w() - 12, c.h() - 18, pal::violet, say(texts::Id::ArtExtraWords));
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
        // The rows' names are the game's text, drawn by the popup: they follow the larger-text option.
        panel(c, 6, 6, c.w() - 12, c.h() - 18, pal::purple, say(texts::Id::ArtSettings));
    });
    add("btn_share.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::blue, say(texts::Id::ArtShare), icon::share); });
    add("btn_rate.png", [](Canvas& c, const Item&) {
        pillButton(c, pal::orange, say(texts::Id::ArtRateUs), icon::starIcon);
    });
    add("on.png", [](Canvas& c, const Item&) { toggle(c, true); });
    add("off.png", [](Canvas& c, const Item&) { toggle(c, false); });
    add("rateus_bg.png", [](Canvas& c, const Item&) {
        panel(c, 6, 6, c.w() - 12, c.h() - 40, pal::orange, say(texts::Id::ArtRateUs));
        TextStyle t = darkText(30);
        t.maxWidth = c.w() - 60;
        drawText(c, say(texts::Id::ArtEnjoying), c.w() / 2.0, 130, t);
        for (int i = 0; i < 5; ++i) {
            double x = c.w() / 2.0 + (i - 2) * 78;
            PathFn s = [&](cairo_t* k) { star(k, x, 215, 34, 15, 5); };
            shadow(c, s, 0, 3, 4, kShadow);
            glossy(c, s, pal::yellow, 0.3, -0.1, 2, false);
        }
    });
    add("btn_ratenow.png",
        [](Canvas& c, const Item&) { pillButton(c, pal::green, say(texts::Id::ArtRateNow)); });
    add("btn_later.png",
        [](Canvas& c, const Item&) { pillButton(c, rgb(0x8C86A8), say(texts::Id::ArtLater)); });

    add("loading.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        roundRect(cr, 4, 4, c.w() - 8, c.h() - 8, (c.h() - 8) / 2.0);
        setColor(cr, Color{0.15, 0.05, 0.3, 0.55});
        cairo_fill(cr);
        TextStyle t;
        t.font = Font::Display;
        t.size = 28;
        t.fill = pal::white;
        t.maxWidth = c.w() - 24;
        drawText(c, say(texts::Id::ArtLoading), c.w() / 2.0, c.h() / 2.0, t);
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
}

}  // namespace assetgen
