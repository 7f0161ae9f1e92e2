// Damaged or missing content never crashes the game: level data brings a message and
// the main menu, art a visible placeholder, a font the fallback face, sound silence;
// each with a log line that names the file.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MainScreen.h"
#include "PlayAreaWord.h"
#include "PuzzleFixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "model/StoreKeys.h"

namespace {

// Each wheel holds exactly the letters its words need: ASW spells SAW and WAS, RTA spells ART, RAT
// and TAR. Just levels 1 and 2 exist, so asking for level 7 is the lookup that fails.
const char* kLevels = R"({"LEVEL_1": {"SPELL": ["SAW", "WAS"], "WORDS": "ASW"},
                          "LEVEL_2": {"SPELL": ["ART", "RAT", "TAR"], "WORDS": "RTA"}})";
const char* kExtra = R"({"extra": ["saw", "was"]})";

}  // namespace

class BadContent : public PuzzleFixture {
protected:
    void TearDown() override {
        // The font cache is reached through a static call and is not owned by the fixture.
        // Emptying it keeps a face resolved from the damaged file out of the tests that follow.
        eng::Label::clearFontCache();
        PuzzleFixture::TearDown();
    }
    // Two frames are enough for both outcomes: the puzzle is running after them, or the refusal
    // has already led back to the menu.
    void openLevel(int level) {
        store()->setBoolForKey(keys::IsHintEnable, true);
        openPuzzle(level);
        driver->step(2);
    }
};

TEST_F(BadContent, LevelDataThatCannotBePlayedSaysSoAndGoesBackToTheMenu) {
    struct Case {
        const char* what;
        std::string levels, extra;
        int level;
    };
    // Each case breaks one thing and keeps the rest playable. SEW needs an E that ASW lacks, "was"
    // differs from a valid word just by its case, and the extra-word cases use good levels, so the
    // refusal can come from the extra words alone.
    const Case cases[] = {
        {"level file missing", "", kExtra, 1},
        {"level file cut short", R"({"LEVEL_1": {"SPELL": ["SAW")", kExtra, 1},
        {"level not in the file", kLevels, kExtra, 7},
        {"level with a wheel no one can spell on", R"({"LEVEL_1": {"SPELL": ["SAW"], "WORDS": 5}})", kExtra,
         1},
        {"level with a word not on its wheel", R"({"LEVEL_1": {"SPELL": ["SAW", "SEW"], "WORDS": "ASW"}})",
         kExtra, 1},
        {"level with a lower-case word", R"({"LEVEL_1": {"SPELL": ["SAW", "was"], "WORDS": "ASW"}})", kExtra,
         1},
        {"level with a word twice", R"({"LEVEL_1": {"SPELL": ["SAW", "WAS", "SAW"], "WORDS": "ASW"}})",
         kExtra, 1},
        {"extra-word file damaged", kLevels, "{\"extra\": [", 1},
        {"extra-word file missing", kLevels, "", 2},
    };
    eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelData::setForTests(c.levels, c.extra);
        driver->clearRecords();
        openLevel(c.level);
        EXPECT_TRUE(runningIs<MainScreen>(*driver));
        // An assertion that stops the test, because the next line reads the first box.
        ASSERT_EQ(driver->platform().boxes().size(), 1u);
        EXPECT_NE(driver->platform().boxes()[0].msg.find("could not be loaded"), std::string::npos);
        EXPECT_TRUE(driver->logged("cannot be played"));
        // The next case expects exactly one box and the closing run expects none, so this case's
        // box must not linger.
        driver->platform().clear();
    }
    // Good data plays as before.
    LevelData::setForTests(kLevels, kExtra);
    driver->clearRecords();
    openLevel(2);
    EXPECT_TRUE(runningIs<PlayAreaWord>(*driver));
    EXPECT_TRUE(driver->platform().boxes().empty());
}

TEST_F(BadContent, MissingOrDamagedArtFontsAndSoundsShowPlaceholdersAndPlayOn) {
    namespace fs = std::filesystem;
    // The real resources, with a few files gone or overwritten by garbage.
    const std::string res = dir + "/res";
    // The folder is filled with links to the real resources, so single entries can be broken
    // without copying or touching the originals.
    fs::create_directories(res);
    for (const auto& e : fs::directory_iterator(resourcesDir()))
        fs::create_symlink(e.path(), res + "/" + e.path().filename().string());
    // Removing a symbolic link deletes the link and leaves its target in place.
    fs::remove(res + "/btn_shop.png");
    for (const char* damaged : {"level_name_bg.png", "CALIBRIB.TTF", "btn_click.mp3"}) {
        // The link has to go before the write: opening it for output would follow it and overwrite
        // the real resource.
        fs::remove(res + "/" + damaged);
        std::ofstream(res + "/" + damaged) << "\x89PNG not really";
    }
    eng::FileUtils::getInstance()->setSearchPaths({res});
    LevelData::setForTests(kLevels, kExtra);
    // Level 2 has the wheel RTA, which supplies the letter A looked for below.
    openLevel(2);
    ASSERT_TRUE(runningIs<PlayAreaWord>(*driver));
    eng::Texture2D* placeholder = eng::TextureCache::getInstance()->placeholder();
    auto sprites = driver->findAll<eng::Sprite>();
    // Two images are broken, one missing and one unreadable, so at least two sprites must share
    // the placeholder texture.
    EXPECT_GE(std::count_if(sprites.begin(), sprites.end(),
                            [&](eng::Sprite* s) { return s->getTexture() == placeholder; }),
              2);
    // The board's letters use the damaged face: they still have a size, in the fallback.
    auto labels = driver->findAll<eng::Label>();
    auto letter =
        std::find_if(labels.begin(), labels.end(), [](eng::Label* l) { return l->getString() == "A"; });
    ASSERT_NE(letter, labels.end());
    EXPECT_GT((*letter)->getContentSize().width, 0);
    for (const char* f : {"btn_shop.png", "level_name_bg.png", "CALIBRIB.TTF"})
        EXPECT_TRUE(driver->logged(f)) << f;
    // Taps, a swipe and the back key on the damaged screen.
    driver->tap({384, 272});
    driver->step(30);
    driver->pressBack();
    driver->step(30);
    EXPECT_TRUE(runningIs<MainScreen>(*driver));
}
