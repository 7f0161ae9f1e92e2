#pragma once
// Jitters its target around where it stands: each frame replaces the last offset
// by a new random one, so moves made by other actions meanwhile are kept, and the
// last offset is taken back when the shake ends.
#include "engine/core/Action.h"

class FShake : public eng::ActionInterval {
public:
    static FShake* create(float duration, float strength);
    static FShake* create(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);
    void update(float t) override;
    void stop() override;
    FShake* clone() const override;

private:
    float _lastX = 0, _lastY = 0;
    float _strengthX = 0, _strengthY = 0;
};
