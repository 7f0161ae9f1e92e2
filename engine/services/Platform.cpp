/*
 * Forwards message boxes, URLs, clipboard text and vibrations to one process-wide backend, which
 * is made on first use if a host has set none. URLs are checked and vibration times limited here,
 * so a backend called through these functions need not do so again.
 */
#include "engine/services/Platform.h"

#include <cctype>

#include "engine/services/Log.h"

namespace eng {

namespace {

std::unique_ptr<PlatformBackend>& slot() {
    static std::unique_ptr<PlatformBackend> backend;
    return backend;
}

// prefix must be lower case: only the characters of s are folded.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void Platform::setBackend(std::unique_ptr<PlatformBackend> backend) { slot() = std::move(backend); }

PlatformBackend* Platform::backend() {
    // Also the path after setBackend(nullptr): the emptied slot is refilled on the next call.
    if (!slot()) slot() = makeDefaultPlatformBackend();
    return slot().get();
}

void Platform::messageBox(const std::string& msg, const std::string& title) {
    backend()->messageBox(msg, title);
}

bool Platform::isSafeURL(const std::string& url) {
    size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/') return false;  // needs a host
    // Unsigned, or UTF-8 bytes above 0x7F could compare as negative and be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool Platform::openURL(const std::string& url) {
    if (!isSafeURL(url)) {
        logLevel(LogLevel::Warn, "platform", "refused to open URL \"%s\": only http(s) URLs are opened",
                 url.c_str());
        return false;
    }
    return backend()->openURL(url);
}

bool Platform::setClipboardText(const std::string& text) { return backend()->setClipboardText(text); }

void Platform::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    backend()->vibrate(milliseconds > 1000 ? 1000 : milliseconds);
}

}  // namespace eng
