/*
 * Collects the image files of a screen and of those reachable from it, and hands them to the
 * texture cache ahead of time. Random art fits in through drawAhead(), which fixes a number early
 * so its image can be listed, and takeDraw(), which uses it up when the screen is built.
 */
#include "ui/ScreenImages.h"

#include <initializer_list>
#include <map>

#include "engine/nodes/Label.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "model/GameGlobals.h"
#include "ui/ScreenRegistry.h"

namespace {

// Decoded images held for screens not shown yet (most likely first); the others are
// only made quick to read. A software renderer keeps every texture in memory too.
constexpr std::size_t kHeldAheadBytes = 0;

struct Kept {
    int lo, hi, value;
};
std::map<std::string, Kept>& kept() {
    static std::map<std::string, Kept> k;
    return k;
}

}  // namespace

int drawAhead(const std::string& what, int lo, int hi) {
    auto it = kept().find(what);
    // The range is part of the match: a number kept for 1 to 5 is drawn again and replaced when 1
    // to 8 is asked for.
    if (it != kept().end() && it->second.lo == lo && it->second.hi == hi) return it->second.value;
    int v = eng::Random::randomInt(lo, hi);
    kept()[what] = {lo, hi, v};
    return v;
}

int takeDraw(const std::string& what, int lo, int hi) {
    auto it = kept().find(what);
    if (it == kept().end() || it->second.lo != lo || it->second.hi != hi)
        return eng::Random::randomInt(lo, hi);
    int v = it->second.value;
    // Forgotten once taken, so the next drawAhead() picks a new number.
    kept().erase(it);
    return v;
}

std::vector<std::string> screenImages(const std::string& screen) {
    const ScreenEntry* e = findScreen(screen);
    // The list is built on each call, so it can follow the player's progress.
    return e && e->images ? e->images() : std::vector<std::string>{};
}

const std::vector<std::string>& screensAfter(const std::string& screen) {
    // Static because a reference is returned and must outlive the call.
    static const std::vector<std::string> none;
    const ScreenEntry* e = findScreen(screen);
    return e ? e->after : none;
}

namespace {
bool g_preloading = true;
}

void setScreenPreloading(bool on) { g_preloading = on; }

void preloadScreensAfter(const std::string& screen) {
    if (!g_preloading) return;
    std::vector<std::string> files = screenImages(screen);
    for (const std::string& s : screensAfter(screen)) {
        std::vector<std::string> more = screenImages(s);
        files.insert(files.end(), more.begin(), more.end());
    }
    eng::TextureCache::getInstance()->preload(files, kHeldAheadBytes);
}

namespace screenart {

std::string besideItsFile(const char* name) {
    return eng::FileUtils::getInstance()->fullPathForFilename(name);
}

void addFontPages(std::vector<std::string>& out) {
    for (const std::string& page : eng::Label::bitmapFontPages("font.fnt")) out.push_back(page);
}

void add(std::vector<std::string>& out, std::initializer_list<const char*> names) {
    for (const char* n : names) out.emplace_back(n);
}

// Both indexes count from 0: 0 and 0 give stage 1, and the first stage of the next region is
// kStagesPerRegion + 1.
int chosenStage() { return whichView * kStagesPerRegion + subLavel + 1; }

}  // namespace screenart
