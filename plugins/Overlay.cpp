/*
 * Builds the pieces the plug-ins draw over the running scene and hangs them under the director's
 * notification node, the one piece of state shared here. Shapes are computed pixel by pixel into
 * an RGBA surface at the window's scale k, turned into a texture and sprite, and shown at 1/k so
 * they measure the asked size in points. The notice joins these steps: it finds the root, makes a
 * label, puts it in a box and lets a timed action remove both. The label and shape builders can
 * return null, so their results need a check.
 */
#include "plugins/Overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Texture2D.h"
#include "engine/services/FileUtils.h"

namespace plugin {

eng::Node* overlayRoot() {
    // The director is asked on each call and no pointer is kept here, so a node that was replaced
    // or cleared there is picked up the next time.
    auto* d = eng::Director::getInstance();
    if (eng::Node* n = d->getNotificationNode()) return n;
    eng::Node* n = eng::Node::create();
    d->setNotificationNode(n);
    return n;
}

eng::Label* overlayLabel(const std::string& text, float size) {
    static const char* const kFonts[] = {
        "AmsiPro-Ultra.ttf",  // the game's own, from its resources
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    // A font that exists but cannot be opened does not end the search: the loop goes on to the
    // next path, and null comes back only after the last one.
    for (const char* f : kFonts) {
        if (!eng::FileUtils::getInstance()->isFileExist(f)) continue;
        if (auto* l = eng::Label::createWithTTF(text, f, size)) {
            l->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
            return l;
        }
    }
    return nullptr;
}

namespace {

// Signed distance from a point to a rounded box centred at the origin (negative inside).
float roundedBoxDistance(float x, float y, float halfW, float halfH, float r) {
    // qx and qy measure how far the point lies beyond the inner box that remains when the corner
    // radius is taken off. For a box of half size 10 by 5 with r = 2, the point (10, 0) gives q =
    // (2, -3) and 2 + 0 - 2 = 0, on the edge; the centre gives q = (-8, -3) and 0 - 3 - 2 = -5.
    float qx = std::fabs(x) - (halfW - r), qy = std::fabs(y) - (halfH - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Shapes are drawn at the window's pixel scale (up to 4x) and shown at 1/k.
float pixelScale() {
    // The larger axis decides, so a window stretched unevenly still gets enough pixels; without a
    // view shapes are drawn one pixel to the point.
    if (auto* v = eng::Director::getInstance()->getOpenGLView())
        return std::clamp(std::max(v->getScaleX(), v->getScaleY()), 1.f, 4.f);
    return 1;
}

eng::Sprite* spriteFrom(SDL_Surface* s, float k) {
    eng::Texture2D* tex = eng::Texture2D::createWithSurface(s);
    eng::Sprite* sp = tex ? eng::Sprite::createWithTexture(tex) : nullptr;
    // Children of the sprite inherit this 1/k, which is why overlayNotice scales its label by the
    // inverse.
    if (sp) sp->setScale(1 / k);
    return sp;
}

}  // namespace

eng::Sprite* overlayShape(eng::Size size, float radius, eng::Color4B fill, eng::Color4B border,
                          float borderWidth) {
    const float k = pixelScale();
    // Rounding up keeps a fractional last pixel: 100.3 points at k = 2 become 201 pixels. The
    // lower bound of 1 keeps a zero size from asking for an empty surface.
    int w = std::clamp(int(std::ceil(size.width * k)), 1, eng::kMaxTextureSide),
        h = std::clamp(int(std::ceil(size.height * k)), 1, eng::kMaxTextureSide);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const float halfW = float(w) / 2, halfH = float(h) / 2;
    // A radius over half the shorter side would turn the inner box negative, so it is capped
    // there, where the ends become half circles.
    const float r = std::clamp(radius * k, 0.f, std::min(halfW, halfH)), bw = std::max(0.f, borderWidth * k);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond w * 4.
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            float d = roundedBoxDistance(float(x) + 0.5f - halfW, float(y) + 0.5f - halfH, halfW, halfH, r);
            // A ramp one pixel wide smooths the edge: d = -0.5 is fully covered, 0 half, 0.5 not
            // at all.
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            // The same ramp moved inwards by the border width: with bw = 6 the two colours meet
            // evenly at d = -6. Without a border it stays 1, so the border colour never mixes in.
            float inner = bw > 0 ? std::clamp(0.5f - (d + bw), 0.f, 1.f) : 1.f;
            auto mix = [&](Uint8 a, Uint8 b) { return Uint8(std::lround(a * inner + b * (1 - inner))); };
            Uint8* p = row + x * 4;
            p[0] = mix(fill.r, border.r);
            p[1] = mix(fill.g, border.g);
            p[2] = mix(fill.b, border.b);
            // Coverage goes into alpha alone and the colour stays unmultiplied: a fill alpha of
            // 235 at half coverage is stored as 118.
            p[3] = Uint8(std::lround(cover * (fill.a * inner + border.a * (1 - inner))));
        }
    }
    return spriteFrom(s, k);
}

void overlayNotice(const std::string& name, const std::string& text) {
    eng::Node* root = overlayRoot();
    // The old notice goes before the new one is built, so it disappears even when no font can be
    // opened for its successor.
    root->removeChildByName(name);
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // The tighter axis sets the unit, so the notice fits both ways: a 1536 x 1024 window gives
    // min(2, 1) = 1.
    float unit = std::min(win.width / 768.f, win.height / 1024.f);
    eng::Label* label = overlayLabel(text, 28 * unit);
    if (!label) return;
    const eng::Color4B panel(36, 22, 64, 235), accent(170, 65, 233, 255);
    eng::Size box(label->getContentSize().width + 64 * unit, 68 * unit);
    eng::Node* notice = overlayShape(box, box.height / 2, panel, accent, 3 * unit);
    // The plain rectangle has no pixel scale of its own, so the label's inverse scale below works
    // for it as well.
    if (!notice) notice = eng::LayerColor::create(panel, box.width, box.height);
    notice->setName(name);
    notice->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    notice->setPosition(win.width / 2, win.height * 0.06f);
    // Inside a shape drawn at the pixel scale the label is scaled back up to points.
    label->setScale(1 / notice->getScaleX());
    label->setPosition(notice->getContentSize().width / 2, notice->getContentSize().height / 2);
    notice->addChild(label);
    // Starts invisible for the fade in; the sequence then lasts 0.15 + 1.8 + 0.35 = 2.3 seconds
    // and takes the node out of the root.
    notice->setOpacity(0);
    notice->runAction(eng::Sequence::create(eng::FadeIn::create(0.15f), eng::DelayTime::create(1.8f),
                                            eng::FadeOut::create(0.35f), eng::RemoveSelf::create()));
    root->addChild(notice, 50);
}

eng::Sprite* overlayPlayMark(float height, eng::Color4B fill) {
    const float k = pixelScale();
    // An equilateral triangle: as wide as sqrt(3)/2 of its height.
    const int h = std::clamp(int(std::ceil(height * k)), 2, eng::kMaxTextureSide);
    const int w = std::max(2, int(std::ceil(float(h) * 0.866f)));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const float W = float(w), H = float(h);
    // Edges as lines a*x + b*y + c >= 0 inside, normalised so the value is a distance in pixels.
    struct Edge {
        float a, b, c;
    };
    auto edge = [](float x0, float y0, float x1, float y1) {
        // Dividing by the length makes the result a distance. The left side, edge(0, H, 0, 0),
        // gives a = 1, b = 0, c = 0, so its value is simply x. The corners must be passed in this
        // turning order, or the inside would come out negative.
        float a = y0 - y1, b = x1 - x0, len = std::sqrt(a * a + b * b);
        return Edge{a / len, b / len, (x0 * y1 - x1 * y0) / len};
    };
    const Edge edges[] = {edge(0, 0, W, H / 2), edge(W, H / 2, 0, H), edge(0, H, 0, 0)};
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f, inside = 1e9f;
            // The nearest edge decides: one negative distance is enough to put the pixel outside.
            for (const Edge& e : edges) inside = std::min(inside, e.a * px + e.b * py + e.c);
            Uint8* p = row + x * 4;
            p[0] = fill.r, p[1] = fill.g, p[2] = fill.b;
            p[3] = Uint8(std::lround(std::clamp(inside + 0.5f, 0.f, 1.f) * fill.a));
        }
    }
    eng::Sprite* sp = spriteFrom(s, k);
    // The eye takes a triangle's centroid, a third of its width in, for its middle.
    if (sp) sp->setAnchorPoint({1.f / 3, 0.5f});
    return sp;
}

}  // namespace plugin
