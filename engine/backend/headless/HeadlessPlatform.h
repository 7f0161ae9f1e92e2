/*
 * Takes platform requests with no visible effect and keeps what was asked for, so a test can check
 * it afterwards. Each kind of request has its own list, so the order between, say, a vibration and
 * an opened URL cannot be read back.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/services/PlatformBackend.h"

namespace eng {

// Shows nothing, opens nothing; records every call for assertions.
class HeadlessPlatform : public PlatformBackend {
public:
    struct Box {
        std::string msg, title;
    };

    void messageBox(const std::string& msg, const std::string& title) override;
    bool openURL(const std::string& url) override;
    bool setClipboardText(const std::string& text) override;
    // Durations are stored as given, zero and repeats included.
    void vibrate(int milliseconds) override { m_vibrations.push_back(milliseconds); }

    const std::vector<Box>& boxes() const { return m_boxes; }
    const std::vector<std::string>& urls() const { return m_urls; }
    const std::vector<std::string>& clipboard() const { return m_clipboard; }
    const std::vector<int>& vibrations() const { return m_vibrations; }
    // What openURL answers; a device without a browser answers false.
    void setOpenURLResult(bool result) { m_openResult = result; }
    void clear();

private:
    std::vector<Box> m_boxes;
    std::vector<std::string> m_urls;
    std::vector<std::string> m_clipboard;
    std::vector<int> m_vibrations;
    // Links count as opened until setOpenURLResult(false) is called.
    bool m_openResult = true;
};

}  // namespace eng
