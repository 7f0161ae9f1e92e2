#pragma once
// The desktop stand-in for the host activity's static methods, registered with the
// host-method registry under the host activity's class.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct HostContext {
    std::string cacheDir;               // empty: the player's own (see desktopCacheDir)
    bool noCache = false;               // no safe cache folder: the game is given none
    std::string shareLink;              // the share call copies it, in a line of text, to the clipboard
    std::string analyticsLogPath;       // empty: analytics.log in the cache directory
    std::function<void()> requestExit;  // ends the main loop; the host flushes the store after it
};

inline constexpr const char* kHostActivityClass = "org/letteratlas/game/HostActivity";
inline constexpr const char* kHostActivityClassDotted = "org.letteratlas.game.HostActivity";

void registerDesktopHostMethods(const HostContext& context);
// What the share call puts on the clipboard, and the notes it shows (the overlay node's name).
std::string desktopShareText(const std::string& link);
inline constexpr const char* kShareNoticeName = "share_notice";
inline constexpr const char* kShareCopiedText = "Link copied - paste it to share";
inline constexpr const char* kShareNotCopiedText = "No clipboard here - the link was not copied";
// What the desktop's default folders are made of: the environment, the player's user id and
// the home the password database gives the player ("" for none).
struct FolderEnv {
    std::function<const char*(const char*)> get;
    uid_t uid = 0;
    std::function<std::string()> passwordHome;
};
FolderEnv processFolderEnv();
// $XDG_CACHE_HOME/letter-atlas, else .cache/letter-atlas in the home folder ($HOME, else the
// password database's), else $XDG_RUNTIME_DIR/letter-atlas, else /tmp/letter-atlas-cache-<uid>.
// A relative value counts as unset, as the XDG base directory rules say.
std::string defaultCacheDir(const FolderEnv& env);
// $XDG_DATA_HOME/letter-atlas, else $HOME/.local/share/letter-atlas; "" when neither is absolute.
std::string defaultDataDir(const FolderEnv& env);
// The cache directory the registration would use for this context: its own, else the default;
// "" with noCache.
std::string desktopCacheDir(const HostContext& context);

// Creates `path` (missing parts with mode 0700) and checks it is fit to hold what the game
// trusts: a real directory (not a link), owned by this user, writable by no one else, and
// every folder and link on the way to it one that only root or this user can change (a
// folder others may write to only when sticky, as /tmp). False with `why` otherwise.
bool makePrivateDir(const std::string& path, std::string& why);

// Makes <cacheDir>/Resources the packaged resources: a symbolic link, swapped in
// atomically, where the host activity would unpack its archive. False (logged) when
// that cannot be done; an existing real folder there is left alone.
bool unpackResources(const std::string& resources, const std::string& cacheDir);

// The host's unpacking at start: a worker thread unpacks, then waits to report
// through the game's nativeUnzipCallBack until the main loop reaches the report
// time. The main loop waits for the report at that frame, so the splash is seen for
// the same frames every run and replays stay reproducible.
class ResourceUnpacker {
public:
    ResourceUnpacker(std::string resources, std::string cacheDir, double reportAfterSeconds);
    // Ends without reporting if the report time never came.
    ~ResourceUnpacker();
    ResourceUnpacker(const ResourceUnpacker&) = delete;
    ResourceUnpacker& operator=(const ResourceUnpacker&) = delete;

    // Before each frame, with the game time run so far.
    void beforeFrame(double elapsedSeconds);
    bool reported() const { return _joined; }

private:
    void finish(bool report);

    double _reportAfter;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _go = false, _report = false, _joined = false;
    std::thread _worker;
};

// Grows this process's table of open files to its size for the whole run while the process
// still has one thread. Grown later, with threads running, it waits for a kernel grace period
// (tens of milliseconds) inside whichever open crosses a size, such as one in a frame.
void reserveFileTable();
