#pragma once
// Message boxes, URLs and the clipboard through SDL.
#include "engine/services/PlatformBackend.h"

namespace eng {

class SdlPlatform : public PlatformBackend {
public:
    void messageBox(const std::string& msg, const std::string& title) override;
    bool openURL(const std::string& url) override;
    bool setClipboardText(const std::string& text) override;
};

}  // namespace eng
