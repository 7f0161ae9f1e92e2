#pragma once
// Shows part of a sprite: a bar growing from a midpoint, or a radial sweep.
#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };
    // A null sprite gives a timer that draws nothing.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    void setType(Type t) { _type = t; }
    Type getType() const { return _type; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return _percentage; }
    // Bar: where the bar grows from (0..1 of the sprite). Radial: the sweep's centre.
    void setMidpoint(const Vec2& m);
    // Bar: 1 on an axis lets the bar grow along it, 0 keeps it full on that axis.
    void setBarChangeRate(const Vec2& r);
    // Radial: counter-clockwise. Bar: grows from the mirrored midpoint.
    void setReverseDirection(bool r) { _reverse = r; }

    void draw(Renderer& r, const AffineTransform& m, uint8_t opacity) override;
    std::string getDescription() const override { return "ProgressTimer"; }

protected:
    friend struct Creation;
    ProgressTimer() = default;

private:
    void drawBar(Renderer& r, const AffineTransform& m, Color4B c);
    void drawRadial(Renderer& r, const AffineTransform& m, Color4B c);
    Vertex vertexAt(const AffineTransform& m, Vec2 alpha, Color4B c) const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

// Moves a progress timer's percentage from its current value to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ProgressTo* clone() const override { return create(_duration, _to); }

protected:
    float _to = 100, _from = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    ProgressFromTo* clone() const override { return create(_duration, _from, _to); }
    ProgressFromTo* reverse() const override { return create(_duration, _to, _from); }

protected:
    float _from = 0, _to = 100;
};

}  // namespace eng
