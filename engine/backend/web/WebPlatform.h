#pragma once
// Message boxes, links and the clipboard in a browser page.
#include "engine/services/PlatformBackend.h"

namespace eng {

class WebPlatform : public PlatformBackend {
public:
    void messageBox(const std::string& msg, const std::string& title) override;
    bool openURL(const std::string& url) override;
    bool setClipboardText(const std::string& text) override;
    void vibrate(int milliseconds) override;
};

}  // namespace eng
