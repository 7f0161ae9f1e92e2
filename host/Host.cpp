#include "host/Host.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "host/DemoScene.h"
#include "host/Replay.h"

#if defined(LA_HAVE_SDL)
#include "engine/backend/sdl/SdlView.h"
#if __has_include("engine/backend/sdl/SdlAudio.h")
#include "engine/backend/sdl/SdlAudio.h"
#define LA_SDL_AUDIO 1
#endif
#if __has_include("engine/backend/sdl/SdlPlatform.h")
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/services/Platform.h"
#define LA_SDL_PLATFORM 1
#endif
#endif

#if defined(LA_HAVE_GAME) && __has_include("app/AppDelegate.h")
#include "app/AppDelegate.h"
#include "app/SceneRegistry.h"
#define LA_GAME 1
#if __has_include("host/HostMethods.h")
#include "host/HostMethods.h"
#define LA_HOST_METHODS 1
#endif
#endif

namespace host {

using namespace eng;

namespace {

constexpr const char* kTag = "host";
constexpr const char* kDefaultReplayNow = "2026-01-01T12:00:00";
constexpr int kBackKey = 6;

volatile std::sig_atomic_t g_stopSignal = 0;
void onStopSignal(int) { g_stopSignal = 1; }

#if defined(LA_HAVE_SDL)
using SdlViewPtr = SdlView*;
#else
using SdlViewPtr = void*;
#endif

#ifdef LA_HOST_METHODS
HostContext hostContext() {
    HostContext c;
    c.shareLink = AppSettings::get("share_link");
    c.requestExit = [] { Director::getInstance()->end(); };
    return c;
}
#endif

class HostTarget : public ReplayTarget {
public:
    explicit HostTarget(SdlViewPtr sdl) : _sdl(sdl) {}
    void touchDown(const Vec2& v) override { Director::getInstance()->handleTouchBegin(0, v.x, v.y); }
    void touchMove(const Vec2& v) override { Director::getInstance()->handleTouchMove(0, v.x, v.y); }
    void touchUp(const Vec2& v) override { Director::getInstance()->handleTouchEnd(0, v.x, v.y); }
    void backKey() override {
        Director::getInstance()->handleKey(kBackKey, true);
        Director::getInstance()->handleKey(kBackKey, false);
    }
    bool screenshot(const std::string& path, std::string& why) override {
#if defined(LA_HAVE_SDL)
        if (_sdl) {
            if (Director::getInstance()->getTotalFrames() == 0) Director::getInstance()->drawScene();
            if (_sdl->saveScreenshot(path)) return true;
            why = "could not write the file";
            return false;
        }
#endif
        (void)path;
        why = "no drawing surface in this run";
        return false;
    }
    Size winSize() const override { return Director::getInstance()->getWinSize(); }

private:
    SdlViewPtr _sdl;
};

bool anyScreenshot(const ReplayScript& s, int& line) {
    for (const auto& op : s.ops)
        if (op.kind == ReplayOp::Kind::Screenshot) {
            line = op.line;
            return true;
        }
    return false;
}

}  // namespace

std::string defaultDataDir(const Env& env) {
    const char* xdg = env("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/letter-atlas";
    const char* home = env("HOME");
    if (home && *home) return std::string(home) + "/.local/share/letter-atlas";
    return "";
}

std::string defaultResources() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
    const fs::path candidates[] = {dir / ".." / "Resources",
                                   dir / ".." / "share" / "letter-atlas" / "Resources"};
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec).string();
    return candidates[0].lexically_normal().string();
}

int runHost(const Options& opts, const Paths& paths) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(paths.dataDir, ec);
    if (!fs::is_directory(paths.dataDir, ec)) {
        std::fprintf(stderr, "letter-atlas: cannot create the data directory %s\n", paths.dataDir.c_str());
        return 1;
    }
    if (!fs::is_directory(paths.resources, ec))
        logLevel(LogLevel::Warn, kTag, "no resources directory at %s (use --resources)",
                 paths.resources.c_str());

    // The whole script is checked before anything runs.
    std::optional<ReplayPlayer> player;
    ReplayScript script;
    if (!opts.replay.empty()) {
        script = loadReplay(opts.replay);
        if (!script.ok()) {
            std::fprintf(stderr, "letter-atlas: %s\n", script.error.c_str());
            return kUsageExit;
        }
    }

    FileUtils::getInstance()->setWritablePath(paths.dataDir);
    FileUtils::getInstance()->addSearchPath(paths.resources);
    UserDefault::getInstance()->setDataDirectory(paths.dataDir);

    if (!opts.replay.empty() || opts.now) {
        Clock::setVirtual(opts.now ? *opts.now : *Clock::parseLocal(kDefaultReplayNow));
    }
    if (opts.seed)
        Random::seed(*opts.seed);
    else if (!opts.replay.empty())
        Random::seed(0);
    else
        Random::seedFromClock();

#ifdef LA_GAME
    if (!opts.scene.empty() && !isSceneName(opts.scene)) {
        std::string known;
        for (const auto& n : sceneNames()) known += (known.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "letter-atlas: unknown screen '%s' for --scene (known: %s)\n",
                     opts.scene.c_str(), known.c_str());
        return 2;
    }
    if (opts.level && (*opts.level < 1 || *opts.level > 1000)) {
        std::fprintf(stderr, "letter-atlas: --level takes a level from 1 to 1000, not %d\n", *opts.level);
        return 2;
    }
#endif
    if (!opts.scene.empty()) AppSettings::set("start_scene", opts.scene);
    if (opts.level) AppSettings::set("start_level", std::to_string(*opts.level));

#ifdef LA_GAME
    // Started as the device starts it: through the library-load hook, which owns the delegate.
    AppDelegate& app = *gameLibraryLoaded();
    app.initGLContextAttrs();
#endif

    WindowSize size = opts.window ? *opts.window : WindowSize{768, 1024};
    SdlViewPtr sdl = nullptr;
    GLView* view = nullptr;
#if defined(LA_HAVE_SDL)
    if (!opts.window && !opts.headless) {
        Size s = SdlView::suggestedWindowSize();
        size = {int(s.width), int(s.height)};
    }
    SdlViewOptions vo;
    vo.title = AppSettings::get("window_title", "Letter Atlas");
    vo.width = size.width;
    vo.height = size.height;
    vo.fullscreen = opts.fullscreen && !opts.headless;
    vo.offscreen = opts.headless;
    sdl = SdlView::create(vo);
    view = sdl;
    if (!sdl && !opts.headless) {
        std::fprintf(stderr, "letter-atlas: cannot open a window (no display?); try --headless\n");
        return 1;
    }
#else
    if (!opts.headless) {
        std::fprintf(stderr, "letter-atlas: this build has no window support; use --headless\n");
        return 1;
    }
#endif
    if (!view) {
        logLevel(LogLevel::Warn, kTag,
                 "no offscreen renderer: running without drawing, screenshots unavailable");
        view = GLView::create(Size(float(size.width), float(size.height)));
        int line = 0;
        if (anyScreenshot(script, line)) {
            std::fprintf(stderr,
                         "letter-atlas: %s:%d: screenshot needs a drawing surface, and SDL's offscreen "
                         "driver could not start\n",
                         opts.replay.c_str(), line);
            return kUsageExit;
        }
    }
    view->setViewName(AppSettings::get("window_title", "Letter Atlas"));
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0f / 60);

#ifdef LA_SDL_AUDIO
    if (!opts.headless) SimpleAudioEngine::setBackend(SdlAudio::create());
#endif
#ifdef LA_SDL_PLATFORM
    if (!opts.headless) Platform::setBackend(std::make_unique<SdlPlatform>());
#endif
    if (opts.headless) SimpleAudioEngine::setBackend(std::make_unique<HeadlessAudio>());

    bool quit = false;
#if defined(LA_HAVE_SDL)
    if (sdl) {
#ifdef LA_GAME
        sdl->onEnterBackground = [&app] { app.applicationDidEnterBackground(); };
        sdl->onEnterForeground = [&app] { app.applicationWillEnterForeground(); };
#else
        sdl->onEnterBackground = [director] { director->stopAnimation(); };
        sdl->onEnterForeground = [director] { director->startAnimation(); };
#endif
        sdl->onQuit = [&quit] { quit = true; };
    }
#endif

#ifdef LA_GAME
#ifdef LA_HOST_METHODS
    registerDesktopHostMethods(hostContext());
#endif
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "letter-atlas: the game did not start\n");
        Director::purge();
        return 1;
    }
#else
    Size win = director->getWinSize();
    if (win.width > win.height) view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    director->runWithScene(DemoScene::create());
#endif

    if (!opts.replay.empty()) player.emplace(std::move(script));
    HostTarget target(sdl);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    // Headless replays and frame counts run flat out; everything else keeps real time.
    const bool flatOut = opts.headless && (player || opts.frames);
    using clock = std::chrono::steady_clock;
    const auto tick = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60));
    auto next = clock::now();
    std::uint64_t ran = 0;
    bool replayFailed = false;
    for (;;) {
        view->pollEvents();
        if (g_stopSignal || quit || director->isEnded() || view->windowShouldClose()) break;
        if (player) {
            auto st = player->advance(target);
            if (st == ReplayPlayer::Status::Failed) replayFailed = true;
            if (st != ReplayPlayer::Status::NeedFrame) break;
        }
        if (director->isAnimating()) {
            if (Clock::isVirtual()) Clock::advance(director->getAnimationInterval());
            director->mainLoop();
            ++ran;
            if (player) player->frameDone();
            if (opts.frames && ran >= *opts.frames) break;
        }
        if (!flatOut) {
            next += tick;
            auto now = clock::now();
            if (next + std::chrono::milliseconds(250) < now)
                next = now;  // far behind (a stall): do not race to catch up
            else
                std::this_thread::sleep_until(next);
        }
    }

    int code = 0;
    if (replayFailed) {
        // The script was valid; the run itself failed (a screenshot could not be written).
        std::fprintf(stderr, "letter-atlas: %s\n", player->error().c_str());
        code = 1;
    }
    if (!UserDefault::getInstance()->flush()) {
        std::fprintf(stderr, "letter-atlas: could not save progress to %s\n",
                     UserDefault::getInstance()->storePath().c_str());
        if (code == 0) code = 1;
    }
    SimpleAudioEngine::setBackend(nullptr);
    Director::purge();
    return code;
}

}  // namespace host
