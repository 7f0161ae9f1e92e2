#pragma once
// TrueType fonts, internal to Label: the faces SDL_ttf opens, kept by file and pixel size
// until Label::clearFontCache, and where its shaper puts each glyph of a line.
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::text {

// An outlined face (each is a font of its own in SDL_ttf); null when the file cannot be opened.
TTF_Font* openOutlineFont(const std::string& file, int px, int outline);

// Where SDL_ttf puts each glyph of a line rendered on its own (its pixels' offset from
// the line surface's origin to the glyph's own one-glyph surface). SDL_ttf does not say
// where its shaper put each glyph, but it measures: the width of the line up to a glyph
// is that glyph's pen position plus its own extent, so kerning comes out as it renders.
struct PlacedGlyph {
    uint32_t cp;
    int x, y;
};
inline constexpr std::size_t kMaxGlyphsPerLine = 256;

// False when the line is not well-formed UTF-8 or longer than kMaxGlyphsPerLine.
bool placeLine(TTF_Font* f, const std::string& s, std::vector<PlacedGlyph>& out);

}  // namespace eng::text
