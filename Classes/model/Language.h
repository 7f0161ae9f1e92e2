#pragma once
// The language the game speaks: the player's stored choice, else the device's (the
// browser's languages where the web host gave them, else the desktop locale), else
// English. Screens read their texts through `tr`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Texts.h"

namespace language {

// The store key of the player's choice: a language code ("fr"); missing or "" follows
// the device. Any other value also follows the device.
inline constexpr const char* kStoreKey = "language";

// What the device says, as read at start-up.
struct Environment {
    std::string lcAll, lcMessages, lang;  // LC_ALL, LC_MESSAGES, LANG
    std::string languageList;             // LANGUAGE: GNU's "fr:en" preference list
    std::vector<std::string> browser;     // navigator.languages, preferred first
};

// The decision, pure: a stored code that names a language wins; then the first of the
// browser's languages the game speaks; then the desktop locale (the first of LC_ALL,
// LC_MESSAGES, LANG that is set decides; under it, LANGUAGE's list is preferred unless the
// locale is "C" or "POSIX"); else English.
texts::Lang decide(std::string_view stored, const Environment& env);

// The web host's seam: it hands over navigator.languages before the game starts.
void setBrowserLanguages(std::vector<std::string> tags);
// The process's environment and the browser languages given.
Environment deviceEnvironment();

// Decides from the store and the device, and applies it (texts and the per-language art
// folder). Called once at launch.
void applyAtLaunch();

texts::Lang current();
// The device's language, whatever the player chose.
texts::Lang deviceLanguage();
// The stored choice, if it names a language.
std::optional<texts::Lang> storedChoice();
// The player's choice: stored (and flushed) and applied at once. Screens built after it
// speak the language; a screen already showing keeps its texts until rebuilt.
void choose(texts::Lang lang);
// Back to following the device: the choice removed, the device's language applied.
void followDevice();

// A text in the current language, filled with its places.
const std::string& tr(texts::Id id);
std::string tr(texts::Id id, const std::vector<std::string>& args);

}  // namespace language
