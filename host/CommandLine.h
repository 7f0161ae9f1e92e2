#pragma once
// The desktop program's command line: parsed into plain values, no side effects.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct WindowSize {
    int width = 0, height = 0;
};

struct Options {
    bool help = false, version = false;
    std::optional<WindowSize> window;
    bool fullscreen = false, headless = false, verbose = false;
    std::string dataDir, resources, settingsFile, replay;
    std::optional<std::uint64_t> seed;
    std::optional<std::time_t> now;
    std::string nowText;
    std::optional<std::uint64_t> frames;
    // Read by the game once it exists.
    std::string scene;
    std::optional<int> level;
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name.
ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string helpText(const std::string& program);
std::string versionText();

// Exit code for wrong use of the command line, of settings or of a replay script.
inline constexpr int kUsageExit = 2;
// Settings files and replay scripts above this size are wrong use, not input to read.
inline constexpr std::size_t kMaxInputFileBytes = 4u << 20;

}  // namespace host
