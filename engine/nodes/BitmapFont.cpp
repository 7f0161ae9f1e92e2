/*
 * Parses text bitmap-font descriptions into glyph, kerning and page tables, keeps them by file
 * name, and draws a label's lines from them as textured quads. loadBMFont reads the description
 * line by line through attr, num and whole, which turn an unusable value into a default or a
 * skipped entry. Label::drawBMFont then walks the label's lines with nextCodePoint, looks each
 * code point up in those tables and gathers one triangle batch per page. It needs _bm set and
 * _lines and _lineWidths filled beforehand, one width per line.
 */
#include "engine/nodes/BitmapFont.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Renderer.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace text {

namespace {

// A bitmap-font description is a line a glyph: the game's is 9 KB, and no font has
// more lines than this allows.
constexpr std::size_t kMaxFontFileBytes = 4u << 20;

std::map<std::string, std::shared_ptr<BMFontData>>& bmCache() {
    static std::map<std::string, std::shared_ptr<BMFontData>> cache;
    return cache;
}

// The value of key in a description line, or "" when the key is absent, so absent and empty look
// the same to callers. The pattern starts with a space and ends with "=", so asking for "x"
// matches neither "xoffset=" nor the end of a longer key. A quoted value runs to its closing quote
// and may hold spaces; a bare one also ends at a carriage return, which keeps CRLF files readable.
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

// strtof stops at the first character it cannot use, so "12px" reads as 12; def comes back only
// when the key is absent or no number starts the value.
float num(const std::string& line, const std::string& key, float def = 0) {
    std::string v = attr(line, key);
    if (v.empty()) return def;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    return end == v.c_str() ? def : f;
}

// A number of a font file as an integer in [lo, hi], or nothing: the file may say anything.
bool whole(const std::string& line, const std::string& key, long lo, long hi, long& out) {
    // NaN as the default fails both comparisons below, so a missing key is refused just like one
    // out of range. A fraction is cut off: "3.7" gives 3. The largest bound used, 0x10FFFF, is
    // still exact in a float.
    float f = num(line, key, std::nanf(""));
    if (!(f >= float(lo) && f <= float(hi))) return false;
    out = long(f);
    return true;
}

}  // namespace

// The lead byte alone gives the length; a stray continuation byte gives 0. i must be inside s, and
// each call moves it by at least one byte, so loops over a string end. For the bytes C3 A9, C3 >>
// 5 is 6, so len is 2, and (3 << 6) | 0x29 is 233, U+00E9.
uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the string costs one byte and one '?'; decoding resumes
    // at the very next byte.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return '?';
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += len;
    return cp;
}

std::shared_ptr<BMFontData> loadBMFont(const std::string& fnt) {
    auto& cache = bmCache();
    // Only successful loads are cached, so a font that failed is looked up, and warned about,
    // again on the next call.
    if (auto it = cache.find(fnt); it != cache.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fnt);
    if (path.empty()) {
        logLevel(LogLevel::Warn, "engine", "bitmap font not found: %s", fnt.c_str());
        return nullptr;
    }
    // Keeps the trailing slash; without any slash, npos + 1 wraps to 0 and dir is empty.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    auto data = std::make_shared<BMFontData>();
    std::istringstream in(FileUtils::getInstance()->getStringFromFile(path, kMaxFontFileBytes));
    std::string line;
    while (std::getline(in, line)) {
        std::string tag = line.substr(0, line.find(' '));
        if (tag == "info") {
            // The sign is dropped, so size=-32 counts as 32; drawBMFont divides by this value to
            // get its scale.
            data->size = std::fabs(num(line, "size", 32));
        } else if (tag == "common") {
            data->lineHeight = num(line, "lineHeight", 32);
            data->base = num(line, "base", 26);
        } else if (tag == "page") {
            long id = 0;
            if (!whole(line, "id", 0, 64, id)) continue;
            // Page lines may come in any order: slots skipped by a higher id stay null until their
            // own line fills them, and drawBMFont passes over null ones. The id limit of 64 bounds
            // the table at 65 entries.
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
            // A repeated id overwrites the earlier glyph, while a line without a usable id is
            // dropped whole.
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

// Drops only the cache's own references; font data someone still holds through its shared_ptr
// lives on until that is released.
void clearBitmapFonts() { bmCache().clear(); }

}  // namespace text

using namespace text;

// The image paths a font would load, found without loading a texture or touching the font cache.
// They are built as in loadBMFont, directory plus file name, so both ask for an image under the
// same name. An unknown font gives an empty list.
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

void Label::drawBMFont(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    // Everything in the description is in pixels at the font's own size: a size 32 font shown at
    // 16 has all its measures halved.
    float scale = _bm->size > 0 ? _bmFontSize / _bm->size : 1;
    float lh = getLineHeight();
    // Node colour and text colour multiply, with 255 as one: 128 and 128 give 64. The alpha
    // combines opacity and text alpha the same way.
    Color4B c(Color3B(uint8_t(_color.r * _textColor.r / 255), uint8_t(_color.g * _textColor.g / 255),
                      uint8_t(_color.b * _textColor.b / 255)),
              uint8_t(unsigned(opacity) * _textColor.a / 255));
    // An H's glyph box (outline included) is the capitals' visual box: centre it in the line.
    float inkShift = 0;
    // One batch per font page: a list of banners draws a few calls, not one per glyph.
    std::vector<std::vector<Vertex>> verts(_bm->pages.size());
    std::vector<std::vector<int>> idx(_bm->pages.size());
    // H's centre lies (yoff + h / 2) * scale below the line's top, and the shift moves it to lh /
    // 2. With lh 40, scale 1, yoff 4 and h 20 the shift is 6, so H fills 10 to 30. The lower bound
    // keeps a tall H from rising above the line: with h 50 the shift would be -9 but stops at -4.
    if (auto h = _bm->glyphs.find('H'); h != _bm->glyphs.end() && h->second.h > 0)
        inkShift = std::max(lh / 2 - (h->second.yoff + h->second.h / 2) * scale, -h->second.yoff * scale);
    for (std::size_t li = 0; li < _lines.size(); ++li) {
        float x = 0;
        if (_hAlign == TextHAlignment::CENTER) x = (_contentSize.width - _lineWidths[li]) / 2;
        if (_hAlign == TextHAlignment::RIGHT) x = _contentSize.width - _lineWidths[li];
        float lineTop = _contentSize.height - lh * float(li) - inkShift;  // y up
        // Starts afresh on each line, so no kerning is carried over from the line before.
        uint32_t prev = 0;
        const std::string& s = _lines[li];
        for (std::size_t i = 0; i < s.size();) {
            uint32_t cp = nextCodePoint(s, i);
            auto g = _bm->glyphs.find(cp);
            // A character the font lacks takes no width and leaves prev alone, so its neighbours
            // are kerned as if they were adjacent.
            if (g == _bm->glyphs.end()) continue;
            if (auto k = _bm->kerning.find({prev, cp}); k != _bm->kerning.end()) x += k->second * scale;
            prev = cp;
            const BMGlyph& gl = g->second;
            Texture2D* tex =
                gl.page >= 0 && gl.page < int(_bm->pages.size()) ? _bm->pages[gl.page].get() : nullptr;
            // Glyphs without ink, such as a space, or without a page texture skip the quad but
            // still advance x below.
            if (tex && gl.w > 0 && gl.h > 0) {
                float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
                // gy is the bottom edge, because the font measures yoff downwards while the
                // label's y goes up: lineTop 40, yoff 4 and h 20 at scale 1 give 16.
                float gx = x + gl.xoff * scale, gy = lineTop - (gl.yoff + gl.h) * scale;
                AffineTransform gm = m * AffineTransform{scale, 0, 0, scale, gx, gy};
                // v0 is the glyph's top row in the image, so it goes with the top corners below.
                float u0 = gl.x / tw, v0 = gl.y / th, u1 = (gl.x + gl.w) / tw, v1 = (gl.y + gl.h) / th;
                Vec2 bl = gm.apply({0, 0}), br = gm.apply({float(gl.w), 0}), tl = gm.apply({0, float(gl.h)}),
                     tr = gm.apply({float(gl.w), float(gl.h)});
                auto& v = verts[gl.page];
                // Indices count within this page's own batch, hence the offset by the vertices
                // already there.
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
    // A batch has vertices only if its page had a texture, so the pointer passed on is not null.
    // Glyphs end up drawn in page order, not text order.
    for (std::size_t p = 0; p < verts.size(); ++p)
        if (!verts[p].empty())
            r.drawTriangles(_bm->pages[p].get(), verts[p].data(), static_cast<int>(verts[p].size()),
                            idx[p].data(), static_cast<int>(idx[p].size()),
                            BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
