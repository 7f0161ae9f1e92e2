// The game's look in one place: palette and the shared UI pieces (round
// buttons, pills, panels, icons, coins) every screen's art is built from.
#pragma once

#include <functional>
#include <string>

#include "draw.h"
#include "manifest.h"
#include "rules/Texts.h"

namespace assetgen {

namespace pal {
inline const Color white = rgb(0xFFFFFF);
inline const Color ink = rgb(0x3B1C5A);  // outlines and dark text
inline const Color purple = rgb(0x8A4FE8);
inline const Color violet = rgb(0xAA41E9);  // the game's (170, 65, 233) accent
inline const Color pink = rgb(0xFF5C9E);
inline const Color orange = rgb(0xFF9A2E);
inline const Color yellow = rgb(0xFFCF3A);
inline const Color green = rgb(0x35C27A);
inline const Color teal = rgb(0x1EB8C6);
inline const Color blue = rgb(0x3D8BFF);
inline const Color red = rgb(0xFF5A5F);
inline const Color cream = rgb(0xFFF7E8);
inline const Color gold = rgb(0xFFC531);
}  // namespace pal

using Painter = std::function<void(Canvas&, const Item&)>;
using Register = std::function<void(const std::string& pattern, Painter)>;

// The words a painter bakes into its image, in the language being drawn. Each image
// whose painter asks for one is drawn once per language: English at its name, the
// others at "<code>/<name>" (the game looks there first in that language).
std::string say(texts::Id id);
// For the drawing loop: the language the calling thread draws, and whether its last
// painting baked words in.
void setArtLanguage(texts::Lang lang);
bool bakedText();

void addUiPainters(const Register& add);
void addScenePainters(const Register& add);
void addPicturePainters(const Register& add);
void addParticleTextures(const Register& add);

// Icons are paths in a box of side s centred on (cx, cy); callers fill them.
using Icon = std::function<void(cairo_t*, double cx, double cy, double s)>;
namespace icon {
void arrow(cairo_t* cr, double cx, double cy, double s, int dir);  // dir -1 left, +1 right
void cross(cairo_t* cr, double cx, double cy, double s);
void check(cairo_t* cr, double cx, double cy, double s);
void plus(cairo_t* cr, double cx, double cy, double s);
void play(cairo_t* cr, double cx, double cy, double s);
void gear(cairo_t* cr, double cx, double cy, double s);
void book(cairo_t* cr, double cx, double cy, double s);
void map(cairo_t* cr, double cx, double cy, double s);
void shuffle(cairo_t* cr, double cx, double cy, double s);
void bulb(cairo_t* cr, double cx, double cy, double s);
void target(cairo_t* cr, double cx, double cy, double s);
void grid(cairo_t* cr, double cx, double cy, double s);
void trophy(cairo_t* cr, double cx, double cy, double s);
void share(cairo_t* cr, double cx, double cy, double s);
void clock(cairo_t* cr, double cx, double cy, double s);
void camera(cairo_t* cr, double cx, double cy, double s);
void eraser(cairo_t* cr, double cx, double cy, double s);
void starIcon(cairo_t* cr, double cx, double cy, double s);
void lock(cairo_t* cr, double cx, double cy, double s);
}  // namespace icon

// Fills an icon white with a soft dark drop shadow.
void drawIcon(Canvas& c, const Icon& ic, double cx, double cy, double s, Color fill = pal::white);

// A round glossy button filling the canvas, with an icon.
void roundButton(Canvas& c, Color base, const Icon& ic, double iconScale = 0.5);
// A rounded glossy bar filling the canvas with a label (and an optional icon on the left).
void pillButton(Canvas& c, Color base, const std::string& label, const Icon& ic = nullptr, double radius = -1,
                double textSize = -1);
// A coin centred on (cx, cy).
void coin(Canvas& c, double cx, double cy, double r);
// A popup panel body with a coloured header band carrying a title.
void panel(Canvas& c, double x, double y, double w, double h, Color header, const std::string& title,
           double headerH = 86);
// The title text style of buttons and banners.
TextStyle labelStyle(double size, Color outline);

}  // namespace assetgen
