/*
 * Turns a text script of touches, keys, waits and captures into a flat list of steps, then plays
 * that list against a target one frame at a time. Loading reads the file and parses it whole, so a
 * mistake on any line is reported before anything is played. Parsing lowers taps and swipes to
 * down, move and up steps with frame counts between them; the player knows only those simple
 * steps. Points stay in design coordinates until they are played, when they are mapped to the
 * target's current window size. Each step keeps its script line, so a capture that fails during
 * play can still name it.
 */
#include "host/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Touch.h"
#include "engine/services/FileUtils.h"
#include "host/CommandLine.h"

namespace host {

namespace {

using Kind = ReplayOp::Kind;

// The whole token must be one finite number: "12px" stops before the end and "1e999" is out of
// range, so both are refused. The finite check is needed because from_chars also accepts "inf" and
// "nan". A leading plus sign is refused too.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The limit itself is allowed. The error texts in parseReplay spell the number out, so change them
// together.
constexpr double kMaxCoordinate = 100000;

// Rounds to the nearest frame, so a very short time can give 0. Callers bound the seconds first (0
// to 86400 for a wait, above 0 to 60 for a swipe), which keeps the cast to unsigned valid.
std::uint64_t framesFor(double seconds) {
    return static_cast<std::uint64_t>(std::llround(seconds / kReplayFrameSeconds));
}

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) {
        // Only a # that starts a token begins a comment: "shot#1.png" stays one file name.
        if (t[0] == '#') break;  // the rest is a comment
        out.push_back(t);
    }
    return out;
}

using Key = eng::EventKeyboard::KeyCode;
constexpr int kBackCode = static_cast<int>(Key::KEY_BACK);

// Script key names to engine key codes; -1 for an unknown name. Escape is the back key.
int keyCodeFor(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        // Both cases give the same code, and the sum relies on the engine's letter codes running
        // from A to Z without gaps: 'c' is KEY_A + 2.
        if (c >= 'a' && c <= 'z') return static_cast<int>(Key::KEY_A) + (c - 'a');
        if (c >= 'A' && c <= 'Z') return static_cast<int>(Key::KEY_A) + (c - 'A');
        return -1;
    }
    if (name == "back" || name == "escape") return kBackCode;
    if (name == "return") return static_cast<int>(Key::KEY_RETURN);
    if (name == "backspace") return static_cast<int>(Key::KEY_BACKSPACE);
    if (name == "space") return static_cast<int>(Key::KEY_SPACE);
    return -1;
}

// A name with something before the extension, which ends it in any case.
bool endsWith(const std::string& s, const std::string& ext) {
    // The extension alone is refused, so ".png" fails while "a.PNG" passes. Only the tail of the
    // name is lowered, so ext must be given in lower case.
    if (s.size() <= ext.size()) return false;
    std::string tail = s.substr(s.size() - ext.size());
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ext;
}

// Moves for a swipe: each segment gets frames in proportion to its length (at least
// one) and ends exactly on its corner, so the path never cuts a corner it names.
void addSwipe(std::vector<ReplayOp>& ops, const std::vector<eng::Vec2>& pts, double seconds, int line) {
    // Needs at least two points, which the parser checks. A frame passes after the press, before
    // the first move.
    ops.push_back({Kind::Down, pts.front(), 0, "", line});
    ops.push_back({Kind::Frames, {}, 1, "", line});
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i) total += pts[i].distance(pts[i - 1]);
    std::uint64_t budget = std::max<std::uint64_t>(1, framesFor(seconds));
    size_t segments = pts.size() - 1;
    for (size_t i = 1; i < pts.size(); ++i) {
        // When all points coincide the total is 0, and equal shares avoid dividing by it.
        double share = total > 0 ? pts[i].distance(pts[i - 1]) / total : 1.0 / double(segments);
        // Shares are rounded one by one, so the sum may differ from the budget: 10 frames over
        // lengths 300 and 100 give 7.5 and 2.5, rounded to 8 and 3, so 11 moves.
        auto n = std::max<std::uint64_t>(1, std::uint64_t(std::llround(double(budget) * share)));
        for (std::uint64_t j = 1; j <= n; ++j) {
            float t = float(double(j) / double(n));
            eng::Vec2 p = pts[i - 1] + (pts[i] - pts[i - 1]) * t;
            // Interpolating in float could miss the corner slightly, so the last move takes the
            // point itself.
            if (j == n) p = pts[i];
            ops.push_back({Kind::Move, p, 0, "", line});
            ops.push_back({Kind::Frames, {}, 1, "", line});
        }
    }
    ops.push_back({Kind::Up, pts.back(), 0, "", line});
    ops.push_back({Kind::Frames, {}, 1, "", line});
}

}  // namespace

ReplayScript parseReplay(const std::string& text, const std::string& fileName) {
    ReplayScript s;
    s.file = fileName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // The first error ends parsing. The steps gathered so far are dropped, so a failed script
    // never holds a playable half.
    auto fail = [&](const std::string& msg) {
        s.error = fileName + ":" + std::to_string(lineNo) + ": " + msg;
        s.ops.clear();
        return s;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        auto t = tokens(raw);
        if (t.empty()) continue;
        const std::string& cmd = t[0];
        size_t args = t.size() - 1;
        // Reads count tokens starting at from and returns the error text, or "" when all are
        // numbers. It does not check that the tokens exist, so callers test the argument count
        // first.
        auto numbers = [&](size_t from, size_t count, std::vector<double>& out) -> std::string {
            for (size_t i = from; i < from + count; ++i) {
                double v;
                if (!parseNumber(t[i], v)) return "'" + t[i] + "' is not a number";
                out.push_back(v);
            }
            return "";
        };
        // Points far outside any window would overflow the swipe's arithmetic.
        auto point = [&](double v) { return std::fabs(v) <= kMaxCoordinate; };
        if (cmd == "wait") {
            if (args != 1) return fail("wait needs one value: wait SECONDS");
            std::vector<double> v;
            if (auto e = numbers(1, 1, v); !e.empty()) return fail("wait: " + e);
            if (v[0] < 0) return fail("wait: seconds must not be negative");
            if (v[0] > 86400) return fail("wait: at most 86400 seconds");
            // A wait that rounds to no frames adds no step.
            if (auto n = framesFor(v[0])) s.ops.push_back({Kind::Frames, {}, n, "", lineNo});
        } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
            if (args != 2) return fail(cmd + " needs two values: " + cmd + " X Y");
            std::vector<double> v;
            if (auto e = numbers(1, 2, v); !e.empty()) return fail(cmd + ": " + e);
            if (!point(v[0]) || !point(v[1]))
                return fail(cmd + ": coordinates lie within -100000 and 100000");
            eng::Vec2 p{float(v[0]), float(v[1])};
            if (cmd == "tap") {
                s.ops.push_back({Kind::Down, p, 0, "", lineNo});
                s.ops.push_back({Kind::Frames, {}, 1, "", lineNo});
                s.ops.push_back({Kind::Up, p, 0, "", lineNo});
            } else {
                // Pairing is not checked here: a down may be held over waits and moves until a
                // later up.
                s.ops.push_back({cmd == "down"   ? Kind::Down
                                 : cmd == "move" ? Kind::Move
                                                 : Kind::Up,
                                 p, 0, "", lineNo});
            }
            s.ops.push_back({Kind::Frames, {}, 1, "", lineNo});
        } else if (cmd == "swipe") {
            double seconds = kDefaultSwipeSeconds;
            size_t coords = args;
            // t[args] is the last token, so this looks at the one before it. In "swipe 0 0 10 10
            // over 2" args is 6, t[5] is "over", t[6] is the time, and 4 coordinates remain.
            if (args >= 2 && t[args - 1] == "over") {
                std::vector<double> v;
                if (auto e = numbers(args, 1, v); !e.empty()) return fail("swipe: over " + e);
                // Each frame of a swipe is one step of the script: keep it to a minute.
                if (v[0] <= 0 || v[0] > 60) return fail("swipe: over needs seconds above 0 (at most 60)");
                seconds = v[0];
                coords = args - 2;
            }
            if (coords < 4 || coords % 2)
                return fail("swipe needs at least two points: swipe X1 Y1 X2 Y2 [...] [over SECONDS]");
            std::vector<double> v;
            if (auto e = numbers(1, coords, v); !e.empty()) return fail("swipe: " + e);
            if (!std::all_of(v.begin(), v.end(), point))
                return fail("swipe: coordinates lie within -100000 and 100000");
            std::vector<eng::Vec2> pts;
            for (size_t i = 0; i < v.size(); i += 2) pts.emplace_back(float(v[i]), float(v[i + 1]));
            addSwipe(s.ops, pts, seconds, lineNo);
        } else if (cmd == "key") {
            if (args != 1) return fail("key needs one name: key back");
            const int code = keyCodeFor(t[1]);
            if (code < 0)
                return fail("key: unknown key '" + t[1] +
                            "' (known: back, a to z, return, backspace, escape, space)");
            // Back and escape share one code and become a Back step, which the player sends
            // through backKey() instead of key().
            if (code == kBackCode)
                s.ops.push_back({Kind::Back, {}, 0, "", lineNo});
            else
                s.ops.push_back({Kind::Key, {}, 0, "", lineNo, code});
            s.ops.push_back({Kind::Frames, {}, 1, "", lineNo});
        } else if (cmd == "screenshot") {
            if (args != 1) return fail("screenshot needs one file name ending in .png (no spaces)");
            if (!endsWith(t[1], ".png")) return fail("screenshot: '" + t[1] + "' must end in .png");
            // Captures add no frame of their own, so they come after the frames of the steps
            // before them, and two in a row have no frame between them.
            s.ops.push_back({Kind::Screenshot, {}, 0, t[1], lineNo});
        } else if (cmd == "layout") {
            if (args != 1) return fail("layout needs one file name ending in .json (no spaces)");
            if (!endsWith(t[1], ".json")) return fail("layout: '" + t[1] + "' must end in .json");
            s.ops.push_back({Kind::Layout, {}, 0, t[1], lineNo});
        } else if (cmd == "quit") {
            if (args != 0) return fail("quit takes no values");
            // Parsing goes on after quit, so a mistake further down still fails the script.
            s.ops.push_back({Kind::Quit, {}, 0, "", lineNo});
        } else {
            return fail("unknown command '" + cmd +
                        "' (known: wait, tap, down, move, up, swipe, key, screenshot, layout, quit)");
        }
    }
    return s;
}

ReplayScript loadReplay(const std::string& path) {
    std::string text, why;
    if (!eng::readInputFile(path, kMaxInputFileBytes, text, why)) {
        ReplayScript s;
        s.file = path;
        // No line number here, since no line was read; why completes the phrase after "it".
        s.error = path + ": cannot read the replay script (it " + why + ")";
        return s;
    }
    return parseReplay(text, path);
}

// Design points count y down from the top, view points up from the bottom. The design is 768 by
// 1024 in portrait and 1024 by 768 in landscape, and each axis scales by itself. In a 1536 by 2048
// window both factors are 2, so (100, 200) becomes (200, 1648). A square window uses 1024 for both
// axes.
eng::Vec2 designToView(const eng::Vec2& d, const eng::Size& win) {
    float hr = win.width < win.height ? win.width / 768.f : win.width / 1024.f;
    float vr = win.width <= win.height ? win.height / 1024.f : win.height / 768.f;
    return {d.x * hr, win.height - d.y * vr};
}

// Plays steps until one asks for frames, the script ends or a capture fails. While _pending is
// above zero no step is played and the answer is NeedFrame. An error sticks: every later call
// returns Failed.
ReplayPlayer::Status ReplayPlayer::advance(ReplayTarget& target) {
    if (!_error.empty()) return Status::Failed;
    while (_pending == 0) {
        if (_quit || _next >= _script.ops.size()) return Status::Finished;
        const ReplayOp& op = _script.ops[_next++];
        switch (op.kind) {
            case Kind::Down:
                target.touchDown(designToView(op.design, target.winSize()));
                break;
            case Kind::Move:
                target.touchMove(designToView(op.design, target.winSize()));
                break;
            case Kind::Up:
                target.touchUp(designToView(op.design, target.winSize()));
                break;
            case Kind::Back:
                target.backKey();
                break;
            case Kind::Key:
                target.key(op.key);
                break;
            case Kind::Frames:
                // A count above zero ends the loop, so the next step waits until those frames have
                // been used up.
                _pending = op.frames;
                break;
            case Kind::Screenshot: {
                std::string why;
                if (!target.screenshot(op.file, why)) {
                    _error =
                        _script.file + ":" + std::to_string(op.line) + ": screenshot " + op.file + ": " + why;
                    return Status::Failed;
                }
                break;
            }
            case Kind::Layout: {
                std::string why;
                if (!target.layout(op.file, why)) {
                    _error =
                        _script.file + ":" + std::to_string(op.line) + ": layout " + op.file + ": " + why;
                    return Status::Failed;
                }
                break;
            }
            case Kind::Quit:
                // Remembered so that later calls also return Finished, even with steps left after
                // the quit.
                _quit = true;
                return Status::Finished;
        }
    }
    return Status::NeedFrame;
}

}  // namespace host
