/*
 * Maps screen names to functions that build their scenes, and answers all three public functions
 * from that one table. A lookup runs only the builder it finds, so no scene is made before it is
 * asked for. ExtraWords and DictionaryClass are put into a bare scene here, while the other
 * entries call the class's own createScene.
 */
#include "app/SceneRegistry.h"

#include <functional>
#include <map>

#include "DictionaryClass.h"
#include "ExtraWords.h"
#include "FortuneWheel.h"
#include "LevelComplite.h"
#include "MainScreen.h"
#include "MapSubView.h"
#include "MapView.h"
#include "PlayAreaWord.h"
#include "RattingPopup.h"
#include "SettingScreen.h"
#include "ShopScreen.h"
#include "SplashScreen.h"
#include "Sudoku.h"
#include "picwordGame.h"

namespace {
// A popup seen alone, empty: the puzzle fills it when it opens it.
template <class T>
eng::Scene* popupAlone() {
    eng::Scene* scene = eng::Scene::create();
    // If the popup cannot be made, the caller still gets a scene, only an empty one.
    if (T* popup = T::create()) scene->addChild(popup);
    return scene;
}

const std::map<std::string, std::function<eng::Scene*()>>& registry() {
    // Built on the first call and then kept, so it is ready however early it is first used.
    static const std::map<std::string, std::function<eng::Scene*()>> r = {
        {"SplashScreen", [] { return SplashScreen::createScene(); }},
        {"PlayAreaWord", [] { return PlayAreaWord::createScene(); }},
        {"MainScreen", [] { return MainScreen::createScene(); }},
        {"MapSubView", [] { return MapSubView::createScene(); }},
        {"MapView", [] { return MapView::createScene(); }},
        {"LevelComplite", [] { return LevelComplite::createScene(); }},
        {"ShopScreen", [] { return ShopScreen::createScene(); }},
        {"SettingScreen", [] { return SettingScreen::createScene(); }},
        {"RattingPopup", [] { return RattingPopup::createScene(); }},
        {"ExtraWords", [] { return popupAlone<ExtraWords>(); }},
        {"DictionaryClass", [] { return popupAlone<DictionaryClass>(); }},
        {"picwordGame", [] { return picwordGame::createScene(); }},
        {"Sudoku", [] { return Sudoku::createScene(); }},
        {"FortuneWheel", [] { return FortuneWheel::createScene(); }},
    };
    return r;
}
}  // namespace

eng::Scene* createSceneByName(const std::string& name) {
    auto it = registry().find(name);
    // The end iterator has no function to call, so an unknown name must stop here. Names match
    // exactly: "Sudoku" is found, "sudoku" is not.
    return it == registry().end() ? nullptr : it->second();
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> out;
    // The map keeps its keys sorted by character code, so "picwordGame" comes after the names that
    // start with a capital.
    for (auto& [k, v] : registry()) out.push_back(k);
    return out;
}

bool isSceneName(const std::string& name) { return registry().count(name) != 0; }
