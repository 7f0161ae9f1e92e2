#pragma once
// What a backend draws with. Coordinates are world (design) points, y up; the
// backend maps them to its pixels.
#include <cstdint>

#include "engine/core/Types.h"

namespace eng {

class Texture2D;

struct Vertex {
    float x, y;
    Color4B color;
    float u, v;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& /*clear*/) {}
    // Triangles; a null texture draws plain colour.
    virtual void drawTriangles(Texture2D* /*tex*/, const Vertex* /*v*/, int /*nv*/, const int* /*idx*/,
                               int /*ni*/, BlendFunc /*blend*/) {}
    virtual void pushClip(const Rect& /*worldRect*/) {}
    virtual void popClip() {}
    virtual void endFrame() {}
    // Makes the backend's copy of a texture now, ahead of its first draw.
    virtual void prepare(Texture2D* /*tex*/) {}
    // False for backends that only count: nodes then skip rasterising text.
    virtual bool wantsPixels() const { return true; }

    // A textured quad of `size` points in node space, through `m`, with texture
    // coordinates (u0,v0) top-left to (u1,v1) bottom-right.
    void drawQuad(Texture2D* tex, const AffineTransform& m, const Size& size, Color4B color, BlendFunc blend,
                  float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    void drawRect(const AffineTransform& m, const Rect& r, Color4B color);

    int drawCalls() const { return _drawCalls; }
    void resetStats() { _drawCalls = 0; }

protected:
    int _drawCalls = 0;
};

// Headless: counts what would be drawn.
class NullRenderer : public Renderer {
public:
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int, BlendFunc) override { ++_drawCalls; }
    bool wantsPixels() const override { return false; }
};

}  // namespace eng
