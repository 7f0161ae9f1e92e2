#include "engine/backend/sdl/SdlRenderer.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/GLView.h"
#include "engine/nodes/Texture2D.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

// Which renderer made each SDL_Texture, so a texture outliving its renderer (the
// texture cache is process-wide) never touches a destroyed SDL_Renderer.
struct Owned {
    Texture2D* tex;
    SdlRenderer* owner;
};
std::unordered_map<void*, Owned>& registry() {
    static std::unordered_map<void*, Owned> r;
    return r;
}

void releaseHandle(void* h) {
    auto& reg = registry();
    auto it = reg.find(h);
    if (it == reg.end()) return;  // its renderer is gone and took the texture with it
    it->second.owner->forget(static_cast<SDL_Texture*>(h));
    SDL_DestroyTexture(static_cast<SDL_Texture*>(h));
    reg.erase(it);
}

const SDL_BlendMode kPremultiplied = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

SDL_BlendMode toSdl(BlendFunc b) {
    switch (b.mode) {
        case BlendFunc::Mode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendFunc::Mode::Premultiplied:
            return kPremultiplied;
        case BlendFunc::Mode::None:
            return SDL_BLENDMODE_NONE;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, GLView* view) : _r(r), _view(view) {
    Texture2D::releaseBackendHandle = releaseHandle;
    // The software renderer has no custom blend modes: premultiplied then draws as plain alpha.
    _customBlendOk = SDL_SetRenderDrawBlendMode(_r, kPremultiplied) == 0;
    if (!_customBlendOk) logLevel(LogLevel::Info, "sdl", "premultiplied blending not supported; using alpha");
    _verts.reserve(4096);
    _idx.reserve(6144);
}

SdlRenderer::~SdlRenderer() { releaseTextures(); }

void SdlRenderer::releaseTextures() {
    auto& reg = registry();
    for (auto it = reg.begin(); it != reg.end();) {
        if (it->second.owner == this) {
            it->second.tex->backendHandle = nullptr;
            it->second.tex->backendVersion = 0;
            SDL_DestroyTexture(static_cast<SDL_Texture*>(it->first));
            it = reg.erase(it);
        } else {
            ++it;
        }
    }
    _batchTex = nullptr;
    _batchSdlTex = nullptr;
}

void SdlRenderer::forget(SDL_Texture* t) {
    // A texture dying mid-frame (a label re-rendering) must not leave a batch pointing at it.
    if (t == _batchSdlTex) {
        flush();
        _batchSdlTex = nullptr;
        _batchTex = nullptr;
    }
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    if (beforeBegin) beforeBegin();
    _verts.clear();
    _idx.clear();
    _batchTex = nullptr;
    _batchSdlTex = nullptr;
    _geometryCalls = 0;
    _clips.clear();
    SDL_RenderSetClipRect(_r, nullptr);
    _sx = _view->getScaleX();
    _sy = _view->getScaleY();
    bool design = _view->getResolutionPolicy() != ResolutionPolicy::UNKNOWN &&
                  _view->getDesignResolutionSize().width > 0 && _view->getDesignResolutionSize().height > 0;
    _designH = design ? _view->getDesignResolutionSize().height : _view->getFrameSize().height;
    SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_NONE);
    Rect vp = _view->getViewportRect();
    SDL_Rect box{int(std::lround(vp.origin.x)), int(std::lround(vp.origin.y)),
                 int(std::lround(vp.size.width)), int(std::lround(vp.size.height))};
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_r, &outW, &outH);
    // The whole target first: what lies outside the design's viewport are the bars. A
    // viewport that covers it all is cleared once, in the scene's colour (a software
    // renderer pays for every pass over the screen).
    SDL_RenderSetViewport(_r, nullptr);
    const bool bars = box.x > 0 || box.y > 0 || box.w < outW || box.h < outH;
    if (bars)
        SDL_SetRenderDrawColor(_r, 0, 0, 0, 255);
    else
        SDL_SetRenderDrawColor(_r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_r);
    SDL_RenderSetViewport(_r, &box);
    _viewRect = {0, 0, box.w, box.h};
    if (bars) {
        SDL_SetRenderDrawColor(_r, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(_r, nullptr);
    }
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* tex) {
    if (!tex) return nullptr;
    auto& reg = registry();
    auto* cur = static_cast<SDL_Texture*>(tex->backendHandle);
    if (cur) {
        auto it = reg.find(cur);
        if (it == reg.end() || it->second.owner != this) {
            cur = nullptr;  // made by another renderer: start afresh here
            tex->backendHandle = nullptr;
        }
    }
    if (cur && tex->backendVersion == tex->version()) return cur;
    if (!cur && !tex->hasPixels() && tex->canStream()) {
        const int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
        SDL_Texture* t = w > 0 && h > 0
                             ? SDL_CreateTexture(_r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h)
                             : nullptr;
        if (t && tex->streamPixels([&](int y, int rows, const void* px, int pitch) {
                SDL_Rect strip{0, y, w, rows};
                return SDL_UpdateTexture(t, &strip, px, pitch) == 0;
            })) {
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            reg[t] = {tex, this};
            tex->backendHandle = t;
            tex->backendVersion = tex->version();
            return t;
        }
        if (t) SDL_DestroyTexture(t);  // the pixels come the long way below
    }
    SDL_Surface* s = tex->getSurface();
    if (!s || s->w <= 0 || s->h <= 0) return nullptr;
    if (cur) {
        int w = 0, h = 0;
        SDL_QueryTexture(cur, nullptr, nullptr, &w, &h);
        if (w == s->w && h == s->h && SDL_UpdateTexture(cur, nullptr, s->pixels, s->pitch) == 0) {
            tex->backendVersion = tex->version();
            tex->releasePixels();
            return cur;
        }
        reg.erase(cur);
        SDL_DestroyTexture(cur);
        tex->backendHandle = nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(_r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (!t || SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
        logLevel(LogLevel::Warn, "sdl", "cannot upload a %dx%d texture (%s): %s", s->w, s->h,
                 tex->getPath().c_str(), SDL_GetError());
        if (t) SDL_DestroyTexture(t);
        // Remember the failure for this version so it is not retried every frame.
        tex->backendVersion = tex->version();
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    reg[t] = {tex, this};
    tex->backendHandle = t;
    tex->backendVersion = tex->version();
    // The GPU copy is the one drawn: an image file's own pixels would only double its memory.
    tex->releasePixels();
    return t;
}

void SdlRenderer::setBlend(SDL_Texture* t, BlendFunc b) {
    SDL_BlendMode m = toSdl(b);
    if (t)
        SDL_SetTextureBlendMode(t, m);
    else
        SDL_SetRenderDrawBlendMode(_r, m);
}

void SdlRenderer::flush() {
    if (_idx.empty()) return;
    setBlend(_batchSdlTex, _batchBlend);
    SDL_RenderGeometry(_r, _batchSdlTex, _verts.data(), int(_verts.size()), _idx.data(), int(_idx.size()));
    ++_geometryCalls;
    if (onGeometry) {
        SDL_BlendMode m = SDL_BLENDMODE_BLEND;
        if (_batchSdlTex) SDL_GetTextureBlendMode(_batchSdlTex, &m);
        onGeometry(_batchSdlTex, m, _verts, _idx);
    }
    _verts.clear();
    _idx.clear();
}

void SdlRenderer::drawTriangles(Texture2D* tex, const Vertex* v, int nv, const int* idx, int ni,
                                BlendFunc blend) {
    ++_drawCalls;
    if (!v || nv <= 0 || !idx || ni <= 0) return;
    if (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0)) return;  // clipped away
    // Wholly outside the clip (or the view) it would show nothing: no upload, no batch break.
    {
        const SDL_Rect& area = _clips.empty() ? _viewRect : _clips.back();
        float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (int i = 0; i < nv; ++i) {
            float x = v[i].x * _sx, y = (_designH - v[i].y) * _sy;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        if (x1 < float(area.x) || x0 > float(area.x + area.w) || y1 < float(area.y) ||
            y0 > float(area.y + area.h))
            return;
    }
    SDL_Texture* st = nullptr;
    if (blend.mode == BlendFunc::Mode::Premultiplied && !_customBlendOk)
        blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (tex) {
        if (tex != _batchTex || !_batchSdlTex || tex->backendVersion != tex->version()) {
            st = textureFor(tex);
            if (!st) return;
        } else {
            st = _batchSdlTex;
        }
    }
    for (int i = 0; i < ni; ++i) {
        if (idx[i] < 0 || idx[i] >= nv) {
            if (!_warnedIndices)
                logLevel(LogLevel::Warn, "sdl", "triangle index %d out of range 0..%d", idx[i], nv - 1);
            _warnedIndices = true;
            return;
        }
    }
    if (st != _batchSdlTex || !(blend == _batchBlend) || _verts.size() + size_t(nv) > 65536) flush();
    _batchTex = tex;
    _batchSdlTex = st;
    _batchBlend = blend;
    int base = int(_verts.size());
    bool premul = blend.mode == BlendFunc::Mode::Premultiplied;
    for (int i = 0; i < nv; ++i) {
        const Vertex& p = v[i];
        float x = p.x * _sx, y = (_designH - p.y) * _sy;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            _verts.resize(base);
            return;
        }
        SDL_Color c{p.color.r, p.color.g, p.color.b, p.color.a};
        if (premul) {
            // Faded premultiplied pixels need their colour scaled too.
            c.r = uint8_t(unsigned(c.r) * c.a / 255);
            c.g = uint8_t(unsigned(c.g) * c.a / 255);
            c.b = uint8_t(unsigned(c.b) * c.a / 255);
        }
        _verts.push_back({{x, y}, c, {p.u, p.v}});
    }
    for (int i = 0; i < ni; ++i) _idx.push_back(base + idx[i]);
}

void SdlRenderer::applyClip() {
    if (_clips.empty())
        SDL_RenderSetClipRect(_r, nullptr);
    else if (_clips.back().w > 0 && _clips.back().h > 0)
        SDL_RenderSetClipRect(_r, &_clips.back());
}

void SdlRenderer::pushClip(const Rect& w) {
    flush();
    float x0 = w.getMinX() * _sx, x1 = w.getMaxX() * _sx;
    float y0 = (_designH - w.getMaxY()) * _sy, y1 = (_designH - w.getMinY()) * _sy;
    SDL_Rect r{int(std::lround(x0)), int(std::lround(y0)), 0, 0};
    r.w = std::max(0, int(std::lround(x1)) - r.x);
    r.h = std::max(0, int(std::lround(y1)) - r.y);
    if (!std::isfinite(x0 + x1 + y0 + y1)) r = {0, 0, 0, 0};
    if (!_clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&r, &_clips.back(), &out)) out = {0, 0, 0, 0};
        r = out;
    }
    _clips.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (_clips.empty()) return;
    flush();
    _clips.pop_back();
    applyClip();
}

void SdlRenderer::endFrame() {
    flush();
    if (!_clips.empty()) {
        _clips.clear();
        SDL_RenderSetClipRect(_r, nullptr);
    }
    // Screenshots and pixel reads see the whole target, bars included.
    SDL_RenderSetViewport(_r, nullptr);
    SDL_RenderFlush(_r);
    if (afterEnd) afterEnd();
}

}  // namespace eng
