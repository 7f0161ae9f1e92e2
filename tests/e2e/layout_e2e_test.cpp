// The replay's `layout` command in the real binary: the report it writes, and where it
// refuses to write one.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ProgramRun.h"

namespace {

rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    return doc;
}

// The target of that name in the report, or null.
const rapidjson::Value* target(const rapidjson::Document& doc, const std::string& name) {
    for (const auto& it : doc["items"].GetArray())
        if (std::string(it["kind"].GetString()) == "target" && it["name"].GetString() == name) return &it;
    return nullptr;
}

}  // namespace

TEST(Layout, ReportsTheScreenAndItsPopupAsTheLastFrameShowsThem) {
    TempDir dir;
    // Settings is tapped after the menu's entrance; the report before the tap has no popup.
    dir.write("r.txt", "wait 2\nlayout menu.json\ntap 714 968.5\nwait 1.2\nlayout popup.json\n");
    Result r = run({"--headless", "--window", "1080x2400", "--scene", "MainScreen", "--replay", "r.txt",
                    "--data-dir", dir / "data"},
                   {{"LETTER_ATLAS_ADS", "off"}}, dir.path);
    ASSERT_EQ(r.code, 0) << r.output;
    rapidjson::Document menu = parsed(slurp(dir / "menu.json"));
    ASSERT_FALSE(menu.HasParseError());
    EXPECT_EQ(menu["window"][0].GetInt(), 1080);
    EXPECT_EQ(menu["window"][1].GetInt(), 2400);
    EXPECT_STREQ(menu["scene"].GetString(), "MainScreen");
    EXPECT_FALSE(menu.HasMember("popup"));
    const rapidjson::Value* settings = target(menu, "btn_default_setting.png");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE((*settings)["enabled"].GetBool());
    // Design (714, 968.5) at ratios 1080/768 and 2400/1024; its art is 76 points wide at the
    // first, its touch area 44 CSS px (132 window px at 360 CSS px wide).
    const auto& rect = (*settings)["rect"];
    EXPECT_NEAR(rect[0].GetDouble() + rect[2].GetDouble() / 2, 714 * 1080.0 / 768, 0.5);
    EXPECT_NEAR(rect[1].GetDouble() + rect[3].GetDouble() / 2, 2400 - 968.5 * 2400.0 / 1024, 0.5);
    EXPECT_NEAR(rect[2].GetDouble(), 44 * 1080.0 / 360, 0.5);

    rapidjson::Document popup = parsed(slurp(dir / "popup.json"));
    ASSERT_FALSE(popup.HasParseError());
    EXPECT_STREQ(popup["popup"].GetString(), "SettingScreen");
    ASSERT_NE(target(popup, "btn_close.png"), nullptr);
    EXPECT_TRUE((*target(popup, "btn_close.png"))["enabled"].GetBool());
    EXPECT_FALSE((*target(popup, "btn_default_setting.png"))["enabled"].GetBool());
}

TEST(Layout, AReportThatCannotBeWrittenStopsTheRunAtItsLine) {
    TempDir dir;
    dir.write("r.txt", "wait 0.1\nlayout missing/dir/a.json\nwait 0.1\n");
    Result r = run({"--headless", "--scene", "MainScreen", "--replay", "r.txt", "--data-dir", dir / "data"},
                   {}, dir.path);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("r.txt:2: layout missing/dir/a.json: "), std::string::npos) << r.output;
    // The run still ends as every run does, with the store saved.
    EXPECT_TRUE(std::filesystem::exists(dir / "data/store.json"));

    dir.write("bad.txt", "wait 0.1\nlayout report.txt\n");
    r = run({"--headless", "--replay", "bad.txt", "--data-dir", dir / "data"}, {}, dir.path);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:2: layout: 'report.txt' must end in .json"), std::string::npos)
        << r.output;
}

TEST(Layout, ALinkWhereTheReportGoesIsReplacedNeverWrittenThrough) {
    TempDir dir;
    dir.write("victim.txt", "keep me");
    std::filesystem::create_symlink(dir / "victim.txt", dir / "a.json");
    dir.write("r.txt", "wait 0.1\nlayout a.json\n");
    Result r = run({"--headless", "--scene", "MainScreen", "--replay", "r.txt", "--data-dir", dir / "data"},
                   {}, dir.path);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(slurp(dir / "victim.txt"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "a.json"));
    EXPECT_FALSE(parsed(slurp(dir / "a.json")).HasParseError());
}
