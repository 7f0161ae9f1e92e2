/*
 * Works out which image files a screen needs and has them read before that screen opens.
 * preloadScreensAfter joins the list of the given screen with those of the screens that can follow
 * it and hands the result to the texture cache. A picture chosen at random could not be read
 * early, so drawAhead makes the choice in advance and keeps it, and takeDraw later gives out that
 * same number once. Some lists also depend on the globals whichView and subLavel, so they fit the
 * selection held at the time of the call.
 */
#include "app/ScreenImages.h"

#include <cstdio>
#include <initializer_list>
#include <map>

#include "engine/nodes/Label.h"
#include "engine/nodes/Texture2D.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "model/GameGlobals.h"
#include "rules/PicWordRules.h"

namespace {

// Decoded images held for screens not shown yet (most likely first); the others are
// only made quick to read. A software renderer keeps every texture in memory too.
constexpr std::size_t kHeldAheadBytes = 0;

// A number drawn early, together with the range it came from, since it only answers a request for
// that same range.
struct Kept {
    int lo, hi, value;
};
// Filled by drawAhead and emptied by takeDraw; at most one draw is kept for each name.
std::map<std::string, Kept>& kept() {
    static std::map<std::string, Kept> k;
    return k;
}

// Particle textures and bitmap-font pages are opened by their full path.
std::string besideItsFile(const char* name) {
    return eng::FileUtils::getInstance()->fullPathForFilename(name);
}

void addFontPages(std::vector<std::string>& out) {
    for (const std::string& page : eng::Label::bitmapFontPages("font.fnt")) out.push_back(page);
}

// The pattern must hold exactly one int placeholder: "level_bg_%d.jpg" with 3 gives
// "level_bg_3.jpg". A result longer than 63 characters is cut off to fit the buffer.
std::string numbered(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

void add(std::vector<std::string>& out, std::initializer_list<const char*> names) {
    for (const char* n : names) out.emplace_back(n);
}

}  // namespace

// Asking again with the same range returns the kept number, so repeated calls of screenImages name
// the same file until takeDraw removes it. Another range draws anew and replaces the old entry: a
// 57 kept for 2 to 100 is lost when 1 to 50 is asked for.
int drawAhead(const std::string& what, int lo, int hi) {
    auto it = kept().find(what);
    if (it != kept().end() && it->second.lo == lo && it->second.hi == hi) return it->second.value;
    int v = eng::Random::randomInt(lo, hi);
    kept()[what] = {lo, hi, v};
    return v;
}

// Gives out the kept number and forgets it, so a later visit can get a different one. With nothing
// kept for this exact range it draws on the spot, so the caller need not know whether preloading
// ran. A number kept for another range stays where it is.
int takeDraw(const std::string& what, int lo, int hi) {
    auto it = kept().find(what);
    if (it == kept().end() || it->second.lo != lo || it->second.hi != hi)
        return eng::Random::randomInt(lo, hi);
    int v = it->second.value;
    kept().erase(it);
    return v;
}

std::vector<std::string> screenImages(const std::string& screen) {
    std::vector<std::string> out;
    // Counts stages from 1 across the regions: with both globals at 0 it is 1, and with whichView
    // 2 and subLavel 4 it is 2 * kStagesPerRegion + 5.
    const int stage = whichView * kStagesPerRegion + subLavel + 1;
    if (screen == "SplashScreen") {
        add(out, {"splash_bg.png", "logo.png", "loading.png"});
    } else if (screen == "MainScreen") {
        add(out, {"default_bg.png", "title_bg.png", "title_letter_puzzle.png", "btn_play.png", "btn_game.png",
                  "btn_wheel.png", "btn_daily_puzzle.png", "btn_shop.png", "btn_default_leaderbord.png",
                  "btn_default_setting.png", "btn__default_more_apps.png"});
        for (int i = 1; i <= 11; ++i) out.push_back(numbered("title_letter_%d.png", i));
    } else if (screen == "MapView") {
        add(out, {"level_map.jpg", "level_map_path.png", "map_1 title_open.png", "btn_back.png",
                  "map_cloud_1.png", "map_cloud_2.png", "map_cloud_3.png", "mark_current.png",
                  "mark_unlocked.png", "map_locked.png", "mark_completed.png"});
        out.push_back(besideItsFile("particle_spark.png"));
        addFontPages(out);
    } else if (screen == "MapSubView") {
        out.push_back(numbered("level_bg_%d.jpg", whichView + 1));
        add(out, {"level_current.png", "ellipse.png", "map_1 title_close.png", "map_1 title_open.png",
                  "btn_shop.png", "btn_back.png"});
        out.push_back(besideItsFile("particle_snow.png"));
        addFontPages(out);
    } else if (screen == "PlayAreaWord") {
        // A stage outside 1 to 100 falls back to the first picture, so both 0 and 101 give
        // "1.jpg".
        out.push_back(numbered("%d.jpg", stage >= 1 && stage <= 100 ? stage : 1));
        add(out, {"overlay.png",       "bg_1.png",        "hand.png",           "box 2.png",
                  "level_name_bg.png", "btn_hint1.png",   "btn_hint1_2.png",    "btn_hint2.png",
                  "btn_hint2_2.png",   "btn_extra.png",   "btn_dictionary.png", "btn_level.png",
                  "btn_back.png",      "btn_setting.png", "btn_shop.png",       "btn_safal.png",
                  "video_btn.png",     "word_box.png",    "word_box1.png",      "word_box2.png",
                  "word_box3.png",     "word_blank.png",  "word_select.png",    "ellipse.png",
                  "coin.png"});
        out.push_back(besideItsFile("particle_soft.png"));
        out.push_back(besideItsFile("particle_snow.png"));
        addFontPages(out);
    } else if (screen == "LevelComplite") {
        out.push_back(numbered("%d.jpg", stage));
        add(out, {"chest_1.png", "chest_2.png", "chest_3.png", "chest_4.png", "chest_5.png",
                  "chest_highlight.png", "progress_bar.png", "progress_bar_fill.png", "map_1 title_open.png",
                  "btn_extra.png", "btn_level.png", "btn_back.png", "btn_shop.png", "btn_next_level.png"});
        out.push_back(besideItsFile("particle_star.png"));
        out.push_back(besideItsFile("particle_soft.png"));
        out.push_back(besideItsFile("particle_snow.png"));
        addFontPages(out);
    } else if (screen == "RattingPopup") {
        add(out, {"default_bg.png", "rateus_bg.png", "btn_later.png", "btn_ratenow.png", "overlay.png"});
    } else if (screen == "SettingScreen") {
        add(out,
            {"bg_setting.png", "btn_close.png", "on.png", "btn_rate.png", "btn_share.png", "overlay.png"});
    } else if (screen == "ShopScreen") {
        add(out, {"bg_spin.jpg", "panel.png", "shop_title.png", "shop_front.png", "price_btn.png",
                  "watch_ad.png", "coin_bg.png", "btn_back.png"});
    } else if (screen == "ExtraWords") {
        add(out, {"extra_bg.png", "btn_close.png", "overlay.png"});
    } else if (screen == "DictionaryClass") {
        add(out, {"dictionary_bg.png", "btn_close.png", "btn_next.png", "btn_pre.png", "overlay.png"});
    } else if (screen == "FortuneWheel") {
        add(out, {"bg_spin.jpg", "whell_bg.png", "wheel_bg2.png", "wheel.png", "light.png", "bonus_wheel.png",
                  "stop.png", "dot.png", "btn_spin.png", "btn_watch.png", "btn_timer.png", "btn_back.png",
                  "coin_bg.png", "shop_front.png", "popup.png", "btn_collect.png", "overlay.png"});
    } else if (screen == "Sudoku") {
        // The name and range here must match those given to takeDraw, or the picture read early is
        // not the one that gets drawn.
        out.push_back(numbered("%d.jpg", drawAhead("Sudoku.background", 2, 100)));
        add(out, {"sudoku_bg.png", "daily_challenge_bg.png", "sudoku_box.png", "sudoku_sel_1.png",
                  "erase.png", "btn_setting.png", "btn_hint3.png", "btn_hint1_2.png", "video_btn.png",
                  "coin_bg.png", "btn_back.png"});
        for (int i = 1; i <= 9; ++i) out.push_back(numbered("sudoku_%d.png", i));
    } else if (screen == "picwordGame") {
        out.push_back(numbered("%d.jpg", drawAhead("picwordGame.background", 2, 100)));
        // Both picture names below must carry the same number: puzzle 12 needs "pic_1_12.png" and
        // "pic_2_12.png".
        int puzzle = drawAhead("picwordGame.puzzle", 1, picword::kPuzzleCount);
        out.push_back(numbered("pic_1_%d.png", puzzle));
        out.push_back(numbered("pic_2_%d.png", puzzle));
        add(out, {"spelling_panel.png", "option_box.png", "option_box_1.png", "plus.png", "video_btn.png",
                  "btn_hint1_2.png", "coin_bg.png", "btn_back.png"});
    }
    // A name that matches no branch gives an empty list, so nothing is read for it.
    return out;
}

// The order within a row carries over into the list that preloadScreensAfter builds, so a screen
// placed earlier has its files placed earlier. A name without a row, such as "ShopScreen", gets
// the shared empty list.
const std::vector<std::string>& screensAfter(const std::string& screen) {
    static const std::map<std::string, std::vector<std::string>> next = {
        {"SplashScreen", {"MainScreen"}},
        {"MainScreen", {"MapView", "ShopScreen", "SettingScreen", "FortuneWheel", "Sudoku", "picwordGame"}},
        {"MapView", {"MapSubView", "MainScreen"}},
        {"MapSubView", {"PlayAreaWord", "ShopScreen", "MapView"}},
        {"PlayAreaWord",
         {"LevelComplite", "ExtraWords", "DictionaryClass", "SettingScreen", "ShopScreen", "MapSubView"}},
        {"LevelComplite", {"PlayAreaWord", "RattingPopup", "ShopScreen", "MapSubView"}},
        {"RattingPopup", {"PlayAreaWord"}},
        {"FortuneWheel", {"MainScreen"}},
        {"Sudoku", {"SettingScreen", "MainScreen"}},
        {"picwordGame", {"MainScreen"}},
    };
    // Static because a reference to it is returned and must stay valid after the call.
    static const std::vector<std::string> none;
    auto it = next.find(screen);
    return it == next.end() ? none : it->second;
}

namespace {
bool g_preloading = true;
}

// Switching this off affects later calls only; files already handed to the cache are not called
// back.
void setScreenPreloading(bool on) { g_preloading = on; }

void preloadScreensAfter(const std::string& screen) {
    // Leaving before the lists are built also means that no random number is drawn ahead by this
    // call.
    if (!g_preloading) return;
    std::vector<std::string> files = screenImages(screen);
    for (const std::string& s : screensAfter(screen)) {
        // Building a list also makes its draws, so a call for "MainScreen" already settles the
        // background of Sudoku and the puzzle of picwordGame.
        std::vector<std::string> more = screenImages(s);
        // Files shared by several screens, such as "btn_back.png" for MapView and MapSubView, are
        // listed once for each of them; repeats are not removed here.
        files.insert(files.end(), more.begin(), more.end());
    }
    eng::TextureCache::getInstance()->preload(files, kHeldAheadBytes);
}
