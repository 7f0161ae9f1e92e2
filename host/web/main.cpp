// The browser host: the game in a web page. The page (web/index.html) loads this program
// with its first data package already in memory at /Resources (what the splash and the menu
// show) and the store's folder /data filled from IndexedDB (pre.js). The browser drives the
// frames; storage, web requests, links and exit go through the page.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/backend/web/WebPlatform.h"
#include "engine/core/Director.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/AppSettings.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JniHelper.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "host/HostMethods.h"
#include "host/Settings.h"
#include "model/StoreKeys.h"
#include "plugins/Overlay.h"
#include "ui/GameScreen.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"

// clang-format off
EM_JS(void, la_page_call, (const char* name), {
    var f = Module[UTF8ToString(name)];
    if (typeof f === "function") { try { f(); } catch (e) { console.error(e); } }
});
// The page forbids saving while another tab has the game; without a hook, saving is allowed.
// (Storage that could not be read is guarded where it is written: pre.js writes nothing over it.)
EM_JS(int, la_may_save, (), {
    return typeof Module.laMaySave === "function" ? (Module.laMaySave() ? 1 : 0) : 1;
});
EM_JS(void, la_sync_store, (), { Module.laSyncStore(); });
EM_JS(int, la_rest_ready, (), { return Module.laRestReady ? 1 : 0; });
EM_JS(void, la_load_rest, (), { Module.laLoadRest(); });
// The canvas's box, inside the page's safe-area padding (the window's size without one).
EM_JS(int, la_css_width, (), {
    var c = Module.canvas, w = c && c.getBoundingClientRect().width;
    return Math.max(1, Math.round(w || window.innerWidth || 768));
});
EM_JS(int, la_css_height, (), {
    var c = Module.canvas, h = c && c.getBoundingClientRect().height;
    return Math.max(1, Math.round(h || window.innerHeight || 1024));
});
// The system share sheet where the browser has one (1: handed to it); a player closing the
// sheet shared nothing and wants no clipboard either. Anything else falls back to the copy.
EM_JS(int, la_share_sheet, (const char* text), {
    if (typeof navigator.share !== "function") return 0;
    var data = { title: "Letter Atlas", text: UTF8ToString(text) };
    if (typeof navigator.canShare === "function" && !navigator.canShare(data)) return 0;
    try {
        navigator.share(data).then(function () { Module.laShared = "shared"; }, function (e) {
            if (e && e.name === "AbortError") { Module.laShared = "cancelled"; return; }
            Module.laShared = "copied";
            if (navigator.clipboard) navigator.clipboard.writeText(data.text).catch(function () {});
        });
        return 1;
    } catch (e) { return 0; }
});
// clang-format on

namespace {

using namespace eng;

constexpr const char* kTag = "web";
constexpr const char* kDataDir = "/data";         // IndexedDB, mounted by pre.js
constexpr const char* kResources = "/Resources";  // the data packages
constexpr const char* kCacheDir = "/cache";       // memory only: the page is its own cache
constexpr int kBackKey = 6;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kMaxStepSeconds = 1.0 / 8;
constexpr double kStallSeconds = 0.5;

// When the host reports its resources unpacked, in game time: nothing is unpacked here, so
// the splash leaves once its logo has popped in, on every start.
constexpr double kUnpackReportSeconds = 0.4;

struct WebHost {
    AppDelegate* app = nullptr;
    SdlView* view = nullptr;
    HostContext context;
    bool reported = false;       // the resources were reported unpacked
    bool restRequested = false;  // the second package is on its way
    bool restIn = false;
    bool exited = false;
    bool firstFrameTold = false;
    bool hidden = false;  // the page is hidden or being left
    double gameTime = 0;  // seconds of game time stepped, for the page's figures
    double lastTime = 0, owed = 0;
};

WebHost g_host;

// The first package is all the splash and the menu need: it is in before the program starts.
void reportUnpacked() {
    bool ok = unpackResources(kResources, kCacheDir);
    JniMethodInfo info;
    if (JniHelper::getStaticMethodInfo(info, kHostActivityClass, "nativeUnzipCallBack", "(Z)V"))
        JniHelper::callStaticVoidMethod(info, ok);
}

// Until the second package is in, the screens past the menu would find their files missing:
// input waits (the page shows the download going on), the frames go on.
void holdInput() { SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE); }

void exitGame() {
    if (g_host.exited) return;
    g_host.exited = true;
    UserDefault::getInstance()->flush();
    SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    la_page_call("laExit");
    emscripten_pause_main_loop();
}

GameScreen* runningScreen();

// Screens rebuilt as they stand when the window turns: what they show comes from the store
// (the level's found words included) and building them again gives nothing twice. The others
// (the level's end with its chest, the side games' rounds) stay boxed until the next screen.
bool rebuildable(const std::string& name) {
    static const char* const names[] = {"MainScreen",   "MapView",       "MapSubView",
                                        "PlayAreaWord", "SettingScreen", "ShopScreen"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// A rotation (or any resize) changes the portrait box the screens are laid out in: the
// running screen is built again for the new one, so both ways the game fills the window
// as a start at that size would. A screen with a popup open waits for it to close.
void followWindow() {
    WebHost& h = g_host;
    Size box = GLView::portraitBox(h.view->getFrameSize(), 0.75f);
    const Size& design = h.view->getDesignResolutionSize();
    if (std::abs(box.width - design.width) < 1 && std::abs(box.height - design.height) < 1) return;
    GameScreen* screen = runningScreen();
    if (!screen || screen->isBlocked() || !rebuildable(screen->screenName())) return;
    h.view->presentPortrait();
    if (Scene* fresh = createSceneByName(screen->screenName())) Director::getInstance()->replaceScene(fresh);
    logLevel(LogLevel::Debug, kTag, "laid out again at %gx%g", double(box.width), double(box.height));
}

void frame() {
    WebHost& h = g_host;
    Director* director = Director::getInstance();
    if (!h.restIn && la_rest_ready()) {
        h.restIn = true;
        la_page_call("laRestLoaded");
    }
    if (!h.restIn) holdInput();
    h.view->pollEvents();
    if (director->isEnded()) return exitGame();
    if (h.restIn) followWindow();
    if (!h.reported && double(director->getTotalFrames()) * kFrameSeconds >= kUnpackReportSeconds) {
        h.reported = true;
        reportUnpacked();
    }
    // The page fetches the rest from the first frame on; the loader joins once the menu is up.
    if (!h.restRequested) {
        GameScreen* screen = runningScreen();
        if (screen && screen->screenName() != "SplashScreen") {
            h.restRequested = true;
            la_load_rest();
        }
    }
    // The browser calls at its screen's rate (60, 90, 120 Hz...) or slower when the page is
    // heavy; game time keeps to real time with one step (one drawing) per browser frame of all
    // the time owed: at least a 60th (a faster screen steps every other frame), at most
    // kMaxStepSeconds (slower than that, the game slows). Only after a stall is time dropped.
    double now = emscripten_get_now() / 1000.0;
    if (h.lastTime == 0) h.lastTime = now - kFrameSeconds;
    h.owed += now - h.lastTime;
    h.lastTime = now;
    if (h.owed > kStallSeconds) h.owed = kFrameSeconds;  // back from a stall or a hidden tab
    if (h.owed >= kFrameSeconds * 0.9) {
        double step = std::min(h.owed, kMaxStepSeconds);
        h.owed = std::max(0.0, h.owed - step);
        if (director->isAnimating()) {
            director->mainLoop(float(step));
            h.gameTime += step;
        }
    }
    if (!h.firstFrameTold && director->getTotalFrames() > 0) {
        h.firstFrameTold = true;
        la_page_call("laFirstFrame");
    }
}

GameScreen* runningScreen() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* screen = dynamic_cast<GameScreen*>(child)) return screen;
    return nullptr;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

}  // namespace

// Called by the page (pre.js wraps them as Module.laBack and friends).
extern "C" {

// The page hidden or left (1), or shown again (0). A hidden page gets no frames, so whatever
// waits for one (the coins' half-second save) is saved now, and the store is written through
// to IndexedDB even when nothing changed since a write that failed.
EMSCRIPTEN_KEEPALIVE void la_visibility(int hidden) {
    WebHost& h = g_host;
    if (!h.app || h.exited) {
        if (hidden) la_sync_store();
        return;
    }
    if (hidden && !h.hidden) {
        h.hidden = true;
        h.app->applicationDidEnterBackground();
    } else if (!hidden && h.hidden) {
        h.hidden = false;
        h.lastTime = 0;  // no catching up on the time away
        h.app->applicationWillEnterForeground();
    }
    if (hidden) la_sync_store();
}

EMSCRIPTEN_KEEPALIVE void la_back() {
    if (g_host.exited || !g_host.restIn) return;
    Director::getInstance()->handleKey(kBackKey, true);
    Director::getInstance()->handleKey(kBackKey, false);
}

// For the page's tests: where the game is, cheaply, with no side effects. The string lives
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* la_state() {
    static std::string out;
    Director* d = Director::getInstance();
    GameScreen* screen = runningScreen();
    std::string name = screen ? screen->screenName() : "";
    bool popup = screen && screen->getChildByTag(GameScreen::kPopupTag) != nullptr;
    Size win = d->getWinSize();
    int cssW = 0, cssH = 0;
    SDL_Window* window = SDL_GetWindowFromID(g_host.view ? g_host.view->windowId() : 0);
    if (window) SDL_GetWindowSize(window, &cssW, &cssH);
    Rect vp;
    float toCss = 1;
    if (g_host.view) {
        vp = g_host.view->getViewportRect();
        const Size& frame = g_host.view->getFrameSize();
        if (cssW > 0 && frame.width > 0) toCss = float(cssW) / frame.width;
    }
    char buf[512];
    // Coins as the game holds them, saved or not (reading does not save).
    int coins = UserDefault::getInstance()->getIntegerForKey(keys::TotalCoin, 0);
    std::snprintf(buf, sizeof buf,
                  ",\"coins\":%d,\"time\":%.3f,\"frame\":%u,\"popup\":%s,\"window\":[%g,%g],\"view\":[%g,%g,%"
                  "g,%g],\"restLoaded\":%s,"
                  "\"exited\":%s,\"memory\":%zu}",
                  coins, g_host.gameTime, d->getTotalFrames(), popup ? "true" : "false", double(win.width),
                  double(win.height), double(vp.origin.x * toCss), double(vp.origin.y * toCss),
                  double(vp.size.width * toCss), double(vp.size.height * toCss),
                  g_host.restIn ? "true" : "false", g_host.exited ? "true" : "false",
                  emscripten_get_heap_size());
    out = "{\"scene\":" + jsonString(name) + buf;
    return out.c_str();
}

// The store as the running game would write it now.
EMSCRIPTEN_KEEPALIVE const char* la_store() {
    static std::string out;
    UserDefault::getInstance()->flush();
    out = FileUtils::getInstance()->getStringFromFile(UserDefault::getInstance()->storePath());
    return out.c_str();
}
}

int main() {
    host::Env env = [](const char* name) -> const char* { return std::getenv(name); };
    host::SettingsResult settings = host::Settings::load("", env);
    for (const auto& w : settings.warnings) logLevel(LogLevel::Warn, "settings", "%s", w.c_str());
    AppSettings::setAll(settings.values);
    // The browser's console is the terminal: developer lines only when asked for.
    LogLevel level = LogLevel::Info;
    if (Log::parseLevel(AppSettings::get("log", "info"), level)) Log::setTerminalLevel(level);

    FileUtils::getInstance()->setWritablePath(kDataDir);
    FileUtils::getInstance()->addSearchPath(kResources);
    UserDefault::FlushHooks hooks;
    hooks.mayWrite = [] { return la_may_save() != 0; };
    hooks.written = [](const std::string&) { la_sync_store(); };
    UserDefault::setFlushHooks(std::move(hooks));
    UserDefault::getInstance()->setDataDirectory(kDataDir);
    Random::seedFromClock();
    // No pixel cache: the browser keeps the files in memory already.
    TextureCache::getInstance()->preload(screenImages("SplashScreen"));

    g_host.app = gameLibraryLoaded();
    g_host.app->initGLContextAttrs();
    SdlViewOptions vo;
    vo.title = AppSettings::get("window_title", "Letter Atlas");
    vo.width = la_css_width();
    vo.height = la_css_height();
    vo.readable = false;  // the page takes its own screenshots
    g_host.view = SdlView::create(vo);
    if (!g_host.view) {
        std::fprintf(stderr, "letter-atlas: no WebGL or canvas renderer in this browser\n");
        la_page_call("laNoRenderer");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(g_host.view);
    g_host.view->presentPortrait();
    director->setAnimationInterval(float(kFrameSeconds));

    SimpleAudioEngine::setBackend(SdlAudio::create());
    Platform::setBackend(std::make_unique<WebPlatform>());
    g_host.view->onEnterBackground = [] { g_host.app->applicationDidEnterBackground(); };
    g_host.view->onEnterForeground = [] { g_host.app->applicationWillEnterForeground(); };
    g_host.context.cacheDir = kCacheDir;
    g_host.context.shareLink = AppSettings::get("share_link");
    g_host.context.requestExit = [] { Director::getInstance()->end(); };
    registerDesktopHostMethods(g_host.context);
    // A phone's browser shares through the system's sheet; the rest copy, as the desktop does.
    JniHelper::registerStaticMethod(kHostActivityClass, "ShareAppLinkAndroidJNI", "()V",
                                    [](const std::vector<JniValue>&) -> JniValue {
                                        const std::string& link = g_host.context.shareLink;
                                        if (link.empty()) {
                                            logLevel(LogLevel::Warn, kTag, "no share link set");
                                            return JniValue{};
                                        }
                                        const std::string text = desktopShareText(link);
                                        if (la_share_sheet(text.c_str())) {
                                            log("share: the share sheet has it");
                                        } else if (Platform::setClipboardText(text)) {
                                            log("share: copied to the clipboard: %s", text.c_str());
                                            plugin::overlayNotice(kShareNoticeName, kShareCopiedText);
                                        } else {
                                            plugin::overlayNotice(kShareNoticeName, kShareNotCopiedText);
                                        }
                                        return JniValue{};
                                    });

    if (!g_host.app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "letter-atlas: the game did not start\n");
        return 1;
    }
    logLevel(LogLevel::Info, kTag, "started");
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
