// Every image a screen shows is one the screen before it can name ahead.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"

namespace {

class ScreenImages : public GameFixture {
protected:
    // The search paths and the preloading switch outlive a test, so the paths are saved before the
    // resources are added, and TearDown puts both back.
    void SetUp() override {
        GameFixture::SetUp();
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->addSearchPath(resourcesDir(), true);
        setScreenPreloading(false);  // only what each screen loads itself
    }
    void TearDown() override {
        setScreenPreloading(true);
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GameFixture::TearDown();
    }
    std::vector<std::string> savedPaths;
};

TEST_F(ScreenImages, EveryScreenShowsOnlyImagesItsListNames) {
    // Level 6's completion also opens the rating popup inside the level complete.
    struct Case {
        int region, stage, level;
    };
    for (Case c : {Case{0, 3, 35}, Case{7, 3, 735}, Case{0, 0, 6}}) {
        const int region = c.region;
        // These globals are set before the list is asked for and before the scene is built, so
        // both work from the same region, stage and level.
        whichView = region;
        subLavel = c.stage;
        whichLevel = c.level;
        for (const std::string& name : sceneNames()) {
            // With the cache emptied first, the names read after three seconds are those this
            // screen loaded. The check runs one way: a listed image that is never shown passes.
            eng::TextureCache::getInstance()->removeAllTextures();
            std::vector<std::string> listed = screenImages(name);  // draws ahead, as the screen before does
            ASSERT_FALSE(listed.empty()) << name;
            driver->runScene(createSceneByName(name));
            driver->stepSeconds(3);
            const std::vector<std::string> shownNames = eng::TextureCache::getInstance()->names();
            EXPECT_GT(shownNames.size(), 2u) << name << ": its art did not load";
            for (const std::string& shown : shownNames)
                EXPECT_TRUE(std::count(listed.begin(), listed.end(), shown))
                    << name << " (region " << region << ") shows " << shown << ", not in its list";
            driver->runScene(eng::Scene::create());
            driver->step();
        }
    }
}

TEST_F(ScreenImages, DrawsMadeAheadAreTheOnesTheScreenTakes) {
    int ahead = drawAhead("test.background", 2, 100);
    EXPECT_EQ(drawAhead("test.background", 2, 100), ahead) << "one draw until taken";
    EXPECT_EQ(takeDraw("test.background", 2, 100), ahead);
    // The same seed is set twice, so a take with nothing kept must give the very number a plain
    // draw gives. It also shows that the take above used up the kept draw.
    eng::Random::seed(5);
    int fresh = eng::Random::randomInt(2, 100);
    eng::Random::seed(5);
    EXPECT_EQ(takeDraw("test.background", 2, 100), fresh) << "nothing kept: a draw as before";
}

}  // namespace
