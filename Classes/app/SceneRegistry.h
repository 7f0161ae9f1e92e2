#pragma once
// Screens by class name, for starting the game on one of them (`--scene NAME`).
#include <string>
#include <vector>

namespace eng {
class Scene;
}

// Null for a name that is not a screen.
eng::Scene* createSceneByName(const std::string& name);
std::vector<std::string> sceneNames();
bool isSceneName(const std::string& name);
