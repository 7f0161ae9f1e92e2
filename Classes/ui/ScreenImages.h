#pragma once
// The images each screen shows, so the screen before it can have them decoded while
// the player is still there (the first frame of a screen then decodes nothing). Each
// screen lists its own where it registers (ui/ScreenRegistry.h); these read the lists.
#include <initializer_list>
#include <string>
#include <vector>

// Images of a screen (by its registered name) for the progress the player has now; empty
// for a name that is not a screen.
std::vector<std::string> screenImages(const std::string& screen);
// The screens one tap (or one back key) away from `screen`, most likely first.
const std::vector<std::string>& screensAfter(const std::string& screen);
// Wants the images of `screen` and of every screen after it, in that order; the rest
// may go. Called as each screen is entered.
void preloadScreensAfter(const std::string& screen);
// On by default; off, entering a screen wants nothing ahead (to see what a screen loads itself).
void setScreenPreloading(bool on);

// Draws of Random::randomInt(lo, hi) a screen makes for its art (a backdrop, a
// picture), made when the screen before it is entered so the images can be named
// early. `drawAhead` draws once and keeps the number until the screen takes it;
// `takeDraw` gives the kept number, or draws one if none was kept.
int drawAhead(const std::string& what, int lo, int hi);
int takeDraw(const std::string& what, int lo, int hi);

// For the screens' lists: names as the loaders open them.
namespace screenart {
void add(std::vector<std::string>& out, std::initializer_list<const char*> names);
// Particle textures and bitmap-font pages are opened by their full path.
std::string besideItsFile(const char* name);
void addFontPages(std::vector<std::string>& out);
// The stage (1-based, across regions) the player has chosen.
int chosenStage();
}  // namespace screenart
