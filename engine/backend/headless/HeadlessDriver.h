#pragma once
// Drives the engine without a window for screen tests: a director with a chosen
// window size, frame stepping at 1/60 s, input at design coordinates, and the
// recorders for sounds, URLs, message boxes and log lines.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"

namespace eng {

class HeadlessDriver {
public:
    // Portrait 768 × 1024 unless told otherwise; the virtual clock starts at `now` (local time).
    explicit HeadlessDriver(Size window = {768, 1024}, const std::string& now = "2026-01-01T12:00:00");
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    Director* director() const { return Director::getInstance(); }
    void runScene(Scene* scene);
    // Runs frames; the clock advances by the frame interval each.
    void step(int frames = 1);
    void stepSeconds(float seconds);

    // The design space is 768 × 1024, origin bottom-left, y up; it maps to the
    // window with the horizontal and vertical ratios every screen uses.
    float horizontalRatio() const;
    float verticalRatio() const;
    Vec2 designToGL(const Vec2& design) const;
    Vec2 designToView(const Vec2& design) const;

    void touchBegan(const Vec2& design, int id = 0);
    void touchMoved(const Vec2& design, int id = 0);
    void touchEnded(const Vec2& design, int id = 0);
    void touchCancelled(const Vec2& design, int id = 0);
    // Down, one frame, up, one frame.
    void tap(const Vec2& design);
    // Down at the first point, moves through the others (with a frame between), up at the last.
    void swipe(const std::vector<Vec2>& design, int movesPerSegment = 3);
    void pressBack();
    // A key pressed and released (no frame in between), like the back key.
    void pressKey(EventKeyboard::KeyCode key);
    // Touches already in GL (window) coordinates, for screens laid out in their own space.
    void touchBeganGL(const Vec2& gl, int id = 0);
    void touchEndedGL(const Vec2& gl, int id = 0);

    // Searches the running scene (or `root`) depth first.
    Node* findByTag(int tag, Node* root = nullptr) const;
    Node* findByName(const std::string& name, Node* root = nullptr) const;
    template <class T>
    std::vector<T*> findAll(Node* root = nullptr) const {
        std::vector<T*> out;
        walk(root ? root : scene(), [&](Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        });
        return out;
    }
    Scene* scene() const { return director()->getRunningScene(); }

    HeadlessAudio& audio() const;
    HeadlessPlatform& platform() const;
    std::vector<std::string> logLines() const { return _log->lines(); }
    bool logged(const std::string& fragment) const { return _log->contains(fragment); }
    void clearRecords();

private:
    static void walk(Node* n, const std::function<void(Node*)>& fn);
    std::unique_ptr<Log::Capture> _log;
};

}  // namespace eng
