#include "engine/nodes/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/GlyphAtlas.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

struct BMGlyph {
    float x, y, w, h, xoff, yoff, xadvance;
    int page;
};

struct BMFontData {
    float size = 32, lineHeight = 32, base = 26;
    std::map<uint32_t, BMGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning;
    std::vector<RefPtr<Texture2D>> pages;
};

namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& fontCache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

// Outlined faces, by (file, pixel size, outline): each is a font of its own in SDL_ttf.
std::map<std::tuple<std::string, int, int>, TTF_Font*>& outlineCache() {
    static std::map<std::tuple<std::string, int, int>, TTF_Font*> cache;
    return cache;
}

TTF_Font* openOutlineFont(const std::string& file, int px, int outline) {
    auto key = std::make_tuple(file, px, outline);
    auto& cache = outlineCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), px);
    if (f) TTF_SetFontOutline(f, outline);
    cache[key] = f;
    return f;
}

bool gAtlasEnabled = true;

// The code points of a line and where each ends, or false when it is not well-formed
// UTF-8 (SDL_ttf and the shaper would read other characters than we do).
bool strictCodePoints(const std::string& s, std::vector<std::pair<uint32_t, std::size_t>>& out) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > s.size()) return false;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) return false;
        i += std::size_t(len);
        out.push_back({cp, i});
    }
    return true;
}

// Where SDL_ttf puts each glyph of a line rendered on its own (its pixels' offset from
// the line surface's origin to the glyph's own one-glyph surface). SDL_ttf does not say
// where its shaper put each glyph, but it measures: the width of the line up to a glyph
// is that glyph's pen position plus its own extent, so kerning comes out as it renders.
struct PlacedGlyph {
    uint32_t cp;
    int x, y;
};
constexpr std::size_t kMaxGlyphsPerLine = 256;

bool placeLine(TTF_Font* f, const std::string& s, std::vector<PlacedGlyph>& out) {
    out.clear();
    std::vector<std::pair<uint32_t, std::size_t>> cps;
    if (!strictCodePoints(s, cps) || cps.size() > kMaxGlyphsPerLine) return false;
    const int o = TTF_GetFontOutline(f);
    const int asc = TTF_FontAscent(f) - 2 * o;
    auto width = [&](const char* text) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, text, &w, &h) != 0) return -1;
        return w > 0 ? w - 2 * o : 0;
    };
    struct Pen {
        int p, left, right, top, advance;
    };
    std::vector<Pen> pens;
    for (const auto& cp : cps) {
        int L = 0, R = 0, lo = 0, T = 0, adv = 0;
        if (TTF_GlyphMetrics32(f, cp.first, &L, &R, &lo, &T, &adv) != 0) return false;
        pens.push_back({0, L, R - 2 * o, T - 2 * o, adv});
    }
    // Most lines are their advances end to end: if that gives the width SDL_ttf measures,
    // nothing was kerned.
    int minX = 0, maxX = 0, pen = 0;
    for (Pen& g : pens) {
        g.p = pen;
        minX = std::min(minX, pen + g.left);
        maxX = std::max(maxX, pen + g.right);
        pen += g.advance;
    }
    const int whole = width(s.c_str());
    if (whole < 0) return false;
    if (std::max(maxX, pen) - minX != whole) {
        minX = maxX = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            Pen& g = pens[i];
            const int alone = width(s.substr(start, cps[i].second - start).c_str());
            start = cps[i].second;
            const int upTo = i + 1 == cps.size() ? whole : width(s.substr(0, cps[i].second).c_str());
            if (alone < 0 || upTo < 0) return false;
            const int extent = alone + std::min(0, g.left);  // its ink or advance, whichever reaches further
            if (i > 0) g.p = upTo + minX > maxX ? upTo + minX - extent : pens[i - 1].p + pens[i - 1].advance;
            minX = std::min(minX, g.p + g.left);
            maxX = std::max(maxX, g.p + g.right);
        }
    }
    int minY = 0;
    for (const Pen& g : pens) minY = std::min(minY, asc - g.top);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const Pen& g = pens[i];
        out.push_back({cps[i].first, g.p + std::max(0, -minX) - std::max(0, -g.left),
                       std::max(0, -minY) - std::max(0, g.top - asc)});
    }
    return true;
}

// A bitmap-font description is a line a glyph: the game's is 9 KB, and no font has
// more lines than this allows.
constexpr std::size_t kMaxFontFileBytes = 4u << 20;

std::map<std::string, std::shared_ptr<BMFontData>>& bmCache() {
    static std::map<std::string, std::shared_ptr<BMFontData>> cache;
    return cache;
}

// Decodes one UTF-8 code point; advances i. Bad bytes read as '?'.
uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return '?';
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += len;
    return cp;
}

std::string attr(const std::string& line, const std::string& key) {
    std::string pat = " " + key + "=";
    auto p = line.find(pat);
    if (p == std::string::npos) return "";
    p += pat.size();
    if (p < line.size() && line[p] == '"') {
        auto e = line.find('"', p + 1);
        return line.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
    }
    auto e = line.find_first_of(" \t\r", p);
    return line.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

float num(const std::string& line, const std::string& key, float def = 0) {
    std::string v = attr(line, key);
    if (v.empty()) return def;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    return end == v.c_str() ? def : f;
}

// A number of a font file as an integer in [lo, hi], or nothing: the file may say anything.
bool whole(const std::string& line, const std::string& key, long lo, long hi, long& out) {
    float f = num(line, key, std::nanf(""));
    if (!(f >= float(lo) && f <= float(hi))) return false;
    out = long(f);
    return true;
}

std::shared_ptr<BMFontData> loadBMFont(const std::string& fnt) {
    auto& cache = bmCache();
    if (auto it = cache.find(fnt); it != cache.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fnt);
    if (path.empty()) {
        logLevel(LogLevel::Warn, "engine", "bitmap font not found: %s", fnt.c_str());
        return nullptr;
    }
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    auto data = std::make_shared<BMFontData>();
    std::istringstream in(FileUtils::getInstance()->getStringFromFile(path, kMaxFontFileBytes));
    std::string line;
    while (std::getline(in, line)) {
        std::string tag = line.substr(0, line.find(' '));
        if (tag == "info") {
            data->size = std::fabs(num(line, "size", 32));
        } else if (tag == "common") {
            data->lineHeight = num(line, "lineHeight", 32);
            data->base = num(line, "base", 26);
        } else if (tag == "page") {
            long id = 0;
            if (!whole(line, "id", 0, 64, id)) continue;
            if (int(data->pages.size()) <= id) data->pages.resize(id + 1);
            const std::string file = attr(line, "file");
            // Pages stand beside the font; a name that climbs out reads nothing (its glyphs draw nothing).
            if (!isInsideName(file)) {
                logLevel(LogLevel::Warn, "engine", "bitmap font %s: page file refused: \"%s\"", fnt.c_str(),
                         file.c_str());
                continue;
            }
            data->pages[id].reset(TextureCache::getInstance()->addImage(dir + file));
        } else if (tag == "char") {
            long id = 0, page = 0;
            if (!whole(line, "id", 0, 0x10FFFF, id)) continue;
            // A glyph on a page that cannot exist still measures; it draws nothing.
            if (!attr(line, "page").empty() && !whole(line, "page", 0, 64, page)) page = -1;
            data->glyphs[uint32_t(id)] = {
                num(line, "x"),       num(line, "y"),       num(line, "width"),    num(line, "height"),
                num(line, "xoffset"), num(line, "yoffset"), num(line, "xadvance"), int(page)};
        } else if (tag == "kerning") {
            long first = 0, second = 0;
            if (whole(line, "first", 0, 0x10FFFF, first) && whole(line, "second", 0, 0x10FFFF, second))
                data->kerning[{uint32_t(first), uint32_t(second)}] = num(line, "amount");
        }
    }
    if (data->glyphs.empty()) {
        logLevel(LogLevel::Warn, "engine", "bitmap font has no glyphs: %s", fnt.c_str());
        return nullptr;
    }
    cache[fnt] = data;
    return data;
}

}  // namespace

std::vector<std::string> Label::bitmapFontPages(const std::string& fnt) {
    std::vector<std::string> pages;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fnt);
    if (path.empty()) return pages;
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::istringstream in(FileUtils::getInstance()->getStringFromFile(path, kMaxFontFileBytes));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 5, "page ") == 0 && isInsideName(attr(line, "file")))
            pages.push_back(dir + attr(line, "file"));
    return pages;
}

void* Label::openFont(const std::string& file, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(file, pixelSize);
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // Text stays readable in the system's DejaVu Sans (Debian's fonts-dejavu-core).
        static const char* const kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        f = TTF_OpenFont(kFallback, pixelSize);
        bool first = true;
        for (const auto& [k, v] : cache) first = first && k.first != file;
        if (first)
            logLevel(LogLevel::Warn, "engine", "font not found or unreadable: %s%s", file.c_str(),
                     f ? "; text shown in DejaVu Sans instead" : "; its text is not shown");
    }
    cache[key] = f;
    return f;
}

void Label::setAtlasEnabled(bool on) { gAtlasEnabled = on; }

void Label::clearFontCache() {
    // Glyphs are keyed by their font: none may outlive it.
    GlyphAtlas::shared().clear();
    for (auto& [k, f] : fontCache())
        if (f) TTF_CloseFont(f);
    fontCache().clear();
    for (auto& [k, f] : outlineCache())
        if (f) TTF_CloseFont(f);
    outlineCache().clear();
    bmCache().clear();
    // Opened again on the next font asked for.
    if (TTF_WasInit()) TTF_Quit();
}

Label::Label() { _anchor = Vec2::ANCHOR_MIDDLE; }

Label::~Label() = default;

Label* Label::create() {
    return createWithInit<Label>([](Label&) { return true; });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // A font that cannot be read still gives a label; it shows nothing.
    return createWithInit<Label>([&](Label& l) {
        l.initTTF(text, fontFile, fontSize, dimensions, h, v);
        return true;
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // Desktop builds have no system font registry: a font file name is used as given.
    return createWithTTF(text, font, fontSize, dimensions, h, v);
}

Label* Label::createWithBMFont(const std::string& fnt, const std::string& text, TextHAlignment h,
                               int maxLineWidth, const Vec2&) {
    return createWithInit<Label>([&](Label& l) {
        l.initBMFont(fnt, text, h, maxLineWidth);
        return true;
    });
}

bool Label::initTTF(const std::string& text, const std::string& font, float size, const Size& dim,
                    TextHAlignment h, TextVAlignment v) {
    _text = text;
    _fontFile = font;
    _fontSize = size;
    _dimensions = dim;
    _hAlign = h;
    _vAlign = v;
    layout();
    return openFont(font, static_cast<int>(std::lround(size))) != nullptr;
}

bool Label::initBMFont(const std::string& fnt, const std::string& text, TextHAlignment h, int maxLineWidth) {
    _fontFile = fnt;
    _text = text;
    _hAlign = h;
    _maxLineWidth = float(maxLineWidth);
    _bm = loadBMFont(fnt);
    if (!_bm) _bm = std::make_shared<BMFontData>();  // empty: measures and draws nothing
    _bmFontSize = _bm->size;
    layout();
    return !_bm->glyphs.empty();
}

void Label::setString(const std::string& s) {
    if (s == _text) return;
    _text = s;
    layout();
}

void Label::setMaxLineWidth(float w) {
    if (w == _maxLineWidth) return;
    _maxLineWidth = w;
    layout();
}

void Label::setDimensions(float w, float h) {
    _dimensions = {w, h};
    layout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlign && v == _vAlign) return;
    _hAlign = h;
    _vAlign = v;
    _pixelsDirty = true;
}

void Label::setTextColor(const Color4B& c) {
    if (c == _textColor) return;
    _textColor = c;
    _pixelsDirty = true;
}

void Label::enableShadow(const Color4B& c, const Size& offset, int) {
    _shadow = true;
    _shadowColor = c;
    _shadowOffset = offset;
    _pixelsDirty = true;
}

void Label::enableOutline(const Color4B& c, int size) {
    _outline = size > 0;
    _outlineColor = c;
    _outlineSize = size;
    layout();
}

void Label::disableEffect() {
    _shadow = _outline = false;
    _outlineSize = 0;
    layout();
}

void Label::setSystemFontSize(float s) {
    if (s == _fontSize) return;
    _fontSize = s;
    layout();
}

void Label::setBMFontSize(float s) {
    _bmFontSize = s;
    layout();
}

void Label::setLineHeight(float h) {
    _lineHeight = h;
    layout();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0) return _lineHeight;
    if (_bm) return _bm->lineHeight * (_bm->size > 0 ? _bmFontSize / _bm->size : 1);
    auto* f = static_cast<TTF_Font*>(openFont(_fontFile, static_cast<int>(std::lround(_fontSize))));
    return f ? float(TTF_FontLineSkip(f)) : _fontSize;
}

int Label::getStringNumLines() const { return static_cast<int>(_lines.size()); }

void Label::layout() {
    _pixelsDirty = true;
    _lines.clear();
    _lineWidths.clear();
    TTF_Font* font = nullptr;
    float bmScale = 1;
    if (_bm) {
        bmScale = _bm->size > 0 ? _bmFontSize / _bm->size : 1;
    } else {
        font = static_cast<TTF_Font*>(openFont(_fontFile, static_cast<int>(std::lround(_fontSize))));
    }
    auto measure = [&](const std::string& s) -> float {
        if (_bm) {
            float w = 0;
            uint32_t prev = 0;
            for (std::size_t i = 0; i < s.size();) {
                uint32_t cp = nextCodePoint(s, i);
                auto g = _bm->glyphs.find(cp);
                if (g == _bm->glyphs.end()) continue;
                if (auto k = _bm->kerning.find({prev, cp}); k != _bm->kerning.end()) w += k->second;
                w += g->second.xadvance;
                prev = cp;
            }
            return w * bmScale;
        }
        int w = 0, h = 0;
        if (font && !s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return float(w);
    };
    float maxW = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    std::istringstream paragraphs(_text);
    std::string para;
    bool any = false;
    while (std::getline(paragraphs, para)) {
        any = true;
        if (maxW <= 0 || measure(para) <= maxW) {
            _lines.push_back(para);
            continue;
        }
        // Greedy wrap at spaces; a word wider than the line is broken between characters.
        std::string cur;
        std::istringstream words(para);
        std::string word;
        while (words >> word) {
            std::string trial = cur.empty() ? word : cur + " " + word;
            if (measure(trial) <= maxW) {
                cur = trial;
                continue;
            }
            if (!cur.empty()) _lines.push_back(cur);
            cur.clear();
            if (measure(word) <= maxW) {
                cur = word;
                continue;
            }
            std::string piece;
            for (std::size_t i = 0; i < word.size();) {
                std::size_t start = i;
                nextCodePoint(word, i);
                std::string ch = word.substr(start, i - start);
                if (!piece.empty() && measure(piece + ch) > maxW) {
                    _lines.push_back(piece);
                    piece.clear();
                }
                piece += ch;
            }
            cur = piece;
        }
        _lines.push_back(cur);
    }
    if (!any) _lines.push_back("");
    if (!_text.empty() && _text.back() == '\n') _lines.push_back("");
    float w = 0;
    for (auto& l : _lines) {
        _lineWidths.push_back(measure(l));
        w = std::max(w, _lineWidths.back());
    }
    float pad = 2.f * float(_outlineSize);
    float h = getLineHeight() * float(_lines.size());
    if (_text.empty() || (_bm && _bm->glyphs.empty())) h = 0, w = 0;
    Size s(std::ceil(w + (w > 0 ? pad : 0)), std::ceil(h + (h > 0 ? pad : 0)));
    if (_dimensions.width > 0) s.width = _dimensions.width;
    if (_dimensions.height > 0) s.height = _dimensions.height;
    setContentSize(s);
}

// The pixels a label covers at its render scale and where its lines go in them: the
// same for its own texture and for its glyphs from the atlas.
struct Label::Canvas {
    float k = 1;
    int W = 0, H = 0;
    bool cut = false;
    int px = 0, pad = 0;
    TTF_Font* font = nullptr;
    TTF_Font* outline = nullptr;
    float lh = 0, inkShift = 0, top = 0;
    // Where line i's text (outline pad included) starts, in the canvas's pixels from its top left.
    float lineX(TTF_Font* f, const std::string& s, TextHAlignment h) const {
        int w = 0, hh = 0;
        if (!s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &hh);
        float lw = float(w) + 2.f * float(pad);
        if (h == TextHAlignment::CENTER) return (float(W) - lw) / 2;
        if (h == TextHAlignment::RIGHT) return float(W) - lw;
        return 0;
    }
};

bool Label::canvas(Canvas& c) {
    // Drawn at the size it shows on screen, so text stays sharp on large windows.
    c.k = _renderScale;
    const double fullW = std::ceil(double(_contentSize.width) * c.k),
                 fullH = std::ceil(double(_contentSize.height) * c.k);
    // A label taller or wider than a texture may be is cut to its top left part.
    c.cut = fullW > kMaxTextureSide || fullH > kMaxTextureSide;
    c.W = static_cast<int>(std::min<double>(fullW, kMaxTextureSide));
    c.H = static_cast<int>(std::min<double>(fullH, kMaxTextureSide));
    _renderedSize = c.cut ? Size(float(c.W) / c.k, float(c.H) / c.k) : _contentSize;
    c.px = static_cast<int>(std::lround(_fontSize * c.k));
    c.font = static_cast<TTF_Font*>(openFont(_fontFile, c.px));
    if (!c.font || c.W <= 0 || c.H <= 0) return false;
    c.lh = getLineHeight() * c.k;
    float textH = c.lh * float(_lines.size());
    // SDL_ttf puts the ascent at the top of the line, which leaves capitals high in a box as
    // tall as the line skip: move the capitals' band (baseline up to the top of an H) to the
    // middle of each line, never cutting their tops.
    {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        float asc = float(TTF_FontAscent(c.font));
        float capH = TTF_GlyphMetrics(c.font, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0 && maxy > 0
                         ? float(maxy)
                         : asc * 0.7f;
        c.inkShift = std::max(c.lh / 2 - (asc - capH / 2), capH - asc);
    }
    c.top = 0;
    if (!c.cut && _vAlign == TextVAlignment::CENTER) c.top = (float(c.H) - textH) / 2;
    if (!c.cut && _vAlign == TextVAlignment::BOTTOM) c.top = float(c.H) - textH;
    c.pad = static_cast<int>(std::lround(float(_outlineSize) * c.k));
    c.outline = _outline && c.pad > 0 ? openOutlineFont(_fontFile, c.px, c.pad) : nullptr;
    return true;
}

void Label::renderTTF() {
    _pixelsDirty = false;
    _rendered.reset();
    Canvas c;
    if (!canvas(c)) return;
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, c.W, c.H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!px) return;
    SDL_FillRect(px, nullptr, 0);
    auto blitLine = [&](TTF_Font* f, const std::string& s, Color4B col, float x, float y) {
        if (s.empty()) return;
        SDL_Surface* line = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{col.r, col.g, col.b, col.a});
        if (!line) return;
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), line->w, line->h};
        SDL_BlitSurface(line, nullptr, px, &dst);
        SDL_FreeSurface(line);
    };
    const float pad = float(c.pad);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        float x = c.lineX(c.font, _lines[i], _hAlign);
        float y = c.top + c.lh * float(i) + c.inkShift;
        if (y >= float(c.H)) break;  // below the cut
        if (_shadow)
            blitLine(c.font, _lines[i], _shadowColor, x + pad + _shadowOffset.width * c.k,
                     y + pad - _shadowOffset.height * c.k);
        if (c.outline) blitLine(c.outline, _lines[i], _outlineColor, x, y);
        blitLine(c.font, _lines[i], _textColor, x + pad, y + pad);
    }
    // Blending onto a clear canvas leaves premultiplied colour; draw() blends it that way.
    _rendered.reset(Texture2D::createWithSurface(px));
}

bool Label::layoutGlyphs() {
    _glyphQuads.clear();
    Canvas c;
    if (!canvas(c)) return true;  // nothing to draw, as with its own texture
    if (c.cut) return false;
    GlyphAtlas& atlas = GlyphAtlas::shared();
    // Canvas pixels to node space, as the label's own texture is stretched over its box.
    const float sx = _renderedSize.width / float(c.W), sy = _renderedSize.height / float(c.H);
    const float ch = _renderedSize.height;
    std::vector<PlacedGlyph> placed;
    auto addLine = [&](TTF_Font* f, const std::string& s, uint8_t layer, float x, float y) {
        if (s.empty()) return true;
        if (!placeLine(f, s, placed)) return false;
        const int bx = static_cast<int>(std::lround(x)), by = static_cast<int>(std::lround(y));
        for (const PlacedGlyph& pg : placed) {
            const GlyphAtlas::Glyph* g = atlas.glyph(f, pg.cp);
            if (!g) return false;
            if (g->page < 0) continue;
            const float side = float(atlas.page(g->page)->getPixelsWide());
            // With the empty pixel around it, so filtering at a fraction of a pixel spreads
            // its edge as it would in a texture of the whole label; cut to the canvas, as a
            // blit onto it would be.
            float gx0 = float(bx + pg.x + g->ox - 1), gy0 = float(by + pg.y + g->oy - 1);
            float gx1 = gx0 + float(g->w + 2), gy1 = gy0 + float(g->h + 2);
            float cx0 = std::max(gx0, 0.f), cy0 = std::max(gy0, 0.f);
            float cx1 = std::min(gx1, float(c.W)), cy1 = std::min(gy1, float(c.H));
            if (cx0 >= cx1 || cy0 >= cy1) continue;
            float u0 = (float(g->x - 1) + cx0 - gx0) / side, v0 = (float(g->y - 1) + cy0 - gy0) / side;
            float u1 = (float(g->x - 1) + cx1 - gx0) / side, v1 = (float(g->y - 1) + cy1 - gy0) / side;
            _glyphQuads.push_back(
                {g->page, layer, cx0 * sx, ch - cy1 * sy, cx1 * sx, ch - cy0 * sy, u0, v0, u1, v1});
        }
        return true;
    };
    const float pad = float(c.pad);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        float x = c.lineX(c.font, _lines[i], _hAlign);
        float y = c.top + c.lh * float(i) + c.inkShift;
        if (y >= float(c.H)) break;
        if (_shadow && !addLine(c.font, _lines[i], 0, x + pad + _shadowOffset.width * c.k,
                                y + pad - _shadowOffset.height * c.k))
            return false;
        if (c.outline && !addLine(c.outline, _lines[i], 1, x, y)) return false;
        if (!addLine(c.font, _lines[i], 2, x + pad, y + pad)) return false;
    }
    return true;
}

Texture2D* Label::getTexture() {
    if (_bm) return nullptr;
    if (_pixelsDirty || !_rendered) renderTTF();
    return _rendered.get();
}

void Label::draw(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    if (_text.empty() || opacity == 0) return;
    if (_bm) {
        drawBMFont(r, m, opacity);
        return;
    }
    if (!r.wantsPixels()) {
        r.drawQuad(nullptr, m, _contentSize, Color4B(_color, opacity), BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return;
    }
    float k = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (auto* view = Director::getInstance()->getOpenGLView())
        k *= std::max(view->getScaleX(), view->getScaleY());
    k = std::clamp(k, 0.25f, 4.0f);
    if (std::fabs(k - _renderScale) > 0.08f * _renderScale) {
        _renderScale = k;
        _pixelsDirty = true;
    }
    GlyphAtlas& atlas = GlyphAtlas::shared();
    atlas.frame(Director::getInstance()->getTotalFrames());
    if (_pixelsDirty || (_atlasGeneration != atlas.generation() && gAtlasEnabled)) {
        _atlasGeneration = atlas.generation();
        _pixelsDirty = false;
        _rendered.reset();
        // What the atlas cannot take (no room until its next reset, a glyph larger than
        // a page, text SDL_ttf would read differently) is rendered whole, as before.
        if (!gAtlasEnabled || !layoutGlyphs()) {
            _glyphQuads.clear();
            renderTTF();
        }
    }
    if (!_rendered) {
        drawGlyphs(r, m, opacity);
        return;
    }
    // A cut texture covers the label's top (y up: from height - covered to height).
    AffineTransform at = m * AffineTransform{1, 0, 0, 1, 0, _contentSize.height - _renderedSize.height};
    r.drawQuad(_rendered.get(), at, _renderedSize, Color4B(_color, opacity), BlendFunc::ALPHA_PREMULTIPLIED);
}

void Label::drawGlyphs(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    if (_glyphQuads.empty()) return;
    auto tint = [&](const Color4B& c) {
        return Color4B(uint8_t(unsigned(_color.r) * c.r / 255), uint8_t(unsigned(_color.g) * c.g / 255),
                       uint8_t(unsigned(_color.b) * c.b / 255), uint8_t(unsigned(opacity) * c.a / 255));
    };
    const Color4B colours[3] = {tint(_shadowColor), tint(_outlineColor), tint(_textColor)};
    // One call per run of glyphs on the same page: a label is one call, and a screen's
    // labels merge into a batch or two.
    static std::vector<Vertex> verts;
    static std::vector<int> idx;
    verts.clear();
    idx.clear();
    int page = _glyphQuads.front().page;
    auto send = [&] {
        // Without its page the quads would draw as plain colour.
        if (Texture2D* tex = GlyphAtlas::shared().page(page); tex && !verts.empty())
            r.drawTriangles(tex, verts.data(), int(verts.size()), idx.data(), int(idx.size()),
                            BlendFunc::ALPHA_NON_PREMULTIPLIED);
        verts.clear();
        idx.clear();
    };
    for (const GlyphQuad& q : _glyphQuads) {
        if (q.page != page) {
            send();
            page = q.page;
        }
        const Color4B c = colours[q.layer];
        if (c.a == 0) continue;
        Vec2 tl = m.apply({q.x0, q.y1}), tr = m.apply({q.x1, q.y1}), br = m.apply({q.x1, q.y0}),
             bl = m.apply({q.x0, q.y0});
        int base = int(verts.size());
        verts.push_back({tl.x, tl.y, c, q.u0, q.v0});
        verts.push_back({tr.x, tr.y, c, q.u1, q.v0});
        verts.push_back({br.x, br.y, c, q.u1, q.v1});
        verts.push_back({bl.x, bl.y, c, q.u0, q.v1});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    send();
}

void Label::drawBMFont(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    float scale = _bm->size > 0 ? _bmFontSize / _bm->size : 1;
    float lh = getLineHeight();
    Color4B c(Color3B(uint8_t(_color.r * _textColor.r / 255), uint8_t(_color.g * _textColor.g / 255),
                      uint8_t(_color.b * _textColor.b / 255)),
              uint8_t(unsigned(opacity) * _textColor.a / 255));
    // An H's glyph box (outline included) is the capitals' visual box: centre it in the line.
    float inkShift = 0;
    // One batch per font page: a list of banners draws a few calls, not one per glyph.
    std::vector<std::vector<Vertex>> verts(_bm->pages.size());
    std::vector<std::vector<int>> idx(_bm->pages.size());
    if (auto h = _bm->glyphs.find('H'); h != _bm->glyphs.end() && h->second.h > 0)
        inkShift = std::max(lh / 2 - (h->second.yoff + h->second.h / 2) * scale, -h->second.yoff * scale);
    for (std::size_t li = 0; li < _lines.size(); ++li) {
        float x = 0;
        if (_hAlign == TextHAlignment::CENTER) x = (_contentSize.width - _lineWidths[li]) / 2;
        if (_hAlign == TextHAlignment::RIGHT) x = _contentSize.width - _lineWidths[li];
        float lineTop = _contentSize.height - lh * float(li) - inkShift;  // y up
        uint32_t prev = 0;
        const std::string& s = _lines[li];
        for (std::size_t i = 0; i < s.size();) {
            uint32_t cp = nextCodePoint(s, i);
            auto g = _bm->glyphs.find(cp);
            if (g == _bm->glyphs.end()) continue;
            if (auto k = _bm->kerning.find({prev, cp}); k != _bm->kerning.end()) x += k->second * scale;
            prev = cp;
            const BMGlyph& gl = g->second;
            Texture2D* tex =
                gl.page >= 0 && gl.page < int(_bm->pages.size()) ? _bm->pages[gl.page].get() : nullptr;
            if (tex && gl.w > 0 && gl.h > 0) {
                float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
                float gx = x + gl.xoff * scale, gy = lineTop - (gl.yoff + gl.h) * scale;
                AffineTransform gm = m * AffineTransform{scale, 0, 0, scale, gx, gy};
                float u0 = gl.x / tw, v0 = gl.y / th, u1 = (gl.x + gl.w) / tw, v1 = (gl.y + gl.h) / th;
                Vec2 bl = gm.apply({0, 0}), br = gm.apply({float(gl.w), 0}), tl = gm.apply({0, float(gl.h)}),
                     tr = gm.apply({float(gl.w), float(gl.h)});
                auto& v = verts[gl.page];
                int base = static_cast<int>(v.size());
                v.push_back({tl.x, tl.y, c, u0, v0});
                v.push_back({tr.x, tr.y, c, u1, v0});
                v.push_back({br.x, br.y, c, u1, v1});
                v.push_back({bl.x, bl.y, c, u0, v1});
                for (int k : {0, 1, 2, 0, 2, 3}) idx[gl.page].push_back(base + k);
            }
            x += gl.xadvance * scale;
        }
    }
    for (std::size_t p = 0; p < verts.size(); ++p)
        if (!verts[p].empty())
            r.drawTriangles(_bm->pages[p].get(), verts[p].data(), static_cast<int>(verts[p].size()),
                            idx[p].data(), static_cast<int>(idx[p].size()),
                            BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
