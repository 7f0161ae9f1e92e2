/*
 * Drawing kit on top of cairo: colour arithmetic, path shapes, blurred shadows, glossy fills,
 * centred text, colour emoji, repeatable noise, and image reading and writing. Shape functions
 * only append to the current path, and the gradient helpers only set the source, so the caller
 * fills or strokes afterwards. Shadow and glossy take the path as a function because they replay
 * it, on a mask or for a rim. Text and emoji draw on font faces that are opened on first use and
 * kept per thread. Code that touches pixels directly flushes the surface first and marks it dirty
 * after changing it.
 */
#include "draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#ifndef LA_FONT_DISPLAY
// The build can define any of these four paths; the values here apply only when it does not.
#define LA_FONT_DISPLAY "/usr/share/fonts/truetype/lato/Lato-Black.ttf"
#endif
#ifndef LA_FONT_BODY
#define LA_FONT_BODY "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf"
#endif
#ifndef LA_FONT_SYMBOL
#define LA_FONT_SYMBOL "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif
#ifndef LA_FONT_EMOJI
#define LA_FONT_EMOJI "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
#endif

namespace assetgen {

// Takes 0xRRGGBB and ignores higher bits: 0x2f7fd8 becomes about 0.18, 0.50, 0.85.
Color rgb(uint32_t hex, double alpha) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, alpha};
}

// Blends alpha as well, and does not clamp t, so values outside 0..1 run past the two colours.
Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(Color c, double t) {
    Color target = t >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    return mix(c, target, std::fabs(t));
}

Color withAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }

Color hueShift(Color c, double degrees) {
    // Rotation about the grey axis in RGB space.
    double a = degrees * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
    double k = (1 - cs) / 3.0, s3 = std::sqrt(1.0 / 3.0) * sn;
    // Each row adds up to 1, so greys stay as they are. At 120 degrees the matrix only swaps
    // channels and pure red becomes pure green. Other angles can push a channel outside 0..1,
    // which is why the results are clamped.
    double m[3][3] = {{cs + k, k - s3, k + s3}, {k + s3, cs + k, k - s3}, {k - s3, k + s3, cs + k}};
    auto cl = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return {cl(m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b),
            cl(m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b),
            cl(m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b), c.a};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Coordinates are in the user space in force when this is called. Beyond y0 and y1 the end colours
// continue. The context keeps its own reference, so the pattern can be released at once.
void linearV(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void radialFill(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: a 100 by 20 box with radius 48 gets 10 and
    // becomes a pill instead of crossing arcs.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the start of the
    // first arc. The straight sides come from cairo joining one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        // Tips and notches alternate at steps of pi / points, so five points give ten corners 36
        // degrees apart. The quarter turn back puts the first tip at the top when rotation is 0.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Blurs in place with three rounds of a box average along rows and then columns, which comes close
// to a Gaussian. A radius of 8 gives r = 4 and a window of 9 pixels. Zero or less leaves the
// surface alone.
void blurSurface(cairo_surface_t* s, int radius) {
    if (radius <= 0) return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int ch = cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? 1 : 4;
    unsigned char* data = cairo_image_surface_get_data(s);
    const int r = std::max(1, radius / 2);
    std::vector<int> line(std::max(w, h) + 2 * r + 2);
    std::vector<unsigned char> tmp(std::max(w, h));
    // Averages one line of n pixels that lie step bytes apart, so the same code serves rows (step
    // is the pixel size) and columns (step is the stride). It reads from a copy because the
    // results overwrite the line.
    auto pass = [&](unsigned char* base, int n, int step) {
        for (int c = 0; c < ch; ++c) {
            for (int i = 0; i < n; ++i) tmp[i] = base[i * step + c];
            int sum = 0;
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? tmp[i] : 0;
            const int win = 2 * r + 1;
            for (int i = 0; i < n; ++i) {
                base[i * step + c] = static_cast<unsigned char>(sum / win);
                int add = i + r + 1, sub = i - r;
                // Slides the window by one pixel, adding the entering value and dropping the
                // leaving one, so the cost does not grow with the radius.
                sum += (add < n ? tmp[add] : 0) - (sub >= 0 ? tmp[sub] : 0);
            }
        }
    };
    for (int it = 0; it < 3; ++it) {
        for (int y = 0; y < h; ++y) pass(data + y * stride, w, ch);
        for (int x = 0; x < w; ++x) pass(data + x * ch, h, stride);
    }
    cairo_surface_mark_dirty(s);
}

// Fills the path into an alpha-only mask of canvas size, blurs it and paints the colour through
// it. It has to be called before the shape itself is drawn, or the shadow would lie on top.
void shadow(Canvas& c, const PathFn& path, double dx, double dy, double blur, Color color) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, c.w(), c.h());
    cairo_t* m = cairo_create(mask);
    // The mask is laid over the canvas untransformed, so the path goes through the
    // canvas's own transform (a rotated label casts its shadow under itself).
    cairo_matrix_t ctm;
    cairo_get_matrix(c.cr(), &ctm);
    // The offset is set before the canvas transform, so it stays in canvas pixels: the shadow of a
    // rotated shape still falls in the same direction.
    cairo_translate(m, dx, dy);
    cairo_transform(m, &ctm);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    blurSurface(mask, static_cast<int>(blur));
    cairo_save(c.cr());
    // The mask already holds transformed pixels, so applying the canvas transform again would
    // displace it.
    cairo_identity_matrix(c.cr());
    setColor(c.cr(), color);
    cairo_mask_surface(c.cr(), mask, 0, 0);
    cairo_restore(c.cr());
    cairo_surface_destroy(mask);
}

// Fills the path with a vertical gradient scaled to its bounding box, then adds an optional
// highlight and rim. Both are clipped to the shape, so nothing is painted outside it.
void glossy(Canvas& c, const PathFn& path, Color base, double top, double bottom, double rim, bool sheen) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    linearV(cr, y0, y1, shade(base, top), shade(base, bottom));
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    if (sheen) {
        cairo_save(cr);
        // The highlight is an ellipse centred 18% down, with radii of 62% of the width and 30% of
        // the height. In a box 100 high it spans -12 to 48, and the clip cuts off what sticks out.
        cairo_translate(cr, (x0 + x1) / 2, y0 + (y1 - y0) * 0.18);
        cairo_scale(cr, (x1 - x0) * 0.62, (y1 - y0) * 0.30);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Restoring here keeps the ellipse, since path points are already transformed, but puts
        // the gradient below back into the caller's units.
        cairo_restore(cr);
        linearV(cr, y0, y0 + (y1 - y0) * 0.5, Color{1, 1, 1, 0.38}, Color{1, 1, 1, 0.0});
        cairo_fill(cr);
    }
    if (rim > 0) {
        path(cr);
        // Half of a stroke falls outside the path and is clipped away, so double the width leaves
        // a rim of the requested size.
        cairo_set_line_width(cr, rim * 2);
        setColor(cr, shade(base, -0.35));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The path is not part of cairo's saved state, so it is cleared to keep it out of the caller's
    // next fill.
    cairo_new_path(cr);
}

// ---- fonts ----------------------------------------------------------------

namespace {

// Faces are opened on demand, and null means not opened yet. For the emoji face null can also mean
// that opening failed, and emojiTried tells the two apart.
struct ThreadFonts {
    FT_Library lib = nullptr;
    FT_Face faces[3] = {nullptr, nullptr, nullptr};
    cairo_font_face_t* cairoFaces[3] = {nullptr, nullptr, nullptr};
    FT_Face emoji = nullptr;
    bool emojiTried = false;
};

// One set per thread: FreeType faces are not shared across threads. They
// live until the process ends, listed where a leak check still finds them after
// their threads are gone.
ThreadFonts& threadFonts() {
    static std::mutex m;
    static auto* all = new std::vector<ThreadFonts*>();
    thread_local ThreadFonts* tf = [] {
        auto* t = new ThreadFonts();
        FT_Init_FreeType(&t->lib);
        // The lock guards only the shared list. Each thread then uses its own entry without
        // locking.
        std::lock_guard<std::mutex> lock(m);
        all->push_back(t);
        return t;
    }();
    return *tf;
}

}  // namespace

const char* fontPath(Font f) {
    switch (f) {
        case Font::Display:
            return LA_FONT_DISPLAY;
        case Font::Body:
            return LA_FONT_BODY;
        case Font::Symbol:
            return LA_FONT_SYMBOL;
    }
    return LA_FONT_DISPLAY;
}

// Returns a cached face that the caller must not destroy. Throws when the font file cannot be
// opened, and since nothing is cached then, the next call tries again.
cairo_font_face_t* fontFace(Font f) {
    ThreadFonts& tf = threadFonts();
    int i = static_cast<int>(f);
    if (!tf.cairoFaces[i]) {
        if (FT_New_Face(tf.lib, fontPath(f), 0, &tf.faces[i]) != 0) {
            throw std::runtime_error(std::string("cannot open font ") + fontPath(f));
        }
        tf.cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(tf.faces[i], 0);
    }
    return tf.cairoFaces[i];
}

double textWidth(std::string_view utf8, const TextStyle& style) {
    // Measuring needs a context but no pixels, so one pixel is enough.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr, fontFace(style.font));
    cairo_set_font_size(cr, style.size);
    // The view need not end in a zero byte, which cairo requires, hence the copy.
    std::string text(utf8);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // This is the width of the ink, not the advance, so spaces at the end add nothing. The outline
    // is not included; drawText adds it itself.
    return e.width;
}

// Centres the ink box of the text on the given point, then paints shadow, outline and fill in that
// order, each covering the one before.
void drawText(Canvas& c, std::string_view utf8, double cx, double cy, TextStyle st) {
    std::string text(utf8);
    cairo_t* cr = c.cr();
    if (st.maxWidth > 0) {
        double w = textWidth(text, st) + 2 * st.outlineWidth;
        // Only shrinks, never enlarges: a width of 200 against a limit of 150 turns size 40 into
        // 30. The style is a copy, so the caller's size stays.
        if (w > st.maxWidth) st.size *= st.maxWidth / w;
    }
    cairo_save(cr);
    cairo_set_font_face(cr, fontFace(st.font));
    cairo_set_font_size(cr, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Bearings lead from the text origin to the ink box. With y_bearing -30 and height 40 the
    // baseline lands 10 below cy, which puts the ink's middle on cy.
    double x = cx - (e.x_bearing + e.width / 2), y = cy - (e.y_bearing + e.height / 2);
    auto path = [&](cairo_t* k) {
        cairo_set_font_face(k, fontFace(st.font));
        cairo_set_font_size(k, st.size);
        cairo_move_to(k, x, y);
        cairo_text_path(k, text.c_str());
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.shadowDy != 0) {
        cairo_save(cr);
        cairo_translate(cr, 0, st.shadowDy);
        cairo_new_path(cr);
        path(cr);
        setColor(cr, st.shadowColor);
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    path(cr);
    if (st.outlineWidth > 0) {
        // The fill painted afterwards hides the inner half of the stroke, so double the width
        // shows outlineWidth outside the letters.
        cairo_set_line_width(cr, st.outlineWidth * 2);
        setColor(cr, st.outline);
        cairo_stroke_preserve(cr);
    }
    // A negative red in fillBottom means there is no gradient and fill is used alone.
    if (st.fillBottom.r >= 0)
        linearV(cr, y + e.y_bearing, y + e.y_bearing + e.height, st.fill, st.fillBottom);
    else
        setColor(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- emoji ----------------------------------------------------------------

namespace {
FT_Face emojiFace() {
    ThreadFonts& tf = threadFonts();
    if (!tf.emojiTried) {
        // Set before the attempt, so a missing font is tried once per thread and not for every
        // emoji.
        tf.emojiTried = true;
        if (FT_New_Face(tf.lib, LA_FONT_EMOJI, 0, &tf.emoji) != 0) {
            tf.emoji = nullptr;
        } else if (tf.emoji->num_fixed_sizes > 0) {
            // A font of fixed-size bitmaps cannot be scaled by FreeType, so one of its sizes must
            // be selected before glyphs load. drawEmoji does the scaling.
            FT_Select_Size(tf.emoji, 0);
        }
    }
    return tf.emoji;
}
}  // namespace

bool hasEmoji(uint32_t cp) {
    FT_Face f = emojiFace();
    return f && FT_Get_Char_Index(f, cp) != 0;
}

// Each false return comes before the canvas is touched, so a caller can draw something else
// instead.
bool drawEmoji(Canvas& c, uint32_t cp, double cx, double cy, double size) {
    FT_Face f = emojiFace();
    if (!f) return false;
    FT_UInt gi = FT_Get_Char_Index(f, cp);
    if (gi == 0 || FT_Load_Glyph(f, gi, FT_LOAD_COLOR) != 0) return false;
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = f->glyph->bitmap;
    // Only colour bitmaps pass. Their premultiplied B, G, R, A bytes match cairo's ARGB32 on
    // little-endian machines, so rows can be copied whole, one by one because pitch and stride may
    // differ.
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0) return false;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bm.width),
                                                      static_cast<int>(bm.rows));
    cairo_surface_flush(img);
    unsigned char* dst = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (unsigned y = 0; y < bm.rows; ++y)
        std::memcpy(dst + y * stride, bm.buffer + y * bm.pitch, bm.width * 4);
    cairo_surface_mark_dirty(img);
    // The longer side gets the requested size: a 136 by 128 bitmap at size 68 is halved.
    double scale = size / std::max(bm.width, bm.rows);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx - bm.width * scale / 2, cy - bm.rows * scale / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
    return true;
}

// ---- randomness and noise -------------------------------------------------

uint64_t Rng::next() {
    // The splitmix64 generator: the state moves by a fixed step and the output is a scrambled copy
    // of it, so one seed gives the same sequence on every platform.
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result is
// at least 0 and below 1.
double Rng::uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// Both ends are included, so 1 and 6 give six values. hi must not be below lo: hi = lo - 1 would
// make the divisor zero.
int Rng::irange(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }

uint64_t hashName(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    // Bytes are read as unsigned, so characters above 127 hash alike whether or not char is
    // signed.
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return h;
}

namespace {
// Hashes a grid point to a fixed value from 0 to 1, both included. The unsigned arithmetic lets
// negative coordinates wrap in a defined way.
double lattice(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777215.0;
}
}  // namespace

double noise2(double x, double y, uint32_t seed) {
    // Floor, not truncation, keeps cells even across zero: -0.5 falls in cell -1 with a fraction
    // of 0.5.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // This curve is flat at 0 and 1, so neighbouring cells join without visible creases. The four
    // corner values are then blended along x and after that along y.
    double u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Adds layers of noise at growing frequency and halving weight. Dividing by the weights used,
// 0.875 for three octaves, keeps the result in 0..1. octaves must be at least 1, or the division
// is 0 / 0.
double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + i * 101);
        norm += amp;
        // A factor slightly off 2 keeps the grids of successive octaves from lining up.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// ---- files ----------------------------------------------------------------

bool writePng(const Canvas& c, const std::string& path, std::string& error) {
    cairo_surface_flush(c.surface());
    if (cairo_surface_write_to_png(c.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeJpeg(const Canvas& c, const std::string& path, int quality, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = c.w();
    cinfo.image_height = c.h();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before, and the quality after,
    // since the defaults would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(c.w() * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < c.w(); ++x) {
            // Backgrounds are opaque; anything see-through lands on black.
            row[x * 3] = (px[x] >> 16) & 255;
            row[x * 3 + 1] = (px[x] >> 8) & 255;
            row[x * 3 + 2] = px[x] & 255;
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may reach the disk only on closing, so a full disk can first show up here.
    bool ok = std::fclose(f) == 0;
    if (!ok) error = "cannot write " + path;
    return ok;
}

namespace {
struct JpegError {
    // Must stay the first member: jpegFail gets a pointer to mgr and casts it to the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// libjpeg does not expect its error handler to return, and the standard one ends the process.
// Jumping lets readImage report failure instead.
void jpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
}  // namespace

// Returns a new surface that the caller must destroy, or null on failure. The suffix test is
// case-sensitive, and any name not ending in .png is read as JPEG.
cairo_surface_t* readImage(const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        // cairo returns an error surface rather than null, so the status has to be checked, and
        // that surface is released too.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        return s;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // Comes after jpeg_std_error, which fills in every handler and would overwrite this one.
    err.mgr.error_exit = jpegFail;
    cairo_surface_t* s = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        if (s) cairo_surface_destroy(s);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header picks a default output format, so RGB is set after it and before
    // decompression starts. The row buffer relies on three bytes per pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cinfo.output_width, cinfo.output_height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(cinfo.output_width * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rp = row.data();
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        int y = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &rp, 1);
        uint32_t* px = reinterpret_cast<uint32_t*>(data + y * stride);
        // JPEG has no alpha, so each pixel is made opaque: 255, 128, 0 becomes 0xffff8000.
        for (unsigned x = 0; x < cinfo.output_width; ++x)
            px[x] = 0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return s;
}

}  // namespace assetgen
