#include "engine/backend/web/WebPlatform.h"

#include <emscripten.h>

// clang-format off
// The page's own styled box; never the browser's alert, which stops the game and looks foreign.
EM_JS(void, la_message, (const char* title, const char* text), {
    var t = UTF8ToString(title), m = UTF8ToString(text);
    if (typeof Module.laMessage === "function") {
        try { Module.laMessage(t, m); return; } catch (e) { console.error(e); }
    }
    console.warn(t ? t + ": " + m : m);
});
// A new tab that cannot reach back into the game's page.
EM_JS(int, la_open_url, (const char* url), {
    try { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); return 1; } catch (e) { return 0; }
});
// The browser may still refuse the write (no focus, no permission): that comes later, unseen.
EM_JS(int, la_copy_text, (const char* text), {
    try {
        if (!navigator.clipboard) return 0;
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
        return 1;
    } catch (e) { return 0; }
});
// The Vibration API where the browser has it (not in every one).
EM_JS(void, la_vibrate, (int ms), {
    try { if (navigator.vibrate) navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

namespace eng {

void WebPlatform::messageBox(const std::string& msg, const std::string& title) {
    la_message(title.c_str(), msg.c_str());
}

bool WebPlatform::openURL(const std::string& url) { return la_open_url(url.c_str()) != 0; }

bool WebPlatform::setClipboardText(const std::string& text) { return la_copy_text(text.c_str()) != 0; }

void WebPlatform::vibrate(int milliseconds) { la_vibrate(milliseconds); }

}  // namespace eng
