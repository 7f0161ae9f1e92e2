#include "engine/nodes/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/services/Log.h"

namespace eng {

namespace {
// Empty pixels around each glyph, so filtering never reads a neighbour.
constexpr int kGap = 1;
// A full atlas is emptied at most this often, so a screen that needs more glyphs than
// the pages hold does not rasterise everything again every frame.
constexpr unsigned kFramesBetweenResets = 30;
// White everywhere, ink only in the alpha: filtering at a glyph's edge then never
// darkens its colour towards the empty pixels around it.
void clearPage(SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0)); }
}  // namespace

GlyphAtlas& GlyphAtlas::shared() {
    // Never destroyed: at exit its pages would go after the statics of the renderer they are in.
    static GlyphAtlas* atlas = new GlyphAtlas;
    return *atlas;
}

void GlyphAtlas::setLimits(int pageSide, int maxPages) {
    clear();
    _side = std::clamp(pageSide, 16, kMaxTextureSide);
    _maxPages = std::max(1, maxPages);
}

void GlyphAtlas::clear() {
    _glyphs.clear();
    _pages.clear();
    _full = false;
    ++_generation;
}

void GlyphAtlas::reset() {
    _glyphs.clear();
    // What a busy screen needed beyond the first page goes back to memory.
    if (_pages.size() > 1) _pages.resize(1);
    for (Page& p : _pages) {
        SDL_Surface* s = p.page->getSurface();
        if (s) clearPage(s);
        p.shelves.clear();
        p.bottom = 0;
        p.page->markDirty();
    }
    _full = false;
    ++_generation;
}

void GlyphAtlas::frame(unsigned frameNumber) {
    if (frameNumber == _lastFrame) return;
    _lastFrame = frameNumber;
    if (_full && frameNumber - _resetFrame >= kFramesBetweenResets) {
        logLevel(LogLevel::Debug, "engine", "glyph atlas full (%zu glyphs): emptied", _glyphs.size());
        _resetFrame = frameNumber;
        reset();
    }
}

bool GlyphAtlas::placeOn(Page& p, int w, int h, int& x, int& y) {
    // The lowest shelf that takes the glyph without wasting much of its height.
    Shelf* best = nullptr;
    for (Shelf& s : p.shelves)
        if (s.h >= h && s.h <= h + h / 2 + 2 && s.x + w <= _side && (!best || s.h < best->h)) best = &s;
    if (!best) {
        if (p.bottom + h > _side || w > _side) return false;
        p.shelves.push_back({p.bottom, h, 0});
        p.bottom += h;
        best = &p.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    for (std::size_t i = 0; i < _pages.size(); ++i)
        if (placeOn(_pages[i], w, h, x, y)) {
            page = int(i);
            return true;
        }
    if (int(_pages.size()) >= _maxPages) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _side, _side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    clearPage(s);
    Page p;
    p.page.reset(Texture2D::createWithSurface(s, "(glyph atlas)"));
    if (!p.page) return false;
    _pages.push_back(std::move(p));
    page = int(_pages.size()) - 1;
    return placeOn(_pages.back(), w, h, x, y);
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(void* font, std::uint32_t cp) {
    Key key{font, cp};
    if (auto it = _glyphs.find(key); it != _glyphs.end())
        return it->second.page == -2 ? nullptr : &it->second;
    if (!font) return nullptr;
    auto* f = static_cast<TTF_Font*>(font);
    Glyph g;
    SDL_Surface* one = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (one && SDL_MUSTLOCK(one)) SDL_LockSurface(one);
    // The box of its ink: the rest of a one-glyph rendering is empty.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    const SDL_PixelFormat* fmt = one ? one->format : nullptr;
    auto alphaAt = [&](int x, int y) {
        const auto* row = static_cast<const uint8_t*>(one->pixels) + std::size_t(y) * std::size_t(one->pitch);
        std::uint32_t px = 0;
        std::memcpy(&px, row + std::size_t(x) * 4, 4);
        return uint8_t((px & fmt->Amask) >> fmt->Ashift);
    };
    if (one && fmt->BytesPerPixel == 4 && fmt->Amask) {
        x0 = one->w, y0 = one->h;
        for (int y = 0; y < one->h; ++y)
            for (int x = 0; x < one->w; ++x)
                if (alphaAt(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
    }
    if (x1 >= x0 && y1 >= y0) {
        g.w = x1 - x0 + 1;
        g.h = y1 - y0 + 1;
        g.ox = x0;
        g.oy = y0;
        int page = 0, x = 0, y = 0;
        if (g.w + 2 * kGap > _side || g.h + 2 * kGap > _side) {
            g.page = -2;  // never fits: its labels keep their own texture
        } else if (!place(g.w + 2 * kGap, g.h + 2 * kGap, page, x, y)) {
            _full = true;
            if (one) SDL_FreeSurface(one);
            return nullptr;
        } else {
            g.page = page;
            g.x = x + kGap;
            g.y = y + kGap;
            Texture2D* t = _pages[page].page.get();
            SDL_Surface* dst = t->getSurface();
            for (int r = 0; r < g.h; ++r) {
                auto* out = static_cast<uint8_t*>(dst->pixels) +
                            std::size_t(g.y + r) * std::size_t(dst->pitch) + std::size_t(g.x) * 4;
                for (int c = 0; c < g.w; ++c) {
                    out[c * 4 + 0] = out[c * 4 + 1] = out[c * 4 + 2] = 255;
                    out[c * 4 + 3] = alphaAt(x0 + c, y0 + r);
                }
            }
            t->markDirty(g.x, g.y, g.w, g.h);
        }
    }
    if (one) SDL_FreeSurface(one);
    auto it = _glyphs.emplace(key, g).first;
    return g.page == -2 ? nullptr : &it->second;
}

}  // namespace eng
