/*
 * Opens TrueType faces through SDL_ttf, keeps them until the caches are cleared, and works out
 * where each glyph of a line belongs. Label::openFont fills one cache with plain faces and
 * openOutlineFont another with outlined ones; both also remember failures as null. placeLine takes
 * such a face and derives pen positions from metrics and measured widths. Label::clearFontCache
 * takes everything down in a fixed order, after which font pointers handed out earlier are dead.
 */
#include "engine/nodes/FontCache.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/nodes/BitmapFont.h"
#include "engine/nodes/GlyphAtlas.h"
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace text {

namespace {

// Owns the faces. A null entry records that neither the file nor the fallback opened, which stops
// further attempts until the cache is cleared.
std::map<std::pair<std::string, int>, TTF_Font*>& fontCache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

// Outlined faces, by (file, pixel size, outline): each is a font of its own in SDL_ttf.
std::map<std::tuple<std::string, int, int>, TTF_Font*>& outlineCache() {
    static std::map<std::tuple<std::string, int, int>, TTF_Font*> cache;
    return cache;
}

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
            // Each following byte must have the form 10xxxxxx, or the whole line is refused.
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // The smallest code point that needs each length, indexed by len, to refuse overlong
        // forms: C1 81 decodes to 65, below 0x80, though 'A' takes one byte. Zero is refused too,
        // since it would end the C string early when the line is measured.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) return false;
        i += std::size_t(len);
        // i is already past the character here, so the stored offset is its end; placeLine cuts
        // its substrings at these offsets.
        out.push_back({cp, i});
    }
    return true;
}
}  // namespace

// SDL_ttf must already be running, which openFont sees to; otherwise the open fails and that null
// stays cached. Unlike openFont, it tries no fallback face.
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

// Works in two passes: advances laid end to end first, and measured prefixes only if the total
// width disagrees. On false, out is empty.
bool placeLine(TTF_Font* f, const std::string& s, std::vector<PlacedGlyph>& out) {
    out.clear();
    std::vector<std::pair<uint32_t, std::size_t>> cps;
    if (!strictCodePoints(s, cps) || cps.size() > kMaxGlyphsPerLine) return false;
    // Twice the outline is taken off the ascent, the right and top metrics and the measured
    // widths, so all the sums below are in terms of the bare glyph.
    const int o = TTF_GetFontOutline(f);
    const int asc = TTF_FontAscent(f) - 2 * o;
    // Gives -1 when measuring fails, which the callers check before using the result.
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
    // The widths differ, so the line was kerned: each glyph's pen is recovered from the width of
    // the text up to and including it. Two glyphs with advance 10 and right edge 9, kerned by -2,
    // measure 18 and not 20; the second ends at 18 with an extent of 10, so its pen is 8.
    if (std::max(maxX, pen) - minX != whole) {
        minX = maxX = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            Pen& g = pens[i];
            const int alone = width(s.substr(start, cps[i].second - start).c_str());
            start = cps[i].second;
            // The last prefix is the whole line, which has been measured already.
            const int upTo = i + 1 == cps.size() ? whole : width(s.substr(0, cps[i].second).c_str());
            if (alone < 0 || upTo < 0) return false;
            const int extent = alone + std::min(0, g.left);  // its ink or advance, whichever reaches further
            // The width reveals a pen only if this glyph reaches past all the ink so far;
            // otherwise the previous pen plus its advance has to do.
            if (i > 0) g.p = upTo + minX > maxX ? upTo + minX - extent : pens[i - 1].p + pens[i - 1].advance;
            minX = std::min(minX, g.p + g.left);
            maxX = std::max(maxX, g.p + g.right);
        }
    }
    // Negative when some glyph rises above the ascent; the whole line then moves down by that
    // much.
    int minY = 0;
    for (const Pen& g : pens) minY = std::min(minY, asc - g.top);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const Pen& g = pens[i];
        // Turns pens into surface offsets. If the first glyph has left -2, minX is -2: that glyph
        // lands at 0 - its surface already starts at its ink - and later ones at pen + 2. Heights
        // work alike: with ascent 20 and a top of 23, that glyph gets y 0 and ordinary ones 3.
        out.push_back({cps[i].first, g.p + std::max(0, -minX) - std::max(0, -g.left),
                       std::max(0, -minY) - std::max(0, g.top - asc)});
    }
    return true;
}

}  // namespace text

using namespace text;

void* Label::openFont(const std::string& file, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    // Clamped before the key is made, so sizes 0 and 1 share one entry.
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
        // Warns only if the file has no entry at another size. This has to run before the new
        // entry is stored below, or the file would always find itself.
        for (const auto& [k, v] : cache) first = first && k.first != file;
        if (first)
            logLevel(LogLevel::Warn, "engine", "font not found or unreadable: %s%s", file.c_str(),
                     f ? "; text shown in DejaVu Sans instead" : "; its text is not shown");
    }
    // The fallback face is stored under the requested name, so later calls get it without trying
    // the file again.
    cache[key] = f;
    return f;
}

void Label::clearFontCache() {
    // Glyphs are keyed by their font: none may outlive it.
    GlyphAtlas::shared().clear();
    // Faces must be closed while SDL_ttf is still running, so both caches are emptied before
    // TTF_Quit.
    for (auto& [k, f] : fontCache())
        if (f) TTF_CloseFont(f);
    fontCache().clear();
    for (auto& [k, f] : outlineCache())
        if (f) TTF_CloseFont(f);
    outlineCache().clear();
    clearBitmapFonts();
    // Opened again on the next font asked for.
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace eng
