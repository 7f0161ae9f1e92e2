// Drawing kit shared by every recipe: a cairo canvas, colours, shapes with
// soft shadows, outlined text, colour emoji, deterministic noise, file output.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace assetgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color rgb(uint32_t hex, double alpha = 1.0);
Color mix(Color a, Color b, double t);
// t > 0 moves toward white, t < 0 toward black.
Color shade(Color c, double t);
Color withAlpha(Color c, double a);
// Hue rotation in degrees, keeping lightness roughly.
Color hueShift(Color c, double degrees);

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int w() const { return width_; }
    int h() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, Color c);
void linearV(cairo_t* cr, double y0, double y1, Color top, Color bottom);
void radialFill(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);

using PathFn = std::function<void(cairo_t*)>;
// A soft shadow of the shape that path builds, offset and blurred.
void shadow(Canvas& c, const PathFn& path, double dx, double dy, double blur, Color color);
// A glossy filled shape: vertical gradient, darker rim, light top sheen.
void glossy(Canvas& c, const PathFn& path, Color base, double top, double bottom, double rim = 3.0,
            bool sheen = true);

enum class Font { Display, Body, Symbol };

struct TextStyle {
    Font font = Font::Display;
    double size = 40;
    Color fill = {1, 1, 1, 1};
    Color fillBottom = {-1, 0, 0, 0};  // r < 0: flat fill
    Color outline = {0, 0, 0, 0};
    double outlineWidth = 0;
    double shadowDy = 0;  // drop shadow below the text
    Color shadowColor = {0, 0, 0, 0.35};
    double maxWidth = 0;  // shrinks the size to fit when > 0
};

// Draws utf8 text centred on (cx, cy) by its ink box.
void drawText(Canvas& c, std::string_view utf8, double cx, double cy, TextStyle style);
// The width of the ink box at the style's size.
double textWidth(std::string_view utf8, const TextStyle& style);
cairo_font_face_t* fontFace(Font f);
const char* fontPath(Font f);

// Colour emoji from Noto Color Emoji, drawn to fit a size x size box.
bool hasEmoji(uint32_t codepoint);
bool drawEmoji(Canvas& c, uint32_t codepoint, double cx, double cy, double size);

struct Rng {
    explicit Rng(uint64_t seed) : s(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    uint64_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi);
    int irange(int lo, int hi);  // closed
    uint64_t s;
};
uint64_t hashName(std::string_view s);

// Smooth value noise in [0, 1].
double noise2(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves);

// Box-blurs an A8 or ARGB32 surface in place (three passes, near-gaussian).
void blurSurface(cairo_surface_t* s, int radius);

bool writePng(const Canvas& c, const std::string& path, std::string& error);
bool writeJpeg(const Canvas& c, const std::string& path, int quality, std::string& error);
// Reads a PNG or JPEG into a new ARGB32 surface; nullptr on failure.
cairo_surface_t* readImage(const std::string& path);

}  // namespace assetgen
