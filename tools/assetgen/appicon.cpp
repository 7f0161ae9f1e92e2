// The desktop icon (not game content, so it is not in the manifest): a letter
// wheel on a rounded tile, drawn with the same kit as the game's art. With --maskable, the
// phone launcher's kind: the tile's blue to every edge and the wheel inside the middle 80%
// circle, since the launcher cuts the icon to its own shape.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw.h"

using namespace assetgen;

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::string(argv[1]) == "--maskable";
    if (maskable) ++argv, --argc;
    if (argc != 3) {
        std::fprintf(stderr, "usage: appicon [--maskable] SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "appicon: size %s out of 16..1024\n", argv[1]);
        return 2;
    }
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size / 256.0;
    if (maskable) {
        glossy(
            c, [size](cairo_t* path) { cairo_rectangle(path, 0, 0, size, size); }, rgb(0x2f7fd8), 0.25, -0.25,
            0);
        // The wheel's outermost letter reaches 78 units from its centre: 0.85 of that is well
        // inside the safe circle's 102.
        cairo_translate(cr, 128 * s, 128 * s);
        cairo_scale(cr, 0.85, 0.85);
        cairo_translate(cr, -128 * s, -134 * s);
    } else {
        auto tile = [s](cairo_t* path) { roundRect(path, 12 * s, 12 * s, 232 * s, 232 * s, 48 * s); };
        shadow(c, tile, 0, 4 * s, 8 * s, rgb(0x000000, 0.35));
        glossy(c, tile, rgb(0x2f7fd8), 0.25, -0.25, 3 * s);
    }

    const double cx = 128 * s, cy = 134 * s;
    circle(cr, cx, cy, 86 * s);
    setColor(cr, rgb(0xffffff, 0.92));
    cairo_fill(cr);

    // The swipe line through three of the letters, as a found word looks.
    const char* letters[] = {"A", "T", "L", "S", "E"};
    double px[5], py[5];
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        px[i] = cx + std::cos(a) * 56 * s;
        py[i] = cy + std::sin(a) * 56 * s;
    }
    cairo_set_line_width(cr, 12 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, rgb(0xf5a623, 0.9));
    cairo_move_to(cr, px[0], py[0]);
    cairo_line_to(cr, px[1], py[1]);
    cairo_line_to(cr, px[2], py[2]);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        bool lit = i < 3;
        circle(cr, px[i], py[i], 22 * s);
        setColor(cr, lit ? rgb(0xf5a623) : rgb(0xffffff, 0));
        cairo_fill(cr);
        TextStyle st;
        st.size = 34 * s;
        st.fill = lit ? rgb(0xffffff) : rgb(0x1d4f8c);
        drawText(c, letters[i], px[i], py[i], st);
    }
    std::string error;
    if (!writePng(c, argv[2], error)) {
        std::fprintf(stderr, "appicon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
