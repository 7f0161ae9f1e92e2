#pragma once
#include "engine/core/Types.h"

// The player's options beside sound and music, kept in the store across starts. Each is
// read from the store at every ask, so a screen built after a switch sees it at once; a
// store without them (an earlier version) has every option off.
namespace options {

enum class Option { LargerText, ReducedMotion, ColourSafe, Haptics, LeftHanded };
inline constexpr Option kAll[] = {Option::LargerText, Option::ReducedMotion, Option::ColourSafe,
                                  Option::Haptics, Option::LeftHanded};

// The store key of an option ("optLargerText", ...).
const char* keyOf(Option o);
bool isOn(Option o);
// Written and flushed at once.
void set(Option o, bool on);

// Text of the whole game drawn this much larger (1.0 with the option off).
float textScale();
// No shakes, flights or bursts that move across the screen: fades instead.
bool reducedMotion();
// Colours that stay apart for red-green and blue-yellow colour vision (palette below).
bool colourSafe();
bool haptics();
// Side buttons on the left, within a left thumb's reach.
bool leftHanded();
// A short vibration when haptics are on (found word, wrong word); nothing otherwise.
void buzz(int milliseconds);

// The colours that tell a state; with the colour-safe option they come from the
// Okabe-Ito set, which keeps them apart for every common colour vision.
enum class Tone { Good, Bad, Hint, Neutral };
eng::Color3B tone(Tone t);

}  // namespace options
