#pragma once
// The SDL2 surface: a real window, or SDL's offscreen driver when there is no display.
// It draws with SDL_RenderGeometry and feeds mouse, touch and keys to the director.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"

namespace eng {

struct SdlViewOptions {
    std::string title = "Letter Atlas";
    int width = 768, height = 1024;  // window pixels
    // A window instead as large as fits the main display, in 3:4 portrait (width × height
    // where there is none to fit).
    bool fitDisplay = false;
    bool fullscreen = false;
    bool offscreen = false;  // no window: SDL's offscreen video driver (GL through Mesa), software fallback
    bool resizable = true;
    bool highDpi = true;
    // A window's frames can be read after they are shown (screenshots): each is drawn into
    // a texture first, which costs a full-screen copy a frame and the texture's memory.
    bool readable = true;
};

class SdlView : public GLView {
public:
    // Null when SDL cannot give a renderer at all, or a window was asked for and there is
    // no display (SDL would fall back to its invisible offscreen driver unless SDL_VIDEODRIVER
    // names it). The reason goes to `whyNot` when given, else to the log.
    static SdlView* create(const SdlViewOptions& opts, std::string* whyNot = nullptr);
    ~SdlView() override;
    // Ends SDL as a whole (its desktop-bus connection too), once the program is done with
    // every view and sound.
    static void shutdownSdl();

    void pollEvents() override;
    Renderer& renderer() override;
    void end() override;

    // Writes what the last drawn frame shows, at the window's pixel size.
    bool saveScreenshot(const std::string& pngPath);
    // Pixel of the last drawn frame (window pixels, origin top-left), for tests.
    bool readPixel(int x, int y, Color4B& out);
    std::string rendererName() const;
    // The whole last drawn frame, row by row from the top (one read, for tests and screenshots).
    bool readFrame(std::vector<Color4B>& out, int& w, int& h);
    // SDL's id of the window (0 without one), to address window events.
    unsigned windowId() const;
    // Full screen on or off (F11 and Alt+Return toggle it). Where no window manager can make
    // a window full screen (a bare X server) the window is made to cover the screen itself,
    // so the view always has the size the window really has.
    void setFullscreen(bool on);
    bool isFullscreen() const;

    // Window minimised / focus lost, and back again.
    std::function<void()> onEnterBackground, onEnterForeground;
    // Window closed by the user.
    std::function<void()> onQuit;

private:
    SdlView();
    void prepareFrame();
    void finishFrame();
    void syncFrameSize();
    bool readRect(int x, int y, int w, int h, std::vector<Color4B>& out);
    void toPoints(float winX, float winY, float& px, float& py) const;
    void setBackground(bool bg);
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Vec2 _lastMouse;
};

}  // namespace eng
