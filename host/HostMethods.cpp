#include "host/HostMethods.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/services/Clock.h"
#include "engine/services/JniHelper.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "plugins/AdPlugin.h"
#include "plugins/Overlay.h"

namespace {

constexpr const char* kTag = "host";

// mkdir -p; false (logged) when a part cannot be made.
bool makeDirs(const std::string& path) {
    // Grows the path one character at a time and makes a folder at each slash and at the end: /a/b
    // makes /a, then /a/b. The leading slash finds part still empty, so nothing is made for it.
    // EEXIST also comes back when a plain file has the name, so true does not prove that the last
    // part is a directory; makePrivateDir checks that itself.
    std::string part;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                eng::logLevel(eng::LogLevel::Warn, kTag, "cannot create %s: %s", part.c_str(),
                              std::strerror(errno));
                return false;
            }
        }
        if (i < path.size()) part += path[i];
    }
    return true;
}

eng::JniValue none() { return {}; }

// The game's native reward callback, found the way the host activity finds it.
void reportVideoReward(const std::string& network) {
    eng::JniMethodInfo info;
    if (eng::JniHelper::getStaticMethodInfo(info, kHostActivityClass, "giveVideoReward",
                                            "(Ljava/lang/String;)V"))
        eng::JniHelper::callStaticVoidMethod(info, network);
    else
        eng::logLevel(eng::LogLevel::Warn, kTag, "%s video paid, but the game has no reward callback",
                      network.c_str());
}

}  // namespace

std::string desktopShareText(const std::string& link) { return "Play Letter Atlas with me: " + link; }

namespace {

// A home folder that can be used: absolute and there.
bool usableHome(const char* home) {
    struct stat st {};
    return home && home[0] == '/' && ::stat(home, &st) == 0 && S_ISDIR(st.st_mode);
}

// A value of the environment that names a folder: relative ones count as unset, as the XDG
// base directory rules say.
const char* absoluteValue(const FolderEnv& env, const char* name) {
    const char* v = env.get ? env.get(name) : nullptr;
    return v && v[0] == '/' ? v : nullptr;
}

// Owners whose folders and links may stand on the way to the player's own.
bool trustedOwner(uid_t owner, uid_t player) { return owner == 0 || owner == player; }

// Puts the parts of `path` in front of `rest`, in order.
void prependParts(const std::string& path, std::deque<std::string>& rest) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string uidText(uid_t uid) { return "uid " + std::to_string(uid); }

// Why a folder on the way to the player's may be changed by someone else, or "".
std::string untrustedStep(const std::string& at, const struct stat& st, uid_t player) {
    if (!trustedOwner(st.st_uid, player))
        return at + " on the way belongs to another user (" + uidText(st.st_uid) + ")";
    // In a sticky folder such as /tmp nobody renames or removes what another owns.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return at + " on the way may be changed by others (it is writable by group or others)";
    return "";
}

}  // namespace

FolderEnv processFolderEnv() {
    FolderEnv env;
    env.get = [](const char* name) -> const char* { return std::getenv(name); };
    env.uid = ::geteuid();
    env.passwordHome = [] {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? std::size_t(size) : 16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found)
            return std::string();
        return usableHome(found->pw_dir) ? std::string(found->pw_dir) : std::string();
    };
    return env;
}

std::string defaultCacheDir(const FolderEnv& env) {
    if (const char* xdg = absoluteValue(env, "XDG_CACHE_HOME")) return std::string(xdg) + "/letter-atlas";
    if (const char* home = absoluteValue(env, "HOME")) return std::string(home) + "/.cache/letter-atlas";
    if (std::string pw = env.passwordHome ? env.passwordHome() : ""; !pw.empty())
        return pw + "/.cache/letter-atlas";
    if (const char* runtime = absoluteValue(env, "XDG_RUNTIME_DIR"))
        return std::string(runtime) + "/letter-atlas";
    // The shared temporary folder, in a folder of this user's own that makePrivateDir checks.
    return "/tmp/letter-atlas-cache-" + std::to_string(env.uid);
}

std::string defaultDataDir(const FolderEnv& env) {
    if (const char* xdg = absoluteValue(env, "XDG_DATA_HOME")) return std::string(xdg) + "/letter-atlas";
    if (const char* home = absoluteValue(env, "HOME"))
        return std::string(home) + "/.local/share/letter-atlas";
    return "";
}

std::string desktopCacheDir(const HostContext& ctx) {
    if (ctx.noCache) return "";
    if (!ctx.cacheDir.empty()) return ctx.cacheDir;
    return defaultCacheDir(processFolderEnv());
}

// Walked one name at a time from the root, links resolved by hand: each folder and link on
// the way must be one that only root or the player can change, so the folder checked stays
// the folder used for the whole run.
bool makePrivateDir(const std::string& path, std::string& why) {
    if (path.empty() || path[0] != '/') {
        why = "not an absolute path";
        return false;
    }
    const uid_t player = ::geteuid();
    struct stat st {};
    if (::lstat("/", &st) != 0 || !(why = untrustedStep("/", st, player)).empty()) {
        if (why.empty()) why = std::string("/: ") + std::strerror(errno);
        return false;
    }
    std::deque<std::string> rest;
    prependParts(path, rest);
    if (rest.empty()) {
        why = "it is the root folder";
        return false;
    }
    std::string at;  // the folders walked so far, with no link among them ("" is the root)
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if ((name == "." || name == "..") && rest.empty()) {
            why = "it does not end in a folder's name";
            return false;
        }
        if (name == ".") continue;
        if (name == "..") {
            at.erase(std::min(at.size(), at.rfind('/')));
            continue;
        }
        const std::string next = at + "/" + name;
        const bool last = rest.empty();
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno != ENOENT || (::mkdir(next.c_str(), 0700) != 0 && errno != EEXIST) ||
                ::lstat(next.c_str(), &st) != 0) {
                eng::logLevel(eng::LogLevel::Warn, kTag, "cannot create %s: %s", next.c_str(),
                              std::strerror(errno));
                why = "it cannot be created";
                return false;
            }
        }
        if (S_ISLNK(st.st_mode)) {
            if (last) {
                why = "it is a symbolic link";
                return false;
            }
            // A link cannot be changed, only replaced by whoever may write to its folder (checked).
            if (!trustedOwner(st.st_uid, player)) {
                why = next + " on the way is a link of another user (" + uidText(st.st_uid) + ")";
                return false;
            }
            std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
            const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
            if (n <= 0 || std::size_t(n) >= target.size() || ++links > 40) {
                why = next + " on the way is a link that cannot be followed";
                return false;
            }
            const std::string to(target.data(), std::size_t(n));
            if (to[0] == '/') at.clear();
            prependParts(to, rest);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            why = last ? "it is not a directory" : next + " on the way is not a directory";
            return false;
        }
        if (!last) {
            if (!(why = untrustedStep(next, st, player)).empty()) return false;
        } else if (st.st_uid != player) {
            why = "it belongs to another user (" + uidText(st.st_uid) + ")";
            return false;
        } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            why = "others may write to it (chmod go-w to use it)";
            return false;
        }
        at = next;
    }
    return true;
}

void registerDesktopHostMethods(const HostContext& context) {
    auto ctx = std::make_shared<HostContext>(context);
    std::string cache = desktopCacheDir(context);
    std::string analytics = !ctx->analyticsLogPath.empty() ? ctx->analyticsLogPath
                            : cache.empty()                ? std::string()
                                                           : cache + "/analytics.log";

    eng::JniHelper::registerStaticMethod(kHostActivityClass, "getCashPath", "()Ljava/lang/String;",
                                         [cache](const std::vector<eng::JniValue>&) -> eng::JniValue {
                                             std::string why;
                                             if (cache.empty() || makePrivateDir(cache, why)) return cache;
                                             eng::logLevel(eng::LogLevel::Warn, kTag,
                                                           "cache directory %s refused: %s", cache.c_str(),
                                                           why.c_str());
                                             return std::string();
                                         });

    eng::JniHelper::registerStaticMethod(kHostActivityClass, "exitGame", "()V",
                                         [ctx](const std::vector<eng::JniValue>&) {
                                             eng::log("host: exit requested");
                                             if (ctx->requestExit) ctx->requestExit();
                                             return none();
                                         });

    eng::JniHelper::registerStaticMethod(
        kHostActivityClass, "ShareAppLinkAndroidJNI", "()V", [ctx](const std::vector<eng::JniValue>&) {
            if (ctx->shareLink.empty()) {
                eng::logLevel(eng::LogLevel::Warn, kTag, "no share link set");
                return none();
            }
            // A desktop has no share sheet: the text goes on the clipboard to paste anywhere,
            // and the game stays in front (no browser opened from inside it).
            const std::string text = desktopShareText(ctx->shareLink);
            if (eng::Platform::setClipboardText(text)) {
                eng::log("share: copied to the clipboard: %s", text.c_str());
                plugin::overlayNotice(kShareNoticeName, kShareCopiedText);
            } else {
                plugin::overlayNotice(kShareNoticeName, kShareNotCopiedText);
            }
            return none();
        });

    eng::JniHelper::registerStaticMethod(
        kHostActivityClass, "logAchievedLevelEvent", "(I)V",
        [analytics](const std::vector<eng::JniValue>& args) {
            const auto* level = args.empty() ? nullptr : std::get_if<std::int32_t>(&args[0]);
            if (analytics.empty()) return none();  // no cache: nowhere to keep it
            std::string dir = analytics.substr(0, analytics.find_last_of('/'));
            if (!dir.empty() && dir != analytics) makeDirs(dir);
            // Appended only to a file of its own: never through a link, never blocked by a FIFO.
            int fd = ::open(analytics.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                eng::logLevel(eng::LogLevel::Warn, kTag, "analytics log %s not writable%s", analytics.c_str(),
                              fd < 0 && errno == ELOOP ? " (a symbolic link)"
                              : fd < 0                 ? ""
                                                       : " (not a file)");
                if (fd >= 0) ::close(fd);
                return none();
            }
            const std::string line = std::to_string(eng::Clock::now()) + " achieved_level " +
                                     std::to_string(level ? *level : 0) + "\n";
            if (::write(fd, line.data(), line.size()) != ssize_t(line.size()))
                eng::logLevel(eng::LogLevel::Warn, kTag, "analytics log %s: %s", analytics.c_str(),
                              std::strerror(errno));
            ::close(fd);
            return none();
        });

    // The host's own video networks play through the simulated ad network.
    eng::JniHelper::registerStaticMethod(
        kHostActivityClass, "showApplovin", "()V", [](const std::vector<eng::JniValue>&) {
            plugin::AdPlugin::network()->playHostVideo("AppLovin", [] { reportVideoReward("AppLovin"); });
            return none();
        });
    eng::JniHelper::registerStaticMethod(
        kHostActivityClassDotted, "playSmaatoVideo", "()V", [](const std::vector<eng::JniValue>&) {
            plugin::AdPlugin::network()->playHostVideo("Smaato", [] { reportVideoReward("Smaato"); });
            return none();
        });
}

bool unpackResources(const std::string& resources, const std::string& cacheDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link stores this path, and a relative link target is resolved from the link's own
    // folder, not the working directory. A plain "Resources" would make the link point at itself.
    fs::path source = fs::absolute(resources, ec);
    if (resources.empty() || ec || !fs::is_directory(source, ec)) {
        eng::logLevel(eng::LogLevel::Warn, kTag, "no packaged resources at '%s' to unpack",
                      resources.c_str());
        return false;
    }
    std::string why;
    if (cacheDir.empty()) return false;
    if (!makePrivateDir(cacheDir, why)) {
        eng::logLevel(eng::LogLevel::Warn, kTag, "cache directory %s refused: %s; resources not unpacked",
                      cacheDir.c_str(), why.c_str());
        return false;
    }
    fs::path target = fs::path(cacheDir) / "Resources";
    // is_symlink has to be asked before exists, which follows links: a link to another resource
    // folder would look like a real one and be refused. A link that already names source is kept;
    // any other is replaced below.
    if (fs::is_symlink(target, ec)) {
        if (fs::read_symlink(target, ec) == source && !ec) return true;
    } else if (fs::exists(target, ec)) {
        eng::logLevel(eng::LogLevel::Warn, kTag, "%s is not ours to replace; resources not unpacked",
                      target.c_str());
        return false;
    }
    // Another run may read the old link meanwhile: the new one replaces it in one step.
    fs::path temp = fs::path(cacheDir) / (".Resources." + std::to_string(::getpid()));
    fs::remove(temp, ec);
    fs::create_directory_symlink(source, temp, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        eng::logLevel(eng::LogLevel::Warn, kTag, "cannot unpack the resources into %s", cacheDir.c_str());
        return false;
    }
    return true;
}

ResourceUnpacker::ResourceUnpacker(std::string resources, std::string cacheDir, double reportAfterSeconds)
    : _reportAfter(reportAfterSeconds) {
    // The thread uses this, so the object has to stay in place until the join. It starts in the
    // constructor body, when the mutex, condition and flags are ready.
    _worker = std::thread([this, resources = std::move(resources), cacheDir = std::move(cacheDir)] {
        bool ok = unpackResources(resources, cacheDir);
        std::unique_lock<std::mutex> lock(_mutex);
        // Waiting on the flag and not just on the signal covers the case where finish has run
        // before the unpacking ends: the wait then returns at once.
        _cv.wait(lock, [this] { return _go; });
        if (!_report) return;
        // The thread that called finish is blocked in join while the callback runs, so the
        // callback must not wait for that thread.
        lock.unlock();
        // From this thread, as the host activity calls from its own.
        eng::JniMethodInfo info;
        if (eng::JniHelper::getStaticMethodInfo(info, kHostActivityClass, "nativeUnzipCallBack", "(Z)V"))
            eng::JniHelper::callStaticVoidMethod(info, ok);
    });
}

// Destroying a thread that is still joinable ends the program, so this joins it, waiting for any
// unpacking still under way. After a report it does nothing.
ResourceUnpacker::~ResourceUnpacker() { finish(false); }

// With a report time of 2.0, a frame at 1.9 goes straight on; the first at 2.0 or later blocks
// until the worker has unpacked and its callback has returned.
void ResourceUnpacker::beforeFrame(double elapsedSeconds) {
    if (!_joined && elapsedSeconds >= _reportAfter) finish(true);
}

// _joined is touched only by the owner's thread and needs no lock. _go and _report are shared with
// the worker and set under one lock, so it cannot see the go without the matching choice.
void ResourceUnpacker::finish(bool report) {
    if (_joined) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _go = true;
        _report = report;
    }
    _cv.notify_all();
    _worker.join();
    _joined = true;
}

void reserveFileTable() {
    constexpr rlim_t kTable = 1024;  // far above what a run holds open; 8 KB of kernel memory
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    const rlim_t top = std::min(lim.rlim_cur, kTable);
    if (top <= 64) return;  // the table a process starts with
    const int any = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (any < 0) return;
    // Asking for a duplicate at a high number makes the kernel enlarge the table, which keeps its
    // size after the close. Descriptors must lie below the soft limit, hence top - 1: 1023 with a
    // limit of 4096, 255 with a limit of 256. A failure at any step just leaves the table as it
    // was.
    const int high = ::fcntl(any, F_DUPFD_CLOEXEC, int(top - 1));
    if (high >= 0) ::close(high);
    ::close(any);
}
