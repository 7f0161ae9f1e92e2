#include "host/HostMethods.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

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

std::string desktopCacheDir(const HostContext& ctx) {
    if (!ctx.cacheDir.empty()) return ctx.cacheDir;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/letter-atlas";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/letter-atlas";
    return "/tmp/letter-atlas-cache";
}

void registerDesktopHostMethods(const HostContext& context) {
    auto ctx = std::make_shared<HostContext>(context);
    std::string cache = desktopCacheDir(context);
    std::string analytics = ctx->analyticsLogPath.empty() ? cache + "/analytics.log" : ctx->analyticsLogPath;

    eng::JniHelper::registerStaticMethod(kHostActivityClass, "getCashPath", "()Ljava/lang/String;",
                                         [cache](const std::vector<eng::JniValue>&) -> eng::JniValue {
                                             makeDirs(cache);
                                             return cache;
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
            std::string dir = analytics.substr(0, analytics.find_last_of('/'));
            if (!dir.empty() && dir != analytics) makeDirs(dir);
            std::ofstream out(analytics, std::ios::app);
            if (!out) {
                eng::logLevel(eng::LogLevel::Warn, kTag, "analytics log %s not writable", analytics.c_str());
                return none();
            }
            out << eng::Clock::now() << " achieved_level " << (level ? *level : 0) << "\n";
            return none();
        });

    // The host's own video networks play through the simulated ad network.
    eng::JniHelper::registerStaticMethod(kHostActivityClass, "showApplovin", "()V",
                                         [](const std::vector<eng::JniValue>&) {
                                             plugin::AdPlugin::network()->playHostVideo("AppLovin", nullptr);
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
    if (cacheDir.empty() || !makeDirs(cacheDir)) return false;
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
