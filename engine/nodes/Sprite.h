/*
 * Provides a node that shows part of a texture, and the frame list and action that animate it. An
 * Animation is plain data without any playback state. Each Animate keeps its own last frame and
 * saved original, so several sprites can play one Animation at the same time.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"

namespace eng {

// A rectangle of a texture, in texture pixels (origin top-left).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* tex, const Rect& rect);
    Texture2D* getTexture() const { return _tex.get(); }
    const Rect& getRect() const { return _rect; }

private:
    friend struct Creation;
    SpriteFrame() = default;
    RefPtr<Texture2D> _tex;
    Rect _rect;
};

class Sprite : public Node {
public:
    ENG_CREATE_FUNC(Sprite)
    // A missing image gives an empty sprite (size 0, draws nothing) and a log line,
    // so a screen never crashes on a lost file.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* tex);
    static Sprite* createWithTexture(Texture2D* tex, const Rect& rect);
    ~Sprite() override;
    // Succeeds without a texture, so nothing is drawn until one is set. The anchor is left alone
    // here; initWithFile and initWithTexture set it to the middle.
    bool init() override { return true; }
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* tex, const Rect& rect);

    void setTexture(const std::string& file);
    // The file overload and setSpriteFrame go through this virtual, so an override sees their
    // changes; initWithTexture calls the Sprite version directly and passes an override by.
    virtual void setTexture(Texture2D* tex);
    Texture2D* getTexture() const { return _texture.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const;
    const std::string& getFileName() const { return _file; }
    // Flipping swaps texture coordinates in draw; the content size and anchor do not change.
    void setFlippedX(bool f) { _flipX = f; }
    void setFlippedY(bool f) { _flipY = f; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }
    void setBlendFunc(BlendFunc b) { _blend = b; }
    BlendFunc getBlendFunc() const { return _blend; }

    void draw(Renderer& r, const AffineTransform& m, uint8_t opacity) override;
    std::string getDescription() const override { return "Sprite"; }

protected:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    // The name last asked for, replaced by the texture's own key when a new texture with a
    // non-empty key is set.
    std::string _file;
    bool _flipX = false, _flipY = false;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

class Animation : public Ref {
public:
    static Animation* create();
    ~Animation() override;
    void addSpriteFrame(SpriteFrame* f);
    void addSpriteFrameWithFile(const std::string& file);
    void setDelayPerUnit(float d) { _delay = d; }
    void setLoops(unsigned l) { _loops = l; }
    unsigned getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool r) { _restore = r; }
    bool getRestoreOriginalFrame() const { return _restore; }
    // The length of one pass, without loops: Animate multiplies those in. It is 0 while there are
    // no frames or no delay has been set.
    float getDuration() const { return _delay * float(_frames.size()); }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }

private:
    friend struct Creation;
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delay = 0;
    unsigned _loops = 1;
    bool _restore = false;
};

// Plays an animation's frames on a sprite; frame i shows from i·delay on.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* a);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    // The copy shares the animation but starts with no saved frame and no playback position.
    Animate* clone() const override { return create(_animation.get()); }

private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _original;
    // Loop number times frame count plus frame index, not a bare index; -1 matches no real key, so
    // the first update sets a frame.
    int _lastFrame = -1;
};

}  // namespace eng
