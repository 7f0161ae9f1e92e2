/*
 * Keeps two maps, name to entry and class to name, which addScreen fills together. Lookups by name
 * go through findScreen, so an unknown name ends as null or false.
 */
#include "ui/ScreenRegistry.h"

#include <map>
#include <typeindex>

namespace {
struct Registry {
    std::map<std::string, ScreenEntry> byName;
    std::map<std::type_index, std::string> nameOf;
};
// Filled while the program's objects are initialised, so made on first use.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

bool addScreen(const std::type_info& type, ScreenEntry entry) {
    Registry& r = registry();
    // Tested before either map changes, so a refused entry leaves no trace.
    if (r.byName.count(entry.name)) return false;
    r.nameOf[std::type_index(type)] = entry.name;
    // A separate copy, so the key does not rest on an entry being moved from in the same call.
    const std::string name = entry.name;
    r.byName.emplace(name, std::move(entry));
    return true;
}

// The pointer stays valid as more screens register, since map elements do not move.
const ScreenEntry* findScreen(const std::string& name) {
    auto it = registry().byName.find(name);
    return it == registry().byName.end() ? nullptr : &it->second;
}

std::string screenNameOf(const std::type_info& type) {
    auto it = registry().nameOf.find(std::type_index(type));
    return it == registry().nameOf.end() ? std::string() : it->second;
}

eng::Scene* createSceneByName(const std::string& name) {
    const ScreenEntry* e = findScreen(name);
    return e ? e->create() : nullptr;
}

// Names come in the map's sorted order, not that of registration.
std::vector<std::string> sceneNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : registry().byName) out.push_back(k);
    return out;
}

bool isSceneName(const std::string& name) { return findScreen(name) != nullptr; }
