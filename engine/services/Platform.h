#pragma once

#include <memory>
#include <string>

#include "engine/services/PlatformBackend.h"

namespace eng {

// Facade over the installed PlatformBackend (headless recorder by default).
class Platform {
public:
    static void setBackend(std::unique_ptr<PlatformBackend> backend);  // nullptr: headless again
    static PlatformBackend* backend();

    static void messageBox(const std::string& msg, const std::string& title);
    // URLs may come from web answers: only http(s) without spaces or control
    // characters are passed on; anything else is refused with a warning.
    static bool openURL(const std::string& url);
    static bool setClipboardText(const std::string& text);
    // Kept between 1 and 1000 ms: a feel, never a buzz that goes on.
    static void vibrate(int milliseconds);

    static bool isSafeURL(const std::string& url);
};

}  // namespace eng
