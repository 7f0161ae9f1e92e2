/*
 * Maps each player option to a key in the store and answers every question about it by reading
 * that key again. No copy is held here, so a value written by `set` is what the next read returns.
 * The text scale, the vibration and the state colours are all worked out from these switches at
 * the moment they are asked for.
 */
#include "model/Options.h"

#include <algorithm>

#include "engine/services/Platform.h"
#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"

namespace options {

const char* keyOf(Option o) {
    switch (o) {
        case Option::LargerText:
            return keys::OptLargerText;
        case Option::ReducedMotion:
            return keys::OptReducedMotion;
        case Option::ColourSafe:
            return keys::OptColourSafe;
        case Option::Haptics:
            return keys::OptHaptics;
        case Option::LeftHanded:
            return keys::OptLeftHanded;
    }
    // Reached only by a value outside the enum. With no default case above, compiler switch
    // warnings can point out an option added without a key.
    return keys::OptLargerText;
}

bool isOn(Option o) { return eng::UserDefault::getInstance()->getBoolForKey(keyOf(o), false); }

void set(Option o, bool on) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setBoolForKey(keyOf(o), on);
    store->flush();
}

// At 1.25 a text of size 20 is drawn at 25.
float textScale() { return isOn(Option::LargerText) ? 1.25f : 1.0f; }
bool reducedMotion() { return isOn(Option::ReducedMotion); }
bool colourSafe() { return isOn(Option::ColourSafe); }
bool haptics() { return isOn(Option::Haptics); }
bool leftHanded() { return isOn(Option::LeftHanded); }

void buzz(int milliseconds) {
    if (haptics()) eng::Platform::vibrate(milliseconds);
}

eng::Color3B tone(Tone t) {
    const bool safe = colourSafe();
    switch (t) {
        case Tone::Good:  // bluish green / green
            return safe ? eng::Color3B{0, 158, 115} : eng::Color3B{46, 160, 67};
        case Tone::Bad:  // vermilion / red
            return safe ? eng::Color3B{213, 94, 0} : eng::Color3B{214, 48, 49};
        case Tone::Hint:  // sky blue / amber
            return safe ? eng::Color3B{86, 180, 233} : eng::Color3B{240, 165, 0};
        // The same grey in both palettes, so `safe` plays no part here.
        case Tone::Neutral:
            return eng::Color3B{120, 120, 130};
    }
    return eng::Color3B{120, 120, 130};
}

}  // namespace options
