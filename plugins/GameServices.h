#pragma once
// Game-services stand-in: a local player, leaderboards kept as the best score per
// board in `<data dir>/leaderboards.txt`, and a simple overlay that shows the best.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plugin {

class PluginGameServices {
public:
    static void init();
    static void signin();
    static bool isSignedIn();
    // Board names are plain words (letters, digits, '_', '-', '.'); others are refused.
    static void submitScore(const std::string& leaderboard, std::int64_t score);
    static void showLeaderboard(const std::string& leaderboard);
    static std::optional<std::int64_t> bestScore(const std::string& leaderboard);
    // The board's name as players see it (its id when it has none).
    static std::string displayName(const std::string& leaderboard);
    // Every submission of this process, in order.
    static const std::vector<std::pair<std::string, std::int64_t>>& submissions();
    // Where boards are kept; defaults to the store's data directory.
    static void setDataDirectory(const std::string& dir);
    static void reset();  // forgets the process state (tests)

    static constexpr const char* kOverlayName = "leaderboard_overlay";
};

}  // namespace plugin
