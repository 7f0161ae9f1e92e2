/*
 * Draws part of a sprite by building triangles from the sprite's texture, rectangle, flips, colour
 * and blend function; the sprite itself is not drawn. The bar and radial shapes are worked out in
 * unit coordinates, 0 to 1 with y pointing up, and vertexAt turns each point into a world position
 * and a texture coordinate. No geometry is kept between frames, so the two actions at the end only
 * have to change the percentage for the next draw to show it.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Renderer.h"

namespace eng {

namespace {
Vec2 clampUnit(const Vec2& v) { return {std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f)}; }
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    // initWithSprite returns false for a null sprite. Its result is dropped here so that create
    // still hands back a timer in that case.
    return createWithInit<ProgressTimer>([&](ProgressTimer& p) {
        p.initWithSprite(sprite);
        return true;
    });
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    _anchor = Vec2::ANCHOR_MIDDLE;
    setSprite(sprite);
    return sprite != nullptr;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite.get()) return;
    _sprite.reset(sprite);
    // The size is copied once. vertexAt scales by this copy, so a later resize of the sprite does
    // not reach the timer, nor does setting the same sprite again.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float p) { _percentage = std::clamp(p, 0.f, 100.f); }
void ProgressTimer::setMidpoint(const Vec2& m) { _midpoint = clampUnit(m); }
void ProgressTimer::setBarChangeRate(const Vec2& r) { _barChangeRate = clampUnit(r); }

// Texture v runs downwards while a.y runs up, so a.y = 0 maps to vBottom. For a rectangle spanning
// x 64 to 128 in a 256 pixel wide texture, u goes from 0.25 to 0.5, and a.x = 0.5 gives 0.375.
Vertex ProgressTimer::vertexAt(const AffineTransform& m, Vec2 a, Color4B c) const {
    Texture2D* tex = _sprite->getTexture();
    const Rect& rect = _sprite->getTextureRect();
    float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
    float u0 = rect.getMinX() / tw, u1 = rect.getMaxX() / tw;
    float vTop = rect.getMinY() / th, vBottom = rect.getMaxY() / th;
    // Flipping swaps texture coordinates only, so the picture mirrors while the bar or sweep keeps
    // its direction.
    if (_sprite->isFlippedX()) std::swap(u0, u1);
    if (_sprite->isFlippedY()) std::swap(vTop, vBottom);
    Vec2 w = m.apply({a.x * _contentSize.width, a.y * _contentSize.height});
    return {w.x, w.y, c, u0 + a.x * (u1 - u0), vBottom + a.y * (vTop - vBottom)};
}

void ProgressTimer::draw(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    // vertexAt uses the sprite and its texture without testing them, so this check has to come
    // first.
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0) return;
    unsigned op = unsigned(opacity) * _sprite->getOpacity() / 255;
    if (op == 0) return;
    Color4B c(_sprite->getColor(), uint8_t(op));
    if (_type == Type::BAR)
        drawBar(r, m, c);
    else
        drawRadial(r, m, c);
}

void ProgressTimer::drawBar(Renderer& r, const AffineTransform& m, Color4B c) {
    float alpha = _percentage / 100.f;
    Vec2 mid = _reverse ? Vec2(1 - _midpoint.x, 1 - _midpoint.y) : _midpoint;
    // Half the window's extent per axis. At 50% with rate (1, 0) it is (0.25, 0.5): half the
    // width, full height. A midpoint x of 0 first gives -0.25 to 0.25, which the shift below turns
    // into 0 to 0.5. The extent can't exceed 1, so a shift from one edge does not push the window
    // past the other.
    Vec2 half((1 - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
              (1 - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
    Vec2 lo = mid - half, hi = mid + half;
    // Slide the window back inside the sprite when the midpoint sits near an edge.
    if (lo.x < 0) {
        hi.x -= lo.x;
        lo.x = 0;
    }
    if (hi.x > 1) {
        lo.x -= hi.x - 1;
        hi.x = 1;
    }
    if (lo.y < 0) {
        hi.y -= lo.y;
        lo.y = 0;
    }
    if (hi.y > 1) {
        lo.y -= hi.y - 1;
        hi.y = 1;
    }
    Vertex v[4] = {vertexAt(m, {lo.x, hi.y}, c), vertexAt(m, {hi.x, hi.y}, c), vertexAt(m, {hi.x, lo.y}, c),
                   vertexAt(m, {lo.x, lo.y}, c)};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(_sprite->getTexture(), v, 4, idx, 6, _sprite->getBlendFunc());
}

void ProgressTimer::drawRadial(Renderer& r, const AffineTransform& m, Color4B c) {
    // Sweep clockwise from twelve o'clock; reverse mirrors it left to right.
    float sweep = _percentage / 100.f * kTwoPi;
    float sx = _reverse ? -1.f : 1.f;
    Vec2 mid = _midpoint;
    // Follows a ray from the midpoint to the nearest side of the unit square. The angle starts at
    // straight up, hence sine for x and cosine for y. The small thresholds avoid dividing by
    // almost zero, and the clamp removes rounding error.
    auto edgeHit = [&](float ang) {
        Vec2 d(sx * std::sin(ang), std::cos(ang));
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1 - mid.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -mid.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - mid.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -mid.y / d.y);
        return clampUnit(mid + d * t);
    };
    std::vector<std::pair<float, Vec2>> pts;
    pts.push_back({0.f, edgeHit(0)});
    for (Vec2 corner : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        // The arguments are x first, then y, to match edgeHit's angles; negative results wrap into
        // 0 to 2 pi.
        float ang = std::atan2(sx * (corner.x - mid.x), corner.y - mid.y);
        if (ang < 0) ang += kTwoPi;
        // Strict comparisons leave out corners lying exactly on either end of the sweep, which
        // edgeHit already supplies.
        if (ang > 0 && ang < sweep) pts.push_back({ang, corner});
    }
    pts.push_back({sweep, edgeHit(sweep)});
    // The fan needs its points in angle order, and a reversed sweep meets the corners in the
    // opposite order to the list. At 25% from the centre the points are (0.5, 1), (1, 1) and (1,
    // 0.5), giving two triangles.
    std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vertex> v{vertexAt(m, mid, c)};
    for (auto& p : pts) v.push_back(vertexAt(m, p.second, c));
    std::vector<int> idx;
    for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    if (!idx.empty())
        r.drawTriangles(_sprite->getTexture(), v.data(), int(v.size()), idx.data(), int(idx.size()),
                        _sprite->getBlendFunc());
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createWithInit<ProgressTo>([&](ProgressTo& a) {
        a.initWithDuration(duration);
        a._to = percent;
        return true;
    });
}

void ProgressTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read at start and not at creation, so the action carries on from whatever value the timer
    // has by then.
    if (auto* p = dynamic_cast<ProgressTimer*>(t)) _from = p->getPercentage();
}

void ProgressTo::update(float t) {
    // A target of another type is ignored. setPercentage clamps, so a t outside 0 to 1 can't push
    // the value out of range.
    if (auto* p = dynamic_cast<ProgressTimer*>(_target)) p->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createWithInit<ProgressFromTo>([&](ProgressFromTo& a) {
        a.initWithDuration(duration);
        a._from = fromPercent;
        a._to = toPercent;
        return true;
    });
}

// The start value is fixed at creation, so the timer jumps to it first: from 20 to 80, t = 0 gives
// 20 and t = 0.5 gives 50.
void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(_target)) p->setPercentage(_from + (_to - _from) * t);
}

}  // namespace eng
