#pragma once
// The surface the director draws on: its pixel size and how the design space maps onto it.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Renderer;

enum class ResolutionPolicy { UNKNOWN, EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class GLView : public Ref {
public:
    static GLView* create(const Size& frame);
    static void setGLContextAttrs(const GLContextAttrs& a) { _attrs = a; }
    static const GLContextAttrs& getGLContextAttrs() { return _attrs; }

    virtual void setFrameSize(float w, float h);
    const Size& getFrameSize() const { return _frame; }
    virtual void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _design; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Window pixels (y down) to design points (y down).
    Vec2 pixelsToPoints(float px, float py) const { return {(px - _offX) / _scaleX, (py - _offY) / _scaleY}; }
    // Where the design space lands in the frame, in pixels (origin top-left); the rest is bars.
    Rect getViewportRect() const;
    // Shows a portrait design of the current frame's shape (no wider than `widthOverHeight`)
    // whole and centred from now on, whatever size the frame takes later, as a phone locked
    // to portrait would.
    void presentPortrait(float widthOverHeight = 0.75f);
    // The largest box of at most that width-to-height ratio, as tall as the frame.
    static Size portraitBox(const Size& frame, float widthOverHeight);

    virtual void setViewName(const std::string& name) { _name = name; }
    virtual bool windowShouldClose() const { return _shouldClose; }
    // Reads input and window events, feeding the director.
    virtual void pollEvents() {}
    virtual Renderer& renderer();
    virtual void end() { _shouldClose = true; }
    ~GLView() override;

protected:
    friend struct Creation;
    GLView() = default;
    void updateScale();
    Size _frame{768, 1024};
    Size _design;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1, _scaleY = 1;
    float _offX = 0, _offY = 0;
    std::string _name;
    bool _shouldClose = false;
    Renderer* _nullRenderer = nullptr;
    static inline GLContextAttrs _attrs{};
};

}  // namespace eng
