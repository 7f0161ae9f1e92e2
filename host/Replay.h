#pragma once
// Replay scripts: parsed whole before the run, expanded into per-frame steps, then
// played one frame at a time by the host's main loop. Format: docs/replay.md.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace host {

struct ReplayOp {
    enum class Kind { Down, Move, Up, Back, Key, Frames, Screenshot, Layout, Quit };
    Kind kind;
    eng::Vec2 design;          // touches: 768 × 1024 design space, y up
    std::uint64_t frames = 0;  // Frames: how many to step
    std::string file;          // Screenshot, Layout
    int line = 0;
    int key = 0;  // Key: the engine's key code
};

struct ReplayScript {
    std::string file;
    std::vector<ReplayOp> ops;
    std::string error;  // "FILE:LINE: message", empty on success
    bool ok() const { return error.empty(); }
};

inline constexpr double kDefaultSwipeSeconds = 0.3;
inline constexpr double kReplayFrameSeconds = 1.0 / 60;

ReplayScript parseReplay(const std::string& text, const std::string& fileName);
ReplayScript loadReplay(const std::string& path);

// Design point (y up) to view points (y down) of a window of `win` (Director::getWinSize()).
eng::Vec2 designToView(const eng::Vec2& design, const eng::Size& win);

// What the player drives; the host implements it over the director and the view.
class ReplayTarget {
public:
    virtual ~ReplayTarget() = default;
    virtual void touchDown(const eng::Vec2& view) = 0;
    virtual void touchMove(const eng::Vec2& view) = 0;
    virtual void touchUp(const eng::Vec2& view) = 0;
    virtual void backKey() = 0;
    // Any other key (an engine key code), pressed and released.
    virtual void key(int code) = 0;
    // False with a reason when the picture cannot be written.
    virtual bool screenshot(const std::string& path, std::string& why) = 0;
    // The layout report of the last drawn frame (docs/replay.md); false with a reason
    // when it cannot be written.
    virtual bool layout(const std::string& path, std::string& why) = 0;
    virtual eng::Size winSize() const = 0;
};

class ReplayPlayer {
public:
    enum class Status { NeedFrame, Finished, Failed };
    explicit ReplayPlayer(ReplayScript script) : _script(std::move(script)) {}
    // Runs the steps due before the next frame. NeedFrame: step one frame, then frameDone().
    Status advance(ReplayTarget& target);
    void frameDone() {
        if (_pending) --_pending;
    }
    const std::string& error() const { return _error; }
    bool quitRequested() const { return _quit; }

private:
    ReplayScript _script;
    size_t _next = 0;
    std::uint64_t _pending = 0;
    bool _quit = false;
    std::string _error;
};

}  // namespace host
