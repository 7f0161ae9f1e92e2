#pragma once
// What SdlView keeps of SDL (internal to the SDL backend: SdlView.cpp makes the window and
// its frames, SdlEvents.cpp turns SDL's events into the director's).
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlView.h"

namespace eng {

struct SdlView::Impl {
    SDL_Window* window = nullptr;
    bool fullscreen = false;
    bool coverFullscreen = false;  // full screen made by covering the screen, not by SDL
    SDL_Rect windowed{};           // the window's place before it covered the screen
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;   // surface renderer fallback (no window at all)
    SDL_Texture* frameTex = nullptr;  // windowed: the frame is drawn here so it can be read after present
    std::unique_ptr<SdlRenderer> renderer;
    bool offscreen = false;
    bool readable = true;
    bool videoInited = false;
    bool presentPending = false;
    // Offscreen GL: nothing else waits for the rasteriser, so unfinished frames would pile
    // up without bound; each frame waits for the one before.
    void (*glFinish)() = nullptr;
    bool background = false;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;
    std::string name;

    void outputSize(int& w, int& h) const {
        w = h = 0;
        if (sdl) SDL_GetRendererOutputSize(sdl, &w, &h);
        if ((w <= 0 || h <= 0) && surface) w = surface->w, h = surface->h;
    }
};

}  // namespace eng
