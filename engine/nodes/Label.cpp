#include "engine/nodes/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/BitmapFont.h"
#include "engine/nodes/FontCache.h"
#include "engine/nodes/GlyphAtlas.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"

namespace eng {

using namespace text;

namespace {
bool gAtlasEnabled = true;
}  // namespace

void Label::setAtlasEnabled(bool on) { gAtlasEnabled = on; }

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

void Label::setSystemFontSize(float s) {
    if (s == _fontSize) return;
    _fontSize = s;
    layout();
}

void Label::setBMFontSize(float s) {
    _bmFontSize = s;
    layout();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0) return _lineHeight;
    if (_bm) return _bm->lineHeight * (_bm->size > 0 ? _bmFontSize / _bm->size : 1);
    auto* f = static_cast<TTF_Font*>(openFont(_fontFile, static_cast<int>(std::lround(_fontSize))));
    return f ? float(TTF_FontLineSkip(f)) : _fontSize;
}

int Label::getStringNumLines() const { return static_cast<int>(_lines.size()); }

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

}  // namespace eng
