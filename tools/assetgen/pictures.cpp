// Picture-word cards: each shows the thing its hint word names, as a colour
// emoji where one fits, or a small drawing where none does.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/PicWordRules.h"
#include "style.h"

namespace assetgen {
namespace {

// Emoji for each word, best first; later ones stand in if the font lacks one.
const std::map<std::string, std::vector<uint32_t>>& emojiTable() {
    // Keys are upper case because picture() converts the word before looking it up. List each word
    // once, as a map keeps one entry per key. For SAND, 0x1F3D6 is tried first and 0x23F3 only if
    // that can't be drawn.
    static const std::map<std::string, std::vector<uint32_t>> t = {
        {"FACE", {0x1F642}},
        {"SAND", {0x1F3D6, 0x23F3}},
        {"EAR", {0x1F442}},
        {"JELLY", {0x1F36E}},
        {"PEN", {0x1F58A, 0x2712}},
        {"CORK", {0x1F37E}},
        {"LIP", {0x1F444}},
        {"DATA", {0x1F4BE}},
        {"MAN", {0x1F468}},
        {"KING", {0x1F934, 0x1F451}},
        {"CORN", {0x1F33D}},
        {"JUMP", {0x1F998}},
        {"COCK", {0x1F413}},
        {"RAIL", {0x1F6E4, 0x1F682}},
        {"CAR", {0x1F697}},
        {"SEA", {0x1F30A}},
        {"HAIR", {0x1F487}},
        {"TEA", {0x1F375}},
        {"POT", {0x1F372}},
        {"RAIN", {0x1F327, 0x2614}},
        {"MONK", {0x1F9D8}},
        {"PEA", {0x1FADB}},
        {"CELL", {0x1F9A0}},
        {"JAY", {0x1F426}},
        {"SPY", {0x1F575}},
        {"ICE", {0x1F9CA}},
        {"KNIGHT", {0x1F6E1, 0x2694}},
        {"SNOW", {0x2603, 0x2744}},
        {"NET", {0x1F945}},
        {"DOOR", {0x1F6AA}},
        {"GOLD", {0x1F947}},
        {"LAWN", {0x1F331}},
        {"CHECK", {0x2705}},
        {"LAW", {0x2696}},
        {"NECK", {0x1F992}},
        {"BUTTER", {0x1F9C8}},
        {"KNEE", {0x1F9B5}},
        {"FRY", {0x1F35F}},
        {"CLOTHES", {0x1F457}},
        {"EYE", {0x1F441}},
        {"CART", {0x1F6D2}},
        {"MOUSE", {0x1F42D}},
        {"FOOT", {0x1F9B6}},
        {"TAXI", {0x1F695}},
        {"CANDY", {0x1F36C}},
        {"HEART", {0x2764}},
        {"LOVE", {0x1F495}},
        {"KEY", {0x1F511}},
        {"FORK", {0x1F374}},
        {"MISS", {0x1F467}},
        {"GRATE", {0x1F9C0}},
        {"NOTE", {0x1F3B5}},
        {"LADY", {0x1F469}},
        {"SPACE", {0x1F30C}},
        {"SUN", {0x1F31E, 0x2600}},
        {"CAN", {0x1F96B}},
        {"JAZZ", {0x1F3B7}},
        {"LAND", {0x1F3DD}},
        {"BULL", {0x1F402}},
        {"DOLL", {0x1FA86}},
        {"PAW", {0x1F43E}},
        {"OAT", {0x1F963}},
        {"COCOA", {0x2615}},
        {"SPEAR", {0x1F531}},
        {"OAR", {0x1F6F6}},
        {"FIRE", {0x1F525}},
        {"BEE", {0x1F41D}},
        {"SWEAT", {0x1F4A6}},
        {"CAKE", {0x1F382}},
        {"TREE", {0x1F333}},
        {"POUR", {0x1FAD7, 0x1FAD6}},
        {"AIR", {0x1F388}},
        {"SPAR", {0x1F94A}},
        {"PINE", {0x1F332}},
        {"SEE", {0x1F440}},
        {"HYDRA", {0x1F409}},
        {"STEAM", {0x2668}},
        {"WIND", {0x1F32C}},
        {"ILL", {0x1F912}},
        {"PLATE", {0x1F37D}},
        {"STRAW", {0x1F964}},
        {"GUM", {0x1FAE7, 0x1F36D}},
        {"FLASH", {0x26A1}},
        {"CROSS", {0x274C}},
        {"WHIRL", {0x1F300}},
        {"BOOK", {0x1F4D6}},
        {"WITCH", {0x1F9D9}},
        {"RING", {0x1F48D}},
        {"FISH", {0x1F41F}},
        {"SILL", {0x1FA9F}},
        {"SCREW", {0x1F529}},
        {"STICK", {0x1FAB5}},
        {"BET", {0x1F3B2}},
        {"BASE", {0x26BE}},
        {"HOLE", {0x1F573}},
        {"PIN", {0x1F4CC}},
        {"DOG", {0x1F415}},
        {"ROPE", {0x1FAA2}},
        {"PIT", {0x1F351}},
        {"ROAD", {0x1F6E3}},
        {"PET", {0x1F436}},
        {"SAW", {0x1FA9A}},
        {"SPOON", {0x1F944}},
        {"LUCK", {0x1F340}},
        {"BOW", {0x1F380}},
        {"HOG", {0x1F417}},
        {"POLE", {0x1F488}},
        {"PHONE", {0x1F4F1}},
        {"WALK", {0x1F6B6}},
        {"GLASS", {0x1F943}},
        {"BOX", {0x1F4E6}},
        {"MARE", {0x1F40E}},
        {"GLOBE", {0x1F30D}},
        {"WORK", {0x1F4BC}},
        {"WEIGH", {0x2696}},
        {"DRY", {0x1F3DC}},
        {"SUIT", {0x1F454}},
        {"LACE", {0x1F45F}},
        {"GO", {0x1F6A6}},
        {"NUTS", {0x1F95C}},
        {"CAP", {0x1F9E2}},
        {"DAY", {0x1F305}},
        {"CUT", {0x2702}},
        {"SCREAM", {0x1F631}},
        {"WHEEL", {0x1F6DE, 0x2638}},
        {"TRAP", {0x1FAA4}},
        {"PRINT", {0x1F5A8}},
        {"DOUGH", {0x1F4B5}},
        {"CANE", {0x1F9AF}},
        {"BURN", {0x1F975}},
        {"SICK", {0x1F922}},
        {"BOARD", {0x1F6F9}},
        {"LIFT", {0x1F3CB}},
        {"HOUSE", {0x1F3E0}},
        {"CHIEF", {0x1F451}},
        {"STONE", {0x1FAA8}},
        {"FULL", {0x1F50B}},
        {"BUG", {0x1F41B}},
        {"SHIP", {0x1F6A2}},
        {"FLOUR", {0x1F33E}},
        {"KNOT", {0x1FAA2}},
        {"MINE", {0x26CF}},
        {"SLID", {0x1F6DD}},
        {"HORN", {0x1F4EF}},
        {"PURR", {0x1F63A}},
        {"MEAL", {0x1F35D}},
        {"NUT", {0x1F330}},
        {"MINT", {0x1F33F}},
        {"RANGE", {0x1F3D4}},
        {"FLY", {0x1FAB0}},
        {"HIND", {0x1F98C}},
        {"CLOTH", {0x1F9E3}},
        {"SINK", {0x1F6B0}},
        {"SHIRT", {0x1F455}},
        {"RIDGE", {0x26F0}},
        {"PORT", {0x2693}},
        {"ROW", {0x1F6A3}},
        {"CONE", {0x1F366}},
        {"DRUM", {0x1F941}},
        {"HORSE", {0x1F434}},
        {"ANT", {0x1F41C}},
        {"BOAT", {0x26F5}},
        {"DOE", {0x1F98C}},
        {"EAGLE", {0x1F985}},
        {"SON", {0x1F466}},
        {"MAIL", {0x1F4EC}},
        {"BERRY", {0x1FAD0}},
        {"APPLE", {0x1F34E}},
        {"SHOE", {0x1F45E}},
        {"LIGHT", {0x1F4A1}},
        {"SING", {0x1F3A4}},
        {"POOL", {0x1F3CA}},
    };
    return t;
}

// Card backgrounds, picked per word so a puzzle's two cards differ.
const uint32_t kCardTops[8] = {0xFFE7A8, 0xCFEFFF, 0xD8F5D0, 0xFFD6E4,
                               0xE6DCFF, 0xFFE0C8, 0xD0F4F1, 0xFFF3B8};

// Paints the background that the picture then goes on top of, so it has to run first. The colour
// depends on the hash alone: a hash of 13 picks entry 13 % 8 = 5.
void card(Canvas& c, uint64_t h) {
    cairo_t* cr = c.cr();
    Color top = rgb(kCardTops[h % 8]);
    // The path builder takes its context as a parameter, so shadow() can trace the shape on a
    // context other than the card's own.
    PathFn body = [&](cairo_t* k) { roundRect(k, 10, 8, c.w() - 20, c.h() - 24, 34); };
    shadow(c, body, 0, 8, 12, Color{0.1, 0, 0.2, 0.45});
    body(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    // Inset by 10 from the white body on all four sides: the body spans y from 8 to h - 16, this
    // panel from 18 to h - 26. What stays uncovered is the card's white border.
    roundRect(cr, 20, 18, c.w() - 40, c.h() - 44, 26);
    radialFill(cr, c.w() / 2.0, c.h() * 0.4, c.w() * 0.7, shade(top, 0.5), top);
    cairo_fill(cr);
}

void paintSplash(Canvas& c, Color col) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - 6;
    cairo_new_path(cr);
    for (int i = 0; i <= 24; ++i) {
        double a = i * 2 * M_PI / 24, r = 80 + (i % 2 ? 18 : -6) + (i % 3 == 0 ? 10 : 0);
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    PathFn blob = [&](cairo_t* k) { circle(k, cx, cy, 85); };
    glossy(c, blob, col, 0.25, -0.15, 0, true);
    // Five droplets around the blob, with radii 10, 14, 18, 10 and 14. Their centres lie at least
    // 108 from the middle, so even the largest starts at 90, clear of the blob's radius of 85.
    for (int i = 0; i < 5; ++i) {
        double a = i * 1.3 + 0.4;
        circle(cr, cx + std::cos(a) * 112, cy + std::sin(a) * 108, 10 + i % 3 * 4);
        setColor(cr, col);
        cairo_fill(cr);
    }
    // A brush laid across the splash.
    cairo_save(cr);
    // The brush is drawn upright around its own origin, where handle and metal meet, and this
    // places and tilts it. With y pointing down, -0.7 radians turns it about 40 degrees
    // anticlockwise, so the handle runs to the lower right and the bristles reach back over the
    // splash.
    cairo_translate(cr, cx + 30, cy + 40);
    cairo_rotate(cr, -0.7);
    roundRect(cr, -12, 0, 24, 110, 10);
    setColor(cr, rgb(0xC98B4B));
    cairo_fill(cr);
    // Order matters here: the metal spans y from -14 to 8 and covers the top of the handle, then
    // the bristles, from -50 to -10, cover the metal's upper edge.
    roundRect(cr, -16, -14, 32, 22, 5);
    setColor(cr, rgb(0xBFC3CC));
    cairo_fill(cr);
    roundRect(cr, -16, -50, 32, 40, 12);
    setColor(cr, shade(col, -0.15));
    cairo_fill(cr);
    // Undoes the shift and tilt, so later drawing on this canvas uses plain coordinates again.
    cairo_restore(cr);
}

// Built from the outside in, each layer covering the middle of the last: rind to radius 92, pith
// to 82, then eight segments to 74.
void limeSlice(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - 6, r = 92;
    PathFn rind = [&](cairo_t* k) { circle(k, cx, cy, r); };
    shadow(c, rind, 0, 5, 8, Color{0, 0.2, 0, 0.3});
    rind(cr);
    setColor(cr, rgb(0x4CAF2E));
    cairo_fill(cr);
    circle(cr, cx, cy, r - 10);
    setColor(cr, rgb(0xF3FFD8));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        // Each segment is an eighth of a turn less 0.06 radians at both ends. The first runs from
        // 0.06 to about 0.725, and the 0.12 left between neighbours shows as a strip of pith.
        double a0 = i * M_PI / 4 + 0.06, a1 = (i + 1) * M_PI / 4 - 0.06;
        // The tip starts 8 from the centre, on the segment's middle angle. cairo_arc then joins it
        // to the start of the arc with a straight line, and closing the path draws the other side.
        cairo_move_to(cr, cx + std::cos((a0 + a1) / 2) * 8, cy + std::sin((a0 + a1) / 2) * 8);
        cairo_arc(cr, cx, cy, r - 18, a0, a1);
        cairo_close_path(cr);
        // Centred on the slice and not on the segment, so all eight shade as one fruit.
        radialFill(cr, cx, cy, r, rgb(0xD9F58A), rgb(0x9BD93A));
        cairo_fill(cr);
    }
}

void hedge(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, base = c.h() * 0.72;
    PathFn bush = [&](cairo_t* k) {
        roundRect(k, cx - 105, base - 120, 210, 120, 40);
        // The bumps are 42 apart with a radius of 26, so they overlap each other as well as the
        // body and leave no gaps along the top.
        for (int i = 0; i < 5; ++i) circle(k, cx - 84 + i * 42, base - 118, 26);
    };
    shadow(c, bush, 0, 6, 8, Color{0, 0.2, 0, 0.3});
    // The builder adds to whatever path is current, so any leftover has to be dropped first.
    cairo_new_path(cr);
    // The shape is made of overlapping pieces. An even-odd rule would turn the overlaps into
    // holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    bush(cr);
    // Starts just above the bumps, whose tops are at base - 118 - 26 = base - 144, so the gradient
    // covers the whole bush.
    linearV(cr, base - 150, base, rgb(0x5BC45A), rgb(0x2E8A3C));
    cairo_fill(cr);
    // The fixed seed gives the same leaves on every run. Each leaf takes three numbers in the
    // order x, y, radius; adding or moving a draw changes all the leaves after it.
    Rng rng(55);
    for (int i = 0; i < 26; ++i) {
        // At most 95 sideways plus a radius below 9 stays within the half width of 105, and the
        // lowest leaf ends above the base line.
        double x = cx + rng.range(-95, 95), y = base + rng.range(-130, -12);
        circle(cr, x, y, rng.range(5, 9));
        setColor(cr, Color{1, 1, 1, 0.18});
        cairo_fill(cr);
    }
    // The strip of ground reaches 20 past the bush on either side.
    cairo_rectangle(cr, cx - 125, base, 250, 10);
    setColor(cr, rgb(0x9A6A3C));
    cairo_fill(cr);
}

void table(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.w() / 2.0, top = c.h() * 0.4;
    // The legs start at top + 20 while the board ends at top + 26. That overlap of 6 hides the
    // joint, and the winding rule set below keeps it filled.
    PathFn t = [&](cairo_t* k) {
        roundRect(k, cx - 110, top, 220, 26, 10);
        roundRect(k, cx - 92, top + 20, 18, 100, 6);
        roundRect(k, cx + 74, top + 20, 18, 100, 6);
    };
    shadow(c, t, 0, 6, 8, Color{0.2, 0.1, 0, 0.3});
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    t(cr);
    // Spans board and legs together, since the feet end at top + 20 + 100.
    linearV(cr, top, top + 120, rgb(0xD9955A), rgb(0x9A5E2E));
    cairo_fill(cr);
    // A pale strip over the upper 10 of the board, drawn after the fill so that it reads as light
    // on the edge.
    roundRect(cr, cx - 110, top, 220, 10, 5);
    setColor(cr, Color{1, 1, 1, 0.25});
    cairo_fill(cr);
}

void alpha(Canvas& c) {
    TextStyle t;
    t.font = Font::Display;
    t.size = 190;
    t.fill = rgb(0x8A4FE8);
    // Setting this turns on the vertical gradient; the default has a negative r, which means a
    // flat fill.
    t.fillBottom = rgb(0x5B2EB8);
    t.outline = pal::white;
    t.outlineWidth = 8;
    t.shadowDy = 8;
    t.shadowColor = Color{0.1, 0, 0.2, 0.35};
    drawText(c, "\xCE\xB1", c.w() / 2.0, c.h() / 2.0 - 10, t);  // Greek small alpha
}

// The game's table spells puzzle 1's second word "book"; the card and its picture
// go by the word, whatever its case.
void picture(Canvas& c, std::string word) {
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char may hold.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // Hashed after the conversion, so "book" and "BOOK" get the same card colour.
    card(c, hashName(word));
    // Raised by 6 because the card has more margin below than above: its own middle is at h / 2 -
    // 4.
    double cx = c.w() / 2.0, cy = c.h() / 2.0 - 6;
    // Words with a drawing of their own are tested before the table, so an emoji entry for one of
    // them would have no effect.
    if (word == "ALPHA") return alpha(c);
    if (word == "PINK") return paintSplash(c, rgb(0xFF7EB6));
    if (word == "GREEN") return paintSplash(c, rgb(0x3CC25A));
    if (word == "LIME") return limeSlice(c);
    if (word == "HEDGE") return hedge(c);
    if (word == "TABLE") return table(c);
    auto it = emojiTable().find(word);
    if (it != emojiTable().end()) {
        for (uint32_t cp : it->second) {
            if (!hasEmoji(cp)) continue;
            // A unit circle scaled to a flat ellipse 160 wide and 28 high, near the bottom of the
            // emoji's 196 box, which ends at cy + 98. cairo keeps path points already transformed,
            // so the restore undoes the scale without changing the ellipse.
            PathFn under = [&](cairo_t* k) {
                cairo_save(k);
                cairo_translate(k, cx, cy + 96);
                cairo_scale(k, 80, 14);
                circle(k, 0, 0, 1);
                cairo_restore(k);
            };
            // Goes before the emoji so that it lies underneath. The offsets are 0 because the path
            // is already in its place.
            shadow(c, under, 0, 0, 10, Color{0.1, 0, 0.2, 0.25});
            if (drawEmoji(c, cp, cx, cy, 196)) return;
        }
    }
    // Reached when the word has no entry or none of its emoji could be drawn. The worker in
    // generate() catches this and the run fails with the word named, so no empty card is written.
    throw std::runtime_error("no picture for hint word '" + word + "'");
}

}  // namespace

void addPicturePainters(const Register& add) {
    // File numbers start at 1 and the tables at 0: pic_1_1.png shows kHints1[0]. The index isn't
    // checked here, so the manifest's range must stay within the table. The pattern must also
    // match the manifest's text exactly, because that is the lookup key.
    add("pic_1_%d.png", [](Canvas& c, const Item& it) { picture(c, picword::kHints1[it.index[0] - 1]); });
    add("pic_2_%d.png", [](Canvas& c, const Item& it) { picture(c, picword::kHints2[it.index[0] - 1]); });
}

}  // namespace assetgen
