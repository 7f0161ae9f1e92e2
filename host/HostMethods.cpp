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

std::string passwordHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? std::size_t(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return "";
    return usableHome(found->pw_dir) ? found->pw_dir : "";
}

}  // namespace

std::string desktopCacheDir(const HostContext& ctx) {
    if (ctx.noCache) return "";
    if (!ctx.cacheDir.empty()) return ctx.cacheDir;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/letter-atlas";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/letter-atlas";
    if (std::string pw = passwordHome(); !pw.empty()) return pw + "/.cache/letter-atlas";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/letter-atlas";
    // The shared temporary folder, in a folder of this user's own that makePrivateDir checks.
    return "/tmp/letter-atlas-cache-" + std::to_string(::geteuid());
}

bool makePrivateDir(const std::string& path, std::string& why) {
    if (path.empty() || path[0] != '/') {
        why = "not an absolute path";
        return false;
    }
    if (!makeDirs(path)) {
        why = "it cannot be created";
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode))
        why = "it is a symbolic link";
    else if (!S_ISDIR(st.st_mode))
        why = "it is not a directory";
    else if (st.st_uid != ::geteuid())
        why = "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        why = "others may write to it (chmod go-w to use it)";
    else
        return true;
    return false;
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
    _worker = std::thread([this, resources = std::move(resources), cacheDir = std::move(cacheDir)] {
        bool ok = unpackResources(resources, cacheDir);
        std::unique_lock<std::mutex> lock(_mutex);
        _cv.wait(lock, [this] { return _go; });
        if (!_report) return;
        lock.unlock();
        // From this thread, as the host activity calls from its own.
        eng::JniMethodInfo info;
        if (eng::JniHelper::getStaticMethodInfo(info, kHostActivityClass, "nativeUnzipCallBack", "(Z)V"))
            eng::JniHelper::callStaticVoidMethod(info, ok);
    });
}

ResourceUnpacker::~ResourceUnpacker() { finish(false); }

void ResourceUnpacker::beforeFrame(double elapsedSeconds) {
    if (!_joined && elapsedSeconds >= _reportAfter) finish(true);
}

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
    const int high = ::fcntl(any, F_DUPFD_CLOEXEC, int(top - 1));
    if (high >= 0) ::close(high);
    ::close(any);
}
