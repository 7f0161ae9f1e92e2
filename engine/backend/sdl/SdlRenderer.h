#pragma once
// Draws the engine's triangle batches with SDL_RenderGeometry. World points (y up)
// map to pixels through the view's design scale. A draw joins an earlier batch of the
// same texture and blend mode when nothing drawn since overlaps it (boxes of each draw,
// kept per batch), so a button, its label, the next button, its label… become two SDL
// calls; clip changes and the frame's end send everything batched so far.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/core/Renderer.h"

namespace eng {

class GLView;

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* r, GLView* view);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* tex, const Vertex* v, int nv, const int* idx, int ni,
                       BlendFunc blend) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;

    // Submits what is batched so far.
    void flush();
    // Off: only consecutive draws merge (tests compare both).
    void setReordering(bool on) { _reorder = on; }
    SDL_Renderer* sdl() const { return _r; }
    // Frames sent to the GPU as merged SDL calls (for benchmarks).
    int geometryCalls() const { return _geometryCalls; }
    // Destroys every SDL_Texture made by this renderer and forgets them in their Texture2D.
    void releaseTextures();
    void prepare(Texture2D* tex) override { textureFor(tex); }
    void forget(SDL_Texture* t);
    // Set by the view: pick the render target before a frame, present after it.
    std::function<void()> beforeBegin, afterEnd;
    // Sees every merged call as it goes to SDL (benchmarks replay them raw, as a floor).
    std::function<void(SDL_Texture*, SDL_BlendMode, const std::vector<SDL_Vertex>&, const std::vector<int>&)>
        onGeometry;

private:
    SDL_Texture* textureFor(Texture2D* tex);
    void applyClip();
    void setBlend(SDL_Texture* t, BlendFunc b);
    void warmUpStep();

    static constexpr int kWarmUpSteps = 20, kWarmUpFrom = 26;
    int _warm = 0, _framesSeen = 0;
    SDL_Texture* _warmTex[4] = {nullptr, nullptr, nullptr, nullptr};

    SDL_Renderer* _r;
    GLView* _view;
    float _sx = 1, _sy = 1, _designH = 0;
    struct Box {
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Batch {
        SDL_Texture* tex = nullptr;
        BlendFunc blend;
        std::vector<SDL_Vertex> verts;
        std::vector<int> idx;
        std::vector<Box> boxes;  // one per draw (a batch of very many keeps only `bounds`)
        Box bounds{0, 0, 0, 0};
        bool overlaps(const Box& b) const;
    };
    bool usedByBatch(SDL_Texture* t) const;
    std::vector<Batch> _batches;  // the first `_open` are in use; the rest keep their memory
    std::size_t _open = 0;
    bool _reorder = true;
    std::vector<SDL_Rect> _clips;    // pixel rects, already intersected
    SDL_Rect _viewRect{0, 0, 0, 0};  // the design's viewport, in the vertices' pixels
    int _geometryCalls = 0;
    bool _customBlendOk = true;
    bool _warnedIndices = false;
};

}  // namespace eng
