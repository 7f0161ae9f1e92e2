// The generated resources: every manifest entry is there, decodes, and has
// the size its layout needs.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "manifest.h"
#include "model/MapMarkers.h"
#include "rules/Texts.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using assetgen::Item;

namespace {

// Manifest names, bitmap font pages, particle textures and the per-language folders are all
// resolved against this one root, so a name in the tests is a path relative to it.
const fs::path kRes = LA_RESOURCES_DIR;

// A manifest that fails to load is reported here with its error text, and the caller then gets an
// empty list. The check is an EXPECT because a gtest ASSERT returns without a value and cannot be
// used in a function that returns one.
std::vector<Item> manifestItems() {
    std::string error;
    auto m = assetgen::loadManifest(LA_ASSET_MANIFEST, error);
    EXPECT_TRUE(m) << error;
    return m ? m->items() : std::vector<Item>{};
}

// Lets unique_ptr own SDL surfaces, so a test that leaves early through an ASSERT still frees
// them. unique_ptr does not call the deleter for a null pointer.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Gives the image in one known layout, whatever the file held: four bytes per pixel in the order
// red, green, blue, alpha. pixel() and the memcmp of the language images depend on that. The
// surface as decoded is freed on return. The result is null if decoding or conversion fails, so
// callers assert on it before reading.
Surface load(const std::string& name) {
    Surface s(IMG_Load((kRes / name).string().c_str()));
    if (!s) return s;
    return Surface(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Works only on surfaces from load(), since it assumes 4 bytes per pixel. Rows are stepped by
// pitch, which may be larger than 4 * width. There is no bounds check: x must lie in 0..w-1 and y
// in 0..h-1.
SDL_Color pixel(SDL_Surface* s, int x, int y) {
    auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class Resources : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one, so the tests share the
    // initialised image and font libraries.
    static void SetUpTestSuite() {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
    }
    static void TearDownTestSuite() {
        // Fonts have to be closed before this point, which is why the font tests call
        // TTF_CloseFont themselves.
        TTF_Quit();
        IMG_Quit();
    }
};

}  // namespace

TEST_F(Resources, EveryImageDecodesAtItsManifestSize) {
    int checked = 0;
    for (const Item& it : manifestItems()) {
        if (!assetgen::isImageKind(it.kind)) continue;
        Surface s = load(it.name);
        // Must be fatal: the next lines dereference the surface. The other tests assert after
        // load() for the same reason.
        ASSERT_TRUE(s) << it.name << ": " << IMG_GetError();
        EXPECT_EQ(s->w, it.width) << it.name;
        EXPECT_EQ(s->h, it.height) << it.name;
        ++checked;
    }
    // Without this the test would pass on an empty item list, or on a manifest with no image
    // kinds, having checked nothing.
    EXPECT_GT(checked, 0);
}

// Sizes the screens' layouts are built around, independent of the manifest.
TEST_F(Resources, LayoutSizesHold) {
    struct Case {
        const char* name;
        int w, h;  // zero where the size is not fixed
    } cases[] = {
        {"ellipse.png", 412, 412},           // wheel slots: (px + 14.5, 412 - py - 14.5)
        {"line.png", 0, 161},                // segment scale = distance / 161
        {"word_box3.png", 38, 0},            // bubble caps step 19 per letter each side
        {"box 2.png", 720, 406},             // word rows centred on (360, 203)
        {"level_map.jpg", 1536, 1500},       // two screens wide; markers at (x, 1500 - y)
        {"level_map_path.png", 1502, 1445},  // centred at (751, 722.5) in the map
        {"sudoku_bg.png", 668, 645},         // cell centres up to x 628.59, y 645 - 41.28
        {"wheel.png", 425, 417},             // rim dots circle (212.5, 208.5)
        {"chest_1.png", 517, 466},           // glow at (190, 186) over the game's glow sprite
        {"map_1 title_open.png", 768, 0},    // stage names centred at x 384
        {"1.jpg", 768, 1024},
    };
    for (const Case& c : cases) {
        Surface s = load(c.name);
        ASSERT_TRUE(s) << c.name;
        // A zero turns the check off for that side: line.png (0, 161) may have any width but must
        // be 161 high.
        if (c.w) {
            EXPECT_EQ(s->w, c.w) << c.name;
        }
        if (c.h) {
            EXPECT_EQ(s->h, c.h) << c.name;
        }
    }
}

// Art that stands free on screen is drawn whole: nothing opaque touches its canvas's edge.
TEST_F(Resources, FreeStandingArtFitsItsCanvas) {
    for (const char* name : {"whell_bg.png", "wheel_bg2.png"}) {
        Surface s = load(name);
        ASSERT_TRUE(s) << name;
        // Counts border pixels whose alpha is above zero, so even a faint antialiased one fails
        // the image. Corner pixels are counted by both loops, which does not matter because the
        // only accepted total is 0.
        int touching = 0;
        for (int x = 0; x < s->w; ++x)
            touching += (pixel(s.get(), x, 0).a != 0) + (pixel(s.get(), x, s->h - 1).a != 0);
        for (int y = 0; y < s->h; ++y)
            touching += (pixel(s.get(), 0, y).a != 0) + (pixel(s.get(), s->w - 1, y).a != 0);
        EXPECT_EQ(touching, 0) << name << " is cut at its edges";
    }
}

// The game tints these; a coloured source would spoil the theme colour. The ones white
// letters sit on are mid grey (so the letters stay readable on light themes), the rest white.
TEST_F(Resources, TintedImagesAreGreyOrWhite) {
    // Selects which brightness range applies below. The two tinted images not in this set,
    // line.png and ellipse.png, are held to the near-white limit.
    const std::set<std::string> underLetters{"word_box.png",  "word_box1.png",   "word_box2.png",
                                             "word_box3.png", "word_select.png", "same_word_bg.png"};
    for (const char* name : {"word_box.png", "word_box1.png", "word_box2.png", "word_box3.png",
                             "word_select.png", "line.png", "same_word_bg.png", "ellipse.png"}) {
        Surface s = load(name);
        ASSERT_TRUE(s) << name;
        // Despite its name, minChroma ends up as the largest spread between the strongest and
        // weakest channel over the counted pixels. One coloured pixel is therefore enough to fail,
        // while brightness is judged by the average.
        double sum = 0, weight = 0, minChroma = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                SDL_Color p = pixel(s.get(), x, y);
                // Soft edges and see-through areas are left out, so the average describes the
                // solid body of the sprite.
                if (p.a < 200) continue;
                sum += (p.r + p.g + p.b) / 3.0;
                weight += 1;
                // A pixel of (200, 190, 195) has a spread of 10 and stays under the limit of 16;
                // (200, 170, 195) has 30 and fails the image.
                minChroma = std::max(
                    minChroma, static_cast<double>(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b})));
            }
        // Protects the divisions below: an image with no pixel of alpha 200 or more would
        // otherwise divide zero by zero.
        ASSERT_GT(weight, 0) << name;
        // The mean has to fall strictly between 130 and 175 for these, but only above 215 for the
        // others. An image moved from one group to the other needs new art as well as a new entry
        // here.
        if (underLetters.count(name)) {
            EXPECT_GT(sum / weight, 130) << name << " is too dark to tint";
            EXPECT_LT(sum / weight, 175) << name << " is too light for white letters once tinted";
        } else {
            EXPECT_GT(sum / weight, 215) << name << " is too dark to tint";
        }
        EXPECT_LT(minChroma, 16) << name << " carries a colour of its own";
    }
}

TEST_F(Resources, EveryMapMarkerStandsOnLand) {
    Surface map = load("level_map.jpg");
    ASSERT_TRUE(map);
    // The points are used directly as pixel positions with y counted downwards from the top of the
    // image, so "below" means a larger y.
    const auto& markers = map_markers::kPoints;
    for (int i = 0; i < map_markers::kCount; ++i) {
        // The marker's foot (35 below the point) and the point itself.
        for (double dy : {0.0, 35.0}) {
            SDL_Color p =
                pixel(map.get(), static_cast<int>(markers[i].x), static_cast<int>(markers[i].y + dy));
            // Sea is recognised by blue standing at least 60 above the weaker of red and green. A
            // pixel of (60, 120, 200) gives 200 - 60 = 140 and fails; (120, 160, 90) gives 90 -
            // 120 = -30 and passes.
            EXPECT_LT(p.b - std::min(p.r, p.g), 60) << "marker " << i << " is in the sea";
        }
    }
}

// The map is shown without a route sprite over it: the route must already be in its pixels,
// where the route image at opacity 150 would lie (55 px below the map's top edge).
TEST_F(Resources, TheMapCarriesTheRoute) {
    Surface map = load("level_map.jpg"), route = load("level_map_path.png");
    ASSERT_TRUE(map && route);
    // Fixes the vertical offset used below: 1445 + 55 = 1500. It also keeps y + 55 inside the map
    // for every row of the route.
    ASSERT_EQ(route->h + 55, map->h);
    // core counts the route pixels worth testing, light those of them that show up bright in the
    // map.
    int core = 0, light = 0;
    for (int y = 0; y < route->h; ++y)
        for (int x = 0; x < route->w; ++x) {
            SDL_Color r = pixel(route.get(), x, y);
            // Only fully opaque, nearly white pixels are compared. At soft or shaded edges the
            // blended colour depends on the ground beneath, so no fixed lower bound would hold
            // there.
            if (r.a < 255 || std::min({r.r, r.g, r.b}) < 250) continue;
            ++core;
            SDL_Color m = pixel(map.get(), x, y + 55);
            // White at 150/255 over any ground is at least 150 in every channel.
            if (std::min({m.r, m.g, m.b}) >= 135) ++light;
        }
    // Makes the percentage below meaningful; a blank or nearly blank route image would otherwise
    // prove nothing.
    ASSERT_GT(core, 1000);
    // Integer arithmetic: with core = 2000 the limit is 1940, so at least 1941 pixels must be
    // light. The few left over allow for pixels that the map's JPEG coding has darkened.
    EXPECT_GT(light, core * 97 / 100) << light << " of " << core << " route pixels show in the map";
}

TEST_F(Resources, FontsOpenAndCoverPrintableAscii) {
    for (const Item& it : manifestItems()) {
        if (it.kind != "font") continue;
        // The size only has to be a valid one to open the font; which characters it covers does
        // not depend on it.
        TTF_Font* f = TTF_OpenFont((kRes / it.name).string().c_str(), 30);
        ASSERT_NE(f, nullptr) << it.name << ": " << TTF_GetError();
        // The range 32 to 126 runs from the space to the tilde. The check inside is non-fatal, so
        // all gaps are listed and the font is still closed.
        for (Uint32 ch = 32; ch < 127; ++ch)
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << it.name << " lacks " << ch;
        TTF_CloseFont(f);
    }
    for (const char* lic : {"licenses/Carlito.txt", "licenses/Lato.txt"})
        EXPECT_NE(slurp(kRes / lic).find("License"), std::string::npos) << lic;
}

// Parses the text form of a bitmap font, where each line is a tag followed by key=value fields. It
// collects the common values, the pages and the character rectangles first, and compares them only
// after the whole file is read, so the order of the lines does not matter.
TEST_F(Resources, BitmapFontPagesHoldEveryGlyph) {
    for (const Item& it : manifestItems()) {
        if (it.kind != "bmfont") continue;
        std::istringstream in(slurp(kRes / it.name));
        ASSERT_TRUE(in.good()) << it.name;
        std::map<std::string, int> common;
        std::map<int, std::string> pages;
        std::set<int> chars;
        std::vector<std::map<std::string, int>> rects;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string tag, field;
            ls >> tag;
            std::map<std::string, std::string> kv;
            // Fields are split at white space, so this reading suits values without blanks in
            // them. A piece that has no '=' is passed over.
            while (ls >> field) {
                auto eq = field.find('=');
                if (eq == std::string::npos) continue;
                std::string v = field.substr(eq + 1);
                // Strips the quotes: "font.png" is 10 characters with them, and taking 8 from
                // position 1 leaves font.png.
                if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
                kv[field.substr(0, eq)] = v;
            }
            // Lines with other tags are read and dropped.
            if (tag == "common") {
                for (auto& [k, v] : kv) common[k] = std::atoi(v.c_str());
            } else if (tag == "page") {
                pages[std::atoi(kv["id"].c_str())] = kv["file"];
            } else if (tag == "char") {
                chars.insert(std::atoi(kv["id"].c_str()));
                std::map<std::string, int> r;
                for (auto& [k, v] : kv) r[k] = std::atoi(v.c_str());
                rects.push_back(r);
            }
        }
        // Indexing the map creates a 0 for an absent key, so a font file that is empty or has no
        // common line stops here.
        ASSERT_GT(common["lineHeight"], 0);
        // pages is keyed by id, so two page lines with the same id count as one and break the
        // match.
        ASSERT_EQ(static_cast<int>(pages.size()), common["pages"]);
        for (int ch = 32; ch < 127; ++ch) EXPECT_TRUE(chars.count(ch)) << "missing char " << ch;
        for (auto& [id, file] : pages) {
            Surface page = load(file);
            ASSERT_TRUE(page) << file;
            EXPECT_EQ(page->w, common["scaleW"]);
            EXPECT_EQ(page->h, common["scaleH"]);
            for (auto& r : rects) {
                if (r["page"] != id) continue;
                // The right edge is exclusive, so touching the border is allowed: x 500 with width
                // 12 fits a page 512 wide, width 13 does not. The next check does the same for the
                // height.
                EXPECT_LE(r["x"] + r["width"], page->w) << "char " << r["id"];
                EXPECT_LE(r["y"] + r["height"], page->h) << "char " << r["id"];
            }
        }
    }
}

namespace {

// Every image that has words drawn into it.
std::vector<std::string> imagesWithWords() {
    // Serves two purposes in the language test: each name must exist in every non-English folder,
    // and no other name may stand there. Adding an entry here therefore requires a drawn image for
    // every language.
    std::vector<std::string> v = {"bg_setting.png",
                                  "bonus_wheel.png",
                                  "btn_collect.png",
                                  "btn_daily_puzzle.png",
                                  "btn_extra.png",
                                  "btn_later.png",
                                  "btn_next_level.png",
                                  "btn_play.png",
                                  "btn_rate.png",
                                  "btn_ratenow.png",
                                  "btn_share.png",
                                  "btn_spin.png",
                                  "btn_watch.png",
                                  "extra_bg.png",
                                  "loading.png",
                                  "off.png",
                                  "on.png",
                                  "panel.png",
                                  "rateus_bg.png",
                                  "shop_title.png",
                                  "sudoku_complt.png",
                                  "watch_ad.png",
                                  "wheel.png"};
    // Adds 4 * 7 = 28 names, amazing_1_1.png to amazing_4_7.png, to the 23 above, 51 in all.
    for (int set = 1; set <= 4; ++set)
        for (int frame = 1; frame <= 7; ++frame)
            v.push_back("amazing_" + std::to_string(set) + "_" + std::to_string(frame) + ".png");
    return v;
}

// Decodes UTF-8 into code points, expecting well-formed input: any lead byte that fits no shorter
// form is taken as the start of a four-byte sequence.
std::vector<std::uint32_t> codePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 110xxxxx (6 after the shift) means two bytes,
        // 1110xxxx (14) three.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // Keeps the payload bits of the lead byte; each following byte then adds six. For the
        // bytes C3 A9, 0x03 shifted by six is 0xC0, and with 0x29 that makes 0xE9, the letter é.
        // The loop also stops at the end of the string, so a cut sequence is not read past it.
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Every text of the catalog in every language.
std::vector<std::string> everyText() {
    std::vector<std::string> all;
    for (const auto& l : texts::languages()) {
        for (int i = 0; i < texts::kIdCount; ++i)
            all.push_back(texts::get(static_cast<texts::Id>(i), l.lang));
        for (int r = 0; r < texts::kRegions; ++r) {
            all.push_back(texts::regionName(r, l.lang));
            for (int st = 0; st < texts::kStagesPerRegion; ++st)
                all.push_back(texts::stageName(r, st, l.lang));
        }
        // Months are numbered from 1, weekdays on the next line from 0.
        for (int m = 1; m <= 12; ++m) all.push_back(texts::monthName(m, l.lang));
        for (int d = 0; d < 7; ++d) all.push_back(texts::weekdayName(d, l.lang));
        // The language's own name is included as well, so the fonts must have its letters too.
        all.push_back(l.name);
    }
    return all;
}

}  // namespace

TEST_F(Resources, ImagesWithWordsAreDrawnInEveryLanguage) {
    const std::vector<std::string> baked = imagesWithWords();
    for (const auto& l : texts::languages()) {
        // The English images are the ones directly in the resource folder; the other languages
        // have theirs in a subfolder named after their code.
        if (l.lang == texts::Lang::En) continue;
        for (const std::string& name : baked) {
            Surface en = load(name), own = load(std::string(l.code) + "/" + name);
            ASSERT_TRUE(own) << l.code << "/" << name << " is missing";
            ASSERT_TRUE(en) << name;
            EXPECT_EQ(own->w, en->w) << l.code << "/" << name;
            EXPECT_EQ(own->h, en->h) << l.code << "/" << name;
            // Its words are its language's (Spanish says EXTRA too).
            bool same =
                own->w == en->w && own->h == en->h &&
                std::memcmp(own->pixels, en->pixels, static_cast<std::size_t>(en->pitch) * en->h) == 0;
            if (!(l.lang == texts::Lang::Es && name == "btn_extra.png")) {
                EXPECT_FALSE(same) << l.code << "/" << name << " shows the English words";
            }
        }
        // Nothing else stands in a language's folder: the game would show it for the English one.
        for (const auto& e : fs::directory_iterator(kRes / l.code)) {
            std::string name = e.path().filename().string();
            EXPECT_NE(std::find(baked.begin(), baked.end(), name), baked.end()) << l.code << "/" << name;
        }
    }
}

TEST_F(Resources, TheFontsHaveEveryLetterOfEveryText) {
    // One set for all languages together, so each font has to cover the union of their letters,
    // and a letter used many times is checked once per font.
    std::set<std::uint32_t> needed;
    for (const std::string& t : everyText())
        for (std::uint32_t cp : codePoints(t))
            if (cp != '\n') needed.insert(cp);
    for (const char* ttf : {"CALIBRIB.TTF", "AmsiPro-Ultra.ttf"}) {
        TTF_Font* f = TTF_OpenFont((kRes / ttf).string().c_str(), 30);
        ASSERT_NE(f, nullptr) << ttf;
        for (std::uint32_t cp : needed)
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << ttf << " lacks U+" << std::hex << cp;
        TTF_CloseFont(f);
    }
    // The bitmap font too: region and stage banners, the world map's title and the month use it.
    std::set<std::uint32_t> chars;
    std::istringstream fnt(slurp(kRes / "font.fnt"));
    // The prefix is 8 characters long, and atol stops at the first non-digit: "char id=233 x=5"
    // gives 233. The "chars count=" line does not match, because its fifth character is an 's'.
    for (std::string line; std::getline(fnt, line);)
        if (line.rfind("char id=", 0) == 0)
            chars.insert(static_cast<std::uint32_t>(std::atol(line.c_str() + 8)));
    for (std::uint32_t cp : needed) EXPECT_TRUE(chars.count(cp)) << "font.fnt lacks U+" << std::hex << cp;
}

TEST_F(Resources, ParticleFilesAreCompleteWithTheirTextures) {
    // Keys that every particle file must carry with a value that parses as a number. The texture
    // name is text and is checked separately below.
    const char* numeric[] = {"maxParticles",
                             "duration",
                             "emitterType",
                             "angle",
                             "angleVariance",
                             "speed",
                             "speedVariance",
                             "gravityx",
                             "gravityy",
                             "particleLifespan",
                             "particleLifespanVariance",
                             "startParticleSize",
                             "finishParticleSize",
                             "startColorRed",
                             "startColorAlpha",
                             "finishColorRed",
                             "finishColorAlpha",
                             "blendFuncSource",
                             "blendFuncDestination",
                             "sourcePositionVariancex",
                             "maxRadius",
                             "minRadius",
                             "rotatePerSecond",
                             "radialAcceleration",
                             "tangentialAcceleration"};
    int checked = 0;
    for (const Item& it : manifestItems()) {
        if (it.kind != "particle") continue;
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((kRes / it.name).string().c_str()), tinyxml2::XML_SUCCESS) << it.name;
        const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist")
                                               ? doc.FirstChildElement("plist")->FirstChildElement("dict")
                                               : nullptr;
        ASSERT_NE(dict, nullptr) << it.name;
        std::map<std::string, std::string> values;
        // A plist dict is a flat run of key and value elements. Stepping from key to key skips the
        // values, and each value is taken as the element right after its key.
        for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            auto* v = k->NextSiblingElement();
            ASSERT_NE(v, nullptr) << it.name;
            // GetText returns null for an element without text, and building a std::string from
            // null is undefined, so such elements are stored as empty strings.
            values[k->GetText() ? k->GetText() : ""] = v->GetText() ? v->GetText() : "";
        }
        for (const char* key : numeric) {
            // Has to come before values[key] is read, because indexing would insert the absent key
            // with an empty value.
            ASSERT_TRUE(values.count(key)) << it.name << " lacks " << key;
            char* end = nullptr;
            std::strtod(values[key].c_str(), &end);
            // The whole value must be used up: "12.5" passes, "12px" stops at the p. The empty
            // string needs its own check, since there strtod also leaves end at the terminator.
            EXPECT_TRUE(end && *end == '\0' && !values[key].empty()) << it.name << ": " << key;
        }
        EXPECT_GT(std::atoi(values["maxParticles"].c_str()), 0) << it.name;
        EXPECT_GT(std::atof(values["particleLifespan"].c_str()), 0) << it.name;
        // An absent key gives an empty string here, so the next check covers both a missing and a
        // blank texture name.
        const std::string& tex = values["textureFileName"];
        ASSERT_FALSE(tex.empty()) << it.name;
        EXPECT_TRUE(load(tex)) << it.name << " names " << tex;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(Resources, OtherGeneratorsFilesExistOnceTheyAreBuilt) {
    for (const Item& it : manifestItems()) {
        bool check = it.kind == "sound" || it.kind == "level" || it.kind == "file";
        if (!check) continue;
        std::error_code ec;
        EXPECT_GT(fs::file_size(kRes / it.name, ec), 0u) << it.name << " is missing or empty";
    }
}

// The build's files are exactly what a fresh run makes, and wrong use of the
// tool fails with a message instead of half-made files.
TEST_F(Resources, GenerationIsRepeatableAndRejectsBadUse) {
    TempDir scratch;
    fs::path tmp = scratch / "out";  // made by the tool
    // The paths are quoted for the shell, so a blank in them does not split an argument.
    std::string cmd = std::string("\"") + LA_ASSETGEN + "\" --manifest \"" + LA_ASSET_MANIFEST +
                      "\" --out \"" + tmp.string() + "\" --jobs 2";
    const char* names[] = {"37.jpg",   "pic_2_1.png", "title_letter_3.png",
                           "font.fnt", "snow.plist",  "wheel.png"};
    // Names the few files to make, so the second run stays short and the comparison still covers
    // several formats.
    std::string run = cmd;
    for (const char* n : names) run += std::string(" --only \"") + n + "\"";
    ASSERT_EQ(std::system((run + " >/dev/null").c_str()), 0);
    for (const char* n : names) EXPECT_EQ(slurp(tmp / n), slurp(kRes / n)) << n << " differs between runs";
    // font.png was not asked for by name; it has to come out together with font.fnt, its
    // description.
    EXPECT_EQ(slurp(tmp / "font.png"), slurp(kRes / "font.png"));

    // Status 2 stands for a command line that is wrong in itself, status 1 for a well-formed one
    // whose work fails, such as an unreadable manifest or an --only name that is not in it.
    struct Case {
        std::string args;
        int status;
    } bad[] = {
        {"--bogus", 2},
        {"--manifest", 2},
        {"--jobs 0 --manifest x --out y", 2},
        {"--manifest /nonexistent/manifest.txt --out " + tmp.string(), 1},
        {"--manifest \"" + std::string(LA_ASSET_MANIFEST) + "\" --out " + tmp.string() +
             " --only nothing.png",
         1},
    };
    for (const Case& c : bad) {
        // std::system returns a wait status, not the exit code: on Linux an exit code of 2 arrives
        // as 512. It has to be unpacked with the macros below, and only after checking that the
        // tool ended normally and not by a signal.
        int status = std::system((std::string("\"") + LA_ASSETGEN + "\" " + c.args + " 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    }
}
