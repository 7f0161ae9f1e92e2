// The layout report: what the screens show and where they take taps, in window pixels.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "MainScreen.h"
#include "SettingScreen.h"
#include "Sudoku.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "ui/LayoutReport.h"

namespace {

using Kind = eng::LayoutItem::Kind;

std::vector<eng::LayoutItem> itemsNamed(const eng::LayoutReport& r, Kind kind, const std::string& name) {
    std::vector<eng::LayoutItem> out;
    for (const auto& it : r.items())
        if (it.kind == kind && it.name == name) out.push_back(it);
    return out;
}

// The window rectangle of an image centred at a design point and drawn at `scale`.
eng::Rect expectedAt(float x, float y, eng::Size image, float scale, eng::Size window) {
    const float hr = window.width / 768.f, vr = window.height / 1024.f;
    const float w = image.width * scale, h = image.height * scale;
    return {x * hr - w / 2, window.height - y * vr - h / 2, w, h};
}

void expectNear(const eng::Rect& a, const eng::Rect& b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 0.5);
    EXPECT_NEAR(a.origin.y, b.origin.y, 0.5);
    EXPECT_NEAR(a.size.width, b.size.width, 0.5);
    EXPECT_NEAR(a.size.height, b.size.height, 0.5);
}

}  // namespace

class LayoutReports : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->addSearchPath(resourcesDir(), true);
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GameFixture::TearDown();
    }
    // The menu after its buttons have popped in, before any of them pulses.
    MainScreen* menu(eng::Size window) {
        start(window);
        MainScreen* m = open<MainScreen>();
        driver->stepSeconds(1.2f);
        return m;
    }
    std::vector<std::string> savedPaths;
};

TEST_F(LayoutReports, MenuButtonsAreTargetsWhereTheyAreDrawnAtTabletAndPhoneSizes) {
    for (eng::Size window : {eng::Size(768, 1024), eng::Size(1080, 2400)}) {
        SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        MainScreen* m = menu(window);
        ASSERT_NE(m, nullptr);
        ScreenLayout l = screenLayout();
        EXPECT_EQ(l.scene, "MainScreen");
        EXPECT_EQ(l.popup, "");
        EXPECT_EQ(l.report.window(), window);
        struct Button {
            const char* file;
            float x, y;
            eng::Sprite* node;
        };
        const Button buttons[] = {{"btn_default_setting.png", 714, 968.5f, m->getSettingsButton()},
                                  {"btn__default_more_apps.png", 54, 968.5f, m->getMoreAppsButton()},
                                  {"btn_shop.png", 656, 109, m->getShopButton()}};
        for (const Button& b : buttons) {
            auto targets = itemsNamed(l.report, Kind::Target, b.file);
            ASSERT_EQ(targets.size(), 1u) << b.file;
            EXPECT_TRUE(targets[0].enabled) << b.file;
            // The menu scales its buttons by the horizontal ratio; their taps go to the art
            // grown about its centre to 44 CSS px each way (the window is 360 CSS px wide).
            const eng::Rect art = expectedAt(b.x, b.y, b.node->getContentSize(), window.width / 768, window);
            auto images = itemsNamed(l.report, Kind::Image, b.file);
            ASSERT_EQ(images.size(), 1u) << b.file;
            expectNear(images[0].rect, art);
            const float least = 44 * window.width / 360;
            expectNear(targets[0].rect, {art.getMidX() - std::max(least, art.size.width) / 2,
                                         art.getMidY() - std::max(least, art.size.height) / 2,
                                         std::max(least, art.size.width), std::max(least, art.size.height)});
        }
        // The coin counter: 30-point text at the horizontal ratio, in white.
        auto coins = itemsNamed(l.report, Kind::Text, m->getCoinLabel()->getString());
        ASSERT_EQ(coins.size(), 1u);
        EXPECT_NEAR(coins[0].fontPx, 30 * window.width / 768, 0.1);
        EXPECT_EQ(coins[0].colour, eng::Color3B::WHITE);
    }
}

TEST_F(LayoutReports, APopupsItemsComeWithTheScreenWhoseTargetsItStops) {
    MainScreen* m = menu({1080, 2400});
    ASSERT_NE(m, nullptr);
    driver->tap({714, 968.5f});
    driver->stepSeconds(1);
    ASSERT_TRUE(m->isPopupOpen());
    ScreenLayout l = screenLayout();
    EXPECT_EQ(l.scene, "MainScreen");
    EXPECT_EQ(l.popup, "SettingScreen");
    // The popup's own buttons take taps; the menu's rest under it.
    auto close = itemsNamed(l.report, Kind::Target, "btn_close.png");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_TRUE(close[0].enabled);
    auto* settings = dynamic_cast<SettingScreen*>(m->getChildByTag(GameScreen::kPopupTag));
    ASSERT_NE(settings, nullptr);
    // The close button's touch area: 44 CSS px each way (132 window px on a 1080-wide phone),
    // centred on its art.
    eng::Node* closeButton = settings->getButton(SettingScreen::kClose);
    eng::Rect art = closeButton->getBoundingBox();
    eng::Vec2 centre = settings->getPanel()->convertToWorldSpace({art.getMidX(), art.getMidY()});
    EXPECT_NEAR(close[0].rect.size.width, 132, 0.5f);
    EXPECT_NEAR(close[0].rect.size.height, 132, 0.5f);
    EXPECT_NEAR(close[0].rect.getMidX(), centre.x, 0.5f);
    EXPECT_NEAR(close[0].rect.getMidY(), 2400 - centre.y, 0.5f);
    // Sound, music and the five options, each a whole row.
    for (const char* row : {"SOUND", "MUSIC", "LARGER TEXT", "REDUCED MOTION", "COLOUR-SAFE COLOURS",
                            "VIBRATION", "LEFT-HANDED"})
        EXPECT_EQ(itemsNamed(l.report, Kind::Target, std::string("switch ") + row).size(), 1u) << row;
    auto play = itemsNamed(l.report, Kind::Target, "btn_play.png");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_FALSE(play[0].enabled);
    // The popup is drawn after the screen: its items follow the menu's.
    auto at = [&](Kind k, const std::string& name) {
        auto& items = l.report.items();
        return std::find_if(items.begin(), items.end(),
                            [&](auto& it) { return it.kind == k && it.name == name; }) -
               items.begin();
    };
    EXPECT_LT(at(Kind::Image, "btn_play.png"), at(Kind::Image, "bg_setting.png"));
}

TEST_F(LayoutReports, HiddenTransparentAndFlattenedNodesAreLeftOut) {
    MainScreen* m = menu({768, 1024});
    ASSERT_NE(m, nullptr);
    m->getShopButton()->setVisible(false);  // and its coin label with it
    m->getSettingsButton()->setOpacity(0);
    m->getMoreAppsButton()->setScale(0);
    ScreenLayout l = screenLayout();
    for (const char* gone : {"btn_shop.png", "btn_default_setting.png", "btn__default_more_apps.png"})
        for (Kind k : {Kind::Image, Kind::Target}) EXPECT_TRUE(itemsNamed(l.report, k, gone).empty()) << gone;
    EXPECT_TRUE(itemsNamed(l.report, Kind::Text, m->getCoinLabel()->getString()).empty());
    EXPECT_EQ(itemsNamed(l.report, Kind::Image, "btn_wheel.png").size(), 1u);
}

TEST_F(LayoutReports, SudokuCellsTakeTapsWhereTheirHiddenBoxesLie) {
    Sudoku* s = open<Sudoku>();
    ASSERT_NE(s, nullptr);
    driver->stepSeconds(0.5f);
    ScreenLayout l = screenLayout();
    auto cells = itemsNamed(l.report, Kind::Target, "sudoku_box.png");
    ASSERT_EQ(cells.size(), 81u);
    int editable = 0;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) editable += s->getCellLabel(i, j)->getString().empty() ? 1 : 0;
    EXPECT_GT(editable, 0);
    // Only the given cells' shade is drawn; an open cell's box stays hidden.
    EXPECT_EQ(itemsNamed(l.report, Kind::Image, "sudoku_box.png").size(), 81u - editable);
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](auto& c) { return c.enabled; }), editable);
    // Cell (0, 0) sits over its label.
    eng::Label* first = s->getCellLabel(0, 0);
    eng::Vec2 mid = first->getParent()->convertToWorldSpace(first->getPosition());
    const eng::Rect& r = cells[0].rect;
    EXPECT_TRUE(r.containsPoint({mid.x, 1024 - mid.y})) << r.origin.x << "," << r.origin.y;
}

TEST_F(LayoutReports, ABoxedLandscapeWindowPutsTheGameBetweenItsBars) {
    start({1024, 768});
    driver->director()->getOpenGLView()->presentPortrait();
    MainScreen* m = open<MainScreen>();
    ASSERT_NE(m, nullptr);
    driver->stepSeconds(1.2f);
    ScreenLayout l = screenLayout();
    EXPECT_EQ(l.report.window(), eng::Size(1024, 768));
    // The 576-wide box stands 224 pixels in; everything the menu shows lies inside it.
    auto bg = itemsNamed(l.report, Kind::Image, "default_bg.png");
    ASSERT_EQ(bg.size(), 1u);
    expectNear(bg[0].rect, {224, 0, 576, 768});
    for (const auto& it : l.report.items())
        if (it.kind == Kind::Target) {
            EXPECT_GE(it.rect.origin.x, 224 - 0.5) << it.name;
        }
}

TEST_F(LayoutReports, TheJsonIsWellFormedWhateverTheTextsHold) {
    MainScreen* m = menu({768, 1024});
    ASSERT_NE(m, nullptr);
    // Text from the web may hold anything: broken UTF-8, quotes, control characters, length.
    std::string hostile = "\"\\\n\t\x01 caf\xc3\xa9 \xff\xfe \xed\xa0\x80 \xe2\x82";
    hostile += std::string(500, 'x');
    eng::Label* l = eng::Label::createWithTTF(hostile, "CALIBRIB.TTF", 30);
    l->setPosition(300, 300);
    m->addChild(l);
    // A scale gone wrong must not write a number JSON cannot hold.
    m->getShopButton()->setScale(std::nanf(""));
    m->getSettingsButton()->setScaleX(std::numeric_limits<float>::infinity());
    driver->step();
    const std::string json = layoutReportJson();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
    ASSERT_FALSE(doc.HasParseError()) << json;
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["window"][0].GetInt(), 768);
    EXPECT_EQ(doc["window"][1].GetInt(), 1024);
    EXPECT_STREQ(doc["scene"].GetString(), "MainScreen");
    bool found = false;
    for (const auto& it : doc["items"].GetArray()) {
        ASSERT_TRUE(it["rect"].IsArray());
        ASSERT_EQ(it["rect"].Size(), 4u);
        const std::string kind = it["kind"].GetString();
        if (kind == "text") {
            EXPECT_TRUE(it["font_px"].IsNumber());
            EXPECT_EQ(std::string(it["colour"].GetString()).size(), 7u);
        }
        if (kind == "target") {
            EXPECT_TRUE(it["enabled"].IsBool());
        }
        const std::string name = it["name"].GetString();
        if (name.rfind("\"\\\n", 0) == 0) {
            found = true;
            EXPECT_LT(name.size(), 300u);  // cut short, readable
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(json.find("btn_shop.png"), std::string::npos);
    EXPECT_EQ(json.find("btn_default_setting.png"), std::string::npos);
}
