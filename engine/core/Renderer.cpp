/*
 * Turns quads and plain rectangles into the two triangles that a backend's drawTriangles() takes;
 * drawRect() goes through drawQuad() without a texture.
 */
#include "engine/core/Renderer.h"

namespace eng {

void Renderer::drawQuad(Texture2D* tex, const AffineTransform& m, const Size& size, Color4B color,
                        BlendFunc blend, float u0, float v0, float u1, float v1) {
    Vec2 bl = m.apply({0, 0}), br = m.apply({size.width, 0}), tl = m.apply({0, size.height}),
         tr = m.apply({size.width, size.height});
    // v runs down the texture while y runs up, so the top corners take v0.
    Vertex v[4] = {{tl.x, tl.y, color, u0, v0},
                   {tr.x, tr.y, color, u1, v0},
                   {br.x, br.y, color, u1, v1},
                   {bl.x, bl.y, color, u0, v1}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(tex, v, 4, idx, 6, blend);
}

void Renderer::drawRect(const AffineTransform& m, const Rect& r, Color4B color) {
    // The shift stands on the right, so it applies in node space, before m.
    AffineTransform t = m * AffineTransform{1, 0, 0, 1, r.origin.x, r.origin.y};
    drawQuad(nullptr, t, r.size, color, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
