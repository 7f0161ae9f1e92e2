#include "host/Host.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/AppDelegate.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "host/HostMethods.h"
#include "host/Replay.h"
#include "ui/LayoutReport.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"

namespace host {

using namespace eng;

namespace {

constexpr const char* kTag = "host";
constexpr const char* kDefaultReplayNow = "2026-01-01T12:00:00";
constexpr int kBackKey = 6;
// When the desktop host reports its unpacked resources: the splash shows its logo first.
constexpr double kUnpackReportSeconds = 1.5;

volatile std::sig_atomic_t g_stopSignal = 0;
void onStopSignal(int) { g_stopSignal = 1; }

HostContext hostContext() {
    HostContext c;
    c.shareLink = AppSettings::get("share_link");
    c.requestExit = [] { Director::getInstance()->end(); };
    return c;
}

class HostTarget : public ReplayTarget {
public:
    explicit HostTarget(SdlView* sdl) : _sdl(sdl) {}
    void touchDown(const Vec2& v) override { Director::getInstance()->handleTouchBegin(0, v.x, v.y); }
    void touchMove(const Vec2& v) override { Director::getInstance()->handleTouchMove(0, v.x, v.y); }
    void touchUp(const Vec2& v) override { Director::getInstance()->handleTouchEnd(0, v.x, v.y); }
    void backKey() override {
        Director::getInstance()->handleKey(kBackKey, true);
        Director::getInstance()->handleKey(kBackKey, false);
    }
    void key(int code) override {
        Director::getInstance()->handleKey(code, true);
        Director::getInstance()->handleKey(code, false);
    }
    bool screenshot(const std::string& path, std::string& why) override {
        if (_sdl) {
            if (Director::getInstance()->getTotalFrames() == 0) Director::getInstance()->drawScene();
            if (_sdl->saveScreenshot(path)) return true;
            why = "could not write the file";
            return false;
        }
        why = "no drawing surface in this run";
        return false;
    }
    bool layout(const std::string& path, std::string& why) override {
        if (writeLayoutReport(path, why)) return true;
        if (why.empty()) why = "could not write the file";
        return false;
    }
    Size winSize() const override { return Director::getInstance()->getWinSize(); }

private:
    SdlView* _sdl;
};

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) return path;
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p.string();
}

bool anyScreenshot(const ReplayScript& s, int& line) {
    for (const auto& op : s.ops)
        if (op.kind == ReplayOp::Kind::Screenshot) {
            line = op.line;
            return true;
        }
    return false;
}

}  // namespace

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

namespace {

// One run of the program, step by step. A step that ends the run early returns the exit code.
class HostRun {
public:
    HostRun(const Options& opts, const Paths& paths) : _opts(opts), _paths(paths) {}

    int run() {
        int code = runSteps();
        releaseCaches();
        return code;
    }

private:
    int runSteps() {
        for (auto step : {&HostRun::prepareDataDir, &HostRun::chooseCache, &HostRun::loadScript,
                          &HostRun::checkStartOptions, &HostRun::preloadFirstScreen, &HostRun::openView})
            if (std::optional<int> code = (this->*step)()) return *code;
        startServices();
        if (std::optional<int> code = startGame()) return *code;
        mainLoop();
        return finish();
    }

    // Started from the desktop, a line on the terminal is never seen: a windowed run says it in
    // a box as well (nothing shows where there is no display).
    void tellDesktopUser(const std::string& text) const {
        if (_opts.headless || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SdlPlatform().messageBox(text, "Letter Atlas");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The process-wide caches are emptied on the way out, so a leak check at exit sees
    // only what was really lost.
    static void releaseCaches() {
        Director::purge();
        Label::clearFontCache();
        TextureCache::getInstance()->removeAllTextures();
        SdlView::shutdownSdl();
    }

    std::optional<int> prepareDataDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // The cache path the game is given lives under the data directory, and the game takes a
        // relative full name as one under its search paths: every path the game sees is absolute.
        _paths.dataDir = absolutePath(_paths.dataDir);
        _paths.resources = absolutePath(_paths.resources);
        // The progress read and written here must be the player's alone, as the cache is.
        if (std::string why; !makePrivateDir(_paths.dataDir, why)) {
            std::fprintf(stderr, "letter-atlas: data directory %s refused: %s\n", _paths.dataDir.c_str(),
                         why.c_str());
            tellDesktopUser("Letter Atlas cannot keep your progress in " + _paths.dataDir + ": " + why + ".");
            return 1;
        }
        // A second program on the same data would overwrite the first one's progress.
        if (std::string why; !lockDirectory(_paths.dataDir, why)) {
            const bool running = why.rfind("another", 0) == 0;
            if (running)
                std::fprintf(stderr, "letter-atlas: %s; not starting a second one on it\n", why.c_str());
            else
                std::fprintf(stderr, "letter-atlas: cannot lock the data directory: %s\n", why.c_str());
            tellDesktopUser(
                running ? "Letter Atlas is already running: switch to its window to play on.\n\n(" + why + ")"
                        : "Letter Atlas cannot start: " + why + ".");
            return 1;
        }
        if (!fs::is_directory(_paths.resources, ec))
            logLevel(LogLevel::Warn, kTag, "no resources directory at %s (use --resources)",
                     _paths.resources.c_str());
        FileUtils::getInstance()->setWritablePath(_paths.dataDir);
        FileUtils::getInstance()->addSearchPath(_paths.resources);
        UserDefault::getInstance()->setDataDirectory(_paths.dataDir);
        return std::nullopt;
    }

    // The whole script is checked before anything runs; a replay runs on a virtual clock
    // and a fixed seed unless the command line names them.
    std::optional<int> loadScript() {
        const bool replaying = !_opts.replay.empty();
        if (replaying) {
            _script = loadReplay(_opts.replay);
            if (!_script.ok()) {
                std::fprintf(stderr, "letter-atlas: %s\n", _script.error.c_str());
                return kUsageExit;
            }
        }
        if (replaying || _opts.now)
            Clock::setVirtual(_opts.now ? *_opts.now : *Clock::parseLocal(kDefaultReplayNow));
        if (_opts.seed)
            Random::seed(*_opts.seed);
        else if (replaying)
            Random::seed(0);
        else
            Random::seedFromClock();
        return std::nullopt;
    }

    // The cache holds what the game shows and reads without decoding or checking again: a
    // folder that someone else could write to is not used at all. Chosen before any thread
    // or graphics driver starts, as it sets the driver's environment.
    std::optional<int> chooseCache() {
        // A run with a data directory of its own keeps its cache beside it: parallel runs share none.
        _cacheDir = _opts.dataDir.empty() ? desktopCacheDir(hostContext()) : _paths.dataDir + "/cache";
        std::string why;
        if (!makePrivateDir(_cacheDir, why)) {
            logLevel(LogLevel::Warn, kTag, "cache directory %s refused: %s; running without a cache",
                     _cacheDir.c_str(), why.c_str());
            _cacheDir.clear();
        }
        // Mesa, in this process, keeps compiled shaders in the user's cache folder and runs what
        // it reads there: only the checked folder will do, else none.
        if (_cacheDir.empty())
            ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        else
            ::setenv("MESA_SHADER_CACHE_DIR", _cacheDir.c_str(), 1);
        // Saves inside a tap would cost frames: the store writes on a thread of its own.
        UserDefault::getInstance()->setBackgroundWrites(true);
        return std::nullopt;
    }

    // The first screen's images are decoded while the window and its renderer start.
    std::optional<int> preloadFirstScreen() {
        std::string why;
        if (!_cacheDir.empty()) {
            if (makePrivateDir(_cacheDir + "/pixels", why))
                TextureCache::getInstance()->setPixelCacheDirectory(_cacheDir + "/pixels");
            else
                logLevel(LogLevel::Warn, kTag, "pixel cache %s/pixels refused: %s", _cacheDir.c_str(),
                         why.c_str());
        }
        TextureCache::getInstance()->preload(
            screenImages(_opts.scene.empty() ? "SplashScreen" : _opts.scene));
        return std::nullopt;
    }

    std::optional<int> checkStartOptions() {
        if (!_opts.scene.empty() && !isSceneName(_opts.scene)) {
            std::string known;
            for (const auto& n : sceneNames()) known += (known.empty() ? "" : ", ") + n;
            std::fprintf(stderr, "letter-atlas: unknown screen '%s' for --scene (known: %s)\n",
                         _opts.scene.c_str(), known.c_str());
            return kUsageExit;
        }
        if (_opts.level && (*_opts.level < 1 || *_opts.level > 1000)) {
            std::fprintf(stderr, "letter-atlas: --level takes a level from 1 to 1000, not %d\n",
                         *_opts.level);
            return kUsageExit;
        }
        if (!_opts.scene.empty()) AppSettings::set("start_scene", _opts.scene);
        if (_opts.level) AppSettings::set("start_level", std::to_string(*_opts.level));
        return std::nullopt;
    }

    // A window, or SDL's offscreen surface when headless; headless without any renderer
    // still runs, without drawing.
    std::optional<int> openView() {
        // Started as the device starts it: through the library-load hook, which owns the delegate.
        _app = gameLibraryLoaded();
        _app->initGLContextAttrs();
        WindowSize size = _opts.window ? *_opts.window : WindowSize{768, 1024};
        SdlViewOptions vo;
        vo.title = AppSettings::get("window_title", "Letter Atlas");
        vo.width = size.width;
        vo.height = size.height;
        vo.fitDisplay = !_opts.window && !_opts.headless;
        vo.fullscreen = _opts.fullscreen && !_opts.headless;
        vo.offscreen = _opts.headless;
        // Only a script takes screenshots of a window; a player's window draws straight to the screen.
        int line = 0;
        vo.readable = anyScreenshot(_script, line);
        std::string whyNot;
        _sdl = SdlView::create(vo, _opts.headless ? nullptr : &whyNot);
        _view = _sdl;
        if (!_sdl && !_opts.headless) {
            std::fprintf(stderr, "letter-atlas: %s\n", whyNot.c_str());
            return 1;
        }
        if (!_view) {
            logLevel(LogLevel::Warn, kTag,
                     "no offscreen renderer: running without drawing, screenshots unavailable");
            _view = GLView::create(Size(float(size.width), float(size.height)));
            int shotLine = 0;
            if (anyScreenshot(_script, shotLine)) {
                std::fprintf(stderr,
                             "letter-atlas: %s:%d: screenshot needs a drawing surface, and SDL's offscreen "
                             "driver could not start\n",
                             _opts.replay.c_str(), shotLine);
                return kUsageExit;
            }
        }
        _view->setViewName(AppSettings::get("window_title", "Letter Atlas"));
        Director* director = Director::getInstance();
        director->setOpenGLView(_view);
        // The screens are laid out in portrait: a wider window shows them whole between bars.
        _view->presentPortrait();
        director->setAnimationInterval(1.0f / 60);
        return std::nullopt;
    }

    // Sound and the desktop's own services; headless runs are silent.
    void startServices() {
        if (_opts.headless) {
            SimpleAudioEngine::setBackend(std::make_unique<HeadlessAudio>());
        } else {
            SimpleAudioEngine::setBackend(SdlAudio::create());
            Platform::setBackend(std::make_unique<SdlPlatform>());
        }
        if (_sdl) {
            _sdl->onEnterBackground = [this] { _app->applicationDidEnterBackground(); };
            _sdl->onEnterForeground = [this] { _app->applicationWillEnterForeground(); };
            _sdl->onQuit = [this] { _quit = true; };
        }
        _context = hostContext();
        _context.cacheDir = _cacheDir;
        _context.noCache = _cacheDir.empty();
        registerDesktopHostMethods(_context);
    }

    std::optional<int> startGame() {
        if (!_app->applicationDidFinishLaunching()) {
            std::fprintf(stderr, "letter-atlas: the game did not start\n");
            Director::purge();
            return 1;
        }
        // Only the splash waits for the unpacking: a report would take any other first screen away.
        if (_opts.scene.empty())
            _unpack = std::make_unique<ResourceUnpacker>(_paths.resources, _cacheDir, kUnpackReportSeconds);
        if (!_opts.replay.empty()) _player.emplace(std::move(_script));
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        return std::nullopt;
    }

    // Headless replays and frame counts run flat out; everything else keeps real time.
    void mainLoop() {
        Director* director = Director::getInstance();
        HostTarget target(_sdl);
        const bool flatOut = _opts.headless && (_player || _opts.frames);
        using clock = std::chrono::steady_clock;
        const auto tick =
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60));
        auto next = clock::now();
        std::uint64_t ran = 0;
        for (;;) {
            _view->pollEvents();
            if (g_stopSignal || _quit || director->isEnded() || _view->windowShouldClose()) break;
            if (_player) {
                auto st = _player->advance(target);
                if (st == ReplayPlayer::Status::Failed) _replayFailed = true;
                if (st != ReplayPlayer::Status::NeedFrame) break;
            }
            if (director->isAnimating()) {
                if (Clock::isVirtual()) Clock::advance(director->getAnimationInterval());
                if (_unpack) _unpack->beforeFrame(double(ran) * director->getAnimationInterval());
                director->mainLoop();
                ++ran;
                if (_player) _player->frameDone();
                if (_opts.frames && ran >= *_opts.frames) break;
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
    }

    // Saves the store whatever happened; the exit code tells the first failure.
    int finish() {
        int code = 0;
        if (_replayFailed) {
            // The script was valid; the run itself failed (a screenshot could not be written).
            std::fprintf(stderr, "letter-atlas: %s\n", _player->error().c_str());
            code = 1;
        }
        if (!UserDefault::getInstance()->flushAndWait()) {
            std::fprintf(stderr, "letter-atlas: could not save progress to %s\n",
                         UserDefault::getInstance()->storePath().c_str());
            if (code == 0) code = 1;
        }
        _unpack.reset();
        SimpleAudioEngine::setBackend(nullptr);
        Director::purge();
        return code;
    }

    const Options& _opts;
    Paths _paths;  // made absolute before anything reads them
    ReplayScript _script;
    std::optional<ReplayPlayer> _player;
    AppDelegate* _app = nullptr;
    SdlView* _sdl = nullptr;
    GLView* _view = nullptr;
    bool _quit = false;
    bool _replayFailed = false;
    HostContext _context;
    std::string _cacheDir;  // checked; empty: no cache
    std::unique_ptr<ResourceUnpacker> _unpack;
};

}  // namespace

int runHost(const Options& opts, const Paths& paths) { return HostRun(opts, paths).run(); }

}  // namespace host
