#pragma once
// A button drawn from up to three images (normal, pressed, disabled), with its own
// touch listener. It claims and swallows a touch only when the touch starts inside its
// box, and follows that one finger: a tap that ends inside calls the click listener, as
// phone buttons do. The press lets go for good when the finger slides off the button,
// when a list above it takes the gesture, or when another finger comes down meanwhile.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Texture2D.h"

namespace eng {

class EventListenerTouchOneByOne;
class ScrollView;

class ImageButton : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    static ImageButton* create();
    // Missing images are logged and give a button of size 0 that never hits.
    static ImageButton* create(const std::string& normalImage, const std::string& selectedImage = "",
                               const std::string& disabledImage = "");
    ~ImageButton() override;
    bool init() override;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled);

    void loadTextures(const std::string& normal, const std::string& selected,
                      const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void addTouchEventListener(const TouchCallback& cb) { _touchCallback = cb; }
    void addClickEventListener(const ClickCallback& cb) { _clickCallback = cb; }

    void setEnabled(bool e);
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool e) { _touchEnabled = e; }
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool s);
    bool isSwallowTouches() const { return _swallow; }
    // Grow the images and children by the zoom scale while pressed (off by default).
    void setPressedActionEnabled(bool e) { _pressedAction = e; }
    bool isPressedActionEnabled() const { return _pressedAction; }
    void setZoomScale(float s) { _zoomScale = s; }
    float getZoomScale() const { return _zoomScale; }
    bool isHighlighted() const { return _highlighted; }

    // The image it shows when neither pressed nor disabled (null when it has none).
    Texture2D* getNormalTexture() const { return _normal.get(); }

    // True when a touch at this world point would hit the button (visibility,
    // box in the parent's space, and any clipping scroll view above it).
    bool hitTest(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;
    void draw(Renderer& r, const AffineTransform& m, uint8_t opacity) override;
    std::string getDescription() const override { return "ImageButton"; }

protected:
    friend struct Creation;
    ImageButton() = default;

private:
    static void setTex(RefPtr<Texture2D>& slot, const std::string& file);
    void fire(TouchEventType t);
    ScrollView* scrollParent() const;
    bool onBegan(Touch* t);
    void onMoved(Touch* t);
    void onEnded(Touch* t, bool cancelled);
    void setHighlighted(bool h);
    void letGo();

    RefPtr<Texture2D> _normal;
    RefPtr<Texture2D> _pressed;
    RefPtr<Texture2D> _disabled;
    RefPtr<EventListenerTouchOneByOne> _listener;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    bool _enabled = true, _touchEnabled = true, _swallow = true, _pressedAction = false;
    bool _highlighted = false, _tracking = false;
    int _touchId = -1;
    unsigned long _begunAt = 0;  // the director's touch count when the press began
    float _zoomScale = 0.1f;
};

}  // namespace eng
