/*
 * Runs the engine in a test: it sets up a fresh director, a virtual clock and recording backends,
 * then feeds in frames, touches and keys by hand. A scene has to be started with runScene before
 * frames or searches mean anything. Touches go from design units through the window ratios to view
 * coordinates, and then to the same director handlers for each kind of event. The director, clock
 * and backends are global, so two drivers cannot be used side by side.
 */
#include "engine/backend/headless/HeadlessDriver.h"

#include "engine/core/GLView.h"
#include "engine/services/Clock.h"
#include "engine/services/Platform.h"
#include "engine/services/SimpleAudioEngine.h"

namespace eng {

HeadlessDriver::HeadlessDriver(Size window, const std::string& now) {
    // Purged first, so the director set up below carries nothing over from an earlier driver.
    Director::purge();
    Director* d = Director::getInstance();
    d->setOpenGLView(GLView::create(window));
    d->setAnimationInterval(1.0f / 60);
    auto t = Clock::parseLocal(now);
    // A time that cannot be parsed starts the clock at 0 instead of failing.
    Clock::setVirtual(t ? *t : 0);
    SimpleAudioEngine::setBackend(std::make_unique<HeadlessAudio>());
    Platform::setBackend(std::make_unique<HeadlessPlatform>());
    _log = std::make_unique<Log::Capture>();
}

// The director goes first, while the log capture and the virtual clock are still in place for
// whatever its teardown does.
HeadlessDriver::~HeadlessDriver() {
    Director::purge();
    _log.reset();
    Clock::useWallClock();
}

// Runs one frame without moving the clock, so the scene's first frame happens at the start time.
void HeadlessDriver::runScene(Scene* scene) {
    director()->runWithScene(scene);
    director()->mainLoop();
}

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame, so code run in that frame already reads the new time.
        Clock::advance(director()->getAnimationInterval());
        director()->mainLoop();
    }
}

void HeadlessDriver::stepSeconds(float seconds) {
    // Rounds to the nearest whole frame: 0.5 s at 1/60 gives 30 frames, and 0.005 s gives none.
    step(static_cast<int>(seconds / director()->getAnimationInterval() + 0.5f));
}

// The design sides swap with the orientation: a 1536 × 2048 window gives 2 for both ratios, a 1024
// × 768 one gives 1 for both. A square window divides both sides by 1024.
float HeadlessDriver::horizontalRatio() const {
    Size s = director()->getWinSize();
    return s.width < s.height ? s.width / 768.f : s.width / 1024.f;
}

float HeadlessDriver::verticalRatio() const {
    Size s = director()->getWinSize();
    return s.width <= s.height ? s.height / 1024.f : s.height / 768.f;
}

Vec2 HeadlessDriver::designToGL(const Vec2& p) const {
    return {p.x * horizontalRatio(), p.y * verticalRatio()};
}

Vec2 HeadlessDriver::designToView(const Vec2& p) const { return director()->convertToUI(designToGL(p)); }

void HeadlessDriver::touchBegan(const Vec2& p, int id) {
    Vec2 v = designToView(p);
    director()->handleTouchBegin(id, v.x, v.y);
}
void HeadlessDriver::touchMoved(const Vec2& p, int id) {
    Vec2 v = designToView(p);
    director()->handleTouchMove(id, v.x, v.y);
}
void HeadlessDriver::touchEnded(const Vec2& p, int id) {
    Vec2 v = designToView(p);
    director()->handleTouchEnd(id, v.x, v.y);
}
void HeadlessDriver::touchCancelled(const Vec2& p, int id) {
    Vec2 v = designToView(p);
    director()->handleTouchCancel(id, v.x, v.y);
}
// Skips the design ratios; only the conversion to view coordinates is left.
void HeadlessDriver::touchBeganGL(const Vec2& gl, int id) {
    Vec2 v = director()->convertToUI(gl);
    director()->handleTouchBegin(id, v.x, v.y);
}
void HeadlessDriver::touchEndedGL(const Vec2& gl, int id) {
    Vec2 v = director()->convertToUI(gl);
    director()->handleTouchEnd(id, v.x, v.y);
}

// The frame after each half lets the scene react to the press before the release arrives.
void HeadlessDriver::tap(const Vec2& p) {
    touchBegan(p);
    step();
    touchEnded(p);
    step();
}

void HeadlessDriver::swipe(const std::vector<Vec2>& pts, int movesPerSegment) {
    if (pts.empty()) return;
    touchBegan(pts.front());
    step();
    for (std::size_t i = 1; i < pts.size(); ++i) {
        for (int k = 1; k <= movesPerSegment; ++k) {
            // With 3 moves from x = 0 to x = 300, t is 1/3, 2/3 and 1, so the touch stops at 100,
            // 200 and exactly 300. A single point makes no moves and acts as a tap.
            float t = float(k) / float(movesPerSegment);
            touchMoved(pts[i - 1] + (pts[i] - pts[i - 1]) * t);
            step();
        }
    }
    touchEnded(pts.back());
    step();
}

void HeadlessDriver::pressBack() {
    director()->handleKey(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), true);
    director()->handleKey(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), false);
}

void HeadlessDriver::pressKey(EventKeyboard::KeyCode key) {
    director()->handleKey(static_cast<int>(key), true);
    director()->handleKey(static_cast<int>(key), false);
}

// Visits a parent before its children, in child order; a null root visits nothing.
void HeadlessDriver::walk(Node* n, const std::function<void(Node*)>& fn) {
    if (!n) return;
    fn(n);
    for (Node* c : n->getChildren()) walk(c, fn);
}

Node* HeadlessDriver::findByTag(int tag, Node* root) const {
    Node* found = nullptr;
    // The first match in visiting order wins; the walk still covers the rest of the tree. Null
    // means no match.
    walk(root ? root : scene(), [&](Node* n) {
        if (!found && n->getTag() == tag) found = n;
    });
    return found;
}

Node* HeadlessDriver::findByName(const std::string& name, Node* root) const {
    Node* found = nullptr;
    walk(root ? root : scene(), [&](Node* n) {
        if (!found && n->getName() == name) found = n;
    });
    return found;
}

// If another backend has been installed meanwhile, a new recorder with empty lists replaces it, so
// the returned reference is always valid to read.
HeadlessAudio& HeadlessDriver::audio() const {
    auto* a = dynamic_cast<HeadlessAudio*>(SimpleAudioEngine::backend());
    if (!a) {
        SimpleAudioEngine::setBackend(std::make_unique<HeadlessAudio>());
        a = dynamic_cast<HeadlessAudio*>(SimpleAudioEngine::backend());
    }
    return *a;
}

HeadlessPlatform& HeadlessDriver::platform() const {
    auto* p = dynamic_cast<HeadlessPlatform*>(Platform::backend());
    if (!p) {
        Platform::setBackend(std::make_unique<HeadlessPlatform>());
        p = dynamic_cast<HeadlessPlatform*>(Platform::backend());
    }
    return *p;
}

void HeadlessDriver::clearRecords() {
    audio().clear();
    platform().clear();
    _log->clear();
}

}  // namespace eng
