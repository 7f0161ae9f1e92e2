#include "engine/backend/sdl/SdlView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlViewImpl.h"
#include "engine/services/Log.h"

namespace eng {

namespace {
// Sets an environment variable for the duration of a scope (SDL reads it at init).
class ScopedEnv {
public:
    // The old value is copied because setenv may invalidate the pointer getenv returned. The name
    // is kept only as a pointer, so it must outlive the object.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        setenv(name, value, 1);
    }
    // A variable that was unset before is removed again rather than left empty; _had tells the two
    // cases apart.
    ~ScopedEnv() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. That test is nested
// below because a compiler without __has_feature could not parse it on the same line.
#define LA_LEAK_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LA_LEAK_REPORTS 1
#endif
#endif

// LeakSanitizer reports at exit, after SDL has unloaded the GL driver, so the driver's own
// allocations would have no library name for a suppression to match. In sanitizer builds
// every library loaded by now (the driver with it) stays loaded until exit.
void keepLibrariesForLeakReports() {
#ifdef LA_LEAK_REPORTS
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is listed with an empty name and needs no pinning.
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            // Any other value would end the walk at this library.
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new, it only finds what is already resident, and RTLD_NODELETE
    // then keeps that mapped even after its last dlclose.
    for (const auto& n : names) dlopen(n.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// SDL reads these while it creates an OpenGL window, so they must be set before SDL_CreateWindow;
// later changes would not reach that window.
void applyGLAttributes() {
    const GLContextAttrs& a = GLView::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    // The switch and the sample count go together: a count of 4 asks for one multisample buffer
    // with 4 samples, a count of 0 turns multisampling off.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}
}  // namespace

namespace {
// A bare X server has no window manager to honour SDL's full-screen request: the window
// keeps its size while SDL takes it for the screen's, and the view is cut off. Asked
// through Xlib (already loaded by SDL's X11 driver) on a connection of its own; false
// when the answer cannot be had.
bool x11WithoutWindowManager() {
    const char* drv = SDL_GetCurrentVideoDriver();
    if (!drv || std::string(drv) != "x11") return false;
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so this check
    // never pulls Xlib in by itself.
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return false;
    using XID = unsigned long;  // Atom and Window
    // Looking the functions up by name avoids linking against Xlib or including its headers. The
    // casts are therefore the only declaration of these signatures and must match Xlib's own.
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto close = reinterpret_cast<int (*)(void*)>(dlsym(lib, "XCloseDisplay"));
    auto intern = reinterpret_cast<XID (*)(void*, const char*, int)>(dlsym(lib, "XInternAtom"));
    auto property =
        reinterpret_cast<int (*)(void*, XID, XID, long, long, int, XID, XID*, int*, unsigned long*,
                                 unsigned long*, unsigned char**)>(dlsym(lib, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<int (*)(void*)>(dlsym(lib, "XFree"));
    auto root = reinterpret_cast<XID (*)(void*)>(dlsym(lib, "XDefaultRootWindow"));
    bool none = false;
    // The display is opened only when every symbol was found; a null name means the one in the
    // DISPLAY variable.
    void* dpy = open && close && intern && property && xfree && root ? open(nullptr) : nullptr;
    if (dpy) {
        const XID kWindowType = 33;  // XA_WINDOW
        XID type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // The final 0 lets the server create the atom if nobody has used it yet, so the lookup
        // below still gets a valid atom on a bare server.
        XID check = intern(dpy, "_NET_SUPPORTING_WM_CHECK", 0);
        // A window manager that follows the EWMH standard stores a window id in this property of
        // the root window. One item is enough to know; a return of 0 is Xlib's Success.
        if (property(dpy, root(dpy), check, 0, 1, 0, kWindowType, &type, &format, &n, &after, &data) == 0) {
            // A successful call that returns no items means the property is absent or is not a
            // window id: nobody manages the windows.
            none = n == 0;
            // Xlib allocated the buffer, so Xlib has to free it.
            if (data) xfree(data);
        }
        close(dpy);
    }
    // This gives back only the reference taken by dlopen above; SDL's own keeps the library
    // loaded.
    dlclose(lib);
    return none;
}
}  // namespace

SdlView::SdlView() : _impl(std::make_unique<Impl>()) {}

// The order matters: textures go before the SDL_Renderer that made them, the renderer before the
// window or surface it draws on, and the video subsystem last. Each step checks for null, so
// create() can delete a half-built view.
SdlView::~SdlView() {
    if (_impl->renderer) _impl->renderer->releaseTextures();
    _impl->renderer.reset();
    if (_impl->frameTex) SDL_DestroyTexture(_impl->frameTex);
    if (_impl->sdl) SDL_DestroyRenderer(_impl->sdl);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    if (_impl->surface) SDL_FreeSurface(_impl->surface);
    if (_impl->videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL_Quit ends every subsystem whatever references are still held, so it belongs after the last
// view has been destroyed.
void SdlView::shutdownSdl() { SDL_Quit(); }

namespace {
bool invisibleDriver(const char* drv) {
    return drv && (SDL_strcasecmp(drv, "offscreen") == 0 || SDL_strcasecmp(drv, "dummy") == 0);
}

// libwayland finds its socket through XDG_RUNTIME_DIR unless told the socket itself; without
// either it cannot connect and says so on stderr, ahead of anything the game says.
bool waylandCannotConnect() {
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return !SDL_getenv("WAYLAND_SOCKET") && !(display && display[0] == '/') &&
           !(runtime && runtime[0] == '/');
}

// Video for a window, on the driver SDL picks, or the one the user names. A Wayland that
// cannot connect is not tried.
int initWindowVideo() {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((named && *named) || !waylandCannotConnect()) return SDL_InitSubSystem(SDL_INIT_VIDEO);
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const char* d = SDL_GetVideoDriver(i); d && SDL_strcasecmp(d, "wayland") != 0) {
            if (!others.empty()) others += ',';
            others += d;
        }
    // Over an empty SDL_VIDEODRIVER too, which names no driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, others.c_str(), SDL_HINT_OVERRIDE);
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return rc;
}

// The largest 3:4 portrait window that fits the main display, with video running; the size
// stays as it was when there is no display to fit.
void fitToDisplay(int& width, int& height) {
    SDL_Rect r{};
    if (invisibleDriver(SDL_GetCurrentVideoDriver()) || SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 ||
        r.h <= 0)
        return;
    // Leave room for the title bar and borders.
    const int unit = std::min(r.w * 96 / 100 / 3, r.h * 92 / 100 / 4);
    if (unit > 0) width = unit * 3, height = unit * 4;
}
}  // namespace

SdlView* SdlView::create(const SdlViewOptions& optsIn, std::string* whyNot) {
    auto fail = [whyNot](const std::string& why) -> SdlView* {
        if (whyNot)
            *whyNot = why;
        else
            logLevel(LogLevel::Error, "sdl", "%s", why.c_str());
        return nullptr;
    };
    SdlViewOptions opts = optsIn;
    if (opts.width < 1 || opts.height < 1 || opts.width > 16384 || opts.height > 16384) {
        logLevel(LogLevel::Warn, "sdl", "window size %dx%d out of range; using 768x1024", opts.width,
                 opts.height);
        opts.width = 768;
        opts.height = 1024;
    }
    auto* v = new SdlView();
    Impl& im = *v->_impl;
    im.offscreen = opts.offscreen;
    im.readable = opts.readable;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    if (opts.offscreen) {
        const char* cur = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
        if (cur && std::string(cur) != "offscreen")
            logLevel(LogLevel::Warn, "sdl", "video already running on '%s'; offscreen view uses it", cur);
        for (const char* drv : {"offscreen", "dummy"}) {
            ScopedEnv env("SDL_VIDEODRIVER", drv);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                im.videoInited = true;
                break;
            }
            logLevel(LogLevel::Warn, "sdl", "video driver '%s' unavailable: %s", drv, SDL_GetError());
        }
    } else if (initWindowVideo() == 0) {
        im.videoInited = true;
        // Without a display SDL settles on a driver that shows nothing; only a caller who
        // named that driver wants a window nobody can see.
        const char* drv = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (invisibleDriver(drv) && !(asked && SDL_strcasecmp(asked, drv) == 0)) {
            delete v;
            return fail("no display to open a window on; run with --headless to play without one");
        }
        // Asked of the video that opens the window: started again, SDL may settle on another driver.
        if (opts.fitDisplay) fitToDisplay(opts.width, opts.height);
    } else {
        std::string why = std::string("no display for a window (") + SDL_GetError() +
                          "); run with --headless to play without one";
        delete v;
        return fail(why);
    }

    if (im.videoInited) {
        Uint32 flags = 0;
        // Full screen comes after creation, once it is known who can give it.
        if (opts.offscreen) {
            flags |= SDL_WINDOW_HIDDEN;
        } else {
            if (opts.resizable) flags |= SDL_WINDOW_RESIZABLE;
            if (opts.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        }
        applyGLAttributes();
        im.window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     opts.width, opts.height, flags | SDL_WINDOW_OPENGL);
        if (!im.window) {
            SDL_GL_ResetAttributes();
            im.window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         opts.width, opts.height, flags);
        }
        if (im.window) {
            im.sdl = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_ACCELERATED);
            if (!im.sdl) {
                logLevel(LogLevel::Info, "sdl", "no accelerated renderer (%s); using software",
                         SDL_GetError());
                im.sdl = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
            }
        } else {
            logLevel(LogLevel::Warn, "sdl", "cannot create a window: %s", SDL_GetError());
        }
    }
    if (!im.sdl && opts.offscreen) {
        // Last resort with no video at all: draw into a plain surface.
        im.surface = SDL_CreateRGBSurfaceWithFormat(0, opts.width, opts.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (im.surface) im.sdl = SDL_CreateSoftwareRenderer(im.surface);
    }
    if (!im.sdl) {
        std::string why = std::string("no renderer available: ") + SDL_GetError();
        delete v;
        return fail(why);
    }
    keepLibrariesForLeakReports();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(im.sdl, &info);
    im.name = info.name ? info.name : "unknown";
    if (opts.offscreen && im.window && im.name.rfind("opengl", 0) == 0)
        im.glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!opts.offscreen && (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0)
        logLevel(LogLevel::Info, "sdl", "renderer has no target textures; screenshots may miss the frame");

    v->setViewName(opts.title);
    if (opts.fullscreen && !opts.offscreen && im.window) v->setFullscreen(true);
    int w = 0, h = 0;
    im.outputSize(w, h);
    v->setFrameSize(float(w), float(h));
    im.renderer = std::make_unique<SdlRenderer>(im.sdl, v);
    im.renderer->beforeBegin = [v] { v->prepareFrame(); };
    im.renderer->afterEnd = [v] { v->finishFrame(); };
    const char* drv = im.videoInited ? SDL_GetCurrentVideoDriver() : nullptr;
    logLevel(LogLevel::Info, "sdl", "view %dx%d px, renderer %s, video %s", w, h, im.name.c_str(),
             drv ? drv : "none");
    if (!opts.offscreen && invisibleDriver(drv))
        logLevel(LogLevel::Warn, "sdl", "SDL_VIDEODRIVER=%s: the window is drawn but not shown", drv);
    v->autorelease();
    return v;
}

// Does nothing offscreen, without a window or when the state is already right. A refused switch
// returns early with the flag unchanged, so the next call tries again.
void SdlView::setFullscreen(bool on) {
    Impl& im = *_impl;
    if (!im.window || im.offscreen || on == im.fullscreen) return;
    if (on) {
        // The windowed place is saved before anything moves, as both ways back restore from it.
        SDL_GetWindowPosition(im.window, &im.windowed.x, &im.windowed.y);
        SDL_GetWindowSize(im.window, &im.windowed.w, &im.windowed.h);
        SDL_Rect screen{};
        // SDL returns a negative index on error; the first display is taken then.
        int display = std::max(0, SDL_GetWindowDisplayIndex(im.window));
        if (x11WithoutWindowManager() && SDL_GetDisplayBounds(display, &screen) == 0) {
            SDL_SetWindowBordered(im.window, SDL_FALSE);
            SDL_SetWindowPosition(im.window, screen.x, screen.y);
            SDL_SetWindowSize(im.window, screen.w, screen.h);
            im.coverFullscreen = true;
        } else if (SDL_SetWindowFullscreen(im.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            logLevel(LogLevel::Warn, "sdl", "cannot go full screen: %s", SDL_GetError());
            return;
        }
    } else if (im.coverFullscreen) {
        SDL_SetWindowBordered(im.window, SDL_TRUE);
        SDL_SetWindowSize(im.window, im.windowed.w, im.windowed.h);
        SDL_SetWindowPosition(im.window, im.windowed.x, im.windowed.y);
        im.coverFullscreen = false;
    } else {
        SDL_SetWindowFullscreen(im.window, 0);
        // Not every video driver gives the old size back by itself.
        SDL_SetWindowSize(im.window, im.windowed.w, im.windowed.h);
    }
    im.fullscreen = on;
    // Syncs at once instead of waiting for the resize event in pollEvents().
    syncFrameSize();
}

bool SdlView::isFullscreen() const { return _impl->fullscreen; }

void SdlView::syncFrameSize() {
    int w = 0, h = 0;
    _impl->outputSize(w, h);
    // A size of zero keeps the last usable frame size, and an unchanged one triggers no new layout
    // of the view.
    if (w > 0 && h > 0 && (float(w) != _frame.width || float(h) != _frame.height))
        setFrameSize(float(w), float(h));
}

void SdlView::prepareFrame() {
    Impl& im = *_impl;
    if (im.presentPending) {
        // The flush hands SDL's queued draws to GL first; glFinish alone would not wait for
        // commands SDL still holds.
        if (im.glFinish) {
            SDL_RenderFlush(im.sdl);
            im.glFinish();
        }
        SDL_RenderPresent(im.sdl);
        im.presentPending = false;
    }
    // Comes before the texture check below, which compares against the new frame size.
    syncFrameSize();
    if (im.offscreen || !im.window) return;
    int w = int(_frame.width), h = int(_frame.height);
    if (im.frameTex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(im.frameTex, nullptr, nullptr, &tw, &th);
        // The texture must match the frame pixel for pixel, so after a resize it is dropped and
        // made anew below.
        if (tw != w || th != h) {
            SDL_DestroyTexture(im.frameTex);
            im.frameTex = nullptr;
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(im.sdl, &info);
    if (!im.frameTex && im.readable && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        im.frameTex = SDL_CreateTexture(im.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (im.frameTex) {
            // The copy to the window replaces pixels whole, so alpha left in the frame cannot mix
            // in what the window held before.
            SDL_SetTextureBlendMode(im.frameTex, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(im.frameTex, SDL_ScaleModeNearest);
        }
    }
    if (im.frameTex) SDL_SetRenderTarget(im.sdl, im.frameTex);
}

void SdlView::finishFrame() {
    Impl& im = *_impl;
    if (im.offscreen || !im.window) {
        // Kept on screen until the next frame begins so tests and screenshots can read it.
        im.presentPending = im.window != nullptr;
        return;
    }
    if (im.frameTex) {
        // Drawing goes back to the window for the copy. The texture keeps the frame, so readRect()
        // can still read it after the present, when the window's back buffer is no longer
        // reliable.
        SDL_SetRenderTarget(im.sdl, nullptr);
        SDL_RenderCopy(im.sdl, im.frameTex, nullptr, nullptr);
    }
    SDL_RenderPresent(im.sdl);
}

Renderer& SdlView::renderer() { return *_impl->renderer; }

std::string SdlView::rendererName() const { return _impl->name; }

unsigned SdlView::windowId() const { return _impl->window ? SDL_GetWindowID(_impl->window) : 0; }

// Only marks the view for closing and hides it; the SDL objects live until the destructor.
void SdlView::end() {
    _shouldClose = true;
    if (_impl->window && !_impl->offscreen) SDL_HideWindow(_impl->window);
}

bool SdlView::readFrame(std::vector<Color4B>& out, int& w, int& h) {
    w = int(_frame.width);
    h = int(_frame.height);
    if (w <= 0 || h <= 0) return false;
    return readRect(0, 0, w, h, out);
}

// Meant for use between frames: with a frame texture it leaves the window as render target, so the
// rest of a frame in progress would miss the texture. On failure the output still has w * h
// entries.
bool SdlView::readRect(int x, int y, int w, int h, std::vector<Color4B>& out) {
    Impl& im = *_impl;
    out.assign(std::size_t(w) * std::size_t(h), Color4B(0, 0, 0, 0));
    bool target = im.frameTex && !im.offscreen;
    if (target) SDL_SetRenderTarget(im.sdl, im.frameTex);
    SDL_Rect r{x, y, w, h};
    // The row length of w * 4 relies on Color4B being four bytes in the order r, g, b, a, which
    // RGBA32 matches on any byte order.
    int rc = SDL_RenderReadPixels(im.sdl, &r, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
    if (target) SDL_SetRenderTarget(im.sdl, nullptr);
    if (rc != 0) logLevel(LogLevel::Warn, "sdl", "cannot read pixels: %s", SDL_GetError());
    return rc == 0;
}

bool SdlView::readPixel(int x, int y, Color4B& out) {
    if (x < 0 || y < 0 || x >= int(_frame.width) || y >= int(_frame.height)) return false;
    std::vector<Color4B> px;
    if (!readRect(x, y, 1, 1, px)) return false;
    out = px[0];
    return true;
}

bool SdlView::saveScreenshot(const std::string& pngPath) {
    std::vector<Color4B> px;
    int w = 0, h = 0;
    if (!readFrame(px, w, h)) return false;
    // The surface wraps the vector's memory without copying it. The vector must outlive it, and
    // the alpha changes below still reach the PNG.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // The frame is opaque; a stray alpha below 255 must not make the PNG see-through.
    for (auto& c : px) c.a = 255;
    int rc = IMG_SavePNG(s, pngPath.c_str());
    SDL_FreeSurface(s);
    if (rc != 0)
        logLevel(LogLevel::Warn, "sdl", "cannot write screenshot %s: %s", pngPath.c_str(), IMG_GetError());
    return rc == 0;
}

}  // namespace eng
