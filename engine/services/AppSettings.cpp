/*
 * Keeps one process-wide map of strings behind one mutex: public methods that touch the map hold
 * the lock for the whole call, and readers get copies, so no reference into the map outlives the
 * lock.
 */
#include "engine/services/AppSettings.h"

namespace eng {

// Built on first use, so it is ready even for callers in other static initialisers. It is not
// recursive: code holding it must not call another locking method.
std::mutex& AppSettings::mutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::string>& AppSettings::values() {
    static std::map<std::string, std::string> v;
    return v;
}

void AppSettings::setAll(std::map<std::string, std::string> v) {
    std::lock_guard<std::mutex> lock(mutex());
    values() = std::move(v);
}

void AppSettings::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex());
    values()[key] = value;
}

std::string AppSettings::get(const std::string& key, const std::string& def) {
    std::lock_guard<std::mutex> lock(mutex());
    auto it = values().find(key);
    // A key stored with an empty value yields that empty string, not `def`.
    return it == values().end() ? def : it->second;
}

bool AppSettings::has(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex());
    return values().count(key) != 0;
}

std::map<std::string, std::string> AppSettings::all() {
    std::lock_guard<std::mutex> lock(mutex());
    return values();
}

void AppSettings::clear() {
    std::lock_guard<std::mutex> lock(mutex());
    values().clear();
}

bool AppSettings::isSecret(const std::string& key) {
    // Anything that names a key, token or password is treated as a credential.
    for (const char* word : {"api_key", "secret", "token", "password"})
        if (key.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace eng
