#pragma once

#include <memory>
#include <string>

namespace eng {

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual void messageBox(const std::string& msg, const std::string& title) = 0;
    // Only ever given URLs that Platform::openURL accepted.
    virtual bool openURL(const std::string& url) = 0;
    // False when there is no clipboard to put it on.
    virtual bool setClipboardText(const std::string& text) = 0;
    // A short vibration; a host without a vibrator (a desktop) does nothing.
    virtual void vibrate(int /*milliseconds*/) {}
};

// Used until a host sets its own: the headless recorder (backend/headless), so tests and
// headless runs need no set-up.
std::unique_ptr<PlatformBackend> makeDefaultPlatformBackend();

}  // namespace eng
