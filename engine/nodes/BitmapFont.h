#pragma once
// Bitmap fonts (.fnt text descriptions and their page images), internal to Label: read once
// per file and kept until Label::clearFontCache.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/nodes/Texture2D.h"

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

namespace text {

// The font, or null (logged) when the file is missing or names no glyphs.
std::shared_ptr<BMFontData> loadBMFont(const std::string& fnt);
void clearBitmapFonts();
// Decodes one UTF-8 code point; advances i. Bad bytes read as '?'.
uint32_t nextCodePoint(const std::string& s, std::size_t& i);

}  // namespace text

}  // namespace eng
