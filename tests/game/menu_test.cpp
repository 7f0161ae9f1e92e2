// The splash, the main menu (with its more-games request against a local web
// service) and the rating popup.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "GameFixture.h"
#include "MainScreen.h"
#include "MapView.h"
#include "RattingPopup.h"
#include "SettingScreen.h"
#include "ShopScreen.h"
#include "SplashScreen.h"
#include "app/NativeCallbacks.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/AppSettings.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JniHelper.h"
#include "model/GameGlobals.h"
#include "model/Options.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "rules/MoreGames.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/UiHelpers.h"

using namespace std::chrono_literals;

// Fixture for the splash, menu and rating tests. It leaves each test an engine with an empty
// more-games list, cleared app settings and the resources folder on the search path. A test that
// needs another window or several rounds calls fresh() again, which renews the engine but leaves
// the settings and the exit count as they are.
class Menus : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The search paths live in a singleton that outlasts the test, so they are kept here
        // before the first change and put back in TearDown(). Without this a folder added by one
        // test would still be searched by the next.
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->addSearchPath(resourcesDir(), true);
        eng::AppSettings::clear();
        // These lists are globals too. Entries left by an earlier test would spoil the checks that
        // expect them empty.
        more_img_name.clear();
        more_game_url.clear();
        fresh({768, 1024});
    }
    // A new engine whose host records exit requests.
    void fresh(eng::Size window) {
        start(window);
        // A global as well: a value left by an earlier round must not reach the next splash, which
        // matters where a test runs several rounds.
        isZipDone = 0;
        eng::JniHelper::registerStaticMethod(AppActivityClassName, "exitGame", "()V",
                                             [this](const std::vector<eng::JniValue>&) {
                                                 ++exits;
                                                 return eng::JniValue{};
                                             });
    }
    void TearDown() override {
        // The client goes before the server, so none of its requests is still open when the server
        // stops. The base class comes last, undoing SetUp() in reverse order.
        eng::HttpClient::destroyInstance();
        server.reset();
        eng::AppSettings::clear();
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GameFixture::TearDown();
    }
    // The layer of the running scene (through a finished transition).
    eng::Node* screen() const {
        // Null when no scene runs or the scene has no child yet; otherwise the first child, which
        // is where the tests expect a scene to hold its layer.
        eng::Scene* s = driver->scene();
        return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
    }
    template <class T>
    T* screenAs() const {
        // Null means either no screen or a screen of another class. So a null result proves that
        // the menu was left, but not which screen followed; screenClass() tells that.
        return dynamic_cast<T*>(screen());
    }
    // The text of typeid names depends on the compiler and may carry extra characters, so tests
    // look for a class name inside it instead of comparing the whole. The empty string stands for
    // no screen.
    std::string screenClass() const { return screen() ? typeid(*screen()).name() : ""; }
    // The running scene owns the menu returned here. After a scene change or another fresh() the
    // pointer must not be followed.
    MainScreen* openMenu() {
        driver->runScene(MainScreen::createScene());
        return screenAs<MainScreen>();
    }
    // The design point at the centre of a child of the menu.
    eng::Vec2 centreOf(const eng::Node* n) const {
        // Undoes the window scaling, because driver->tap() takes design points: with a horizontal
        // ratio of 1.5 a child at x 576 gives 384. It reads the node's own position and no
        // parent's transform, so it fits direct children of an unscaled, unmoved layer only.
        eng::Vec2 p = n->getPosition();
        return {p.x / driver->horizontalRatio(), p.y / driver->verticalRatio()};
    }

    std::vector<std::string> savedPaths;
    // Null in tests without a web service; reset() on a null pointer does nothing, so TearDown()
    // needs no check.
    std::unique_ptr<testhttp::Server> server;
    // fresh() does not clear this count, so a test that loops has to zero it after each check.
    int exits = 0;
};

// ---- Splash

TEST_F(Menus, SplashLeavesForTheMenuFiveSecondsInWithoutAGoodReport) {
    // A failed report must act like no report: it may neither bring the menu forward nor cancel
    // the five-second fallback.
    for (bool falseReport : {false, true}) {
        SCOPED_TRACE(falseReport ? "false report" : "no report");
        fresh({768, 1024});
        // Read after fresh(), so the comparison at the end of the round shows that the fallback
        // adds no folder to the search.
        auto paths = eng::FileUtils::getInstance()->getSearchPaths();
        driver->runScene(SplashScreen::createScene());
        driver->pressBack();
        driver->stepSeconds(2.0f);
        // The report is made on a thread of its own to exercise the hand-over to the engine.
        // Joining at once pins it to 2.0 s, before the next frame runs.
        if (falseReport) std::thread([] { nativeUnzipCallBack(false); }).join();
        // 2.0 + 2.8 gives 4.8 s and the next 0.3 s gives 5.1 s, so the two checks close in on the
        // five-second mark from both sides.
        driver->stepSeconds(2.8f);
        EXPECT_NE(screenAs<SplashScreen>(), nullptr) << "still the splash at 4.8 s, back key ignored";
        driver->stepSeconds(0.3f);
        EXPECT_NE(screenAs<MainScreen>(), nullptr) << "the menu by 5.1 s";
        EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), paths);
    }
}

TEST_F(Menus, SplashLeavesAtOnceOnAGoodReportAndSearchesTheUnpackedFolderFirst) {
    // The splash asks the host for this folder. "/c" must come back as "/c/Resources/" at the head
    // of the search path.
    eng::JniHelper::registerStaticMethod(
        AppActivityClassName, "getCashPath", "()Ljava/lang/String;",
        [](const std::vector<eng::JniValue>&) { return eng::JniValue{"/c"}; });
    driver->runScene(SplashScreen::createScene());
    driver->stepSeconds(2.0f);
    ASSERT_NE(screenAs<SplashScreen>(), nullptr);
    std::thread([] { nativeUnzipCallBack(true); }).join();
    // The report came from another thread, so the change of scene is given two frames instead of
    // being expected inside the callback.
    driver->step(2);
    EXPECT_NE(screenAs<MainScreen>(), nullptr);
    auto paths = eng::FileUtils::getInstance()->getSearchPaths();
    // An assertion, because the next two lines index the list.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/c/Resources/");
    EXPECT_EQ(paths[1], resourcesDir() + "/") << "the packaged resources stay behind it";
    // The fallback died with the splash: nothing replaces the menu later.
    MainScreen* menu = screenAs<MainScreen>();
    // Together with the 2.0 s before the report this passes the five-second mark. A fallback still
    // alive would have put a new menu in place, and the pointer would differ.
    driver->stepSeconds(4.0f);
    EXPECT_EQ(screenAs<MainScreen>(), menu);
}

// ---- Main menu

TEST_F(Menus, PlayTakesTapsOnlyAfterItsEntranceAndOpensTheMapAtTheResumePoint) {
    // Three different values, so a key copied into the wrong global would show.
    store()->setIntegerForKey(keys::CurrentSelectedLevel, 37);
    store()->setIntegerForKey(keys::CurrentSelectedSubLavel, 3);
    store()->setIntegerForKey(keys::CurrentSelectedWhichView, 0);
    MainScreen* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    eng::Vec2 play = centreOf(menu->getPlayButton());
    // The same point is tapped at 0.5 s and at 1.0 s: the first tap falls into the entrance and
    // must be dropped, the second must count.
    driver->stepSeconds(0.5f);
    driver->tap(play);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(screenAs<MainScreen>(), menu) << "no tap before the entrance ends";
    // The resume point is copied into the globals by the accepted tap and not as the menu opens,
    // so the level is still 1 here.
    EXPECT_EQ(whichLevel, 1);
    driver->tap(play);
    // Comparing the whole list also shows that the dropped tap made no sound: two accepted taps
    // would leave two entries.
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"playBtn.mp3"});
    EXPECT_EQ(whichLevel, 37);
    EXPECT_EQ(subLavel, 3);
    EXPECT_EQ(whichView, 0);
    driver->stepSeconds(0.4f);
    EXPECT_NE(screenClass().find("MapView"), std::string::npos) << screenClass();

    // Damaged resume keys open the map at the nearest valid point.
    fresh({768, 1024});
    // Level 5000 has to come out as exactly 1000. For the other two, -4 and 42, the test only
    // demands a result from 0 to 9 and leaves open which one.
    store()->setIntegerForKey(keys::CurrentSelectedLevel, 5000);
    store()->setIntegerForKey(keys::CurrentSelectedSubLavel, -4);
    store()->setIntegerForKey(keys::CurrentSelectedWhichView, 42);
    menu = openMenu();
    driver->stepSeconds(1.0f);
    driver->tap(centreOf(menu->getPlayButton()));
    EXPECT_EQ(whichLevel, 1000);
    EXPECT_TRUE(subLavel >= 0 && subLavel <= 9) << subLavel;
    EXPECT_TRUE(whichView >= 0 && whichView <= 9) << whichView;
    driver->stepSeconds(0.4f);
    EXPECT_NE(screenClass().find("MapView"), std::string::npos);
}

TEST_F(Menus, ButtonsLeadToTheSideGamesPopupsLeaderboardAndBack) {
    // One row for each button. The getter is kept as a callable on the menu, since every round
    // builds a new menu and a node pointer could not be stored ahead. "settle" is the wait before
    // the tap: 1.3 s for the daily puzzle, 0.1 s for the others, which must answer that early.
    struct Case {
        const char* name;
        std::function<eng::Node*(MainScreen*)> button;
        float settle;
        std::string screen;  // class the tap leads to, or "" to stay
        bool popup;
    };
    const Case cases[] = {
        {"wheel", &MainScreen::getWheelButton, 0.1f, "FortuneWheel", false},
        {"daily", &MainScreen::getDailyPuzzleButton, 1.3f, "Sudoku", false},
        {"picture", &MainScreen::getPictureGameButton, 0.1f, "picwordGame", false},
        {"settings", &MainScreen::getSettingsButton, 0.1f, "", true},
        {"shop", &MainScreen::getShopButton, 0.1f, "", true},
        {"leaderboard", &MainScreen::getLeaderboardButton, 0.1f, "", false},
        {"more apps", &MainScreen::getMoreAppsButton, 0.1f, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh({768, 1024});
        MainScreen* menu = openMenu();
        driver->stepSeconds(c.settle);
        driver->tap(centreOf(c.button(menu)));
        driver->stepSeconds(1.2f);
        // Rows that name a screen are followed there and back and end here. The rest must stay on
        // the menu and go on to the popup, overlay and exit checks.
        if (!c.screen.empty()) {
            EXPECT_NE(screenClass().find(c.screen), std::string::npos) << screenClass();
            driver->pressBack();
            driver->stepSeconds(1.2f);
            EXPECT_NE(screenAs<MainScreen>(), nullptr) << "back to the menu";
            continue;
        }
        // An assertion, because the code below still uses the menu, which would be gone after a
        // scene change.
        ASSERT_EQ(screenAs<MainScreen>(), menu);
        EXPECT_EQ(menu->isPopupOpen(), c.popup);
        const bool leaderboard = std::string(c.name) == "leaderboard";
        // Looks the overlay up afresh on every call, since it is asked for both before and after
        // the back key. The notification node may not exist yet, which counts as no overlay. The
        // leaderboard shows there, so isPopupOpen() stays false for it.
        auto overlay = [&] {
            eng::Node* root = driver->director()->getNotificationNode();
            return root && driver->findByName(plugin::PluginGameServices::kOverlayName, root);
        };
        EXPECT_EQ(overlay(), leaderboard);
        EXPECT_TRUE(driver->platform().urls().empty()) << "more apps with no list opens nothing";
        driver->pressBack();
        driver->step();
        EXPECT_FALSE(menu->isPopupOpen());
        EXPECT_FALSE(overlay());
        // Settings, shop and leaderboard use the key up by closing, so no exit is counted. For
        // more apps nothing is open and the same key gives one exit. The side-game rows skip this
        // check, but an exit counted during them would still break the settings row, which expects
        // 0.
        EXPECT_EQ(exits, c.popup || leaderboard ? 0 : 1)
            << "the back key closes what is open first, then exits";
        exits = 0;
    }
}

// A swipe that starts on a button, a pinch, or a finger that slides off opens nothing.
TEST_F(Menus, OnlyATapThatStaysOnAButtonOpensIt) {
    struct Case {
        const char* what;
        std::function<void(MainScreen*)> gesture;
    };
    auto at = [&](eng::Node* n) { return centreOf(n); };
    const Case cases[] = {
        {"a swipe from the daily puzzle",
         [&](MainScreen* m) {
             driver->swipe({at(m->getDailyPuzzleButton()), {384, 700}});
         }},
        {"a pinch over play and the shop",
         [&](MainScreen* m) {
             // Two fingers cross: finger 0 starts on play and lifts on the shop, finger 1 does the
             // reverse. Each release lands on a button, just not on the one its finger pressed, so
             // landing on a button is not enough to open it.
             driver->touchBegan(at(m->getPlayButton()));
             driver->touchBegan(at(m->getShopButton()), 1);
             driver->step();
             driver->touchMoved({384, 600});
             driver->touchMoved({600, 200}, 1);
             driver->touchEnded(at(m->getShopButton()), 1);
             driver->touchEnded(at(m->getPlayButton()));
         }},
        {"settings pressed, slid off",
         [&](MainScreen* m) {
             driver->touchBegan(at(m->getSettingsButton()));
             driver->step();
             driver->touchMoved({500, 800});
             driver->touchEnded({500, 800});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh({768, 1024});
        MainScreen* menu = openMenu();
        driver->stepSeconds(2.0f);  // every entrance over
        c.gesture(menu);
        driver->stepSeconds(1.2f);
        EXPECT_EQ(screenAs<MainScreen>(), menu);
        // A cancelled gesture must not leave the menu refusing input; the settings tap at the end
        // of the round proves the same from the outside.
        EXPECT_FALSE(menu->isBlocked());
        // The click belongs to an accepted tap, so silence shows that no button handler ran.
        EXPECT_TRUE(driver->audio().effectFiles().empty());
        driver->tap(centreOf(menu->getSettingsButton()));
        EXPECT_TRUE(menu->isPopupOpen()) << "and a tap still works";
    }
}

// The shop waits for its images as it opens; once closed, they are not kept on the menu's
// account (they were, for as long as the menu stayed, while the shop's wish list stood).
// Left-handed, the side buttons stand mirrored, in a left thumb's reach, and still take taps.
TEST_F(Menus, LeftHandedMirrorsTheSideButtons) {
    // Set before the menu is created, so the buttons already stand mirrored when it opens; their
    // positions are read without a single frame in between.
    options::set(options::Option::LeftHanded, true);
    MainScreen* m = openMenu();
    ASSERT_NE(m, nullptr);
    // The mirror line is the middle of the 768-wide design: a button at x 714 goes to 54, one at
    // 656 to 112 and one at 81 to 687.
    EXPECT_NEAR(centreOf(m->getWheelButton()).x, 768 - 714, 0.01);
    EXPECT_NEAR(centreOf(m->getLeaderboardButton()).x, 768 - 714, 0.01);
    EXPECT_NEAR(centreOf(m->getShopButton()).x, 768 - 656, 0.01);
    EXPECT_NEAR(centreOf(m->getPictureGameButton()).x, 768 - 81, 0.01);
    driver->tap(centreOf(m->getSettingsButton()));
    EXPECT_TRUE(m->isPopupOpen());
}

// On every phone shape the world map covers the window (no bands above and below), and it
// scrolls exactly as far as its right edge reaches the window's.
TEST_F(Menus, WorldMapCoversTallWindowsAndScrollsToItsEdge) {
    // From a 3:4 window to a 9:20 one. The taller the window, the more a map sized by width alone
    // would fall short of its height.
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}, eng::Size{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(int(window.height)));
        fresh(window);
        driver->runScene(MapView::createScene());
        auto* v = screenAs<MapView>();
        ASSERT_NE(v, nullptr);
        // The box is in the coordinates of the map's parent. Scrolling moves that parent, so this
        // box stays valid after the swipe.
        eng::Rect map = v->getMap()->getBoundingBox();
        EXPECT_LE(map.getMinY(), 0.5f);
        EXPECT_GE(map.getMaxY(), window.height - 0.5f);
        EXPECT_NEAR(map.getMinX(), 0, 0.5f);
        // 3700 design units to the left, meant to pull farther than the map can go, so that the
        // stop at the edge is what gets measured.
        driver->swipe({{700, 500}, {-3000, 500}}, 8);
        const float shift = v->getMap()->getParent()->getPositionX();
        // Parent shift plus the map's right edge is where that edge stands in the window. With a
        // map ending at 5000 in a 1080 window the shift would have to be -3920.
        EXPECT_NEAR(shift + map.getMaxX(), window.width, 0.5f);
    }
}

TEST_F(Menus, AClosedShopLetsItsImagesGo) {
    MainScreen* menu = openMenu();
    driver->stepSeconds(1.0f);
    // Asks the texture cache by name for one image of the shop. It must be found while the shop is
    // open, or its absence afterwards would prove nothing.
    auto held = [] {
        std::vector<std::string> names = eng::TextureCache::getInstance()->names();
        return std::count(names.begin(), names.end(), std::string("shop_front.png")) != 0;
    };
    driver->tap(centreOf(menu->getShopButton()));
    driver->stepSeconds(1.0f);
    ASSERT_TRUE(menu->isPopupOpen());
    EXPECT_TRUE(held());
    driver->pressBack();
    driver->stepSeconds(0.5f);
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_FALSE(held());
}

TEST_F(Menus, CoinCounterStartsOnTheFirstTouch) {
    // Set before the menu opens, so the label starts at 500; the 30 coins added later change the
    // balance while the label is already on screen.
    BridgeClass::setCoin(500);
    MainScreen* menu = openMenu();
    driver->stepSeconds(0.2f);
    BridgeClass::AddCoin(30);
    // Five frames without a touch must leave the label at 500, though the balance is already 530.
    driver->step(5);
    EXPECT_EQ(menu->getCoinLabel()->getString(), "500");
    driver->tap({384, 700});  // on nothing
    EXPECT_NE(menu->getCoinLabel()->getString(), "500");
    driver->step(3);
    // Checked for the exact value: the counter has to end on the balance and not run past it.
    EXPECT_EQ(menu->getCoinLabel()->getString(), "530");
    EXPECT_EQ(screenAs<MainScreen>(), menu);
}

// ---- More games

TEST(MoreGamesRules, RequestAddressAndAnswers) {
    // No base address means no request address, which is how the feature is switched off. In the
    // second case the slashes at the end of the base are dropped, and "&" and "=" in the package
    // name are escaped; unescaped, "y=1" would arrive as a parameter of its own.
    EXPECT_EQ(moregames::requestUrl("", "org.x"), "");
    EXPECT_EQ(moregames::requestUrl("https://s.example//", "org.x&y=1"),
              "https://s.example/moregame/index.php/webservices/Api/getMoreGames?package_name=org.x%26y%3D1");
    // "parses" separates two kinds of empty result. An object without usable entries gives a list
    // with nothing in it; a body that is no JSON object, even a valid array, gives no list at all.
    struct Case {
        const char* body;
        bool parses;
        std::vector<std::string> images, packages;
    };
    const Case cases[] = {
        {R"({"data":[{"image_name":"a.png","package_name":"org.a"},{"image_name":"b.png","package_name":"org.b"}]})",
         true,
         {"a.png", "b.png"},
         {"org.a", "org.b"}},
        {R"({"data":[]})", true, {}, {}},
        {R"({"status":1})", true, {}, {}},
        {R"({"data":{"image_name":"a.png"}})", true, {}, {}},
        // Entries missing a member, of the wrong type or not objects are skipped whole.
        {R"({"data":[{"image_name":"a.png"},{"package_name":"org.b"},{"image_name":3,"package_name":"org.c"},7,
            {"image_name":"d.png","package_name":"org.d","extra":[1]}]})",
         true,
         {"d.png"},
         {"org.d"}},
        {R"([{"image_name":"a.png","package_name":"org.a"}])", false, {}, {}},
        {"<html>busy</html>", false, {}, {}},
        {R"({"data":[{"image_name":"a.png")", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const auto& c : cases) {
        auto list = moregames::parseAnswer(c.body);
        ASSERT_EQ(list.has_value(), c.parses) << c.body;
        if (!list) continue;
        EXPECT_EQ(list->images, c.images) << c.body;
        EXPECT_EQ(list->packages, c.packages) << c.body;
    }
    // Nested far deeper than any stack would take recursively.
    std::string deep = R"({"data":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Still valid JSON, and its "data" is an array. Its one element is another array and not an
    // object, so it is skipped like the 7 above and the list comes back empty.
    auto list = moregames::parseAnswer(deep);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->images.empty());
}

TEST_F(Menus, MoreGamesAnswerFillsTheListsAndMoreAppsOpensTheFirstGame) {
    const std::string path = std::string(moregames::kPath) + "?package_name=org.letteratlas.game";
    server = std::make_unique<testhttp::Server>([](const std::string&) {
        // The middle entry lacks its package name. Dropping it whole keeps the two lists in step,
        // so that "c.png" and "org.c" share index 1.
        return testhttp::Reply{
            200, R"({"data":[{"image_name":"a.png","package_name":"org.a"},{"image_name":"b.png"},)"
                 R"({"image_name":"c.png","package_name":"org.c"}]})"};
    });
    // The addresses must be in place before openMenu(), because the request leaves as the menu
    // opens.
    eng::AppSettings::set("more_games_base_url", server->base());
    eng::AppSettings::set("package_id", "org.letteratlas.game");
    eng::AppSettings::set("store_page_url", "https://store.example/details");
    // A leftover entry, so that clearing can be told from appending.
    more_img_name = {"stale"};
    MainScreen* menu = openMenu();
    EXPECT_TRUE(more_img_name.empty()) << "cleared before the request";
    // The answer comes over a real socket and takes no fixed number of frames, so the test waits
    // for the result instead of a time.
    ASSERT_TRUE(pumpUntil([] { return !more_img_name.empty(); }));
    EXPECT_EQ(more_img_name, (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(more_game_url, (std::vector<std::string>{"org.a", "org.c"}));
    auto got = server->received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, path);
    EXPECT_NE(std::find(got[0].headers.begin(), got[0].headers.end(),
                        "Content-Type: application/json; charset=utf-8"),
              got[0].headers.end());
    driver->tap(centreOf(menu->getMoreAppsButton()));
    EXPECT_EQ(driver->platform().urls(), std::vector<std::string>{"https://store.example/details?id=org.a"});
}

// The answer is logged (and printed with --verbose): a server's escape sequences must not
// reach the terminal.
TEST_F(Menus, MoreGamesAnswerIsLoggedWithoutControlBytes) {
    // The literal is split after \x9b because a hex escape takes in every hex digit that follows:
    // "\x9b31m" in one piece would be read as a different, longer escape.
    const std::string hostile =
        "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
        "31m\r\x7f"
        R"({"data":[]})";
    server = std::make_unique<testhttp::Server>([&](const std::string&) {
        return testhttp::Reply{200, hostile};
    });
    eng::AppSettings::set("more_games_base_url", server->base());
    openMenu();
    // Also makes sure that the loop below has at least one line to look at.
    ASSERT_TRUE(pumpUntil([&] { return driver->logged("concatenated : "); }));
    for (const std::string& line : driver->logLines()) {
        if (line.find("concatenated") == std::string::npos) continue;
        // Each control character becomes one "?": ESC before "]0;", BEL and ESC before "[2J", then
        // CR and DEL before the brace. The two bytes c2 9b are one character in UTF-8 and give a
        // single mark before "31m".
        EXPECT_EQ(line, "concatenated : ?]0;owned??[2J?31m??{\"data\":[]}");
        // Read as unsigned, since with a signed char bytes from 0x80 up would be negative and fail
        // the comparison.
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << int(c);
    }
}

TEST_F(Menus, MoreGamesOddAnswersAndNoNetworkLeaveTheListsEmpty) {
    struct Case {
        const char* name;
        testhttp::Reply reply;
        // The text to wait for. Empty lists are also the state before any answer, so without it
        // the checks could pass too early.
        const char* logged;
    };
    // The server-error row carries a list that would parse, so only its status 500 can be the
    // reason for leaving the lists empty.
    const Case cases[] = {
        {"empty data", {200, R"({"data":[]})"}, "concatenated : "},
        {"malformed", {200, R"({"data":[{"image_name":"a.png",)"}, "not a JSON object"},
        {"not json", {200, "<html>busy</html>"}, "not a JSON object"},
        {"server error", {500, R"({"data":[{"image_name":"a.png","package_name":"org.a"}]})"}, "no answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh({768, 1024});
        testhttp::Reply reply = c.reply;
        // The reply is captured by value, so the server keeps an answer of its own.
        server = std::make_unique<testhttp::Server>([reply](const std::string&) { return reply; });
        eng::AppSettings::set("more_games_base_url", server->base());
        MainScreen* menu = openMenu();
        ASSERT_TRUE(pumpUntil([&] { return driver->logged(c.logged); }));
        driver->step(2);
        EXPECT_TRUE(more_img_name.empty());
        EXPECT_TRUE(more_game_url.empty());
        EXPECT_EQ(screenAs<MainScreen>(), menu);
        // The client is closed before its server, as in TearDown(), and both are gone before the
        // next round starts its own.
        eng::HttpClient::destroyInstance();
        server.reset();
    }
    // No network: nothing listens on the port.
    fresh({768, 1024});
    eng::AppSettings::set("more_games_base_url", "http://127.0.0.1:" + std::to_string(testhttp::deadPort()));
    MainScreen* menu = openMenu();
    ASSERT_TRUE(pumpUntil([&] { return driver->logged("more games: no answer"); }));
    EXPECT_TRUE(more_img_name.empty());
    driver->stepSeconds(1.0f);
    driver->tap(centreOf(menu->getPlayButton()));
    driver->stepSeconds(0.4f);
    EXPECT_EQ(screenAs<MainScreen>(), nullptr) << "the menu works without the network";
}

TEST_F(Menus, NoMoreGamesRequestWithoutABaseUrl) {
    server = std::make_unique<testhttp::Server>([](const std::string&) {
        return testhttp::Reply{200, "{}"};
    });
    openMenu();
    // The settings were cleared in SetUp(), so the menu knows no address. After half a second no
    // request carries the menu's tag and none has arrived.
    driver->stepSeconds(0.5f);
    EXPECT_EQ(eng::HttpClient::getInstance()->cancel(MainScreen::kMoreGamesTag), 0);
    EXPECT_TRUE(server->received().empty());
}

// ---- Rating popup

class Rating : public Menus {
protected:
    // Opened the way the level-complete screen opens it, entrance finished.
    RattingPopup* openPopup() {
        // The host is made directly, without createScene(), so that the test keeps a pointer to
        // ask isPopupOpen(). The popup is then added under the z-order and tag by which a screen
        // knows its popup, without the flight of openPopup().
        host = MainScreen::create();
        auto* scene = eng::Scene::create();
        scene->addChild(host);
        driver->runScene(scene);
        RattingPopup* p = RattingPopup::create();
        p->setScale(meanRatio());
        host->addChild(p, GameScreen::kPopupZOrder, GameScreen::kPopupTag);
        driver->stepSeconds(0.1f);
        return p;
    }
    // A button's centre in design coordinates, through the popup's scale.
    eng::Vec2 designOf(const eng::Node* button) const {
        // The button sits inside a scaled popup, so its position has to pass through the parent's
        // transform first, which centreOf() leaves out. The division then turns window points into
        // the design points that tap() takes.
        eng::Vec2 w = button->getParent()->convertToWorldSpace(button->getPosition());
        return {w.x / driver->horizontalRatio(), w.y / driver->verticalRatio()};
    }
    MainScreen* host = nullptr;
};

TEST_F(Rating, RateNowKeepsThePopupLaterClosesItAndIsRateStays) {
    eng::AppSettings::set("store_page_url", "https://store.example/details");
    eng::AppSettings::set("package_id", "org.letteratlas.game");
    // In the second window width and height grow by different factors, so a button position worked
    // out with the wrong scale would miss. The two settings above are set once and hold for both
    // rounds.
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}}) {
        SCOPED_TRACE(window.width);
        fresh(window);
        RattingPopup* p = openPopup();
        driver->tap({100, 900});  // outside both buttons
        driver->tap(designOf(p->getRateNowButton()));
        EXPECT_TRUE(store()->getBoolForKey(keys::IsRate, false));
        EXPECT_EQ(driver->platform().urls(),
                  std::vector<std::string>{"https://store.example/details?id=org.letteratlas.game"});
        // Read again from a reopened store, where a value that was only held in memory would be
        // missing.
        reopenStore();
        EXPECT_TRUE(store()->getBoolForKey(keys::IsRate, false)) << "flushed at once";
        driver->stepSeconds(0.6f);
        EXPECT_TRUE(host->isPopupOpen());
        EXPECT_FLOAT_EQ(p->getRateNowButton()->getScale(), 1.0f) << "the tap effect rests inside the panel";
        driver->tap(designOf(p->getLaterButton()));
        driver->step();
        EXPECT_FALSE(host->isPopupOpen());
        EXPECT_TRUE(store()->getBoolForKey(keys::IsRate, false));
        EXPECT_TRUE(driver->audio().effectFiles().empty()) << "the popup plays no click";
    }
}

TEST_F(Rating, LaterAloneLeavesIsRateAndTapsOutsideDoNothing) {
    RattingPopup* p = openPopup();
    // The middle of the screen and two corners: none of them lies on a button, so none may rate or
    // close.
    for (eng::Vec2 outside : {eng::Vec2{384, 512}, eng::Vec2{20, 20}, eng::Vec2{700, 1000}})
        driver->tap(outside);
    driver->pressBack();  // the popup ignores it; the scene underneath closes it
    EXPECT_FALSE(host->isPopupOpen());
    EXPECT_EQ(exits, 0);
    // Builds a new host and scene, so "host" below is no longer the screen that the back key was
    // tried on.
    p = openPopup();
    driver->touchBegan(designOf(p->getLaterButton()));
    driver->step();
    EXPECT_TRUE(host->isPopupOpen()) << "a button acts on release";
    driver->touchEnded(designOf(p->getLaterButton()));
    driver->step();
    EXPECT_FALSE(host->isPopupOpen());
    // The key was never written, so the default of false comes back.
    EXPECT_FALSE(store()->getBoolForKey(keys::IsRate, false));
    EXPECT_TRUE(driver->platform().urls().empty());
}
