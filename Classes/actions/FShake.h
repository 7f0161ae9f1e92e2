#pragma once
// Jitters its target around where it stands: each frame replaces the last offset
// by a new random one, so moves made by other actions meanwhile are kept, and the
// last offset is taken back when the shake ends. With reduced motion it stays put and
// dims briefly instead, its opacity given back when it ends.
#include <cstdint>

#include "engine/core/Action.h"

class FShake : public eng::ActionInterval {
public:
    static FShake* create(float duration, float strength);
    static FShake* create(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    void stop() override;
    FShake* clone() const override;

private:
    float _lastX = 0, _lastY = 0;
    float _strengthX = 0, _strengthY = 0;
    bool _fade = false;
    uint8_t _opacity = 255;
};
