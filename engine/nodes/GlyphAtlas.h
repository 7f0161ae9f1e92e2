#pragma once
// The glyphs of every TTF label, rasterised once per font (file, pixel size, outline)
// into a few shared pages: white coverage, tinted by the vertex colour, so a screen's
// text draws in a batch or two instead of a texture per label.
//
// Pages are filled shelf by shelf. When every page is taken, the glyphs that do not fit
// are refused (their labels draw their own texture, as before the atlas) and the whole
// atlas is emptied at the start of a later frame, down to one page; labels see the new
// generation and lay their glyphs out again.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/nodes/Texture2D.h"

namespace eng {

class GlyphAtlas {
public:
    struct Glyph {
        int page = -1;     // -1: nothing to draw (no ink)
        int x = 0, y = 0;  // its box on the page, in pixels (an empty pixel around it)
        int w = 0, h = 0;
        int ox = 0, oy = 0;  // where that box sits in the glyph's own one-glyph rendering
    };

    // 1 MB a page (RGBA), on the CPU and again on the GPU (a software renderer keeps it in
    // memory too); a tour of the whole game fills one. Pages are made as they are needed.
    static constexpr int kPageSide = 512, kMaxPages = 8;

    static GlyphAtlas& shared();

    // The glyph of `cp` in `font` (an open TTF_Font), rasterised now if it is new. Null
    // when there is no room for it until the next reset.
    const Glyph* glyph(void* font, std::uint32_t cp);
    Texture2D* page(int i) const { return i >= 0 && i < int(_pages.size()) ? _pages[i].page.get() : nullptr; }
    int pageCount() const { return int(_pages.size()); }
    // Changes whenever glyphs already handed out are no longer where they were.
    unsigned generation() const { return _generation; }
    // Called as each frame's first label draws; empties a full atlas between frames.
    void frame(unsigned frameNumber);
    // Forgets every glyph and page (fonts closed, renderer gone).
    void clear();
    // Side of a page and how many pages at most (tests use small ones).
    void setLimits(int pageSide, int maxPages);
    bool full() const { return _full; }
    std::size_t glyphCount() const { return _glyphs.size(); }

private:
    struct Shelf {
        int y, h, x;
    };
    struct Page {
        RefPtr<Texture2D> page;
        std::vector<Shelf> shelves;
        int bottom = 0;  // first row below the last shelf
    };
    struct Key {
        void* font;
        std::uint32_t cp;
        bool operator==(const Key& o) const { return font == o.font && cp == o.cp; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<void*>()(k.font) ^ (std::size_t(k.cp) * 0x9E3779B97F4A7C15ull);
        }
    };
    bool place(int w, int h, int& page, int& x, int& y);
    bool placeOn(Page& p, int w, int h, int& x, int& y);
    void reset();

    std::unordered_map<Key, Glyph, KeyHash> _glyphs;
    std::vector<Page> _pages;
    int _side = kPageSide, _maxPages = kMaxPages;
    bool _full = false;
    unsigned _generation = 1;
    unsigned _lastFrame = 0, _resetFrame = 0;
};

}  // namespace eng
