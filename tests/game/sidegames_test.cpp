// The three side games reached from the main menu.
#include "FortuneWheel.h"
#include "GameFixture.h"
#include "MainScreen.h"
#include "Sudoku.h"
#include "app/SceneRegistry.h"
#include "picwordGame.h"

namespace {
template <class T>
bool runningIs(eng::HeadlessDriver& d) {
    eng::Scene* s = d.scene();
    if (!s) return false;
    for (eng::Node* c : s->getChildren())
        if (dynamic_cast<T*>(c)) return true;
    return false;
}
}  // namespace

class SideGames : public GameFixture {};

TEST_F(SideGames, EachOpensByNameAndItsBackKeyLeadsToTheMainMenu) {
    for (const char* name : {"picwordGame", "Sudoku", "FortuneWheel"}) {
        ASSERT_TRUE(isSceneName(name)) << name;
        driver->runScene(createSceneByName(name));
        driver->step();
        driver->pressBack();
        driver->step(2);
        EXPECT_TRUE(runningIs<MainScreen>(*driver)) << name;
    }
}
