#pragma once
#include "engine/core/Node.h"

namespace eng {

// A scene and a layer fill the window; their anchor is the bottom-left corner.
class Scene : public Node {
public:
    ENG_CREATE_FUNC(Scene)
    bool init() override;
    std::string getDescription() const override { return "Scene"; }
};

class Layer : public Node {
public:
    ENG_CREATE_FUNC(Layer)
    bool init() override;
    std::string getDescription() const override { return "Layer"; }
};

class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& c);
    static LayerColor* create(const Color4B& c, float w, float h);
    bool initWithColor(const Color4B& c, float w, float h);
    void draw(Renderer& r, const AffineTransform& m, uint8_t opacity) override;
    std::string getDescription() const override { return "LayerColor"; }
};

// Fades the running scene to a colour in half the time, swaps, fades the new one in.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    ~TransitionFade() override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& r, const AffineTransform& parent, uint8_t parentOpacity) override;
    Scene* getInScene() const { return _in.get(); }
    Scene* getOutScene() const { return _out.get(); }
    // 0 while fading out, 1 while fading in; the cover's opacity is `coverOpacity()`.
    int phase() const { return _phase; }
    uint8_t coverOpacity() const;
    std::string getDescription() const override { return "TransitionFade"; }

private:
    bool initWith(float d, Scene* s, const Color3B& c);
    void finish();
    RefPtr<Scene> _in;
    RefPtr<Scene> _out;
    float _duration = 0;
    Color3B _color;
    LayerColor* _cover = nullptr;
    int _phase = 0;
};

}  // namespace eng
