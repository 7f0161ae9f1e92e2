/*
 * Drives the program frame by frame and holds what a frame works on: the view, the running and
 * pending scenes, the overlay node, scheduler, actions, listeners and the touches now down. A
 * pending scene is swapped in first, then the frame's work runs, and drawing comes after the
 * autorelease pool is emptied. Input arrives through the handle methods, which turn ids and points
 * into Touch objects for the dispatcher. Teardown happens in the destructor, in an order that lets
 * nodes still reach the Director.
 */
#include "engine/core/Director.h"

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {
Director* g_director = nullptr;
// A function-local static, so the hooks can be set before a Director exists and outlive it.
FrameHousekeeping& housekeeping() {
    static FrameHousekeeping h;
    return h;
}
void sceneLeft() {
    if (housekeeping().sceneLeft) housekeeping().sceneLeft();
}
}  // namespace

void Director::setFrameHousekeeping(FrameHousekeeping h) { housekeeping() = std::move(h); }

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() { return g_director; }

void Director::purge() {
    if (!g_director) return;
    delete g_director;
    g_director = nullptr;
    // The destructor empties the pool too, but goes on to drop actions, listeners and the view.
    // This catches what they put into it.
    AutoreleasePool::current().clear();
}

Director::Director() = default;

Director::~Director() {
    // Keep the instance reachable while nodes clean up through it.
    RefPtr<Scene> running = std::move(_running);
    if (running) {
        // A scene that has already exited must not get onExit a second time.
        if (running->isRunning()) running->onExit();
        running->cleanup();
        running.reset();
    }
    _next.reset();
    setNotificationNode(nullptr);
    _touches.clear();
    // While the Director still stands: what posted work holds may clean up through it.
    _scheduler.dropPostedFunctions();
    AutoreleasePool::current().clear();
    _actions.removeAllActions();
    _scheduler.unscheduleAll();
    _events.removeAllEventListeners();
    _view.reset();
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view.get()) return;
    _view.reset(view);
}

Size Director::getWinSize() const {
    // Lets layout and touch conversion work without a view. With one, the raw frame size counts
    // until a resolution policy is set.
    if (!_view) return {768, 1024};
    if (_view->getResolutionPolicy() != ResolutionPolicy::UNKNOWN) return _view->getDesignResolutionSize();
    return _view->getFrameSize();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // Only the first scene enters at once. A later one is queued, so the running scene is not torn
    // down in the middle of its own update.
    if (_running) {
        replaceScene(scene);
        return;
    }
    _running.reset(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_running) {
        runWithScene(scene);
        return;
    }
    // The last call before the frame boundary wins; a scene queued earlier is dropped without ever
    // entering.
    _next.reset(scene);
}

void Director::setRunningSceneFromTransition(Scene* scene) {
    // The transition already entered `scene`; it only becomes the running one.
    RefPtr<Scene> old = std::move(_running);
    // Takes a reference to the new scene before the old one is released, since the old one may be
    // what kept it alive.
    _running.reset(scene);
    if (old) {
        old->onExit();
        old->cleanup();
        old.reset();
        sceneLeft();
    }
}

void Director::swapScene() {
    Scene* next = _next.get();
    RefPtr<Scene> old = std::move(_running);
    bool toTransition = dynamic_cast<TransitionFade*>(next) != nullptr;
    bool fromTransition = dynamic_cast<TransitionFade*>(old.get()) != nullptr;
    // Empties _next before any hook runs, so a replaceScene called from a hook waits for the next
    // frame.
    _running = std::move(_next);
    if (old) {
        // Going from plain scene A to plain scene B, A gets its exit hooks and cleanup and is
        // released before B enters. When a TransitionFade comes in, A is left entered and is not
        // cleaned up here.
        if (!toTransition) {
            old->onExitTransitionDidStart();
            old->onExit();
            // Skipped for an outgoing transition because the check after this block cleans it up;
            // otherwise cleanup would run twice.
            if (!fromTransition) old->cleanup();
        }
        if (fromTransition) old->cleanup();
        old.reset();
        // Images only the left screen showed go, beyond what the next screens may share.
        if (!toTransition) sceneLeft();
    }
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::mainLoop() { mainLoop(_interval); }

void Director::mainLoop(float dt) {
    if (!_animating || _ended) return;
    // Must be read before the swap, which empties _next.
    _swappedThisFrame = _next != nullptr;
    if (_next) swapScene();
    _scheduler.runPostedFunctions();
    _scheduler.runUpdates(dt);
    _scheduler.runTimers(dt);
    _actions.update(dt);
    AutoreleasePool::current().clear();
    // Counted before drawing, so afterDraw gets 1 for the first frame. A separate drawScene
    // repeats the last number.
    ++_frames;
    _time += dt;
    drawScene();
    // In the time left of the frame: images the next screens will show.
    if (_view && housekeeping().afterFrame) housekeeping().afterFrame(_view->renderer());
}

void Director::drawScene() {
    if (!_view) return;
    Renderer& r = _view->renderer();
    r.resetStats();
    r.beginFrame(_clear);
    if (_running) _running->visit(r, AffineTransform::IDENTITY, 255);
    if (_notification) _notification->visit(r, AffineTransform::IDENTITY, 255);
    r.endFrame();
    if (afterDraw) afterDraw(_frames);
}

void Director::setNotificationNode(Node* node) {
    if (node == _notification.get()) return;
    // Holds the new node while hooks run. It enters before the old one exits, and
    // getNotificationNode returns the old one until both are done.
    RefPtr<Node> incoming(node);
    if (node) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
    if (_notification) {
        _notification->onExit();
        _notification->cleanup();
    }
    _notification = std::move(incoming);
}

// Finds a touch by id and moves it to the new point. The pointer returned is owned by _touches and
// lasts only until releaseTouch, unless the caller takes a reference.
Touch* Director::touchFor(int id, float x, float y, bool create) {
    for (auto& t : _touches)
        if (t.first == id) {
            t.second->setTouchInfo({x, y});
            return t.second.get();
        }
    if (!create) return nullptr;
    _touches.emplace_back(id, RefPtr<Touch>::adopt(new Touch(id, {x, y})));
    return _touches.back().second.get();
}

void Director::releaseTouch(int id) {
    for (auto it = _touches.begin(); it != _touches.end(); ++it)
        if (it->first == id) {
            _touches.erase(it);
            return;
        }
}

void Director::handleTouchBegin(int id, float x, float y) {
    releaseTouch(id);  // a begin without an end: start afresh
    ++_touchesBegun;
    _events.dispatchTouch(EventTouch::EventCode::BEGAN, touchFor(id, x, y, true));
}

void Director::handleTouchMove(int id, float x, float y) {
    // A move for an id that never began, such as a pointer passing over with no button down, is
    // ignored.
    if (Touch* t = touchFor(id, x, y, false)) _events.dispatchTouch(EventTouch::EventCode::MOVED, t);
}

void Director::handleTouchEnd(int id, float x, float y) {
    if (Touch* t = touchFor(id, x, y, false)) {
        // The touch leaves the list before the handlers run, so touchesDown no longer counts it:
        // with two fingers down and one lifted, they read 1. The extra reference keeps it alive
        // until dispatch is over.
        RefPtr<Touch> keep(t);
        releaseTouch(id);
        _events.dispatchTouch(EventTouch::EventCode::ENDED, t);
    }
}

void Director::handleTouchCancel(int id, float x, float y) {
    if (Touch* t = touchFor(id, x, y, false)) {
        RefPtr<Touch> keep(t);
        releaseTouch(id);
        _events.dispatchTouch(EventTouch::EventCode::CANCELLED, t);
    }
}

void Director::handleKey(int keyCode, bool pressed) {
    _events.dispatchKey(static_cast<EventKeyboard::KeyCode>(keyCode), pressed);
}

// Touches keep view points with y down and convert on each call, using the current height: at
// height 1024, y 100 reads as 924.
Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }
Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prev); }
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_start); }

}  // namespace eng
