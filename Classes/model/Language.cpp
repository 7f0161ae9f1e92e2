#include "model/Language.h"

#include <cstdlib>
#include <utility>

#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"

namespace language {
namespace {

texts::Lang g_current = texts::Lang::En;
std::vector<std::string> g_browser;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool isPlainLocale(const std::string& locale) {
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

// Art with words in it has a version per language beside the English one. Textures are
// kept by name, so those of the old folder go (the host may have readied the first
// screen's already); what was held is readied again from the new one.
void apply(texts::Lang lang) {
    g_current = lang;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string folder = lang == texts::Lang::En ? "" : texts::code(lang);
    if (files->getLanguageFolder() == folder) return;
    files->setLanguageFolder(folder);
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    std::vector<std::string> held = cache->names();
    cache->removeAllTextures();
    if (!held.empty()) cache->preload(held);
}

}  // namespace

texts::Lang decide(std::string_view stored, const Environment& e) {
    if (!stored.empty()) {
        // Only a bare code counts: a stored "fr_FR" or anything else is not a choice.
        for (const texts::LangInfo& info : texts::languages())
            if (stored == info.code) return info.lang;
    }
    for (const std::string& tag : e.browser)
        if (auto l = texts::fromTag(tag)) return *l;
    const std::string& locale = !e.lcAll.empty() ? e.lcAll : !e.lcMessages.empty() ? e.lcMessages : e.lang;
    if (locale.empty() || isPlainLocale(locale)) return texts::Lang::En;
    std::string_view list = e.languageList;
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        if (auto l = texts::fromTag(list.substr(0, colon))) return *l;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    if (auto l = texts::fromTag(locale)) return *l;
    return texts::Lang::En;
}

void setBrowserLanguages(std::vector<std::string> tags) {
    // A page may list anything; a few are plenty to find one the game speaks.
    if (tags.size() > 32) tags.resize(32);
    g_browser = std::move(tags);
}

Environment deviceEnvironment() {
    Environment e;
    e.lcAll = env("LC_ALL");
    e.lcMessages = env("LC_MESSAGES");
    e.lang = env("LANG");
    e.languageList = env("LANGUAGE");
    e.browser = g_browser;
    return e;
}

texts::Lang deviceLanguage() { return decide("", deviceEnvironment()); }

std::optional<texts::Lang> storedChoice() {
    std::string v = eng::UserDefault::getInstance()->getStringForKey(kStoreKey, "");
    for (const texts::LangInfo& info : texts::languages())
        if (v == info.code) return info.lang;
    return std::nullopt;
}

void applyAtLaunch() {
    std::string stored = eng::UserDefault::getInstance()->getStringForKey(kStoreKey, "");
    texts::Lang lang = decide(stored, deviceEnvironment());
    if (!stored.empty() && !storedChoice())
        eng::logLevel(eng::LogLevel::Warn, "language", "stored language \"%.16s\" is not one the game speaks",
                      stored.c_str());
    apply(lang);
    eng::logLevel(eng::LogLevel::Info, "language", "%s", texts::code(lang));
}

texts::Lang current() { return g_current; }

void choose(texts::Lang lang) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey(kStoreKey, texts::code(lang));
    store->flush();
    apply(lang);
}

void followDevice() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->deleteValueForKey(kStoreKey);
    store->flush();
    apply(deviceLanguage());
}

const std::string& tr(texts::Id id) { return texts::get(id, g_current); }

std::string tr(texts::Id id, const std::vector<std::string>& args) {
    return texts::format(texts::get(id, g_current), args);
}

}  // namespace language
