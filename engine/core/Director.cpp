#include "engine/core/Director.h"

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {
Director* g_director = nullptr;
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
    AutoreleasePool::current().clear();
}

Director::Director() = default;

Director::~Director() {
    // Keep the instance reachable while nodes clean up through it.
    Scene* running = _running;
    _running = nullptr;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
        running->release();
    }
    if (_next) {
        _next->release();
        _next = nullptr;
    }
    setNotificationNode(nullptr);
    for (auto& t : _touches) t.second->release();
    _touches.clear();
    // While the Director still stands: what posted work holds may clean up through it.
    _scheduler.dropPostedFunctions();
    AutoreleasePool::current().clear();
    _actions.removeAllActions();
    _scheduler.unscheduleAll();
    _events.removeAllEventListeners();
    if (_view) _view->release();
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getWinSize() const {
    if (!_view) return {768, 1024};
    if (_view->getResolutionPolicy() != ResolutionPolicy::UNKNOWN) return _view->getDesignResolutionSize();
    return _view->getFrameSize();
}

Size Director::getWinSizeInPixels() const { return _view ? _view->getFrameSize() : Size(768, 1024); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_running) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _running = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_running) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (_next) _next->release();
    _next = scene;
}

void Director::setRunningSceneFromTransition(Scene* scene) {
    // The transition already entered `scene`; it only becomes the running one.
    scene->retain();
    Scene* old = _running;
    _running = scene;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
        sceneLeft();
    }
}

void Director::swapScene() {
    Scene* next = _next;
    _next = nullptr;
    Scene* old = _running;
    bool toTransition = dynamic_cast<TransitionFade*>(next) != nullptr;
    bool fromTransition = dynamic_cast<TransitionFade*>(old) != nullptr;
    _running = next;
    if (old) {
        if (!toTransition) {
            old->onExitTransitionDidStart();
            old->onExit();
            if (!fromTransition) old->cleanup();
        }
        if (fromTransition) old->cleanup();
        old->release();
        // Images only the left screen showed go, beyond what the next screens may share.
        if (!toTransition) sceneLeft();
    }
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::mainLoop() { mainLoop(_interval); }

void Director::mainLoop(float dt) {
    if (!_animating || _ended) return;
    if (_next) swapScene();
    _scheduler.runPostedFunctions();
    _scheduler.runUpdates(dt);
    _scheduler.runTimers(dt);
    _actions.update(dt);
    AutoreleasePool::current().clear();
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
    if (node == _notification) return;
    if (node) {
        node->retain();
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
    if (_notification) {
        _notification->onExit();
        _notification->cleanup();
        _notification->release();
    }
    _notification = node;
}

Touch* Director::touchFor(int id, float x, float y, bool create) {
    for (auto& t : _touches)
        if (t.first == id) {
            t.second->setTouchInfo({x, y});
            return t.second;
        }
    if (!create) return nullptr;
    auto* t = new Touch(id, {x, y});
    _touches.push_back({id, t});
    return t;
}

void Director::releaseTouch(int id) {
    for (auto it = _touches.begin(); it != _touches.end(); ++it)
        if (it->first == id) {
            it->second->release();
            _touches.erase(it);
            return;
        }
}

void Director::handleTouchBegin(int id, float x, float y) {
    releaseTouch(id);  // a begin without an end: start afresh
    _events.dispatchTouch(EventTouch::EventCode::BEGAN, touchFor(id, x, y, true));
}

void Director::handleTouchMove(int id, float x, float y) {
    if (Touch* t = touchFor(id, x, y, false)) _events.dispatchTouch(EventTouch::EventCode::MOVED, t);
}

void Director::handleTouchEnd(int id, float x, float y) {
    if (Touch* t = touchFor(id, x, y, false)) {
        t->retain();
        releaseTouch(id);
        _events.dispatchTouch(EventTouch::EventCode::ENDED, t);
        t->release();
    }
}

void Director::handleTouchCancel(int id, float x, float y) {
    if (Touch* t = touchFor(id, x, y, false)) {
        t->retain();
        releaseTouch(id);
        _events.dispatchTouch(EventTouch::EventCode::CANCELLED, t);
        t->release();
    }
}

void Director::handleKey(int keyCode, bool pressed) {
    _events.dispatchKey(static_cast<EventKeyboard::KeyCode>(keyCode), pressed);
}

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }
Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prev); }
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_start); }

}  // namespace eng
