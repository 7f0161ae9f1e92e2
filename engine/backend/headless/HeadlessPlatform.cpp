/*
 * Records message boxes, opened addresses and clipboard texts in place of a real platform, so
 * tests can check them afterwards.
 */
#include "engine/backend/headless/HeadlessPlatform.h"

#include "engine/services/Log.h"

namespace eng {

void HeadlessPlatform::messageBox(const std::string& msg, const std::string& title) {
    logLevel(LogLevel::Info, "platform", "message box \"%s\": %s", title.c_str(), msg.c_str());
    m_boxes.push_back({msg, title});
}

bool HeadlessPlatform::openURL(const std::string& url) {
    m_urls.push_back(url);
    return m_openResult;
}

bool HeadlessPlatform::setClipboardText(const std::string& text) {
    m_clipboard.push_back(text);
    return true;
}

// Leaves the answer set for openURL as it is, so a simulated refusal outlasts the clear.
void HeadlessPlatform::clear() {
    m_boxes.clear();
    m_urls.clear();
    m_clipboard.clear();
}

std::unique_ptr<PlatformBackend> makeDefaultPlatformBackend() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace eng
