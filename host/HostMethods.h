#pragma once
// The desktop stand-in for the host activity's static methods, registered with the
// host-method registry under the host activity's class.
#include <functional>
#include <string>

struct HostContext {
    std::string cacheDir;               // empty: $XDG_CACHE_HOME/letter-atlas (or ~/.cache/letter-atlas)
    std::string shareLink;              // copied to the clipboard and opened by the share call
    std::string analyticsLogPath;       // empty: analytics.log in the cache directory
    std::function<void()> requestExit;  // ends the main loop; the host flushes the store after it
};

inline constexpr const char* kHostActivityClass = "org/letteratlas/game/HostActivity";
inline constexpr const char* kHostActivityClassDotted = "org.letteratlas.game.HostActivity";

void registerDesktopHostMethods(const HostContext& context);
// The cache directory the registration would use for this context.
std::string desktopCacheDir(const HostContext& context);
