#pragma once
// Shown until the game is built into the program: a few of each node type, actions,
// and a marker that follows taps and drags.
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"

namespace host {

class DemoScene : public eng::Scene {
public:
    static DemoScene* create();
    bool init() override;
    eng::Sprite* marker() const { return _marker; }

    // The marker's colour; the replay test looks for it in screenshots.
    static constexpr eng::Color4B kMarkerColor{255, 210, 0, 255};
    static constexpr eng::Color4B kBackgroundColor{24, 40, 72, 255};

private:
    eng::Sprite* _marker = nullptr;
};

}  // namespace host
