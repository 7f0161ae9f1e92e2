/*
 * Shows a rectangle of a texture on a node and plays frame sequences on it. Image files go through
 * the texture cache, and the chosen rectangle also sets the node's content size. An Animate maps
 * the progress of its interval to a frame of its Animation and hands that frame to the sprite.
 */
#include "engine/nodes/Sprite.h"

#include <cmath>

#include "engine/core/Renderer.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/Log.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return createWithTexture(t, t ? Rect(Vec2(), t->getContentSize()) : Rect());
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* tex, const Rect& rect) {
    return createWithInit<SpriteFrame>([&](SpriteFrame& f) {
        f._tex.reset(tex);
        f._rect = rect;
        return true;
    });
}

Sprite* Sprite::create(const std::string& file) {
    // A missing image still gives a sprite, showing the placeholder.
    return createWithInit<Sprite>([&](Sprite& s) {
        s.initWithFile(file);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* tex) {
    return createWithTexture(tex, tex ? Rect(Vec2(), tex->getContentSize()) : Rect());
}

Sprite* Sprite::createWithTexture(Texture2D* tex, const Rect& rect) {
    return createWithInit<Sprite>([&](Sprite& s) {
        s.initWithTexture(tex, rect);
        return true;
    });
}

Sprite::~Sprite() = default;

// Returns false for a missing image even though the sprite then shows the placeholder, at the
// placeholder's own size.
bool Sprite::initWithFile(const std::string& file) {
    _anchor = Vec2::ANCHOR_MIDDLE;
    _file = file;
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        // Missing art shows as the placeholder (the cache logged the file once).
        if (Texture2D* p = TextureCache::getInstance()->placeholder())
            initWithTexture(p, Rect(Vec2(), p->getContentSize()));
        return false;
    }
    return initWithTexture(t, Rect(Vec2(), t->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* tex, const Rect& rect) {
    _anchor = Vec2::ANCHOR_MIDDLE;
    Sprite::setTexture(tex);
    setTextureRect(rect);
    return tex != nullptr;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    _file = file;
    setTexture(t);
    // Without an image the sprite gets a zero size and draws nothing; unlike in initWithFile, no
    // placeholder is put in.
    setTextureRect(t ? Rect(Vec2(), t->getContentSize()) : Rect());
}

void Sprite::setTexture(Texture2D* tex) {
    // The rectangle and content size stay as they were, so a caller that brings a texture of
    // another size must follow with setTextureRect, as setSpriteFrame does.
    if (tex == _texture.get()) return;
    _texture.reset(tex);
    if (tex && !tex->getPath().empty()) _file = tex->getPath();
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(_texture.get(), _rect); }

void Sprite::draw(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    if (!_texture || _rect.isEmpty() || opacity == 0) return;
    float w = float(_texture->getPixelsWide()), h = float(_texture->getPixelsHigh());
    // Pixels become fractions of the texture: x 64 and width 32 on a 256-wide texture give u from
    // 0.25 to 0.375. The quad fills _contentSize, so a content size set after the rectangle
    // stretches the image.
    float u0 = _rect.getMinX() / w, u1 = _rect.getMaxX() / w;
    float v0 = _rect.getMinY() / h, v1 = _rect.getMaxY() / h;
    if (_flipX) std::swap(u0, u1);
    if (_flipY) std::swap(v0, v1);
    r.drawQuad(_texture.get(), m, _contentSize, Color4B(_color, opacity), _blend, u0, v0, u1, v1);
}

Animation* Animation::create() {
    return createWithInit<Animation>([](Animation&) { return true; });
}

Animation::~Animation() = default;

void Animation::addSpriteFrame(SpriteFrame* f) {
    if (!f) return;
    _frames.emplace_back(f);
}

void Animation::addSpriteFrameWithFile(const std::string& file) { addSpriteFrame(SpriteFrame::create(file)); }

Animate* Animate::create(Animation* a) {
    if (!a) return nullptr;
    return createWithInit<Animate>([&](Animate& act) {
        act._animation.reset(a);
        // The length covers all loops, and 0 loops count as one: 4 frames of 0.1 s with 3 loops
        // last 1.2 s. It is fixed here, so frames added to the animation later share the same
        // time.
        act.initWithDuration(a->getDuration() * float(std::max(1u, a->getLoops())));
        return true;
    });
}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Cleared first so that a second run cannot put back a frame saved by an earlier one.
    _original.reset();
    if (auto* s = dynamic_cast<Sprite*>(t); s && _animation->getRestoreOriginalFrame())
        _original.reset(s->getSpriteFrame());
    _lastFrame = -1;
}

void Animate::stop() {
    if (_original && _target)
        if (auto* s = dynamic_cast<Sprite*>(_target)) s->setSpriteFrame(_original.get());
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!s || frames.empty()) return;
    unsigned loops = std::max(1u, _animation->getLoops());
    // With 4 frames and 2 loops, t = 0.7 gives lt = 1.4 and frac = 0.4, so idx = 1 and key = 5.
    // The small addend keeps rounding from holding a frame back at its start; at t = 1 it lifts
    // the product past 4, and the min brings idx back to 3.
    float lt = t * float(loops);
    float frac = lt - std::floor(lt);
    if (t >= 1) frac = 0.999999f;  // end on the last frame
    int n = static_cast<int>(frames.size());
    int idx = std::min(n - 1, static_cast<int>(frac * n + 1e-4f));
    int key = static_cast<int>(std::floor(lt)) * n + idx;
    // Updates that fall within the same frame of the same loop leave the sprite alone.
    if (key != _lastFrame) {
        _lastFrame = key;
        s->setSpriteFrame(frames[idx].get());
    }
}

}  // namespace eng
