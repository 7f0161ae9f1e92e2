#pragma once
// Draws the engine's triangle batches with SDL_RenderGeometry. World points (y up)
// map to pixels through the view's design scale; consecutive batches with the same
// texture and blend mode are merged into one SDL call.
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

    SDL_Renderer* _r;
    GLView* _view;
    float _sx = 1, _sy = 1, _designH = 0;
    std::vector<SDL_Vertex> _verts;
    std::vector<int> _idx;
    Texture2D* _batchTex = nullptr;
    SDL_Texture* _batchSdlTex = nullptr;
    BlendFunc _batchBlend;
    std::vector<SDL_Rect> _clips;    // pixel rects, already intersected
    SDL_Rect _viewRect{0, 0, 0, 0};  // the design's viewport, in the vertices' pixels
    int _geometryCalls = 0;
    bool _customBlendOk = true;
    bool _warnedIndices = false;
};

}  // namespace eng
