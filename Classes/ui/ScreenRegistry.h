#pragma once
// Every screen and popup by its name, each registered once beside its class (`LA_SCREEN`
// at the end of its .cpp): how to build it, the images it shows and the screens one tap away.
// The name is what `--scene NAME` takes and what the preloading lists speak of.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Scene.h"

struct ScreenEntry {
    std::string name;
    std::function<eng::Scene*()> create;
    // The images the screen shows for the player's progress now (see ui/ScreenImages.h).
    std::function<std::vector<std::string>()> images;
    // The screens one tap (or one back key) away, most likely first.
    std::vector<std::string> after;
};

// False (and nothing added) for a name already taken.
bool addScreen(const std::type_info& type, ScreenEntry entry);
// Null for a name that is not a screen.
const ScreenEntry* findScreen(const std::string& name);
// The registered name of a screen class; "" for a class that is not registered.
std::string screenNameOf(const std::type_info& type);

// Null for a name that is not a screen.
eng::Scene* createSceneByName(const std::string& name);
std::vector<std::string> sceneNames();
bool isSceneName(const std::string& name);

// A popup seen alone in a scene of its own, empty: the screen that opens it fills it.
template <class T>
eng::Scene* popupAloneScene();

#define LA_SCREEN_JOIN2(a, b) a##b
#define LA_SCREEN_JOIN(a, b) LA_SCREEN_JOIN2(a, b)
// Registers class T under its own name; `create` builds its scene (`T::createScene()` for a
// screen, `popupAloneScene<T>()` for a popup).
#define LA_SCREEN(T, create, images, ...)                                                    \
    namespace {                                                                              \
    [[maybe_unused]] const bool LA_SCREEN_JOIN(registered_, T) =                             \
        addScreen(typeid(T), ScreenEntry{#T, [] { return create; }, images, {__VA_ARGS__}}); \
    }

template <class T>
eng::Scene* popupAloneScene() {
    eng::Scene* scene = eng::Scene::create();
    if (T* popup = T::create()) scene->addChild(popup);
    return scene;
}
