// Backgrounds for every region and stage, the world map with its route,
// clouds, and the bonus wheel with its frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/MapMarkers.h"
#include "style.h"

namespace assetgen {
namespace {

// One time of day's palette. The land painters take it by reference and pass their base colours
// through lit(), so one set of land colours serves all five skies.
struct Sky {
    Color top, bottom, sun;
    double light;  // multiplies land colours; < 1 at dusk and night
    bool night;
};

// Cases 0 to 3 are the lit skies, and any other number gives the night one. landscape() passes
// variant % 5, so there the default branch means exactly 4.
Sky skyFor(int timeOfDay) {
    switch (timeOfDay) {
        case 0:
            return {rgb(0x7CC8FA), rgb(0xFFE2C4), rgb(0xFFF4C2), 1.0, false};
        case 1:
            return {rgb(0x3E9CF0), rgb(0xBFE7FF), rgb(0xFFFBE0), 1.05, false};
        case 2:
            return {rgb(0x5FAEEA), rgb(0xFFF0C6), rgb(0xFFE9A0), 1.0, false};
        case 3:
            return {rgb(0x6A48B5), rgb(0xFF9D6C), rgb(0xFFD27A), 0.82, false};
        default:
            return {rgb(0x121848), rgb(0x4A3B8E), rgb(0xF4F1DA), 0.5, true};
    }
}

// Turns a base land colour into the one painted under this sky. The haze is mixed in before the
// light is applied, so distant layers dim at dusk along with near ones. A depth of 0 leaves the
// colour unhazed.
Color lit(Color c, const Sky& sky, double depth = 0) {
    // Far layers fade toward the sky's horizon colour.
    Color d = mix(c, sky.bottom, depth);
    // The day skies can have light above 1: a channel of 0.98 under 1.05 becomes 1.029, which the
    // clamp on return cuts back to 1. The clamp has no lower bound because nothing here can push a
    // channel below zero.
    Color out{d.r * sky.light, d.g * sky.light, d.b * sky.light, d.a};
    if (sky.night) out = mix(out, rgb(0x2A2660), 0.35);
    return {std::min(out.r, 1.0), std::min(out.g, 1.0), std::min(out.b, 1.0), out.a};
}

// A filled ridge from y = base +- amp down to the bottom of the canvas.
void ridge(Canvas& c, double base, double amp, double freq, uint32_t seed, Color col, double sharp = 0) {
    // The outline starts at the bottom left corner, follows the noise to the right and closes
    // through the bottom right corner. A ridge therefore covers everything painted earlier below
    // its crest, so callers must draw the far layers first.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, c.h());
    for (int x = 0; x <= c.w(); x += 6) {
        // The same seed and freq give the same crest each time. Callers pass a different seed per
        // layer, since two layers sharing one would rise and fall together.
        double n = fbm(x * freq, 0.5, seed, 4);
        // Folds the noise so that its middle value becomes the crest, then narrows the crest by
        // the power. With sharp = 1, n = 0.5 gives 1 and the point lies at base - amp, while n =
        // 0.25 gives 0.25 and lies at base + amp / 2. The noise has to stay within 0..1, as a
        // negative base with a fractional power is not a number.
        if (sharp > 0) n = std::pow(1 - std::fabs(2 * n - 1), 1 + sharp);
        cairo_line_to(cr, x, base - (n - 0.5) * 2 * amp);
    }
    cairo_line_to(cr, c.w(), c.h());
    cairo_close_path(cr);
    setColor(cr, col);
    cairo_fill(cr);
}

// The five puffs and the flat base go into one path and are filled once. Filling them one by one
// would show darker patches where they overlap, because the clouds are drawn with a translucent
// colour.
void softCloud(cairo_t* cr, double x, double y, double w, Color col) {
    cairo_new_path(cr);
    const double parts[5][3] = {
        {-0.35, 0.05, 0.22}, {-0.12, -0.12, 0.28}, {0.15, -0.06, 0.25}, {0.36, 0.06, 0.18}, {0.0, 0.1, 0.3}};
    for (auto& p : parts) circle(cr, x + p[0] * w, y + p[1] * w, p[2] * w);
    cairo_rectangle(cr, x - 0.36 * w, y + 0.04 * w, 0.72 * w, 0.18 * w);
    setColor(cr, col);
    // With the winding rule overlapping puffs merge into one shape. The even-odd rule would punch
    // holes where two of them cross.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

// (x, y) is the foot of the trunk and h its height. The crown is shifted sideways by lean * h *
// 0.35, so h = 300 and lean = 0.4 put it 42 px to the right, and a negative lean bends the trunk
// to the left.
void palm(cairo_t* cr, double x, double y, double h, double lean, Color trunk, Color leaf) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - h * 0.04, y);
    cairo_curve_to(cr, x, y - h * 0.4, x + lean * h * 0.3, y - h * 0.8, x + lean * h * 0.35, y - h);
    cairo_line_to(cr, x + lean * h * 0.35 + h * 0.03, y - h);
    cairo_curve_to(cr, x + lean * h * 0.32 + h * 0.05, y - h * 0.8, x + h * 0.06, y - h * 0.4, x + h * 0.05,
                   y);
    cairo_close_path(cr);
    setColor(cr, trunk);
    cairo_fill(cr);
    // This must match the end point of the trunk curve above, or the leaves come away from the
    // trunk.
    double tx = x + lean * h * 0.35, ty = y - h;
    for (int i = 0; i < 6; ++i) {
        // Six fronds 36 degrees apart fan over the upper half, as negative angles point up on a
        // canvas whose y grows downward. The small offset keeps the fan from being symmetrical.
        double a = -M_PI + i * M_PI / 5 + 0.1;
        // The h * 0.12 added to the tip makes the fronds droop. The outermost left one has a sine
        // of about -0.1, so its tip ends 0.09 h below the crown instead of above it.
        double ex = tx + std::cos(a) * h * 0.5, ey = ty + std::sin(a) * h * 0.3 + h * 0.12;
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + std::cos(a) * h * 0.25, ty + std::sin(a) * h * 0.4 - h * 0.12, ex,
                       ey - h * 0.05, ex, ey);
        cairo_curve_to(cr, ex - std::cos(a) * h * 0.1, ey, tx + std::cos(a) * h * 0.2, ty + h * 0.02, tx,
                       ty + h * 0.03);
        cairo_close_path(cr);
    }
    setColor(cr, leaf);
    cairo_fill(cr);
}

// (x, y) is the foot. The three tiers get narrower upward and each one starts below the tip of the
// tier under it: the lowest spans 0.03 h to 0.55 h above y and the next 0.30 h to 0.82 h. The top
// tip reaches 1.09 h, a little above the nominal height.
void pine(cairo_t* cr, double x, double y, double h, Color col) {
    cairo_new_path(cr);
    for (int t = 0; t < 3; ++t) {
        double ty = y - h * (0.25 + t * 0.27), w = h * (0.36 - t * 0.08);
        cairo_move_to(cr, x - w, ty + h * 0.22);
        cairo_line_to(cr, x, ty - h * 0.3);
        cairo_line_to(cr, x + w, ty + h * 0.22);
        cairo_close_path(cr);
    }
    // The trunk joins the same path as the tiers. The overlaps stay solid because cairo's default
    // fill rule is winding and nothing in these painters sets another.
    cairo_rectangle(cr, x - h * 0.04, y - h * 0.12, h * 0.08, h * 0.12);
    setColor(cr, col);
    cairo_fill(cr);
}

void cactus(cairo_t* cr, double x, double y, double h, Color col) {
    cairo_new_path(cr);
    // The arms are measured in trunk widths sideways and in parts of h upward, so the plant keeps
    // its proportions at any size.
    double w = h * 0.16;
    roundRect(cr, x - w / 2, y - h, w, h, w / 2);
    roundRect(cr, x - w * 2, y - h * 0.75, w * 0.8, h * 0.35, w * 0.4);
    // Each crossbar runs from the outer edge of its arm to the trunk's centre line, so its inner
    // rounded end is hidden inside the trunk.
    roundRect(cr, x - w * 2, y - h * 0.48, w * 2, w * 0.7, w * 0.35);
    roundRect(cr, x + w * 1.2, y - h * 0.85, w * 0.8, h * 0.4, w * 0.4);
    roundRect(cr, x, y - h * 0.52, w * 2, w * 0.7, w * 0.35);
    setColor(cr, col);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

// Draws a white silhouette on the waterline y, then shades the part to the right of its highest
// point. It takes seven numbers from the caller's rng, so each berg also moves whatever is drawn
// from that generator later.
void berg(cairo_t* cr, double x, double y, double w, double h, Rng& rng, const Sky& sky) {
    std::vector<std::pair<double, double>> pts;
    int n = 6;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        // The sine brings both ends down to the waterline and the random factor roughens the
        // outline between them.
        double top = std::sin(t * M_PI) * h * rng.range(0.7, 1.0);
        pts.push_back({x - w / 2 + t * w, y - top});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, pts.front().first, y);
    for (auto& p : pts) cairo_line_to(cr, p.first, p.second);
    cairo_line_to(cr, pts.back().first, y);
    cairo_close_path(cr);
    setColor(cr, lit(rgb(0xF4FBFF), sky));
    cairo_fill(cr);
    // Shaded right face.
    cairo_new_path(cr);
    // A smaller y is higher on the canvas. The middle point is at least 0.7 h high while the
    // points next to the ends are at most 0.5 h, so the peak is one of the three central points
    // and the shaded face has at least two more points to its right.
    size_t peak = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        if (pts[i].second < pts[peak].second) peak = i;
    cairo_move_to(cr, pts[peak].first, pts[peak].second);
    for (size_t i = peak + 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
    cairo_line_to(cr, pts.back().first, y);
    // Ending the face slightly right of the peak slants the edge between light and shade instead
    // of leaving it vertical.
    cairo_line_to(cr, pts[peak].first + w * 0.05, y);
    cairo_close_path(cr);
    setColor(cr, lit(rgb(0xA9D6F0), sky));
    cairo_fill(cr);
}

// Fills one row of buildings from left to right. A larger depth gives lower, hazier buildings: at
// 0.45 the heights of 120 to 330 shrink by 0.82 to about 98 to 271. The far row has to be painted
// before the near one.
void skyline(Canvas& c, double base, Rng& rng, const Sky& sky, double depth) {
    cairo_t* cr = c.cr();
    Color body = lit(depth > 0.3 ? rgb(0x7A86B8) : rgb(0x4A4F86), sky, depth);
    // Starting left of the edge hides the first building's side, and the loop runs until a
    // building has crossed the right edge.
    double x = -10;
    while (x < c.w()) {
        double w = rng.range(40, 90), h = rng.range(120, 330) * (1 - depth * 0.4);
        // The body continues 400 px below base so that no sky shows under the row. The next layer
        // painted in front covers the surplus.
        cairo_rectangle(cr, x, base - h, w, h + 400);
        setColor(cr, body);
        cairo_fill(cr);
        if (rng.uniform() < 0.3) {
            cairo_rectangle(cr, x + w / 2 - 2, base - h - 30, 4, 30);
            // The mast is filled with the body colour, which is still the current source from the
            // fill above.
            cairo_fill(cr);
        }
        // Dusk has night = false but light 0.82, so the second test is what gives it the warm
        // windows as well.
        Color win = sky.night || sky.light < 0.9 ? Color{1, 0.9, 0.5, 0.85} : Color{0.85, 0.95, 1, 0.55};
        // The window grid starts inside the roof and left wall and stops short of the base and
        // right wall, so no window crosses the outline. Just over half of its places are drawn,
        // each chosen by its own random number.
        for (double wy = base - h + 12; wy < base - 10; wy += 18)
            for (double wx = x + 8; wx < x + w - 10; wx += 14)
                if (rng.uniform() < 0.55) {
                    cairo_rectangle(cr, wx, wy, 6, 9);
                    setColor(cr, win);
                    cairo_fill(cr);
                }
        x += w + rng.range(2, 10);
    }
}

void pyramid(cairo_t* cr, double x, double base, double w, const Sky& sky) {
    const int steps = 6;
    for (int i = 0; i < steps; ++i) {
        // Dividing by steps + 1 keeps the top step from shrinking to nothing: with w = 320 the
        // widths fall from 320 to about 91.
        double sw = w * (1 - i / static_cast<double>(steps + 1)), sh = w * 0.07;
        // The extra pixel of height overlaps the step below, which prevents a thin light seam
        // where two antialiased edges would meet.
        cairo_rectangle(cr, x - sw / 2, base - (i + 1) * sh, sw, sh + 1);
        setColor(cr, lit(i % 2 ? rgb(0xD89A5B) : rgb(0xC98848), sky));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x - w * 0.08, base - steps * w * 0.07 - w * 0.09, w * 0.16, w * 0.09);
    setColor(cr, lit(rgb(0xB87738), sky));
    cairo_fill(cr);
    // Painted last so that the stairway runs over all six steps, from base up to the foot of the
    // block on top.
    cairo_rectangle(cr, x - w * 0.05, base - steps * w * 0.07, w * 0.1, steps * w * 0.07);
    setColor(cr, lit(rgb(0xA8682E), sky, 0.1));
    cairo_fill(cr);
}

// base is the y of the tower's foot and h the height of the striped part. The lamp room and the
// roof add 0.26 h above that.
void lighthouse(cairo_t* cr, double x, double base, double h, const Sky& sky) {
    for (int i = 0; i < 5; ++i) {
        double t0 = i / 5.0, t1 = (i + 1) / 5.0;
        // The lower and upper width come from the same formula, so the top of one band is as wide
        // as the bottom of the next and the sides stay straight. The width goes from 0.16 h at the
        // foot to 0.11 h at the top.
        double w0 = h * (0.16 - 0.05 * t0), w1 = h * (0.16 - 0.05 * t1);
        cairo_new_path(cr);
        cairo_move_to(cr, x - w0 / 2, base - t0 * h);
        cairo_line_to(cr, x + w0 / 2, base - t0 * h);
        cairo_line_to(cr, x + w1 / 2, base - t1 * h);
        cairo_line_to(cr, x - w1 / 2, base - t1 * h);
        cairo_close_path(cr);
        setColor(cr, lit(i % 2 ? rgb(0xFFFFFF) : rgb(0xE8474C), sky));
        cairo_fill(cr);
    }
    roundRect(cr, x - h * 0.08, base - h * 1.14, h * 0.16, h * 0.14, 3);
    // At night the lamp skips lit(), which would halve its brightness and tint it like the land.
    setColor(cr, sky.night ? rgb(0xFFE48A) : lit(rgb(0xFFF1B0), sky));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - h * 0.1, base - h * 1.14);
    cairo_line_to(cr, x, base - h * 1.26);
    cairo_line_to(cr, x + h * 0.1, base - h * 1.14);
    cairo_close_path(cr);
    setColor(cr, lit(rgb(0xE8474C), sky));
    cairo_fill(cr);
    // The beam widens to the left over a fixed 300 px, whatever h is. In a mirrored landscape it
    // points right, since the whole context is flipped.
    if (sky.night || sky.light < 0.9) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, base - h * 1.07);
        cairo_line_to(cr, x - 300, base - h * 1.25);
        cairo_line_to(cr, x - 300, base - h * 0.95);
        cairo_close_path(cr);
        setColor(cr, Color{1, 0.95, 0.6, 0.18});
        cairo_fill(cr);
    }
}

// y is the deck line and s half the length of the hull. The hull goes 0.3 s below y and the taller
// sail 1.6 s above it, so s = 40 gives a boat 80 px long with a 64 px sail.
void sailboat(cairo_t* cr, double x, double y, double s, const Sky& sky) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x + s, y);
    cairo_line_to(cr, x + s * 0.7, y + s * 0.3);
    cairo_line_to(cr, x - s * 0.7, y + s * 0.3);
    cairo_close_path(cr);
    setColor(cr, lit(rgb(0x8A4FE8), sky));
    cairo_fill(cr);
    // cairo_fill has emptied the path, so each sail starts a new shape. The 3 px between them
    // leaves a gap where a mast would stand.
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x, y - s * 1.6);
    cairo_line_to(cr, x + s * 0.9, y - 4);
    cairo_close_path(cr);
    setColor(cr, lit(rgb(0xFFFFFF), sky));
    cairo_fill(cr);
    cairo_move_to(cr, x - 3, y - 6);
    cairo_line_to(cr, x - 3, y - s * 1.3);
    cairo_line_to(cr, x - s * 0.7, y - 6);
    cairo_close_path(cr);
    setColor(cr, lit(rgb(0xFF9A2E), sky));
    cairo_fill(cr);
}

// Paints water from top to the bottom of the canvas, covering whatever was there. Islands, bergs
// and boats therefore have to be drawn after it, and mountains whose feet it should hide before
// it.
void waterBand(Canvas& c, double top, Color deep, Color near, const Sky& sky, uint32_t seed) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, top, c.w(), c.h() - top);
    linearV(cr, top, c.h(), lit(deep, sky, 0.2), lit(near, sky));
    cairo_fill(cr);
    // The ripples use their own generator, so their number can change without moving anything the
    // caller places from its rng.
    Rng rng(seed);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 40; ++i) {
        double y = top + 10 + rng.uniform() * (c.h() - top - 10), x = rng.uniform() * c.w();
        // Ripples lengthen toward the viewer: the half width is about 15 px just under the top
        // edge and 38 px when 400 px lower.
        double w = 14 + (y - top) * 0.06;
        cairo_move_to(cr, x - w, y);
        cairo_curve_to(cr, x - w / 2, y - 5, x + w / 2, y - 5, x + w, y);
        setColor(cr, Color{1, 1, 1, 0.25});
        cairo_stroke(cr);
    }
}

// A painted backdrop for one region at one time of day.
void landscape(Canvas& c, int region, int variant, uint64_t seed) {
    cairo_t* cr = c.cr();
    Rng rng(seed);
    // A variant from 0 to 9 holds two choices: the remainder picks the sky and the quotient
    // whether the scene is mirrored. Variant 7 is sky 2 mirrored.
    Sky sky = skyFor(variant % 5);
    bool mirror = (variant / 5) % 2 == 1;
    cairo_save(cr);
    if (mirror) {
        // Moving the origin to the right edge and then negating x maps x to W - x, so all the
        // painters below can ignore mirroring.
        cairo_translate(cr, c.w(), 0);
        cairo_scale(cr, -1, 1);
    }
    const double W = c.w(), H = c.h();
    cairo_rectangle(cr, 0, 0, W, H);
    // The gradient ends at 0.62 H, the lowest place the horizon can take further down, and the
    // flat band under it continues with the same colour.
    linearV(cr, 0, H * 0.62, sky.top, sky.bottom);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, H * 0.62, W, H);
    setColor(cr, sky.bottom);
    cairo_fill(cr);

    if (sky.night) {
        for (int i = 0; i < 90; ++i) {
            double x = rng.uniform() * W, y = rng.uniform() * H * 0.55, r = rng.range(0.8, 2.4);
            circle(cr, x, y, r);
            setColor(cr, Color{1, 1, 0.95, rng.range(0.4, 0.95)});
            cairo_fill(cr);
        }
    }
    // Region 0 gets three aurora curtains at dusk and at night.
    if (region == 0 && (sky.night || variant % 5 == 3)) {
        for (int b = 0; b < 3; ++b) {
            cairo_new_path(cr);
            double y0 = 160 + b * 70;
            cairo_move_to(cr, 0, y0);
            for (int x = 0; x <= W; x += 16)
                cairo_line_to(cr, x, y0 + std::sin(x * 0.012 + b) * 40 + fbm(x * 0.01, b, 7, 3) * 40);
            // The lower edge is traced back from right to left so that the outline closes without
            // crossing itself. It leaves out the noise of the upper edge, which makes the
            // curtain's height vary.
            for (int x = static_cast<int>(W); x >= 0; x -= 16)
                cairo_line_to(cr, x, y0 + 70 + std::sin(x * 0.012 + b) * 40);
            cairo_close_path(cr);
            // The alpha grows from 0 at the upper edge to 0.28 lower down, so the curtain has no
            // hard top.
            linearV(cr, y0 - 40, y0 + 110, Color{0.4, 1, 0.7, 0.0}, Color{0.3, 1, 0.6, 0.28});
            cairo_fill(cr);
        }
    }
    // Sun or moon.
    double sx = rng.range(W * 0.15, W * 0.85), sy = rng.range(H * 0.1, H * 0.3);
    // At dusk the sun is set low, at 0.44 H. The height is still drawn from rng first, so the
    // later draws are the same as for the other skies with a sun.
    if (variant % 5 == 3) sy = H * 0.44;
    circle(cr, sx, sy, 150);
    // The glow fades to zero alpha exactly at the circle's radius, which leaves no visible rim.
    radialFill(cr, sx, sy, 150, withAlpha(sky.sun, 0.55), withAlpha(sky.sun, 0));
    cairo_fill(cr);
    circle(cr, sx, sy, sky.night ? 38 : 52);
    setColor(cr, sky.sun);
    cairo_fill(cr);
    if (sky.night) {
        // Three craters at offsets (-12, -8), (1, 8) and (14, -8) with radii 5, 8 and 5, all well
        // inside the moon's 38 px.
        for (int k = 0; k < 3; ++k) {
            circle(cr, sx - 12 + k * 13, sy - 8 + (k % 2) * 16, 5 + k % 2 * 3);
            setColor(cr, Color{0.8, 0.78, 0.65, 0.5});
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < 5; ++i) {
        double cw = rng.range(120, 260);
        softCloud(cr, rng.uniform() * W, rng.range(60, H * 0.45), cw, Color{1, 1, 1, sky.night ? 0.12 : 0.7});
    }

    const double horizon = H * rng.range(0.56, 0.62);
    // The noise takes a 32-bit seed, so the upper half is dropped. The small offsets added below
    // give each layer of a scene its own pattern.
    uint32_t s32 = static_cast<uint32_t>(seed);
    switch (region) {
        case 0: {  // Antarctica: icebergs on a cold sea, snowfields
            ridge(c, horizon - 70, 60, 0.004, s32, lit(rgb(0xDDEFFB), sky, 0.4), 1.2);
            waterBand(c, horizon, rgb(0x2F6FA8), rgb(0x5FA8D8), sky, s32 + 1);
            // Each berg stands 40 px lower than the one before, so nearer ones overlap those
            // behind.
            for (int i = 0; i < 4; ++i)
                berg(cr, rng.range(40, W - 40), horizon + 30 + i * 40, rng.range(110, 220),
                     rng.range(70, 150), rng, sky);
            ridge(c, H * 0.86, 40, 0.006, s32 + 3, lit(rgb(0xF5FBFF), sky), 0);
            ridge(c, H * 0.93, 25, 0.01, s32 + 4, lit(rgb(0xDCEBF7), sky), 0);
            break;
        }
        case 1: {  // Atlantic: open sea, islets and a lighthouse
            waterBand(c, horizon, rgb(0x1F5FA0), rgb(0x3F9BD6), sky, s32 + 1);
            double ix = rng.range(W * 0.55, W * 0.85);
            cairo_save(cr);
            // cairo has no ellipse call, so a unit circle is stretched to 230 by 60. The scale is
            // undone before the fill; the path keeps its shape because cairo transforms points as
            // they are added.
            cairo_translate(cr, ix, horizon + 60);
            cairo_scale(cr, 230, 60);
            circle(cr, 0, 0, 1);
            cairo_restore(cr);
            setColor(cr, lit(rgb(0x6DBE5A), sky));
            cairo_fill(cr);
            // The islet's top lies at the horizon and its centre 60 px lower, so a foot at horizon
            // + 30 stands on the grass.
            lighthouse(cr, ix + 40, horizon + 30, 170, sky);
            sailboat(cr, rng.range(W * 0.1, W * 0.4), horizon + 80, 40, sky);
            ridge(c, H * 0.9, 30, 0.008, s32 + 5, lit(rgb(0xF2D69B), sky), 0);
            break;
        }
        case 2: {  // Argentina: snowy Andes over the golden pampas
            // The haze drops from 0.35 to 0.2 to none from the back to the front, which separates
            // the two mountain ranges and the plains.
            ridge(c, horizon - 60, 160, 0.005, s32, lit(rgb(0x8C8FC0), sky, 0.35), 1.5);
            ridge(c, horizon - 40, 120, 0.007, s32 + 1, lit(rgb(0x6F7AB0), sky, 0.2), 1.5);
            ridge(c, horizon + 40, 30, 0.004, s32 + 2, lit(rgb(0xE7C25E), sky), 0);
            ridge(c, H * 0.8, 40, 0.005, s32 + 3, lit(rgb(0xD4A944), sky), 0);
            ridge(c, H * 0.92, 30, 0.008, s32 + 4, lit(rgb(0xB98F35), sky), 0);
            break;
        }
        case 3: {  // Chile: a volcano, a lake and pines
            double vx = rng.range(W * 0.3, W * 0.7);
            cairo_new_path(cr);
            cairo_move_to(cr, vx - 380, horizon + 20);
            cairo_line_to(cr, vx - 50, horizon - 300);
            cairo_line_to(cr, vx + 50, horizon - 300);
            cairo_line_to(cr, vx + 380, horizon + 20);
            cairo_close_path(cr);
            setColor(cr, lit(rgb(0x7B6FA6), sky, 0.25));
            cairo_fill(cr);
            // The snow cap shares the crater rim with the cone. At 180 px above the horizon it is
            // 140 px wide to each side where the cone is about 174, so it stays within the slopes.
            cairo_new_path(cr);
            cairo_move_to(cr, vx - 140, horizon - 180);
            cairo_line_to(cr, vx - 50, horizon - 300);
            cairo_line_to(cr, vx + 50, horizon - 300);
            cairo_line_to(cr, vx + 140, horizon - 180);
            // Draws the jagged hem from right to left: x falls from vx + 140 to vx - 140 in five
            // steps of 56 while y alternates between 4 and 24 px below the cap's side corners.
            for (int k = 0; k < 6; ++k)
                cairo_line_to(cr, vx + 140 - k * 56, horizon - 180 + (k % 2 ? 24 : 4));
            cairo_close_path(cr);
            setColor(cr, lit(rgb(0xFFFFFF), sky));
            cairo_fill(cr);
            // Starts at the cone's foot line, so the shore cuts the volcano off cleanly.
            waterBand(c, horizon + 20, rgb(0x3C7FB5), rgb(0x6FB6DE), sky, s32 + 2);
            ridge(c, H * 0.84, 40, 0.006, s32 + 3, lit(rgb(0x4E9A4F), sky), 0);
            for (int i = 0; i < 7; ++i)
                pine(cr, rng.range(0, W), H * 0.86 + rng.range(0, 40), rng.range(90, 160),
                     lit(rgb(0x2E6F3E), sky));
            ridge(c, H * 0.95, 20, 0.01, s32 + 4, lit(rgb(0x3E8443), sky), 0);
            break;
        }
        case 4: {  // Pacific: a turquoise lagoon and a palm island
            waterBand(c, horizon, rgb(0x1C7FB8), rgb(0x38D0D0), sky, s32 + 1);
            double ix = rng.range(W * 0.25, W * 0.75);
            ridge(c, horizon + 10, 0, 0.01, s32, Color{0, 0, 0, 0}, 0);
            // The island is drawn after the water and reaches 40 px below the horizon, so it
            // stands in the lagoon rather than behind it.
            cairo_new_path(cr);
            cairo_move_to(cr, ix - 260, horizon + 40);
            cairo_curve_to(cr, ix - 150, horizon - 180, ix + 40, horizon - 220, ix + 260, horizon + 40);
            cairo_close_path(cr);
            setColor(cr, lit(rgb(0x3FA35A), sky, 0.15));
            cairo_fill(cr);
            ridge(c, H * 0.88, 25, 0.006, s32 + 2, lit(rgb(0xF6DFA4), sky), 0);
            palm(cr, W * 0.12, H * 0.93, 300, 0.4, lit(rgb(0x9A6A3C), sky), lit(rgb(0x2FA75B), sky));
            palm(cr, W * 0.9, H * 0.95, 240, -0.5, lit(rgb(0x9A6A3C), sky), lit(rgb(0x2FA75B), sky));
            break;
        }
        case 5: {  // Colombia: green coffee hills in rows
            ridge(c, horizon - 50, 110, 0.004, s32, lit(rgb(0x6DA87A), sky, 0.4), 0.6);
            ridge(c, horizon + 20, 90, 0.005, s32 + 1, lit(rgb(0x4E9F55), sky, 0.15), 0.4);
            ridge(c, H * 0.76, 70, 0.004, s32 + 2, lit(rgb(0x3F8F45), sky), 0.2);
            cairo_set_line_width(cr, 6);
            for (double y = H * 0.76; y < H; y += 26) {
                cairo_move_to(cr, 0, y + 30);
                // y also serves as the phase of the wave. One row is 26 radians on from the last,
                // which is about 0.87 more than four full turns, so neighbouring rows bend
                // slightly out of step.
                for (int x = 0; x <= W; x += 24) cairo_line_to(cr, x, y + 30 + std::sin(x * 0.01 + y) * 14);
                setColor(cr, lit(rgb(0x2F7A37), sky));
                cairo_stroke(cr);
            }
            break;
        }
        case 6: {  // Brazil: sugarloaf domes over a bay and jungle
            waterBand(c, horizon, rgb(0x1C6FA8), rgb(0x36A7C8), sky, s32 + 1);
            for (int i = 0; i < 3; ++i) {
                double x = W * (0.2 + i * 0.3) + rng.range(-40, 40), hgt = rng.range(180, 320),
                       w = rng.range(120, 190);
                cairo_save(cr);
                cairo_translate(cr, x, horizon + 20);
                cairo_scale(cr, w, hgt);
                // From pi to 2 pi is the upper half of the circle, because y grows downward. w is
                // therefore half the width of the dome and hgt its full height above the water.
                cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
                cairo_restore(cr);
                setColor(cr, lit(rgb(0x5E8F6A), sky, 0.25 - i * 0.05));
                cairo_fill(cr);
            }
            ridge(c, H * 0.82, 50, 0.008, s32 + 2, lit(rgb(0x2E9B4A), sky), 0.3);
            ridge(c, H * 0.92, 35, 0.012, s32 + 3, lit(rgb(0x23833C), sky), 0.3);
            break;
        }
        case 7: {  // Mexico: desert mesas, a step pyramid and cacti
            ridge(c, horizon - 30, 70, 0.003, s32, lit(rgb(0xD98B5F), sky, 0.35), 3.0);
            ridge(c, horizon + 40, 20, 0.004, s32 + 1, lit(rgb(0xF0B777), sky), 0);
            pyramid(cr, rng.range(W * 0.3, W * 0.7), horizon + 60, 320, sky);
            ridge(c, H * 0.84, 30, 0.006, s32 + 2, lit(rgb(0xE7A864), sky), 0);
            cactus(cr, W * 0.12, H * 0.95, 170, lit(rgb(0x3E9A56), sky));
            cactus(cr, W * 0.86, H * 0.9, 120, lit(rgb(0x3E9A56), sky));
            break;
        }
        case 8: {  // U.S.A.: a city skyline
            // The hazy row stands 70 px higher and is painted first, so the full-coloured row
            // covers its lower part.
            skyline(c, horizon + 30, rng, sky, 0.45);
            skyline(c, horizon + 100, rng, sky, 0.0);
            ridge(c, H * 0.86, 20, 0.006, s32 + 2, lit(rgb(0x3F8F5A), sky), 0);
            break;
        }
        // Takes region 9 and any region number without a case of its own.
        default: {  // Caribbean: beach, sailboats, palms
            waterBand(c, horizon, rgb(0x1A86C2), rgb(0x46E0D2), sky, s32 + 1);
            sailboat(cr, rng.range(W * 0.15, W * 0.45), horizon + 50, 34, sky);
            sailboat(cr, rng.range(W * 0.55, W * 0.85), horizon + 110, 48, sky);
            ridge(c, H * 0.85, 30, 0.005, s32 + 2, lit(rgb(0xFBE3A8), sky), 0);
            palm(cr, W * 0.85, H * 0.97, 330, -0.45, lit(rgb(0x9A6A3C), sky), lit(rgb(0x2FA75B), sky));
            break;
        }
    }
    // Ends the mirroring and also drops the line width, cap and source that the painters left
    // behind.
    cairo_restore(cr);
    // A gentle darkening toward the bottom keeps white pieces readable.
    cairo_rectangle(cr, 0, 0, W, H);
    // Above 0.55 H the gradient keeps its first colour, which has zero alpha, so the sky is left
    // as it was.
    linearV(cr, H * 0.55, H, Color{0.1, 0.02, 0.2, 0.0}, Color{0.1, 0.02, 0.2, 0.25});
    cairo_fill(cr);
}

// Shared painter for the plain festive backgrounds: a radial glow from a to b, faint rays,
// optional letter tiles and sparkles. The seed places the tiles and sparkles; the glow and rays
// depend on the size alone.
void festive(Canvas& c, Color a, Color b, uint64_t seed, bool tiles) {
    cairo_t* cr = c.cr();
    double W = c.w(), H = c.h();
    // Laid out for the 1024-point design height round the image's middle, so a taller image
    // (for tall windows) only adds more of the same above and below.
    const double cy = H / 2 - 0.08 * 1024, reach = std::max(H, 1024.0);
    cairo_rectangle(cr, 0, 0, W, H);
    radialFill(cr, W / 2, cy, 0.8 * 1024, a, b);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i < 20; ++i) {
        double t = i * 2 * M_PI / 20;
        cairo_move_to(cr, W / 2, cy);
        // Each ray is a wedge of 0.14 radians, about 8 degrees, in a pitch of 18. All twenty are
        // filled as one path, so the faint white does not build up where they meet.
        cairo_arc(cr, W / 2, cy, reach, t - 0.07, t + 0.07);
        cairo_close_path(cr);
    }
    setColor(cr, Color{1, 1, 1, 0.06});
    cairo_fill(cr);
    cairo_restore(cr);
    Rng rng(seed);
    if (tiles) {
        const char* letters = "LETTERATLASWORDPLAY";
        for (int i = 0; i < 16; ++i) {
            double x = rng.range(30, W - 30), y = rng.range(40, H - 40), s = rng.range(36, 70);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rng.range(-0.5, 0.5));
            roundRect(cr, -s / 2, -s / 2, s, s, s * 0.22);
            setColor(cr, Color{1, 1, 1, 0.12});
            cairo_fill(cr);
            cairo_restore(cr);
            TextStyle t;
            t.font = Font::Display;
            t.size = s * 0.6;
            t.fill = Color{1, 1, 1, 0.22};
            // Drawn after the restore, so the letter stays upright on its tilted tile. The modulus
            // equals the length of the string and keeps the index inside it if the loop is made
            // longer.
            drawText(c, std::string(1, letters[i % 19]), x, y, t);
        }
    }
    for (int i = 0; i < 40; ++i) {
        double x = rng.uniform() * W, y = rng.uniform() * H, s = rng.range(2, 6);
        star(cr, x, y, s, s * 0.4, 4);
        setColor(cr, Color{1, 1, 1, rng.range(0.2, 0.6)});
        cairo_fill(cr);
    }
}

// ---- world map ------------------------------------------------------------

// The game's own marker table: the art draws the pins where the screen puts them.
constexpr const auto& kMarkers = map_markers::kPoints;

// Land colours of the ten regions, then of the far lands.
const uint32_t kBiome[10] = {0xF2F7FC, 0x7CC36A, 0xE2C36A, 0x8FB661, 0x5CC48A,
                             0x4FAF5A, 0x3FA65A, 0xE6AE6A, 0x8CC45E, 0xF3DE9A};

// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends, and holds those values outside.
// Halfway, as in smooth(0.05, 0.42, 0.235), it gives 0.5. The two edges must differ, because their
// difference is the divisor.
double smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Builds the land as a height field: each marker adds a soft bump, noise roughens the sum, and the
// shore lies where the result crosses 0.5. The pixels are written first, then cairo draws the
// decorations by testing the same field.
void worldMap(Canvas& c) {
    const int W = c.w(), H = c.h();
    std::vector<float> field(static_cast<size_t>(W) * H, 0.f);
    // Holds the id of the bump that is strongest at each pixel, which decides the land colour. The
    // 255 stays where no bump reaches; the field is 0 there, so the pixel comes out as sea and its
    // land colour is not seen.
    std::vector<uint8_t> owner(static_cast<size_t>(W) * H, 255);
    std::vector<float> best(static_cast<size_t>(W) * H, 0.f);
    const double sigma = 62;
    auto splat = [&](double px, double py, double amp, int who) {
        // Cutting the bump off at 3.6 sigma, 223 px, limits the work. It has fallen to about
        // 0.0015 there, so the square edge does not show.
        int r = static_cast<int>(sigma * 3.6);
        for (int y = std::max(0, static_cast<int>(py) - r); y < std::min(H, static_cast<int>(py) + r); ++y)
            for (int x = std::max(0, static_cast<int>(px) - r); x < std::min(W, static_cast<int>(px) + r);
                 ++x) {
                double d2 = (x - px) * (x - px) + (y - py) * (y - py);
                float v = static_cast<float>(amp * std::exp(-d2 / (2 * sigma * sigma)));
                size_t i = static_cast<size_t>(y) * W + x;
                field[i] += v;
                // field adds all the bumps up, but the owner changes only for a stronger single
                // bump. On a tie the earlier one keeps the pixel.
                if (v > best[i]) {
                    best[i] = v;
                    owner[i] = static_cast<uint8_t>(who);
                }
            }
    };
    for (int m = 0; m < map_markers::kCount; ++m) splat(kMarkers[m].x, kMarkers[m].y, 1.0, m);
    Rng rng(2024);
    // Nine weaker bumps away from the route, with ids from 40, after the last marker that the
    // route reads. The fixed seed keeps them in place from run to run, and the same rng goes on to
    // place the decorations.
    for (int k = 0; k < 9; ++k) splat(rng.range(80, W - 80), rng.range(80, H - 80), 0.8, 40 + k);

    // The loop writes to the pixels directly, so cairo must first finish its pending drawing. The
    // mark_dirty call after the loop tells it that the memory has changed; both are needed when
    // mixing the two ways of drawing.
    cairo_surface_flush(c.surface());
    unsigned char* data = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < H; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < W; ++x) {
            size_t i = static_cast<size_t>(y) * W + x;
            double n = fbm(x * 0.008, y * 0.008, 99, 4);
            // With noise from 0 to 1 this moves the field by up to 0.25 either way. A lone
            // marker's shore then lies between about 47 and 103 px from it, and the marker itself,
            // at 0.75 or more, is on land.
            double f = field[i] + (n - 0.5) * 0.5;
            // Ocean: lighter in the shallows.
            Color sea = mix(rgb(0x2C79C9), rgb(0x63C7E8), smooth(0.05, 0.42, f));
            // Darkens the open sea by up to 0.4 where f is 0 or less, and fades out by 0.2.
            sea = mix(sea, rgb(0x2268B5), (1 - smooth(0.0, 0.2, f)) * 0.4);
            double wave = fbm(x * 0.03, y * 0.06, 5, 2);
            sea = shade(sea, (wave - 0.5) * 0.12);
            int who = owner[i];
            Color land;
            if (who < 10) {
                land = rgb(kBiome[who]);
            } else {
                // Ids from 10 up are spread over colours 1 to 9, so snow stays with marker 0. Id
                // 40 gives 283 % 9 + 1 = 5 and id 41 gives 3. As 7 and 9 share no factor, nine ids
                // in a row get nine different colours.
                land = rgb(kBiome[(who * 7 + 3) % 9 + 1]);
            }
            double tex = fbm(x * 0.02, y * 0.02, 17, 3);
            land = shade(land, (tex - 0.5) * 0.25);
            Color sand = rgb(0xF6E2A8);
            double coast = smooth(0.48, 0.52, f);
            double beach = 1 - smooth(0.52, 0.6, f);
            // The sand is strongest at the water and gone at f = 0.6. The snow land takes just a
            // fifth of it, so its shore stays pale.
            Color ground = mix(land, sand, beach * (who == 0 ? 0.2 : 0.85));
            Color px = mix(sea, ground, coast);
            // A thin dark coastline.
            double line = std::exp(-std::pow((f - 0.5) / 0.012, 2));
            px = mix(px, rgb(0x2B5C7E), line * 0.55);
            // Packs the pixel as alpha, red, green and blue in one 32-bit word. The clamp matters
            // because shade() adds light: a channel above 1 would spill into the next one.
            row[x] = 0xff000000u | (static_cast<uint32_t>(std::clamp(px.r, 0.0, 1.0) * 255) << 16) |
                     (static_cast<uint32_t>(std::clamp(px.g, 0.0, 1.0) * 255) << 8) |
                     static_cast<uint32_t>(std::clamp(px.b, 0.0, 1.0) * 255);
        }
    }
    cairo_surface_mark_dirty(c.surface());

    cairo_t* cr = c.cr();
    // Repeats the height formula of the pixel loop, so scale, seed and octaves have to be changed
    // in both places or decorations drift off the coast. The limit of 0.62 lies just above the end
    // of the beach and keeps them off the sand.
    auto landAt = [&](double x, double y) {
        if (x < 0 || y < 0 || x >= W || y >= H) return false;
        size_t i = static_cast<size_t>(y) * W + static_cast<size_t>(x);
        return field[i] + (fbm(x * 0.008, y * 0.008, 99, 4) - 0.5) * 0.5 > 0.62;
    };
    // Leaves a 55 px circle free around each marker so that no tree or rock crowds a pin.
    auto clearOfMarkers = [&](double x, double y) {
        for (auto& m : kMarkers)
            if (std::hypot(m.x - x, m.y - y) < 55) return false;
        return true;
    };
    // Sea decorations.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 160; ++i) {
        double x = rng.uniform() * W, y = rng.uniform() * H;
        // The second test uses the field without noise and keeps ripples out of the shallows.
        // Rejected points are not replaced, so fewer than 160 may appear.
        if (landAt(x, y) || field[static_cast<size_t>(y) * W + static_cast<size_t>(x)] > 0.3) continue;
        cairo_move_to(cr, x - 10, y);
        cairo_curve_to(cr, x - 5, y - 5, x + 5, y - 5, x + 10, y);
        cairo_set_line_width(cr, 3);
        setColor(cr, Color{1, 1, 1, 0.35});
        cairo_stroke(cr);
    }
    // Land decorations by biome.
    for (int i = 0; i < 1400; ++i) {
        double x = rng.uniform() * W, y = rng.uniform() * H;
        // A rejected point skips the size draw below, so changing either test moves every later
        // decoration.
        if (!landAt(x, y) || !clearOfMarkers(x, y)) continue;
        int who = owner[static_cast<size_t>(y) * W + static_cast<size_t>(x)];
        // The same rule as for the land colour above; if the two differ, trees and rocks stop
        // matching the ground they stand on.
        int biome = who < 10 ? who : (who * 7 + 3) % 9 + 1;
        double s = rng.range(14, 24);
        switch (biome) {
            case 0:  // snow peaks
                cairo_move_to(cr, x - s, y + s * 0.5);
                cairo_line_to(cr, x, y - s);
                cairo_line_to(cr, x + s, y + s * 0.5);
                cairo_close_path(cr);
                setColor(cr, rgb(0xBFDDF2));
                cairo_fill(cr);
                break;
            case 2:
            case 7:  // mesas and rocks
                cairo_move_to(cr, x - s, y + s * 0.4);
                cairo_line_to(cr, x - s * 0.5, y - s * 0.5);
                cairo_line_to(cr, x + s * 0.6, y - s * 0.5);
                cairo_line_to(cr, x + s, y + s * 0.4);
                cairo_close_path(cr);
                setColor(cr, rgb(biome == 7 ? 0xC8773F : 0xB79C52));
                cairo_fill(cr);
                break;
            case 3:
                // The foot is lowered by part of the size so that the tree sits around the tested
                // point instead of rising from it. The palms below do the same.
                pine(cr, x, y + s * 0.6, s * 1.6, rgb(0x2F7A43));
                break;
            case 4:
            case 9:
                palm(cr, x, y + s * 0.8, s * 1.8, 0.3, rgb(0x94663A), rgb(0x2C9E55));
                break;
            default:  // round trees
                // A translucent circle 3 px lower is painted first and shows as a shadow under the
                // crown.
                circle(cr, x, y + 3, s * 0.55);
                setColor(cr, Color{0, 0.2, 0.05, 0.25});
                cairo_fill(cr);
                circle(cr, x, y, s * 0.55);
                setColor(cr, shade(rgb(kBiome[biome]), -0.3));
                cairo_fill(cr);
                break;
        }
    }
    // A compass rose in open water at the bottom right.
    double cx = W - 130, cy = H - 130;
    for (int k = 0; k < 8; ++k) {
        // Even points are the long ones at right, bottom, left and top, the odd ones the short
        // diagonals. Each is a kite from the centre, 18 px out at its shoulders. The long ones
        // stop 50 px short of the canvas edge.
        double a = k * M_PI / 4, len = k % 2 ? 45 : 80;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a - 0.2) * 18, cy + std::sin(a - 0.2) * 18);
        cairo_line_to(cr, cx + std::cos(a) * len, cy + std::sin(a) * len);
        cairo_line_to(cr, cx + std::cos(a + 0.2) * 18, cy + std::sin(a + 0.2) * 18);
        cairo_close_path(cr);
        setColor(cr, k % 2 ? Color{1, 1, 1, 0.55} : Color{1, 1, 1, 0.85});
        cairo_fill(cr);
    }
    circle(cr, cx, cy, 10);
    setColor(cr, rgb(0xFF9A2E));
    cairo_fill(cr);
}

// The route image sits this much lower in the map than the map's top edge.
constexpr int kRouteTop = 55;

// Draws a smooth dotted line through markers 0 to 39 in the coordinates of the route image, so it
// needs at least forty markers. A caller drawing on the full map has to move the origin down by
// kRouteTop first.
void routePath(Canvas& c) {
    cairo_t* cr = c.cr();
    auto P = [](int i) { return std::array<double, 2>{kMarkers[i].x, kMarkers[i].y - kRouteTop}; };
    auto trace = [&] {
        cairo_new_path(cr);
        auto p0 = P(0);
        cairo_move_to(cr, p0[0], p0[1]);
        for (int i = 0; i < 39; ++i) {
            // Each piece needs the marker before and the one after it. At the two ends the end
            // marker stands in for its missing neighbour.
            auto a = P(std::max(0, i - 1)), b = P(i), d = P(i + 1), e = P(std::min(39, i + 2));
            // A Catmull-Rom spline written as Bezier curves: the direction at a marker comes from
            // its two neighbours, so adjoining pieces meet without a kink. For markers at x = 0,
            // 60, 120 and 180 the middle piece gets control points at 80 and 100.
            cairo_curve_to(cr, b[0] + (d[0] - a[0]) / 6, b[1] + (d[1] - a[1]) / 6, d[0] - (e[0] - b[0]) / 6,
                           d[1] - (e[1] - b[1]) / 6, d[0], d[1]);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round caps turn the 2 px dashes into dots. At width 15 a dot is about 17 px long with 7 px
    // to the next, and at width 10 about 12 px with 12 between. The period of 24 is shared, so
    // each white dot sits inside a dark one.
    double dash[2] = {2, 22};
    cairo_set_dash(cr, dash, 2, 0);
    trace();
    cairo_set_line_width(cr, 15);
    setColor(cr, rgb(0x5A2E2E, 0.6));
    cairo_stroke(cr);
    // cairo_stroke has cleared the path, so it is traced again for the white layer.
    trace();
    cairo_set_line_width(cr, 10);
    setColor(cr, pal::white);
    cairo_stroke(cr);
    // Turns the dashes off, or later strokes on this context would be dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void cloudImage(Canvas& c, uint64_t seed) {
    cairo_t* cr = c.cr();
    Rng rng(seed);
    double W = c.w(), H = c.h();
    auto shape = [&](cairo_t* k) {
        // The shape is traced more than once, for the shadow and for the fill. Restarting the
        // generator each time gives the same puffs, so the shadow fits the cloud.
        Rng r2(seed);
        for (int i = 0; i < 7; ++i) {
            double t = i / 6.0;
            // Puffs are spread from 0.18 W to 0.82 W and are largest in the middle, where the sine
            // peaks. The slab added after them joins their undersides into a flat base.
            double x = W * (0.18 + 0.64 * t),
                   rad = H * (0.22 + 0.16 * std::sin(t * M_PI)) * r2.range(0.85, 1.1);
            circle(k, x, H * 0.62 - rad * 0.5, rad);
        }
        roundRect(k, W * 0.1, H * 0.5, W * 0.8, H * 0.32, H * 0.16);
    };
    shadow(c, shape, 0, 8, 12, Color{0.2, 0.3, 0.5, 0.25});
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shape(cr);
    linearV(cr, 0, H, rgb(0xFFFFFF), rgb(0xDDE8F5));
    cairo_fill(cr);
    (void)rng;
}

// ---- bonus wheel ----------------------------------------------------------

void prizeWheel(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = 212.5, cy = 208.5, R = 206;
    static const uint32_t cols[8] = {0xFF5A5F, 0xFFB72E, 0x35C27A, 0x3D8BFF,
                                     0x8C86A8, 0xFF5C9E, 0x1EB8C6, 0x8A4FE8};
    circle(cr, cx, cy, R);
    setColor(cr, pal::white);
    cairo_fill(cr);
    // Segment k wins at final rotations 45k..45k+44: it lies k*45..(k+1)*45
    // degrees anticlockwise from the top.
    for (int k = 0; k < 8; ++k) {
        // cairo's angles grow clockwise on the canvas, so anticlockwise means subtracting. Segment
        // 0 runs from -135 to -90 degrees, just left of the top.
        double a0 = (-90.0 - 45.0 * (k + 1)) * M_PI / 180, a1 = (-90.0 - 45.0 * k) * M_PI / 180;
        cairo_move_to(cr, cx, cy);
        // Stopping 12 px short of the disc leaves a white rim around the segments.
        cairo_arc(cr, cx, cy, R - 12, a0, a1);
        cairo_close_path(cr);
        Color col = rgb(cols[k]);
        radialFill(cr, cx, cy, R, shade(col, 0.25), shade(col, -0.1));
        cairo_fill(cr);
    }
    // The dividers have their own pass. Drawn along with the segments, half of each line would be
    // covered by the next segment.
    for (int k = 0; k < 8; ++k) {
        double a = (-90.0 - 45.0 * k) * M_PI / 180;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * (R - 12), cy + std::sin(a) * (R - 12));
        cairo_set_line_width(cr, 5);
        setColor(cr, pal::white);
        cairo_stroke(cr);
    }
    static const char* labels[8] = {"50", "1000", "", "", "", "500", "250", "100"};
    for (int k = 0; k < 8; ++k) {
        double mid = (-90.0 - 45.0 * k - 22.5) * M_PI / 180;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Turns the canvas around the wheel's centre so that each prize can be laid out as if its
        // segment were at the top. Segment 0 has its middle at -112.5 degrees and is turned by
        // -22.5.
        cairo_rotate(cr, mid + M_PI / 2);
        cairo_translate(cr, -cx, -cy);
        double tx = cx, ty = cy - R * 0.64;
        // Segments 2, 3 and 4 show pictures, so labels is read for the other five alone.
        if (k == 2 || k == 3) {
            Icon ic = k == 2 ? Icon(icon::target) : Icon(icon::bulb);
            drawIcon(c, ic, tx, ty - 8, 56);
            TextStyle t = labelStyle(22, pal::ink);
            // Near the hub the segment is narrow: no language's word is wider than HINT.
            t.maxWidth =
                textWidth(texts::get(texts::Id::ArtHint, texts::Lang::En), t) + 2 * t.outlineWidth + 1;
            drawText(c, say(texts::Id::ArtHint), tx, ty + 36, t);
        } else if (k == 4) {
            drawIcon(c, icon::cross, tx, ty, 50);
        } else {
            // Four digits get the smaller size, so 1000 is set at 34 and the shorter amounts at
            // 40.
            TextStyle t = labelStyle(std::string(labels[k]).size() > 3 ? 34 : 40, pal::ink);
            drawText(c, labels[k], tx, ty - 10, t);
            coin(c, tx, ty + 34, 17);
        }
        cairo_restore(cr);
    }
    // Hub.
    PathFn hub = [&](cairo_t* k) { circle(k, cx, cy, 34); };
    shadow(c, hub, 0, 3, 5, Color{0, 0, 0, 0.35});
    glossy(c, hub, pal::gold, 0.3, -0.2, 3);
    PathFn s = [&](cairo_t* k) { star(k, cx, cy + 1, 20, 9, 5); };
    glossy(c, s, pal::white, 0, -0.1, 0, false);
}

void wheelFrame(Canvas& c, bool alternate) {
    cairo_t* cr = c.cr();
    // The hole is 4 px smaller in radius than the wheel's disc of 206, so ring and disc overlap
    // with no gap, while the coloured segments, which end at 194, stay clear of the ring.
    const double Ro = 242, Ri = 202;
    // The ring's blurred shadow reaches 15 px past it, so the canvas leaves that much
    // clear on every side; the ring sits 19 px above the middle, over the wheel's hub.
    const double cx = c.w() / 2.0, cy = c.h() / 2.0 - 19;
    // Stand.
    PathFn stand = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, cx - 70, cy + 150);
        cairo_line_to(k, cx + 70, cy + 150);
        cairo_line_to(k, cx + 150, cy + 243);
        cairo_line_to(k, cx - 150, cy + 243);
        cairo_close_path(k);
        roundRect(k, cx - 190, cy + 227, 380, 40, 20);
    };
    // The stand is finished before the ring, so the ring lies over its legs.
    shadow(c, stand, 0, 4, 6, Color{0.1, 0, 0.2, 0.45});
    glossy(c, stand, pal::purple, 0.15, -0.25, 3, false);
    PathFn ring = [&](cairo_t* k) {
        circle(k, cx, cy, Ro);
        cairo_new_sub_path(k);
        // The inner circle runs against the outer one, so under the winding rule the two cancel
        // and leave a hole. Run the same way round, they would fill as a solid disc.
        cairo_arc_negative(k, cx, cy, Ri, 2 * M_PI, 0);
        cairo_close_path(k);
    };
    shadow(c, ring, 0, 6, 10, Color{0.1, 0, 0.2, 0.5});
    cairo_new_path(cr);
    ring(cr);
    radialFill(cr, cx, cy, Ro, rgb(0xFF7FB0), rgb(0xC0307A));
    cairo_fill(cr);
    // The 5 px line is centred 3 px inside the edge, so it stays within the ring.
    circle(cr, cx, cy, Ro - 3);
    cairo_set_line_width(cr, 5);
    setColor(cr, rgb(0xFFD6E8));
    cairo_stroke(cr);
    for (int i = 0; i < 24; ++i) {
        double a = i * 2 * M_PI / 24;
        double x = cx + std::cos(a) * (Ri + Ro) / 2, y = cy + std::sin(a) * (Ri + Ro) / 2;
        // The two frame images light opposite halves of the 24 bulbs: even ones when alternate is
        // false, odd ones when it is true. Showing them in turn makes the lights blink.
        bool on = (i % 2 == 0) != alternate;
        if (on) {
            circle(cr, x, y, 16);
            radialFill(cr, x, y, 16, Color{1, 0.95, 0.6, 0.9}, Color{1, 0.9, 0.4, 0});
            cairo_fill(cr);
        }
        circle(cr, x, y, 8);
        // The centre of the gradient is moved up and to the left, which gives the bulb a highlight
        // and a round look.
        radialFill(cr, x - 2, y - 2, 9, on ? rgb(0xFFFFFF) : rgb(0xE0B8CC),
                   on ? rgb(0xFFE066) : rgb(0xA0607E));
        cairo_fill(cr);
    }
}

}  // namespace

// Ties each image name to its painter. The names with %d stand for numbered series, and the number
// arrives in it.index[0].
void addScenePainters(const Register& add) {
    add("%d.jpg", [](Canvas& c, const Item& it) {
        int n = it.index[0];
        // Stages count from 1, ten to a region. Stage 37 gives region 3 and variant 6, which is
        // sky 1 mirrored; stage 100 is the last one with a region of its own. The multiple of n
        // gives each stage its own seed.
        landscape(c, (n - 1) / 10, (n - 1) % 10, hashName("stage") + n * 7919);
    });
    add("level_bg_%d.jpg", [](Canvas& c, const Item& it) {
        int r = it.index[0] - 1;
        // Regions alternate between skies 0 and 2, both bright, and as the variant stays below 5
        // these images are not mirrored.
        landscape(c, r, r % 2 ? 2 : 0, hashName("region") + r * 104729);
    });
    add("bg_spin.jpg", [](Canvas& c, const Item&) { festive(c, rgb(0xB65BE8), rgb(0x3E1A7A), 5, false); });
    add("default_bg.png", [](Canvas& c, const Item&) { festive(c, rgb(0x59C3FF), rgb(0x4B3AB8), 11, true); });
    add("splash_bg.png", [](Canvas& c, const Item&) { festive(c, rgb(0x8E6BFF), rgb(0x33186E), 13, true); });
    add("overlay.png", [](Canvas& c, const Item&) {
        cairo_rectangle(c.cr(), 0, 0, c.w(), c.h());
        setColor(c.cr(), Color{0.05, 0.0, 0.1, 0.62});
        cairo_fill(c.cr());
    });
    add("bg_1.png", [](Canvas& c, const Item&) {
        // A light vignette that draws the eye to the wheel (centre 751 px from the top): the
        // rest of the level stays bright enough that no button looks disabled.
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, c.w(), c.h());
        // Fully clear within 230 px of the centre, then rising to an alpha of 0.2 at 820 px. The
        // figures are canvas pixels and do not follow the canvas size.
        cairo_pattern_t* p = cairo_pattern_create_radial(384, 751, 230, 384, 751, 820);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.02, 0.16, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.02, 0.16, 0.2);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this gives up just the one from
        // its creation.
        cairo_pattern_destroy(p);
    });
    add("level_map.jpg", [](Canvas& c, const Item&) {
        worldMap(c);
        // The route is part of the map's own pixels, exactly as the route image at opacity
        // 150 would lie over it: one 1502 x 1445 texture less to hold and blend on every
        // frame of the map, where two screens' images are alive during each fade.
        cairo_t* cr = c.cr();
        cairo_save(cr);
        cairo_translate(cr, 0, kRouteTop);
        // The group is composed at full strength and then faded as one picture. Fading the two
        // strokes separately would let the dark dots show through the white ones.
        cairo_push_group(cr);
        routePath(c);
        cairo_pop_group_to_source(cr);
        // Has to come before the restore, which would bring back the earlier source in place of
        // the group.
        cairo_paint_with_alpha(cr, 150.0 / 255.0);
        cairo_restore(cr);
    });
    // Here the origin is not moved, since routePath() already works in this image's own
    // coordinates.
    add("level_map_path.png", [](Canvas& c, const Item&) { routePath(c); });
    add("map_cloud_1.png", [](Canvas& c, const Item&) { cloudImage(c, 1); });
    add("map_cloud_2.png", [](Canvas& c, const Item&) { cloudImage(c, 2); });
    add("map_cloud_3.png", [](Canvas& c, const Item&) { cloudImage(c, 3); });
    add("wheel.png", [](Canvas& c, const Item&) { prizeWheel(c); });
    add("whell_bg.png", [](Canvas& c, const Item&) { wheelFrame(c, false); });
    add("wheel_bg2.png", [](Canvas& c, const Item&) { wheelFrame(c, true); });
}

}  // namespace assetgen
