// The shop: its front, title, offer panel and price buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "ui_parts.h"

namespace assetgen {
using namespace uiparts;

void addShopPainters(const Register& add) {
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
        TextStyle t = labelStyle(50, shade(pal::orange, -0.45));
        t.maxWidth = c.w() - 80;
        drawText(c, say(texts::Id::ArtShop), c.w() / 2.0, c.h() / 2.0 - 6, t);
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
        sub.maxWidth = c.w() - 60;
        drawText(c, say(texts::Id::ArtCoinsForVideo), c.w() / 2.0, cardTop + cardH - 34, sub);

        const double cardY = cardTop + cardH + 44, hintsH = 300;
        roundRect(cr, 40, cardY, c.w() - 80, hintsH, 28);
        setColor(cr, Color{1, 1, 1, 0.13});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setColor(cr, Color{1, 1, 1, 0.35});
        cairo_stroke(cr);
        TextStyle head = labelStyle(36, pal::ink);
        head.maxWidth = c.w() - 120;
        drawText(c, say(texts::Id::ArtCoinsBuyHints), c.w() / 2.0, cardY + 44, head);
        struct Row {
            Color base;
            std::string what;
            const char* price;
            int kind;  // 0 bulb, 1 letter, 2 grid
        };
        const Row rows[] = {{pal::orange, say(texts::Id::ArtRevealLetter), "100", 0},
                            {pal::pink, say(texts::Id::ArtRevealPicked), "200", 1},
                            {pal::teal, say(texts::Id::ArtCheckSudoku), "200", 2}};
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
            // Left-aligned, shrunk where a language's words would run into the price's coin.
            TextStyle what = w;
            what.maxWidth = c.w() - 160 - 18 - 12 - 144;
            double tw = std::min(textWidth(r.what, w), what.maxWidth);
            drawText(c, r.what, 144 + tw / 2, y + 1, what);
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
        t.maxWidth = c.w() - 60;
        drawText(c, say(texts::Id::ArtFree), c.w() / 2.0, 38, t);
    });
    // The video button: a large green pill with a camera mark at its left; the label
    // "Watch video" stands in its middle.
    add("price_btn.png", [](Canvas& c, const Item&) {
        pillButton(c, pal::green, "");
        drawIcon(c, icon::camera, 33, c.h() / 2.0 - 1.5, 28);
    });
}

}  // namespace assetgen
