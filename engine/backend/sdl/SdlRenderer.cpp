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
    _open = 0;
}

bool SdlRenderer::usedByBatch(SDL_Texture* t) const {
    for (std::size_t i = 0; i < _open; ++i)
        if (_batches[i].tex == t) return true;
    return false;
}

void SdlRenderer::forget(SDL_Texture* t) {
    // A texture dying mid-frame (a label re-rendering) must not leave a batch pointing at it.
    if (usedByBatch(t)) flush();
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    if (beforeBegin) beforeBegin();
    _open = 0;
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
    warmUpStep();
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
        // A shared page that only gained a few glyphs sends just those.
        SDL_Rect part{0, 0, s->w, s->h};
        if (tex->partFrom() != 0 && tex->backendVersion == tex->partFrom()) {
            tex->changedPart(part.x, part.y, part.w, part.h);
            SDL_Rect whole{0, 0, s->w, s->h};
            if (!SDL_IntersectRect(&part, &whole, &part)) part = whole;
        }
        const void* px = static_cast<const uint8_t*>(s->pixels) +
                         std::size_t(part.y) * std::size_t(s->pitch) + std::size_t(part.x) * 4;
        if (w == s->w && h == s->h && SDL_UpdateTexture(cur, &part, px, s->pitch) == 0) {
            tex->backendVersion = tex->version();
            tex->partUploaded();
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
    tex->partUploaded();
    // The GPU copy is the one drawn: an image file's own pixels would only double its memory.
    tex->releasePixels();
    return t;
}

// The software renderer compiles a pipeline the first time it meets each kind of texture (sides
// a power of two or not) with each blend; met first inside a screen change, that costs the change
// 40-90 ms (a clip costs nothing more). One tiny, invisible draw of each a frame, once the
// splash's logo has settled, compiles them while the splash stands still; the target is cleared
// right after, so nothing shows.
void SdlRenderer::warmUpStep() {
    if (_warm >= kWarmUpSteps || ++_framesSeen < kWarmUpFrom) return;
    // Textures by side kind: a power of two or not, across and down, as the sampler sees them.
    static const int kSides[4][2] = {{2, 2}, {3, 3}, {2, 3}, {3, 2}};
    if (_warm == 0) {
        for (int k = 0; k < 4; ++k) {
            SDL_Texture* t = SDL_CreateTexture(_r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               kSides[k][0], kSides[k][1]);
            if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            _warmTex[k] = t;
        }
    }
    const BlendFunc::Mode modes[4] = {BlendFunc::Mode::Normal, BlendFunc::Mode::Premultiplied,
                                      BlendFunc::Mode::Additive, BlendFunc::Mode::None};
    const int step = _warm++;
    const int tex = step % 5, mode = step / 5;
    SDL_Texture* t = tex < 4 ? _warmTex[tex] : nullptr;
    BlendFunc b;
    b.mode = modes[mode];
    SDL_Vertex v[3] = {{{0, 0}, {255, 255, 255, 0}, {0, 0}},
                       {{4, 0}, {255, 255, 255, 0}, {1, 0}},
                       {{0, 4}, {255, 255, 255, 0}, {0, 1}}};
    setBlend(t, b);
    SDL_RenderGeometry(_r, t, v, 3, nullptr, 0);
    if (_warm == kWarmUpSteps)
        for (SDL_Texture*& w : _warmTex) {
            if (w) SDL_DestroyTexture(w);
            w = nullptr;
        }
}

void SdlRenderer::setBlend(SDL_Texture* t, BlendFunc b) {
    SDL_BlendMode m = toSdl(b);
    if (t)
        SDL_SetTextureBlendMode(t, m);
    else
        SDL_SetRenderDrawBlendMode(_r, m);
}

void SdlRenderer::flush() {
    for (std::size_t i = 0; i < _open; ++i) {
        Batch& b = _batches[i];
        if (!b.idx.empty()) {
            setBlend(b.tex, b.blend);
            SDL_RenderGeometry(_r, b.tex, b.verts.data(), int(b.verts.size()), b.idx.data(),
                               int(b.idx.size()));
            ++_geometryCalls;
            if (onGeometry) {
                SDL_BlendMode m = SDL_BLENDMODE_BLEND;
                if (b.tex) SDL_GetTextureBlendMode(b.tex, &m);
                onGeometry(b.tex, m, b.verts, b.idx);
            }
        }
        b.verts.clear();
        b.idx.clear();
        b.boxes.clear();
    }
    _open = 0;
}

namespace {
// A batch keeps the box of each draw up to this many; past it, its bounds stand for all.
constexpr std::size_t kBoxesPerBatch = 2048;
// How far back a draw looks for a batch to join.
constexpr std::size_t kLookBack = 32;
constexpr std::size_t kMaxBatchVertices = 65536;
}  // namespace

bool SdlRenderer::Batch::overlaps(const Box& b) const {
    if (!bounds.overlaps(b)) return false;
    if (boxes.size() >= kBoxesPerBatch) return true;
    for (const Box& o : boxes)
        if (o.overlaps(b)) return true;
    return false;
}

void SdlRenderer::drawTriangles(Texture2D* tex, const Vertex* v, int nv, const int* idx, int ni,
                                BlendFunc blend) {
    ++_drawCalls;
    if (!v || nv <= 0 || !idx || ni <= 0) return;
    if (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0)) return;  // clipped away
    // Wholly outside the clip (or the view) it would show nothing: no upload, no batch break.
    // Its box (a pixel more on each side, for the edge pixels a triangle may touch) also
    // decides which earlier batch it may join.
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    {
        const SDL_Rect& area = _clips.empty() ? _viewRect : _clips.back();
        for (int i = 0; i < nv; ++i) {
            float x = v[i].x * _sx, y = (_designH - v[i].y) * _sy;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
        }
        if (box.x1 < float(area.x) || box.x0 > float(area.x + area.w) || box.y1 < float(area.y) ||
            box.y0 > float(area.y + area.h))
            return;
        box = {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
    }
    SDL_Texture* st = nullptr;
    if (blend.mode == BlendFunc::Mode::Premultiplied && !_customBlendOk)
        blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (tex) {
        auto* held = static_cast<SDL_Texture*>(tex->backendHandle);
        // New pixels for a texture that batches still wait to draw with: those draws saw
        // the old ones. A page that only gained glyphs keeps what they drew.
        if (held && tex->backendVersion != tex->version() &&
            !(tex->partFrom() != 0 && tex->backendVersion == tex->partFrom()) && usedByBatch(held))
            flush();
        st = textureFor(tex);
        if (!st) return;
    }
    for (int i = 0; i < ni; ++i) {
        if (idx[i] < 0 || idx[i] >= nv) {
            if (!_warnedIndices)
                logLevel(LogLevel::Warn, "sdl", "triangle index %d out of range 0..%d", idx[i], nv - 1);
            _warnedIndices = true;
            return;
        }
    }
    // The latest batch of this texture and blend that nothing drawn since overlaps.
    Batch* into = nullptr;
    for (std::size_t n = 0; n < _open && n < kLookBack; ++n) {
        Batch& b = _batches[_open - 1 - n];
        if (b.tex == st && b.blend == blend && b.verts.size() + std::size_t(nv) <= kMaxBatchVertices) {
            into = &b;
            break;
        }
        if (!_reorder || b.overlaps(box)) break;
    }
    if (!into) {
        if (_open == _batches.size()) _batches.emplace_back();
        into = &_batches[_open++];
        into->tex = st;
        into->blend = blend;
        into->bounds = box;
    }
    std::vector<SDL_Vertex>& out = into->verts;
    std::vector<int>& outIdx = into->idx;
    int base = int(out.size());
    bool premul = blend.mode == BlendFunc::Mode::Premultiplied;
    for (int i = 0; i < nv; ++i) {
        const Vertex& p = v[i];
        float x = p.x * _sx, y = (_designH - p.y) * _sy;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            out.resize(base);
            if (out.empty()) --_open;  // the batch it opened stays empty
            return;
        }
        SDL_Color c{p.color.r, p.color.g, p.color.b, p.color.a};
        if (premul) {
            // Faded premultiplied pixels need their colour scaled too.
            c.r = uint8_t(unsigned(c.r) * c.a / 255);
            c.g = uint8_t(unsigned(c.g) * c.a / 255);
            c.b = uint8_t(unsigned(c.b) * c.a / 255);
        }
        out.push_back({{x, y}, c, {p.u, p.v}});
    }
    for (int i = 0; i < ni; ++i) outIdx.push_back(base + idx[i]);
    into->bounds = {std::min(into->bounds.x0, box.x0), std::min(into->bounds.y0, box.y0),
                    std::max(into->bounds.x1, box.x1), std::max(into->bounds.y1, box.y1)};
    if (into->boxes.size() < kBoxesPerBatch) into->boxes.push_back(box);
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
