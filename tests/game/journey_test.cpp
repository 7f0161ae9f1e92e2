// The world map, a region's level list and the level-complete screen: what each
// shows for the saved progress, what a tap records, and where each leads.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "LevelComplite.h"
#include "MainScreen.h"
#include "MapSubView.h"
#include "MapView.h"
#include "PlayAreaWord.h"
#include "RattingPopup.h"
#include "ShopScreen.h"
#include "engine/core/Actions.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"

namespace {

// Gives an empty string for a null sprite or one without a texture, so a comparison fails with a
// readable message instead of crashing.
std::string image(const eng::Sprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : ""; }

// Counts exact file names among the recorded effects; a test that needs a count from zero clears
// the records first.
int played(eng::HeadlessDriver& d, const std::string& file) {
    int n = 0;
    for (const auto& e : d.audio().effects()) n += e.file == file;
    return n;
}

// Region 0's levels with wheels of 3 to 8 letters; level 9 is missing and level 10
// holds nine letters, which no wheel can.
std::string regionZeroLevels() {
    std::ostringstream o;
    o << "{";
    const char* letters = "ABCDEFGHI";
    for (int n = 1; n <= 100; ++n) {
        // Each entry after the first writes its comma in front of itself, so leaving level 9 out
        // still gives valid JSON.
        if (n == 9) continue;
        // Lengths repeat every six levels: level 1 has 3 letters, level 6 has 8, level 7 has 3
        // again. Level 10 would get 6 by the rule and is forced to 9, one more than a wheel takes.
        int len = n == 10 ? 9 : 3 + (n - 1) % 6;
        o << (n > 1 ? "," : "") << "\"LEVEL_" << n << "\": {\"SPELL\": [\"ABC\"], \"WORDS\": \""
          << std::string(letters, len) << "\"}";
    }
    o << "}";
    return o.str();
}

}  // namespace

// Starts a player on region 0 with level 1 open, 500 coins and generated level data. Tests open a
// screen, act on it by touches or by its own handlers, and then read the nodes, the store and the
// selection globals whichView, subLavel and whichLevel.
class Journey : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
        LevelData::setForTests(regionZeroLevels(), R"({"extra": []})");
        store()->setBoolForKey(keys::isMapUnlock(0), true);
        store()->setBoolForKey(keys::isLevelUnlock(1), true);
        store()->setBoolForKey(keys::IsAdsEnable, true);
        store()->setBoolForKey(keys::IsHintEnable, true);
        BridgeClass::setCoin(500);
    }
    void TearDown() override {
        // The level data and the search paths belong to the process, not to the fixture, so both
        // are put back before the base class tears down.
        LevelData::reset();
        eng::FileUtils::getInstance()->setSearchPaths({});
        GameFixture::TearDown();
    }
    // Where a node of the scene stands, in design units.
    eng::Vec2 design(const eng::Node* n) const {
        // The driver takes touches in design units, while nodes report world positions, so each
        // axis is divided by its own ratio: with a horizontal ratio of 1.5, world x 300 becomes
        // design x 200.
        eng::Vec2 gl = n->getParent()->convertToWorldSpace(n->getPosition());
        return {gl.x / driver->horizontalRatio(), gl.y / driver->verticalRatio()};
    }
    // Only sets flags. A test that runs several cases and needs a locked level must clear that
    // level's flag itself.
    void unlockLevels(int upTo) {
        for (int n = 1; n <= upTo; ++n) store()->setBoolForKey(keys::isLevelUnlock(n), true);
    }
    // Runs frames until the running screen is a T (a fade takes its time).
    template <class T>
    T* waitFor(float seconds = 2) {
        // Two seconds are 120 frames. The check comes before each step, so a screen that is
        // already running costs no frame, and the return after the loop catches one that arrived
        // with the last step.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (T* t = running<T>(*driver)) return t;
            driver->step();
        }
        return running<T>(*driver);
    }
    // Runs frames until the shop popup is open (it waits for its images, at most half a second).
    bool waitForShop() {
        // Sixty frames are one second, twice the longest wait for the images.
        for (int i = 0; i < 60 && driver->findAll<ShopScreen>().empty(); ++i) driver->step();
        return !driver->findAll<ShopScreen>().empty();
    }
};

// ---- world map

TEST_F(Journey, MapMarksRegionsByTheirUnlockFlags) {
    struct Case {
        int unlocked;  // regions 0 .. unlocked-1
    };
    for (Case c : {Case{1}, Case{4}}) {
        // All ten flags are written for each case, so nothing carries over from the case before.
        for (int r = 0; r < 10; ++r) store()->setBoolForKey(keys::isMapUnlock(r), r < c.unlocked);
        MapView* map = open<MapView>();
        ASSERT_NE(map, nullptr);
        // The current region is the last unlocked one: with four unlocked it is region 3, regions
        // 0 to 2 count as completed and 4 to 9 are still closed. Markers from 10 on are scenery.
        int current = c.unlocked - 1;
        EXPECT_EQ(map->getCurrentRegion(), current);
        for (int i = 0; i < 40; ++i) {
            eng::Sprite* m = map->getMarker(i);
            std::string want = i == current     ? "mark_current.png"
                               : i < c.unlocked ? "mark_completed.png"
                               : i < 10         ? "mark_unlocked.png"
                                                : "map_locked.png";
            EXPECT_EQ(image(m), want) << "marker " << i;
            EXPECT_EQ(m->getTag(), i < c.unlocked ? MapView::kTappableTag : MapView::kFixedTag)
                << "marker " << i;
            EXPECT_EQ(m->getNumberOfRunningActions(), i < 10 ? 1 : 0) << "regions sway, scenery stands";
            // The foot stands 35 below the listed point, measured from the map's top.
            const auto& p = map_markers::kPoints[i];
            EXPECT_FLOAT_EQ(m->getPositionX(), float(p.x));
            // Listed points count down from the top of a map 1500 high, while nodes count up from
            // its foot. A point at y 400 therefore puts the marker's foot at 1500 - 400 - 35 =
            // 1065.
            EXPECT_FLOAT_EQ(m->getPositionY(), float(1500 - p.y - 35));
        }
        ASSERT_NE(map->getCurrentEffect(), nullptr);
        const auto& p = map_markers::kPoints[current];
        EXPECT_EQ(map->getCurrentEffect()->getParent(), map->getMap());
        // The effect stands at the listed point itself, 35 above the marker's foot.
        EXPECT_FLOAT_EQ(map->getCurrentEffect()->getPositionY(), float(1500 - p.y));
    }
}

TEST_F(Journey, MapDragsSidewaysWithinOneScreen) {
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}}) {
        start(window);
        // Set after start, so that the path and the flag hold for the game it has just begun.
        eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
        store()->setBoolForKey(keys::isMapUnlock(0), true);
        MapView* map = open<MapView>();
        ASSERT_NE(map, nullptr);
        float hr = driver->horizontalRatio();
        driver->swipe({{700, 500}, {400, 500}});
        EXPECT_NEAR(map->getMapLayer()->getPositionX(), -300 * hr, 1) << window.width;
        // The finger travels 680 to the left from -300, which would give -980; the map stops at
        // -768.
        driver->swipe({{700, 500}, {20, 500}});
        EXPECT_FLOAT_EQ(map->getMapLayer()->getPositionX(), -768 * hr) << "stops at one screen";
        // 200 to the right from -768 gives -568, so the drag adds to the layer's position and does
        // not restart from zero.
        driver->swipe({{100, 500}, {300, 500}});
        EXPECT_NEAR(map->getMapLayer()->getPositionX(), -568 * hr, 1) << "a drag moves from where it was";
        // 740 to the right from -568 would give 172, past the left edge, so the layer ends at 0.
        driver->swipe({{20, 500}, {760, 500}});
        EXPECT_FLOAT_EQ(map->getMapLayer()->getPositionX(), 0);
        EXPECT_NE(running<MapView>(*driver), nullptr);
    }
}

TEST_F(Journey, MapTapOpensOnlyUnlockedRegions) {
    store()->setBoolForKey(keys::isMapUnlock(1), true);
    // A value other than 0, so that a region tap that reset the stage would show.
    subLavel = 4;
    MapView* map = open<MapView>();
    ASSERT_NE(map, nullptr);
    auto markerPoint = [&](int i) {
        eng::Sprite* m = map->getMarker(i);
        // A marker's position is its foot, so the tap aims 40 higher to land on the image.
        eng::Vec2 gl = map->getMap()->convertToWorldSpace(m->getPosition() + eng::Vec2(0, 40));
        return eng::Vec2(gl.x / driver->horizontalRatio(), gl.y / driver->verticalRatio());
    };
    driver->tap(markerPoint(2));  // locked
    // A full second gives a wrongly started change of screen time to finish before the check.
    driver->stepSeconds(1);
    EXPECT_NE(running<MapView>(*driver), nullptr);
    EXPECT_EQ(whichView, 0);

    driver->tap(markerPoint(1));
    EXPECT_EQ(whichView, 1);
    EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedWhichView, 0), 1);
    EXPECT_EQ(subLavel, 4) << "a region tap keeps the stage";
    // The count covers both taps, so the tap on the locked region made no sound.
    EXPECT_EQ(played(*driver, "btn_click.mp3"), 1);
    MapSubView* list = waitFor<MapSubView>();
    ASSERT_NE(list, nullptr);
}

// A drag that moves the map is never a tap, even when it starts and ends on a marker.
TEST_F(Journey, ADragFromAMarkerMovesTheMapAndOpensNothing) {
    MapView* map = open<MapView>();
    ASSERT_NE(map, nullptr);
    eng::Sprite* m = map->getMarker(0);
    eng::Vec2 gl = map->getMap()->convertToWorldSpace(m->getPosition() + eng::Vec2(0, 40));
    const eng::Vec2 marker{gl.x / driver->horizontalRatio(), gl.y / driver->verticalRatio()};
    driver->swipe({marker, marker + eng::Vec2(-200, 0)});
    driver->stepSeconds(1);
    EXPECT_NE(running<MapView>(*driver), nullptr);
    EXPECT_LT(map->getMapLayer()->getPositionX(), -100);
    // Back and forth, to end where it began: still a drag.
    driver->swipe({marker, marker + eng::Vec2(150, 0), marker});
    // The finger ended where it began, so its net distance is zero. Telling this from a tap takes
    // the whole path, not just the two end points.
    driver->stepSeconds(1);
    EXPECT_NE(running<MapView>(*driver), nullptr);
    EXPECT_EQ(played(*driver, "btn_click.mp3"), 0);
    // A finger that trembles a little on the marker is a tap.
    map->getMapLayer()->setPositionX(0);
    // With the layer back at 0 the marker stands where its point was measured, before the drags
    // moved it.
    driver->touchBegan(marker);
    driver->touchMoved(marker + eng::Vec2(4, 2));
    driver->touchEnded(marker + eng::Vec2(4, 2));
    EXPECT_EQ(played(*driver, "btn_click.mp3"), 1);
    // The small tremble is not passed on to the map either: the layer has not moved at all.
    EXPECT_FLOAT_EQ(map->getMapLayer()->getPositionX(), 0);
    EXPECT_NE(waitFor<MapSubView>(), nullptr);
}

// The level buttons are buttons of their own (in the scrolling list): the same rules.
TEST_F(Journey, ALevelButtonLetsGoWhenTheFingerLeavesOrASecondComes) {
    unlockLevels(3);
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    // The open stage's buttons grow in after the screen opens, and they must be at full size
    // before they are touched.
    driver->stepSeconds(1.5f);
    const eng::Vec2 level = design(list->getLevelButton(2));
    const eng::Vec2 off = level + eng::Vec2(0, 120);
    // Leaving the button gives up the press for good: coming back before the finger lifts does not
    // restore it.
    driver->touchBegan(level);
    driver->touchMoved(off);
    driver->touchMoved(level);
    driver->touchEnded(level);
    driver->touchBegan(level);
    // A second finger elsewhere cancels the press as well, even though the first one lifts on the
    // button.
    driver->touchBegan({100, 100}, 1);
    driver->touchEnded({100, 100}, 1);
    driver->touchEnded(level);
    driver->step();
    EXPECT_EQ(played(*driver, "btn_click.mp3"), 0);
    EXPECT_EQ(whichLevel, 1);
    // An ordinary tap still works afterwards, so the cancelled presses left the button usable.
    driver->tap(level);
    EXPECT_EQ(whichLevel, 2);
}

TEST_F(Journey, MapBackButtonAndBackKeyLeadToTheMenu) {
    MapView* map = open<MapView>();
    ASSERT_NE(map, nullptr);
    driver->tap(design(map->getBackButton()));
    // A single frame is enough here: the way back to the menu has no fade to wait for.
    driver->step();
    EXPECT_NE(running<MainScreen>(*driver), nullptr);

    open<MapView>();
    driver->pressBack();
    driver->step();
    EXPECT_NE(running<MainScreen>(*driver), nullptr);
}

// ---- level list

TEST_F(Journey, FreshListOpensStageZeroWithLevelOneCurrent) {
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    driver->stepSeconds(2);
    float vr = driver->verticalRatio();
    const auto& stage0 = list->getLevelButtons(0);
    ASSERT_EQ(stage0.size(), 5u);
    for (int j = 0; j < 5; ++j) {
        eng::ImageButton* b = stage0[j];
        // The tag carries the level number, which counts from 1, while the index in the stage
        // counts from 0.
        EXPECT_EQ(b->getTag(), j + 1);
        EXPECT_FLOAT_EQ(b->getScale(), MapSubView::kOpenScale);
        EXPECT_EQ(b->getColor() == eng::Color3B(0, 255, 0), j == 0) << "level " << j + 1;
        int shownLetters = 0, gloss = 0;
        for (eng::Node* c : b->getChildren()) {
            // Visible labels alone are counted, so hidden letters on a locked button do not add to
            // the total. Level 1 has a wheel of three letters, which makes four labels with its
            // number.
            if (dynamic_cast<eng::Label*>(c)) shownLetters += c->isVisible();
            if (auto* s = dynamic_cast<eng::Sprite*>(c)) gloss += image(s) == "level_current.png";
        }
        EXPECT_EQ(shownLetters, j == 0 ? 1 + 3 : 1) << "number, and letters once unlocked";
        EXPECT_EQ(gloss, j == 0 ? 1 : 0) << "the current level is lit, level " << j + 1;
    }
    for (int k = 1; k < 10; ++k) {
        // The open stage 0 has one row of levels and pushes each banner below it down by 275.
        // Banner 1 stands at 1933 - 130 - 275 = 1528 design units.
        EXPECT_NEAR(list->getBanner(k)->getPositionY(), (1933 - 130.f * k - 275) * vr, 0.5f)
            << "banner " << k;
        for (eng::ImageButton* b : list->getLevelButtons(k)) EXPECT_EQ(b->getScale(), 0) << b->getTag();
    }
    // The banner of the open stage itself keeps its place; the space opens beneath it.
    EXPECT_NEAR(list->getBanner(0)->getPositionY(), 1933 * vr, 0.5f);
}

TEST_F(Journey, LetterPlacesFollowTheWheelPattern) {
    auto three = MapSubView::letterPositions(3);
    ASSERT_EQ(three.size(), 3u);
    // Three letters form a triangle with two corners above and one below.
    EXPECT_EQ(three[0], eng::Vec2(91.5f, 285.5f));
    EXPECT_EQ(three[1], eng::Vec2(321.5f, 285.5f));
    EXPECT_EQ(three[2], eng::Vec2(206.5f, 62.5f));
    for (int n = 3; n <= 8; ++n) EXPECT_EQ(MapSubView::letterPositions(n).size(), std::size_t(n));
    // Sizes outside 3 to 8 give an empty list, so a caller lays out no letters for them.
    EXPECT_TRUE(MapSubView::letterPositions(2).empty());
    EXPECT_TRUE(MapSubView::letterPositions(9).empty());

    // A level the file lacks, or one of nine letters, shows its number alone.
    unlockLevels(11);
    // Stage 1 holds levels 6 to 10. All of them are unlocked, so a button without letters can only
    // be due to the level data.
    subLavel = 1;
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    for (int n : {6, 7, 8, 9, 10}) {
        eng::ImageButton* b = list->getLevelButton(n);
        ASSERT_NE(b, nullptr);
        // Level 6 has 8 letters and so 9 children with its number; level 7 has 3 letters and 4
        // children; levels 9 and 10 have the number alone.
        std::size_t want = n == 9 || n == 10 ? 1 : 1 + (3 + (n - 1) % 6);
        EXPECT_EQ(b->getChildrenCount(), want) << "level " << n;
    }
}

TEST_F(Journey, OpeningStageEightLaysThreeRowsAndLowersStageNine) {
    unlockLevels(70);
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    // Lets stage 0 finish opening first, so the tap also has to close it.
    driver->stepSeconds(1.2f);
    float vr = driver->verticalRatio();
    list->bannerTapped(8);
    driver->stepSeconds(2);
    EXPECT_EQ(subLavel, 8);
    const auto& stage8 = list->getLevelButtons(8);
    ASSERT_EQ(stage8.size(), 15u);
    EXPECT_EQ(stage8.front()->getTag(), 66);
    // Rows hold five levels, so index 14 is row 2, column 4: y is -56.02 - 290 and x is 92.02 +
    // 580.
    EXPECT_FLOAT_EQ(stage8[14]->getPositionY(), -56.02f - 145 * 2);
    EXPECT_FLOAT_EQ(stage8[14]->getPositionX(), 92.02f + 145 * 4);
    for (auto* b : stage8) EXPECT_FLOAT_EQ(b->getScale(), MapSubView::kOpenScale);
    for (auto* b : list->getLevelButtons(0)) EXPECT_EQ(b->getScale(), 0);
    // Three rows need 565 in place of the 275 for one row, 145 for each further row. Only banner 9
    // lies below stage 8, so it alone moves, to 1933 - 1170 - 565 = 198.
    EXPECT_NEAR(list->getBanner(9)->getPositionY(), (1933 - 130.f * 9 - 565) * vr, 0.5f);
    for (int k = 0; k <= 8; ++k)
        EXPECT_NEAR(list->getBanner(k)->getPositionY(), (1933 - 130.f * k) * vr, 0.5f) << "banner " << k;
    // The current level (70) is green; completed ones are not.
    EXPECT_EQ(list->getLevelButton(70)->getColor(), eng::Color3B(0, 255, 0));
    EXPECT_EQ(list->getLevelButton(69)->getColor(), eng::Color3B::WHITE);
}

TEST_F(Journey, BannerTapsAreLockedForASecondAndTheOpenStageOnlyClicks) {
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    // Tapping the stage that is already open plays the click and starts the one-second lock, but
    // changes nothing else.
    list->bannerTapped(0);
    EXPECT_EQ(played(*driver, "btn_click.mp3"), 1);
    EXPECT_EQ(subLavel, 0);
    driver->stepSeconds(0.5f);
    list->bannerTapped(3);  // within the second: ignored
    EXPECT_EQ(subLavel, 0);
    EXPECT_EQ(played(*driver, "btn_click.mp3"), 1);
    // Half a second plus 0.6 makes 1.1 seconds since the first tap, just past the lock.
    driver->stepSeconds(0.6f);
    list->bannerTapped(3);
    EXPECT_EQ(subLavel, 3);
    EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedSubLavel, -1), -1)
        << "a stage tap saves nothing";
}

TEST_F(Journey, LevelTapWritesTheResumePointAndKeepsOnlyTheCurrentLevelsWords) {
    struct Case {
        int level;
        bool keepsWords;
    };
    for (Case c : {Case{3, true}, Case{2, false}, Case{4, false}}) {
        unlockLevels(3);  // level 3 is current, 4 is locked
        // Saved words are put back for each case, because replaying level 2 clears them.
        store()->setStringForKey(keys::cw(0), "ABC");
        store()->setStringForKey(keys::cw(19), "CAB");
        store()->flush();
        // Reset so that a tap that fails to select, or wrongly selects, is visible in whichLevel.
        whichLevel = 1;
        MapSubView* list = open<MapSubView>();
        ASSERT_NE(list, nullptr);
        driver->stepSeconds(1.5f);
        driver->clearRecords();
        list->levelTapped(list->getLevelButton(c.level));
        EXPECT_EQ(played(*driver, "btn_click.mp3"), 1);
        if (c.level == 4) {
            EXPECT_EQ(whichLevel, 1) << "a locked level only clicks";
            EXPECT_EQ(store()->getStringForKey(keys::cw(0), ""), "ABC");
            driver->stepSeconds(1);
            EXPECT_NE(running<MapSubView>(*driver), nullptr);
            continue;
        }
        EXPECT_EQ(whichLevel, c.level);
        reopenStore();  // flushed
        EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedLevel, 0), c.level);
        EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedSubLavel, -1), 0);
        EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedWhichView, -1), 0);
        // The saved words belong to the unfinished current level. Resuming level 3 keeps them,
        // while choosing level 2 must drop them or they would turn up in the wrong puzzle.
        EXPECT_EQ(store()->getStringForKey(keys::cw(0), ""), c.keepsWords ? "ABC" : "") << c.level;
        EXPECT_EQ(store()->getStringForKey(keys::cw(19), ""), c.keepsWords ? "CAB" : "") << c.level;
        EXPECT_NE(waitFor<PlayAreaWord>(), nullptr);
    }
}

TEST_F(Journey, ListBackAndShop) {
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    driver->tap(design(list->getShopButton()));
    EXPECT_TRUE(waitForShop());
    // The handler is called directly, past the touch layer, so the refusal has to come from the
    // list itself while the shop is open.
    list->levelTapped(list->getLevelButton(1));
    EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedLevel, -1), -1) << "the shop blocks the list";
    driver->pressBack();  // closes the shop only
    driver->step();
    EXPECT_TRUE(driver->findAll<ShopScreen>().empty());
    EXPECT_NE(running<MapSubView>(*driver), nullptr);
    driver->pressBack();
    driver->step();
    EXPECT_NE(running<MapView>(*driver), nullptr);

    list = open<MapSubView>();
    driver->tap(design(list->getBackButton()));
    EXPECT_NE(waitFor<MapView>(), nullptr);
}

// Stage names stay on one line on their banners, closed and open (ribbon art: x 80 to 688).
TEST_F(Journey, StageNamesFitTheirBannersOnOneLine) {
    for (int region = 0; region < 10; ++region)
        for (int stage = 0; stage < 10; ++stage) {
            whichView = region;
            subLavel = stage;
            MapSubView* list = open<MapSubView>();
            ASSERT_NE(list, nullptr);
            for (int k = 0; k < 10; ++k) {
                // Stage 0 is the pass that checks all ten names; each later pass checks just the
                // name of its open stage. That makes 19 checks for a region.
                if (k != stage && stage != 0) continue;  // the closed sizes once per region
                eng::Label* name = list->getStageName(k);
                ASSERT_NE(name, nullptr);
                SCOPED_TRACE(name->getString());
                EXPECT_EQ(name->getStringNumLines(), 1);
                // A lower limit on the size, so that a long name cannot pass by being shrunk until
                // it is unreadable.
                EXPECT_GE(name->getBMFontSize(), 30.f);
                EXPECT_GE(name->getBoundingBox().getMinX(), 80.f);
                EXPECT_LE(name->getBoundingBox().getMaxX(), 688.f);
            }
        }
}

// Flung to its end the list stops with its content's foot at the view's bottom: the last
// banner (or the last stage's last row of levels) stays in sight, no empty screen below.
TEST_F(Journey, TheListStopsAtItsLastBanner) {
    unlockLevels(100);
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}})
        for (int stage : {0, 4, 9}) {
            SCOPED_TRACE(std::to_string(int(window.width)) + " stage " + std::to_string(stage));
            start(window);
            unlockLevels(100);
            subLavel = stage;
            MapSubView* list = open<MapSubView>();
            ASSERT_NE(list, nullptr);
            driver->stepSeconds(1.5f);
            for (int i = 0; i < 3; ++i) {
                // The finger moves up, which scrolls towards the end. Three flings with a pause
                // after each reach the end even for the longest stage, and the wait after the loop
                // lets the bounce settle.
                driver->swipe({{384, 150}, {384, 800}});
                driver->stepSeconds(1);
            }
            driver->stepSeconds(3);
            const float bottom = MapSubView::contentBottom(stage);
            // The content's lowest point lies at height bottom inside the container, so shifting
            // the container by -bottom puts that point on the view's lower edge.
            EXPECT_NEAR(list->getList()->getInnerContainerPosition().y, -bottom, 1);
            // The last banner stands wholly inside the view.
            eng::Rect last = list->getBanner(9)->getBoundingBox();
            EXPECT_GE(last.getMinY(), bottom - 1);
            EXPECT_LE(last.getMaxY(), bottom + list->getList()->getContentSize().height);
        }
}

TEST_F(Journey, ClosedStagesDrawNothing) {
    unlockLevels(100);
    subLavel = 9;  // twenty levels open, eighty at scale 0
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    driver->stepSeconds(2);
    // Draws one frame and reads how many draw calls it took.
    auto frameCalls = [&] {
        driver->step();
        return driver->director()->getOpenGLView()->renderer().drawCalls();
    };
    int withOpenStage = frameCalls();
    int openQuads = 0, labels = 0;
    for (int k = 0; k < 10; ++k)
        for (auto* b : list->getLevelButtons(k)) {
            labels += static_cast<int>(b->getChildrenCount());
            // An open button is expected to cost one call for itself and one for each child.
            if (k == 9) openQuads += 1 + static_cast<int>(b->getChildrenCount());
            // This closes the open stage too, so the count with the stage open has to be taken
            // before the loop.
            b->setScale(0);
        }
    int allClosed = frameCalls();
    // Makes sure the list really holds hundreds of children; with a nearly empty list the
    // comparison below would prove little.
    EXPECT_GT(labels, 500);
    // Only the open stage's buttons, numbers and letters cost anything.
    EXPECT_EQ(withOpenStage - allClosed, openQuads) << labels << " labels in the list";
}

// ---- level complete

class Complete : public Journey {
protected:
    // The puzzle's hand-over: the solved level and the extra words found.
    LevelComplite* solve(int level, int extraWords = 0) {
        // The selection and the extra-word count are globals that the screen reads as it opens, so
        // both must be set before open.
        progression::setCurrentSelection(progression::selectionForLevel(level));
        extraWordCount = extraWords;
        return open<LevelComplite>();
    }
    int submissions() { return static_cast<int>(plugin::PluginGameServices::submissions().size()); }
    // The seconds after entry at which the next-level button starts to grow.
    float nextButtonStart(LevelComplite* lc, float limit = 8) {
        // Steps the game until the button has any size and returns the frame as seconds: frame 120
        // gives 2.0. If the button never grows within the limit the result is -1, which no
        // expected time can match. The game clock stays advanced.
        for (int f = 1; f < int(limit * 60); ++f) {
            if (lc->getNextButton()->getScale() > 0) return float(f) / 60;
            driver->step();
        }
        return -1;
    }
};

TEST_F(Complete, FirstCompletionPaysExtraWordsAndBringsTheButtonInTime) {
    struct Case {
        int extra;
        float after;
    };
    // From six words on the summed start times would outlast the coins' flight (95 s for 31).
    for (Case c :
         {Case{0, 2.0f}, Case{3, 2.6f}, Case{5, 4.0f}, Case{6, 4.6f}, Case{10, 5.4f}, Case{31, 9.6f}}) {
        unlockLevels(2);
        // The case before unlocked level 3. Locking it again is what makes level 2 count as a
        // first completion.
        store()->setBoolForKey(keys::isLevelUnlock(3), false);
        store()->setIntegerForKey(keys::progress(0, 0), 20);
        BridgeClass::setCoin(500);
        plugin::PluginGameServices::reset();
        LevelComplite* lc = solve(2, c.extra);
        ASSERT_NE(lc, nullptr);
        EXPECT_TRUE(lc->isFirstCompletion());
        // Up to five words the wait is 2 seconds plus the coins' start offsets added up: five
        // words give 2 + 0.2 * (1 + 2 + 3 + 4) = 4.0. The times from six words on follow 3.4 + 0.2
        // per word, so ten give 5.4.
        EXPECT_FLOAT_EQ(LevelComplite::nextButtonDelay(c.extra), c.after);
        EXPECT_EQ(BridgeClass::getCoin(), 500 + c.extra) << "paid at once";
        // The count is cleared together with the payment, so opening the screen again cannot pay
        // the same words twice.
        EXPECT_EQ(extraWordCount, 0);
        // The limit is raised to 12 seconds because 31 words take 9.6, longer than the default of
        // 8. Two frames of tolerance cover the frames spent on opening.
        EXPECT_NEAR(nextButtonStart(lc, 12), c.after, 2.0 / 60) << c.extra << " extra words";
        if (c.extra >= 6) {
            for (eng::Node* n : lc->getChildren()) {
                if (auto* s = dynamic_cast<eng::Sprite*>(n)) {
                    EXPECT_NE(image(s), "coin.png") << "all coins landed first";
                }
            }
        }
        reopenStore();
        EXPECT_TRUE(store()->getBoolForKey(keys::isLevelUnlock(3), false));
        // The stage has five levels, so each first completion adds 20 to its progress.
        EXPECT_EQ(store()->getIntegerForKey(keys::progress(0, 0), 0), 40);
        EXPECT_EQ(lc->getStageCounter()->getString(), "MAP 2/5");
        ASSERT_EQ(submissions(), 1);
        EXPECT_EQ(plugin::PluginGameServices::submissions()[0],
                  std::make_pair(std::string("ldb1"), std::int64_t{2}));
        EXPECT_EQ(lc->getChest()->getTag(), LevelComplite::kChestIdle);
        EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedLevel, 0), 3);
    }
}

TEST_F(Complete, ExtraWordCoinsLeaveTwoTenthsApartAndLandOnTheShop) {
    LevelComplite* lc = solve(1, 3);
    ASSERT_NE(lc, nullptr);
    // The coins are looked up again on each call, because they remove themselves on landing and
    // stored pointers would then dangle.
    auto coins = [&] {
        std::vector<eng::Sprite*> out;
        for (eng::Node* c : lc->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c); s && image(s) == "coin.png") out.push_back(s);
        return out;
    };
    ASSERT_EQ(coins().size(), 3u);
    // The coins start at 2.0, 2.2 and 2.4 seconds. The samples at 2.05, 2.25 and 2.45 each fall
    // just after one start.
    driver->stepSeconds(2.05f);
    auto shown = [&] {
        int n = 0;
        for (auto* s : coins()) n += s->getScale() > 0;
        return n;
    };
    EXPECT_EQ(shown(), 1);
    driver->stepSeconds(0.2f);
    EXPECT_EQ(shown(), 2);
    driver->stepSeconds(0.2f);
    EXPECT_EQ(shown(), 3);
    driver->stepSeconds(1.2f);
    EXPECT_EQ(coins().size(), 0u) << "each removes itself at the shop";
    EXPECT_EQ(played(*driver, "collect_coin.mp3"), 3);
}

TEST_F(Complete, FifthLevelOfAStageFillsTheChestAndTheButtonWaitsForIt) {
    unlockLevels(5);
    store()->setIntegerForKey(keys::progress(0, 0), 80);
    LevelComplite* lc = solve(5);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->getStageCounter()->getString(), "MAP 5/5");
    EXPECT_EQ(store()->getIntegerForKey(keys::progress(0, 0), 0), 100);
    // The chest turns ready between 2.8 and 3.0 seconds, so it is checked on both sides of the
    // change.
    driver->stepSeconds(2.8f);
    EXPECT_EQ(lc->getChest()->getTag(), LevelComplite::kChestIdle);
    driver->stepSeconds(0.2f);
    EXPECT_EQ(lc->getChest()->getTag(), LevelComplite::kChestReady);
    EXPECT_EQ(image(lc->getChest()), "chest_4.png");
    EXPECT_EQ(played(*driver, "leveldone.mp3"), 1);
    ASSERT_NE(lc->getHand(), nullptr);
    EXPECT_TRUE(lc->getHand()->isVisible());
    EXPECT_TRUE(store()->getBoolForKey(keys::IsBoxHint, false));
    driver->stepSeconds(3);
    EXPECT_EQ(lc->getNextButton()->getScale(), 0) << "not before the chest is opened";

    int coins = BridgeClass::getCoin();
    // Opening pays 10 coins at once and takes the chest out of its ready state, which is why the
    // second tap below pays nothing.
    driver->tap(design(lc->getChest()));
    EXPECT_EQ(BridgeClass::getCoin(), coins + 10);
    EXPECT_FALSE(lc->getHand()->isVisible());
    EXPECT_EQ(lc->getChest()->getTag(), LevelComplite::kChestIdle);
    // The wait is counted from the tap on the chest, not from the opening of the screen.
    EXPECT_NEAR(nextButtonStart(lc), 1.4f, 3.0 / 60);
    EXPECT_EQ(image(lc->getChest()), "chest_5.png");
    driver->tap(design(lc->getChest()));
    EXPECT_EQ(BridgeClass::getCoin(), coins + 10) << "an open chest pays once";
    // Selection moved into the next stage.
    EXPECT_EQ(progression::currentSelection(), (progression::Selection{6, 1, 0}));

    // The hand shows only the first time a chest is ready in the game's life.
    unlockLevels(10);
    // Level 10 is the last of stage 1. With level 11 locked it counts as a first completion, and
    // progress 80 + 20 makes the chest ready again.
    store()->setBoolForKey(keys::isLevelUnlock(11), false);
    store()->setIntegerForKey(keys::progress(0, 1), 80);
    lc = solve(10);
    driver->stepSeconds(3.5f);
    EXPECT_EQ(lc->getChest()->getTag(), LevelComplite::kChestReady);
    EXPECT_EQ(lc->getHand(), nullptr);
}

TEST_F(Complete, ReplayChangesNothingButTheSelectionAndPaysItsExtraWords) {
    // Level 4 is already unlocked, and that makes level 3 a replay.
    unlockLevels(6);
    store()->setIntegerForKey(keys::progress(0, 0), 100);
    store()->flush();
    std::string before;
    {
        std::ifstream in(dir + "/store.json");
        std::stringstream ss;
        ss << in.rdbuf();
        before = ss.str();
    }
    LevelComplite* lc = solve(3, 2);
    ASSERT_NE(lc, nullptr);
    EXPECT_FALSE(lc->isFirstCompletion());
    EXPECT_EQ(BridgeClass::getCoin(), 502);
    EXPECT_EQ(submissions(), 0);
    EXPECT_EQ(store()->getIntegerForKey(keys::progress(0, 0), 0), 100);
    EXPECT_FALSE(store()->getBoolForKey(keys::isLevelUnlock(7), false));
    EXPECT_EQ(image(lc->getChest()), "chest_5.png") << "a complete stage shows the open chest";
    EXPECT_EQ(lc->getStageCounter()->getString(), "MAP 5/5");
    EXPECT_EQ(progression::currentSelection(), (progression::Selection{4, 0, 0}));
    EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedLevel, 0), 4);
    // Extra words are paid on a replay too, so two of them delay the button to 2 + 0.2 seconds.
    EXPECT_NEAR(nextButtonStart(lc), 2.2f, 2.0 / 60);
    driver->stepSeconds(4);
    // The stage stands at 100, but a replay did not bring it there, so the chest never becomes
    // ready.
    EXPECT_EQ(lc->getChest()->getTag(), LevelComplite::kChestIdle);
}

TEST_F(Complete, LevelOneHundredUnlocksTheNextRegion) {
    unlockLevels(100);
    // Stage 9 has twenty levels worth 5 each, so one completion takes it from 95 to 100.
    store()->setIntegerForKey(keys::progress(0, 9), 95);
    solve(100);
    EXPECT_TRUE(store()->getBoolForKey(keys::isMapUnlock(1), false));
    EXPECT_TRUE(store()->getBoolForKey(keys::isLevelUnlock(101), false));
    EXPECT_EQ(store()->getIntegerForKey(keys::progress(0, 9), 0), 100);
    // A selection is level, stage, region: level 101 opens stage 0 of region 1.
    EXPECT_EQ(progression::currentSelection(), (progression::Selection{101, 0, 1}));
}

TEST_F(Complete, AfterLevelNineHundredNinetyNineNextPlaysTheLastLevel) {
    LevelData::setForTests(R"({"LEVEL_1000": {"SPELL": ["END", "DEN"], "WORDS": "NED"}})",
                           R"({"extra": []})");
    for (int r = 0; r < 10; ++r) store()->setBoolForKey(keys::isMapUnlock(r), true);
    store()->setBoolForKey(keys::isLevelUnlock(999), true);
    LevelComplite* lc = solve(999);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(whichLevel, 1000);
    EXPECT_TRUE(store()->getBoolForKey(keys::isLevelUnlock(1000), false));
    driver->stepSeconds(3);
    driver->tap(design(lc->getNextButton()));
    PlayAreaWord* play = waitFor<PlayAreaWord>();
    ASSERT_NE(play, nullptr) << "the last level, not the menu";
    // The wheel's letters identify the level, since NED occurs just in the data of level 1000.
    EXPECT_EQ(play->session.wheel(), "NED");
    EXPECT_EQ(progression::currentSelection(), (progression::Selection{1000, 9, 9}));
    // Reopening the store shows that the selection was written out and does not merely survive in
    // the globals.
    reopenStore();
    EXPECT_EQ(progression::savedSelection(), (progression::Selection{1000, 9, 9}));
}

TEST_F(Complete, AfterTheLastLevelNextStartsOverAtTheMenu) {
    for (int r = 0; r < 10; ++r) store()->setBoolForKey(keys::isMapUnlock(r), true);
    store()->setBoolForKey(keys::isLevelUnlock(1000), true);
    store()->setBoolForKey(keys::IsRate, true);  // 1001 is a multiple of 7
    LevelComplite* lc = solve(1000);
    ASSERT_NE(lc, nullptr);
    // There is no level 1001 and no region 10. The selection points past the end while this screen
    // is up, and each way out must bring it back to the first level.
    EXPECT_EQ(whichLevel, 1001);
    EXPECT_EQ(whichView, 10);
    driver->stepSeconds(3);
    driver->tap(design(lc->getNextButton()));
    EXPECT_EQ(progression::currentSelection(), (progression::Selection{1, 0, 0}));
    reopenStore();
    EXPECT_EQ(progression::savedSelection(), (progression::Selection{1, 0, 0}));
    EXPECT_NE(waitFor<MainScreen>(), nullptr);

    // Leaving any other way starts over too, so no list is built for a region 10.
    for (int way = 0; way < 2; ++way) {
        // The first pass leaves by the back key, the second by the back button.
        lc = solve(1000);
        driver->stepSeconds(3);
        if (way == 0)
            driver->pressBack();
        else
            driver->tap(design(lc->getBackButton()));
        MapSubView* list = waitFor<MapSubView>();
        ASSERT_NE(list, nullptr) << way;
        EXPECT_EQ(progression::currentSelection(), (progression::Selection{1, 0, 0}));
    }
}

// Every stage's name stands on one line inside the banner's ribbon (ribbon art: x 80 to 688,
// y 98 to 198 from the image's foot), at a size that still reads as the title.
TEST_F(Complete, EveryStageNameFitsTheBannerOnOneLine) {
    for (int region = 0; region < 10; ++region)
        for (int stage = 0; stage < 10; ++stage) {
            LevelComplite* lc = solve(progression::firstLevelOfStage(region, stage));
            ASSERT_NE(lc, nullptr);
            eng::Label* name = lc->getStageName();
            SCOPED_TRACE(name->getString());
            EXPECT_EQ(name->getStringNumLines(), 1);
            EXPECT_GE(name->getBMFontSize(), 30.f);
            // The box is in the units of the banner that holds the name, so it is compared with
            // the image's coordinates without any ratio.
            eng::Rect box = name->getBoundingBox();
            EXPECT_GE(box.getMinX(), 80.f);
            EXPECT_LE(box.getMaxX(), 688.f);
            EXPECT_GE(box.getMinY(), 98.f);
            EXPECT_LE(box.getMaxY(), 198.f);
        }
}

TEST_F(Complete, ButtonsLeadOnAndIgnoreTapsWhileTheyMove) {
    unlockLevels(3);
    LevelComplite* lc = solve(2);
    ASSERT_NE(lc, nullptr);
    driver->tap(design(lc->getBackButton()));
    EXPECT_NE(running<LevelComplite>(*driver), nullptr) << "at scale 0 before its pop";
    // By 2.5 seconds the buttons have finished popping in and accept taps.
    driver->stepSeconds(2.5f);
    driver->tap(design(lc->getShopButton()));
    EXPECT_TRUE(waitForShop());
    driver->tap(design(lc->getMapButton()));
    driver->stepSeconds(1);
    EXPECT_NE(running<LevelComplite>(*driver), nullptr) << "the shop blocks the screen";
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(driver->findAll<ShopScreen>().empty());
    EXPECT_NE(running<LevelComplite>(*driver), nullptr);
    driver->tap(design(lc->getMapButton()));
    EXPECT_NE(waitFor<MapView>(), nullptr);

    lc = solve(2);
    driver->stepSeconds(3);
    driver->tap(design(lc->getNextButton()));
    EXPECT_NE(waitFor<PlayAreaWord>(), nullptr);
    EXPECT_EQ(store()->getIntegerForKey(keys::CurrentSelectedLevel, 0), 3);

    lc = solve(2);
    // Pressed without any wait, while the buttons are still at scale 0: the key does not depend on
    // their animation.
    driver->pressBack();
    driver->step();
    EXPECT_NE(running<MapSubView>(*driver), nullptr) << "the back key leaves at once";
}

TEST_F(Complete, EveryCompletionStepsTheInterstitialCounter) {
    unlockLevels(4);
    adCounter = 0;
    // The first completion just counts. The ad is made ready afterwards, so the second is the one
    // that can show it and set the counter back to 0.
    solve(1);
    EXPECT_EQ(adCounter, 1);
    ads->setUnityReady("video", true);
    solve(2);
    EXPECT_EQ(adCounter, 2);
    driver->stepSeconds(3.5f);
    EXPECT_EQ(adCounter, 0) << "the second completion shows an interstitial once its payout has played";
}

TEST_F(Complete, RatingPopupAfterLevelSixUntilRated) {
    struct Case {
        int level;
        bool rated, offered;
    };
    for (Case c :
         {Case{6, false, true}, Case{7, false, false}, Case{13, false, true}, Case{6, true, false}}) {
        unlockLevels(c.level);
        // The next level is locked each time, so that each case is a first completion; level 6
        // occurs twice, and its second run would otherwise be a replay.
        store()->setBoolForKey(keys::isLevelUnlock(c.level + 1), false);
        store()->setBoolForKey(keys::IsRate, c.rated);
        LevelComplite* lc = solve(c.level);
        ASSERT_NE(lc, nullptr);
        auto* popup = dynamic_cast<RattingPopup*>(lc->getChildByTag(GameScreen::kPopupTag));
        // The offer comes when the next level is a multiple of seven: after 6 and 13, but not
        // after 7. A player who has rated is not asked again.
        EXPECT_EQ(popup != nullptr, c.offered) << "level " << c.level << (c.rated ? " rated" : "");
        if (!popup) continue;
        EXPECT_EQ(popup->getScale(), 0);
        driver->stepSeconds(1.1f);
        // The popup has one scale for both axes, the mean of the two ratios: 1.4 and 1.8 would
        // give 1.6.
        EXPECT_FLOAT_EQ(popup->getScale(), driver->horizontalRatio() / 2 + driver->verticalRatio() / 2);
        driver->stepSeconds(1.0f);
        EXPECT_FLOAT_EQ(popup->getLaterButton()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(popup->getRateNowButton()->getScale(), 1.0f);
        // The popup blocks the screen; the back key closes it, then leaves.
        driver->stepSeconds(2);
        driver->tap(design(lc->getMapButton()));
        driver->step();
        EXPECT_NE(running<LevelComplite>(*driver), nullptr);
        driver->pressBack();
        // The popup is removed as soon as the key is pressed, so the popup pointer must not be
        // used after this.
        EXPECT_EQ(lc->getChildByTag(GameScreen::kPopupTag), nullptr);
        EXPECT_NE(running<LevelComplite>(*driver), nullptr);
    }
}

// ---- the banner ad and the interstitial

// The bottom banner the puzzle leaves up never hides a map marker or the list's lowest banner.
TEST_F(Journey, TheBottomBannerAdCoversNoMarkerAndNoStageBanner) {
    for (eng::Size window : {eng::Size(768, 1024), eng::Size(1080, 2400), eng::Size(1024, 768)}) {
        const std::string at = std::to_string(int(window.width)) + "x" + std::to_string(int(window.height));
        start(window);
        store()->setBoolForKey(keys::IsAdsEnable, true);
        // Six percent of the height in whole pixels: 61 for a window 1024 high, 144 for 2400 and
        // 46 for 768.
        ads->setBannerHeight(std::round(driver->director()->getWinSize().height * 0.06f));
        // Shown before the screens open, so that they are laid out with the banner's height
        // already known.
        BridgeClass::showAd(true);
        const float ad = BridgeClass::bottomBannerHeight();
        ASSERT_GT(ad, 0) << at;

        MapView* map = open<MapView>();
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < map_markers::kCount; ++i) {
            eng::Sprite* m = map->getMarker(i);
            // The origin of the bounding box is its lower left corner, so this is the lowest edge
            // of the marker image in the window.
            const float foot = map->getMap()->convertToWorldSpace(m->getBoundingBox().origin).y;
            EXPECT_GE(foot, ad) << at << " marker " << i;
        }
        if (window.width == 768) {  // raised there, and its top still covers the window
            EXPECT_GE(map->getMap()->getBoundingBox().getMaxY(), driver->director()->getWinSize().height);
        }

        MapSubView* list = open<MapSubView>();
        ASSERT_NE(list, nullptr);
        driver->stepSeconds(1);
        // The list, which clips what it holds, ends above the banner; its top stays.
        eng::ScrollView* view = list->getList();
        EXPECT_TRUE(view->isClippingEnabled());
        EXPECT_NEAR(view->convertToWorldSpace(eng::Vec2()).y, ad, 0.01f) << at;
        // The view's top stays at 800 design units while its foot rises, so the room for the
        // banner is taken from the view's height.
        EXPECT_NEAR(view->convertToWorldSpace(eng::Vec2(0, view->getContentSize().height)).y,
                    800 * driver->verticalRatio(), 0.01f)
            << at;
        EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0) << at << ": it opens at its top";
    }
    // Without a banner the list reaches the foot of the window as before.
    start({768, 1024});
    MapSubView* list = open<MapSubView>();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getList()->getPositionY(), 0);
}

// The interstitial opens once the payout has played, not over the coins being counted.
TEST_F(Complete, TheInterstitialWaitsForTheCoinCountUp) {
    adCounter = 1;  // this completion makes it 2
    ads->setUnityReady("video", true);
    LevelComplite* lc = solve(1, 3);
    ASSERT_NE(lc, nullptr);
    // Three extra words give a delay of 2.6 seconds, and 0.6 more for the button's growth makes
    // 3.2.
    const float buttonIn = LevelComplite::nextButtonDelay(3) + 0.6f;
    int frame = 0;
    for (; frame < 60 * 10 && ads->count("unity.show video") == 0; ++frame) {
        driver->step();
        // Only the frame in which the ad appears goes on to the check below, so the displayed
        // coins are compared with the balance at that very moment.
        if (ads->count("unity.show video") == 0) continue;
        EXPECT_EQ(lc->getDisplayedCoins(), BridgeClass::getCoin()) << "the counter has landed";
    }
    EXPECT_EQ(ads->count("unity.show video"), 1);
    // The button must be fully in first, with two frames of tolerance: at least 190 frames for 3.2
    // seconds. The next line allows one second more, so an ad that comes much too late fails as
    // well.
    EXPECT_GE(float(frame + 2) / 60, buttonIn);
    EXPECT_LT(float(frame) / 60, buttonIn + 1);
}
