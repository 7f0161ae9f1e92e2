// The SDL window's events: mouse, fingers, wheel and keys to the director, and the
// window's own comings and goings (close, resize, background).
#include <SDL.h>

#include "engine/backend/sdl/SdlViewImpl.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/nodes/ScrollView.h"

namespace eng {

namespace {
// Drains SDL's event queue and turns each event into a director call, a scroll, a background
// change or a frame-size sync. Pointer positions go through toPoints first, and key symbols
// through keyCodeFor. Presses still open are remembered in mouseDown and the fingers map, and
// moves and releases are passed on only for those. The mouse has touch id 0 and fingers count from
// 1. Going to the background cancels every open press and empties that state, so later releases of
// them are ignored.
constexpr int kBackKey = static_cast<int>(EventKeyboard::KeyCode::KEY_BACK);
constexpr int kNoKey = static_cast<int>(EventKeyboard::KeyCode::KEY_NONE);

// The keys the game listens to: Escape and the Android back key are the back key;
// Backspace, Return, keypad Enter, Space and the letters are their own (screens treat
// Backspace as the back key unless they use it). Letters held with Ctrl, Alt or the
// system key are shortcuts of the desktop, not typing.
int keyCodeFor(const SDL_Keysym& key) {
    using K = EventKeyboard::KeyCode;
    const SDL_Keycode k = key.sym;
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return kBackKey;
    if (k == SDLK_BACKSPACE) return static_cast<int>(K::KEY_BACKSPACE);
    if (k == SDLK_RETURN) return static_cast<int>(K::KEY_RETURN);
    if (k == SDLK_KP_ENTER) return static_cast<int>(K::KEY_ENTER);
    if (k == SDLK_SPACE) return static_cast<int>(K::KEY_SPACE);
    // SDL's letter symbols are consecutive, so the offset from SDLK_a carries over to KEY_A:
    // SDLK_c gives KEY_A + 2. This needs the KeyCode letters to be consecutive too. Shift is not
    // in the mask, so shifted letters still count.
    if (k >= SDLK_a && k <= SDLK_z && !(key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
        return static_cast<int>(K::KEY_A) + static_cast<int>(k - SDLK_a);
    return kNoKey;
}
}  // namespace

// Scales window coordinates up to frame pixels, then lets pixelsToPoints apply the design's scale.
void SdlView::toPoints(float winX, float winY, float& px, float& py) const {
    // Window coordinates differ from drawable pixels on high-DPI screens.
    int ww = 0, wh = 0;
    if (_impl->window) SDL_GetWindowSize(_impl->window, &ww, &wh);
    // An 800-wide window with a 1600-pixel frame gives sx = 2, so winX 100 becomes pixel 200.
    // Without a window or a size the scale stays 1 and nothing divides by zero.
    float sx = ww > 0 ? _frame.width / float(ww) : 1.f, sy = wh > 0 ? _frame.height / float(wh) : 1.f;
    Vec2 p = pixelsToPoints(winX * sx, winY * sy);
    px = p.x;
    py = p.y;
}

void SdlView::setBackground(bool bg) {
    Impl& im = *_impl;
    // One minimise can arrive as several events (minimized, hidden, focus lost); only the first
    // gets past here, so the callbacks run once per change.
    if (bg == im.background) return;
    im.background = bg;
    if (bg) {
        // A button held while the window loses focus never sends its release.
        Director* d = Director::getInstance();
        if (im.mouseDown) d->handleTouchCancel(0, _lastMouse.x, _lastMouse.y);
        im.mouseDown = false;
        // The map holds ids but no positions, so these cancels carry the last mouse position.
        for (auto& [fid, id] : im.fingers) d->handleTouchCancel(id, _lastMouse.x, _lastMouse.y);
        im.fingers.clear();
        if (onEnterBackground) onEnterBackground();
    } else if (onEnterForeground) {
        onEnterForeground();
    }
}

void SdlView::pollEvents() {
    Impl& im = *_impl;
    Director* d = Director::getInstance();
    // SDL never gives a window the id 0, so without a window no window event matches.
    Uint32 ourWindow = im.window ? SDL_GetWindowID(im.window) : 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop does not stop here: events already queued are still handled before
                // pollEvents returns.
                _shouldClose = true;
                if (onQuit) onQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                setBackground(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setBackground(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != ourWindow) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        _shouldClose = true;
                        if (onQuit) onQuit();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // SDL may send both events for one resize; syncFrameSize does nothing when
                        // the size already matches.
                        syncFrameSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        setBackground(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        setBackground(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL_TOUCH_MOUSEID marks mouse events SDL makes up from touches. The finger cases
                // handle those touches, so taking both would press twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                toPoints(float(e.button.x), float(e.button.y), _lastMouse.x, _lastMouse.y);
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    im.mouseDown = true;
                    d->handleTouchBegin(0, _lastMouse.x, _lastMouse.y);
                } else if (im.mouseDown) {
                    // Cleared before the director is told. A release whose press setBackground
                    // already cancelled does not get here.
                    im.mouseDown = false;
                    d->handleTouchEnd(0, _lastMouse.x, _lastMouse.y);
                }
                break;
            case SDL_MOUSEMOTION:
                // Plain hovering is dropped, so _lastMouse holds the last press, drag or release
                // position.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !im.mouseDown) break;
                toPoints(float(e.motion.x), float(e.motion.y), _lastMouse.x, _lastMouse.y);
                d->handleTouchMove(0, _lastMouse.x, _lastMouse.y);
                break;
            case SDL_MOUSEWHEEL: {
                // The wheel scrolls the list under the pointer, as a drag of it would.
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float notches = e.wheel.preciseY;
                // A flipped wheel reports the opposite sign, so 1.5 notches become -1.5 here.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                float x = 0, y = 0;
                // Local variables keep the wheel from moving _lastMouse, which later cancels rely
                // on.
                toPoints(float(e.wheel.mouseX), float(e.wheel.mouseY), x, y);
                ScrollView::scrollWheelAt(d->convertToGL(Vec2(x, y)), notches);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                int ww = 0, wh = 0;
                if (im.window) SDL_GetWindowSize(im.window, &ww, &wh);
                // Finger positions are fractions of the window, and toPoints expects window units:
                // 0.25 of an 800-wide window is 200. With no window toPoints scales by 1, so the
                // frame's pixels stand in.
                if (ww <= 0 || wh <= 0) ww = int(_frame.width), wh = int(_frame.height);
                float x = 0, y = 0;
                toPoints(e.tfinger.x * float(ww), e.tfinger.y * float(wh), x, y);
                auto it = im.fingers.find(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    if (it != im.fingers.end()) {
                        // A second press of a finger already held keeps its id.
                        d->handleTouchBegin(it->second, x, y);
                        break;
                    }
                    // Smallest free id from 1 up; 0 is the mouse.
                    int id = 1;
                    // The map is keyed by finger, so a used id is found by scanning the values.
                    // With 1 and 3 held, the next finger gets 2.
                    auto taken = [&](int n) {
                        for (auto& [f, used] : im.fingers)
                            if (used == n) return true;
                        return false;
                    };
                    while (taken(id)) ++id;
                    im.fingers[e.tfinger.fingerId] = id;
                    d->handleTouchBegin(id, x, y);
                } else if (it != im.fingers.end()) {
                    if (e.type == SDL_FINGERMOTION) {
                        d->handleTouchMove(it->second, x, y);
                    } else {
                        // Copied first, because erasing invalidates the iterator. The id is free
                        // again before the director handles the end.
                        int id = it->second;
                        im.fingers.erase(it);
                        d->handleTouchEnd(id, x, y);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_F11 ||
                    ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                    // The window's own key, never the game's (Alt+Return is no word typed).
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) setFullscreen(!isFullscreen());
                    // Releases and repeats of these keys stop here as well.
                    break;
                }
                const int code = keyCodeFor(e.key.keysym);
                if (code == kNoKey) break;
                if (e.type == SDL_KEYDOWN && e.key.repeat) break;  // one key per press
                d->handleKey(code, e.type == SDL_KEYDOWN);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace eng
