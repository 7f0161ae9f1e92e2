#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL.h>

#include <string>

#include "engine/services/Log.h"

namespace eng {

namespace {
// A box needs a real display; the offscreen and dummy drivers have none.
bool haveDisplay() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::string(d) != "offscreen" && std::string(d) != "dummy";
}
}  // namespace

void SdlPlatform::messageBox(const std::string& msg, const std::string& title) {
    logLevel(LogLevel::Info, "platform", "message box '%s': %s", title.c_str(), msg.c_str());
    if (!haveDisplay()) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), msg.c_str(), nullptr) != 0)
        logLevel(LogLevel::Warn, "platform", "cannot show a message box: %s", SDL_GetError());
}

bool SdlPlatform::openURL(const std::string& url) {
    // SDL starts the desktop's opener with the URL as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        logLevel(LogLevel::Warn, "platform", "cannot open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool SdlPlatform::setClipboardText(const std::string& text) {
    if (haveDisplay() && SDL_SetClipboardText(text.c_str()) == 0) return true;
    logLevel(LogLevel::Warn, "platform", "no clipboard available; text not copied");
    return false;
}

}  // namespace eng
