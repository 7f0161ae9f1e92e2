#pragma once
#include <functional>
#include <memory>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GLView.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace eng {

class Renderer;
class Scene;
class Touch;

// What the image cache does between frames: drop what a left screen showed, and upload
// what the next screens want. The cache lives above the director and plugs in here.
struct FrameHousekeeping {
    std::function<void()> sceneLeft;
    std::function<void(Renderer&)> afterFrame;
};

// Runs the frame loop. One frame: posted functions, per-frame updates, timers and
// one-shot callbacks, actions, autorelease drain, draw. A scene replacement takes
// effect at the next frame boundary.
class Director {
public:
    static Director* getInstance();
    // Null when none has been made (or after purge()).
    static Director* peekInstance();
    // Tears everything down: scenes, schedules, actions, listeners. Tests call it between cases.
    static void purge();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view.get(); }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _running.get(); }
    // Used by transitions to hand over without running enter hooks twice.
    void setRunningSceneFromTransition(Scene* scene);

    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    Vec2 convertToGL(const Vec2& view) const { return {view.x, getWinSize().height - view.y}; }
    Vec2 convertToUI(const Vec2& gl) const { return {gl.x, getWinSize().height - gl.y}; }

    void setAnimationInterval(float seconds) { _interval = seconds; }
    float getAnimationInterval() const { return _interval; }
    void setDisplayStats(bool on) { _stats = on; }
    bool isDisplayStats() const { return _stats; }
    void setClearColor(const Color4B& c) { _clear = c; }

    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // One main-loop step of the frame interval. Does nothing while stopped.
    void mainLoop();
    void mainLoop(float dt);
    // Draw without advancing time (for screenshots of the current frame).
    void drawScene();
    unsigned getTotalFrames() const { return _frames; }
    // This frame began with a scene change (its work, the new scene's build, came just before).
    bool sceneChangedThisFrame() const { return _swappedThisFrame; }
    void end() { _ended = true; }
    bool isEnded() const { return _ended; }

    // Any thread.
    void postToMainThread(std::function<void()> fn) { _scheduler.performFunctionInMainThread(std::move(fn)); }

    Scheduler* getScheduler() { return &_scheduler; }
    ActionManager* getActionManager() { return &_actions; }
    EventDispatcher* getEventDispatcher() { return &_events; }

    // Input from the backend, in view points (design space, y down).
    void handleTouchBegin(int id, float x, float y);
    void handleTouchMove(int id, float x, float y);
    void handleTouchEnd(int id, float x, float y);
    void handleTouchCancel(int id, float x, float y);
    void handleKey(int keyCode, bool pressed);
    // Touches begun so far: one that began after another means a second finger came down
    // meanwhile (a pinch is no tap), wherever it landed and whoever took it.
    unsigned long touchesBegun() const { return _touchesBegun; }
    // Fingers (and the mouse button) down now, as the backend reported them.
    std::size_t touchesDown() const { return _touches.size(); }

    // A node drawn above every scene and kept across scene changes (ad banner, overlays).
    // Its touch listeners must use fixed priority: it is not part of the running scene.
    void setNotificationNode(Node* node);
    // Kept across purge(): the cache that registers it outlives every director.
    static void setFrameHousekeeping(FrameHousekeeping housekeeping);
    Node* getNotificationNode() const { return _notification.get(); }

    // Hook the host uses to see each frame (screenshots, stats).
    std::function<void(unsigned frame)> afterDraw;

private:
    Director();
    ~Director();
    void swapScene();
    Touch* touchFor(int id, float x, float y, bool create);
    void releaseTouch(int id);

    RefPtr<GLView> _view;
    RefPtr<Scene> _running;
    RefPtr<Scene> _next;
    RefPtr<Node> _notification;
    float _interval = 1.0f / 60;
    bool _stats = false, _animating = true, _ended = false;
    Color4B _clear{0, 0, 0, 255};
    unsigned _frames = 0;
    bool _swappedThisFrame = false;
    double _time = 0;
    Scheduler _scheduler;
    ActionManager _actions;
    EventDispatcher _events;
    std::vector<std::pair<int, RefPtr<Touch>>> _touches;
    unsigned long _touchesBegun = 0;
};

}  // namespace eng
