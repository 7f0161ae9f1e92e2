/*
 * Turns the program's arguments into an Options value in one pass from left to right, and builds
 * the help and version texts. Each argument is split into a name and an optional inline value,
 * then matched against the known options; small helpers inside the loop take the value from after
 * the "=" or from the next argument. The first mistake stops the pass and comes back as an error
 * message. Nothing is printed or opened here, so acting on the options is left to the caller.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <limits>

#include "engine/services/Clock.h"

#ifndef LA_VERSION
// Used when the build defines no version of its own.
#define LA_VERSION "0.0.0"
#endif

namespace host {

namespace {

// Accepts only a string that is a decimal number from end to end: "12x" fails because parsing
// stops before the x, and a number too big for 64 bits fails through ec. Read out only after a
// true result, since "12x" has already stored 12 in it.
bool parseUnsigned(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;  // no sign, no spaces
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first x or X, so "768x1024" gives 768 and 1024, while "768x1024x2" fails because
// "1024x2" is not a number. out is written only on success.
bool parseWindow(const std::string& s, WindowSize& out) {
    auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::uint64_t w, h;
    if (!parseUnsigned(s.substr(0, x), w) || !parseUnsigned(s.substr(x + 1), h)) return false;
    // The range is checked while the values are still 64 bits wide, so the casts to int below
    // cannot lose anything.
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    out = {int(w), int(h)};
    return true;
}

}  // namespace

// Options are applied as they are met, so a repeated one replaces the earlier value. On failure
// the result also holds what was set before the mistake; check ok() before using the options.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and at the first "=": "--data-dir=a=b" gives the
        // value "a=b". "-h=1" stays whole and ends up as an unknown option.
        if (name.rfind("--", 0) == 0) {
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // A switch refuses any inline value, even the empty one in "--help=".
        auto flag = [&](bool& target) {
            if (inlineValue) return false;
            target = true;
            return true;
        };
        // A following option is not taken as a value: "--data-dir --headless" is a mistake.
        auto value = [&](std::string& out) {
            // An inline value is taken as it stands, so "--data-dir=--x" can name a directory that
            // starts with dashes. It may also be empty, which the callers have to deal with.
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            // Moving i on here keeps the loop from reading the value again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return fail(name + " takes no value");
        } else if (name == "--version") {
            if (!flag(o.version)) return fail(name + " takes no value");
        } else if (name == "--fullscreen") {
            if (!flag(o.fullscreen)) return fail(name + " takes no value");
        } else if (name == "--headless") {
            if (!flag(o.headless)) return fail(name + " takes no value");
        } else if (name == "--verbose") {
            if (!flag(o.verbose)) return fail(name + " takes no value");
        } else if (name == "--window") {
            if (!value(v)) return fail("--window needs a size WxH, e.g. 768x1024");
            WindowSize w;
            if (!parseWindow(v, w))
                return fail("--window: bad size '" + v + "' (want WxH, each 64 to 16384, e.g. 768x1024)");
            o.window = w;
        } else if (name == "--data-dir" || name == "--resources" || name == "--settings" ||
                   name == "--replay" || name == "--scene") {
            // Only the wording of the error depends on this; the five options otherwise share the
            // same handling.
            std::string what = name == "--settings" || name == "--replay" ? "a file"
                               : name == "--scene"                        ? "a name"
                                                                          : "a directory";
            if (!value(v)) return fail(name + " needs " + what);
            // An empty string in these fields means the option was not given, as HostRun tests for
            // replay and scene, so an empty value must not pass as a real one.
            if (v.empty()) return fail(name + ": the value is empty");
            (name == "--data-dir"    ? o.dataDir
             : name == "--resources" ? o.resources
             : name == "--settings"  ? o.settingsFile
             : name == "--replay"    ? o.replay
                                     : o.scene) = v;
        } else if (name == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            std::uint64_t n;
            if (!parseUnsigned(v, n))
                return fail("--seed: bad number '" + v + "' (want a whole number >= 0)");
            o.seed = n;
        } else if (name == "--frames") {
            if (!value(v)) return fail("--frames needs a number");
            std::uint64_t n;
            // Zero is refused because the main loop compares the count only after a frame has run.
            if (!parseUnsigned(v, n) || n == 0)
                return fail("--frames: bad number '" + v + "' (want a whole number >= 1)");
            o.frames = n;
        } else if (name == "--level") {
            if (!value(v)) return fail("--level needs a number");
            std::uint64_t n;
            // The upper bound keeps the cast to int exact. The tighter limit of 1000 levels is
            // checked later, in HostRun::checkStartOptions.
            if (!parseUnsigned(v, n) || n == 0 || n > std::uint64_t(std::numeric_limits<int>::max()))
                return fail("--level: bad number '" + v + "' (want a level number >= 1)");
            o.level = int(n);
        } else if (name == "--now") {
            if (!value(v)) return fail("--now needs a date and time YYYY-MM-DDTHH:MM:SS");
            auto t = eng::Clock::parseLocal(v);
            if (!t) return fail("--now: bad date '" + v + "' (want a real local time YYYY-MM-DDTHH:MM:SS)");
            o.now = *t;
            // The text as typed is kept beside the parsed time.
            o.nowText = v;
        } else if (name.rfind("-", 0) == 0) {
            // Reached only when no known name matched. A leading dash makes it an unknown option;
            // anything else, even an empty argument, is reported as unexpected.
            return fail("unknown option '" + name + "'");
        } else {
            return fail("unexpected argument '" + name + "'");
        }
    }
    return r;
}

// The defaults and exit codes in this text are written out by hand. A change to the 768x1024 size
// in HostRun::openView, to the paths in Host.cpp or to kUsageExit has to be repeated here.
std::string helpText(const std::string& program) {
    std::string s = "Usage: " + program + " [options]\n\n";
    s += "Letter Atlas, a word-connect game.\n";
    s += R"(
Options:
  --help                 show this help and exit
  --version              show the version and exit
  --window WxH           window size in pixels (default: the largest 3:4 portrait
                         window that fits the screen; 768x1024 when headless);
                         the game is portrait: a wider window shows it whole and
                         centred, with bars at the sides
  --fullscreen           fill the screen (F11 or Alt+Return toggles it while playing)
  --headless             no window: draw offscreen, silent, frames as fast as possible
  --verbose              show the developers' debug lines too (as the setting log=debug)
  --data-dir DIR         where saved progress (store.json) lives (default:
                         $XDG_DATA_HOME/letter-atlas or ~/.local/share/letter-atlas);
                         created if missing
  --resources DIR        the game's resources (default: Resources in the build tree
                         next to the program, else the installed share directory)
  --settings FILE        settings file (default: $XDG_CONFIG_HOME/letter-atlas/settings.json
                         or ~/.config/letter-atlas/settings.json)
  --seed N               seed of the engine's random numbers
  --now YYYY-MM-DDTHH:MM:SS
                         start the engine clock at this local time (virtual clock)
  --replay FILE          run a replay script (see docs/replay.md); frames step at 1/60 s
                         on a virtual clock; the program ends with the script
  --frames N             stop after N frames
  --scene NAME           start on the named screen instead of the splash: any screen
                         class, e.g. MainScreen, MapView, MapSubView, PlayAreaWord,
                         LevelComplite, FortuneWheel, RattingPopup (a wrong name lists all)
  --level N              starts at level N

Settings (a JSON object of strings; LETTER_ATLAS_<KEY> in the environment overrides):
  dictionary_base_url, dictionary_api_key, more_games_base_url, package_id,
  store_page_url, share_link, window_title,
  ads (simulated, instant or off: the desktop ad stand-ins; instant completes every
  ad at once and pays, off shows none and no video is ever ready)
  log (info by default: what the terminal shows, debug, info, warn or error)

Exit status: 0 on a normal end, 2 on wrong use (options, settings, replay script),
1 when the program cannot run (no display for a window, unwritable data directory).
)";
    return s;
}

std::string versionText() { return std::string("letter-atlas ") + LA_VERSION + "\n"; }

}  // namespace host
