#include "plugins/Overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/nodes/Texture2D.h"
#include "engine/services/FileUtils.h"

namespace plugin {

eng::Node* overlayRoot() {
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
    float qx = std::fabs(x) - (halfW - r), qy = std::fabs(y) - (halfH - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

eng::Sprite* overlayShape(eng::Size size, float radius, eng::Color4B fill, eng::Color4B border,
                          float borderWidth) {
    float k = 1;
    if (auto* v = eng::Director::getInstance()->getOpenGLView())
        k = std::clamp(std::max(v->getScaleX(), v->getScaleY()), 1.f, 4.f);
    int w = std::clamp(int(std::ceil(size.width * k)), 1, eng::kMaxTextureSide),
        h = std::clamp(int(std::ceil(size.height * k)), 1, eng::kMaxTextureSide);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const float halfW = float(w) / 2, halfH = float(h) / 2;
    const float r = std::clamp(radius * k, 0.f, std::min(halfW, halfH)), bw = std::max(0.f, borderWidth * k);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            float d = roundedBoxDistance(float(x) + 0.5f - halfW, float(y) + 0.5f - halfH, halfW, halfH, r);
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            float inner = bw > 0 ? std::clamp(0.5f - (d + bw), 0.f, 1.f) : 1.f;
            auto mix = [&](Uint8 a, Uint8 b) { return Uint8(std::lround(a * inner + b * (1 - inner))); };
            Uint8* p = row + x * 4;
            p[0] = mix(fill.r, border.r);
            p[1] = mix(fill.g, border.g);
            p[2] = mix(fill.b, border.b);
            p[3] = Uint8(std::lround(cover * (fill.a * inner + border.a * (1 - inner))));
        }
    }
    eng::Texture2D* tex = eng::Texture2D::createWithSurface(s);
    eng::Sprite* sp = tex ? eng::Sprite::createWithTexture(tex) : nullptr;
    if (sp) sp->setScale(1 / k);
    return sp;
}

}  // namespace plugin
