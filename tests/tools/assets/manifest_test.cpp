// The manifest format: what it accepts, what it rejects, how families expand
// and which names of the game's code it covers.
#include "manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using assetgen::Manifest;
using assetgen::parseManifest;

namespace {

// Parses text that is meant to be valid. A function that returns a value cannot use ASSERT_TRUE,
// so a parse error is recorded and an empty Manifest returned; a caller that indexes the items
// must check their number first.
Manifest parseOk(const std::string& text) {
    std::string error;
    auto m = parseManifest(text, error);
    EXPECT_TRUE(m.has_value()) << error;
    return m.value_or(Manifest{});
}

}  // namespace

TEST(Manifest, RejectsMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"picture \"a.png\" 1x1\n", "unknown kind"},
        {"image \"a.png\"\n", "needs a size"},
        {"image \"a_%d.png\" 4x4\n", "one range per %d"},
        {"image \"a.png\" 1..3 4x4\n", "one range per %d"},
        {"image \"a_%d.png\" 5..2 4x4\n", "bad range"},
        {"image \"a.png\" 0x4\n", "bad size"},
        {"image a.png 4x4\n", "quoted name"},
        {"image \"a.png 4x4\n", "unterminated"},
        {"file \"../escape.txt\"\n", "inside the resources folder"},
        {"sound \"x.mp3\"\nsound \"x.mp3\"\n", "listed twice"},
        {"level \"x.json\" junk\n", "unexpected"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, error).has_value()) << c.text;
        // The message is matched by a fragment, so its wording may change around it, but it must
        // still contain the word "line".
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

TEST(Manifest, ExpandsFamiliesLastIndexFastest) {
    Manifest m = parseOk(
        "# comment\n"
        "image \"box 2.png\" 10x20   # names may hold spaces\n"
        "image \"amazing_%d_%d.png\" 1..2 1..3 40x10\n"
        "sound \"s.mp3\"\n");
    auto items = m.items();
    // One plain image, 2 x 3 family members and one sound make 8; the comment line adds none.
    // ASSERT stops here on another count, because the lines below index up to items[7].
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].name, "box 2.png");
    EXPECT_EQ(items[0].width, 10);
    EXPECT_EQ(items[0].height, 20);
    std::vector<std::string> family;
    for (size_t i = 1; i < 7; ++i) family.push_back(items[i].name);
    EXPECT_EQ(family, (std::vector<std::string>{"amazing_1_1.png", "amazing_1_2.png", "amazing_1_3.png",
                                                "amazing_2_1.png", "amazing_2_2.png", "amazing_2_3.png"}));
    // The index holds the numbers put into the name, not offsets from the start of each range:
    // items[6] is amazing_2_3.png, so {2, 3}.
    EXPECT_EQ(items[6].index, (std::vector<int>{2, 3}));
    EXPECT_EQ(items[7].kind, "sound");
}

TEST(Manifest, CoversLiteralsFamiliesAndTheCodesFormatStrings) {
    Manifest m =
        parseOk("image \"%d.jpg\" 1..100 8x8\nimage \"amazing_%d_%d.png\" 1..4 1..7 8x8\nfont \"F.TTF\"\n");
    // Matching is exact: case counts, 101 and 0 lie outside 1..100, and 07 is not how 7 is written
    // into a name. A %d left in the asked name stands for its whole range, alone or beside a fixed
    // number, as in amazing_%d_1.png.
    struct Case {
        const char* name;
        bool covered;
    } cases[] = {{"F.TTF", true},           {"f.ttf", false},           {"%d.jpg", true},
                 {"1.jpg", true},           {"100.jpg", true},          {"101.jpg", false},
                 {"0.jpg", false},          {"07.jpg", false},          {"amazing_%d_1.png", true},
                 {"amazing_4_7.png", true}, {"amazing_5_1.png", false}, {"amazing_%d_%d.png", true},
                 {"x.jpg", false}};
    for (const Case& c : cases) EXPECT_EQ(m.covers(c.name), c.covered) << c.name;
}

// Every resource name written in the game's code must be one the manifest
// lists, so a screen never asks for a file nobody makes.
TEST(Manifest, CoversEveryResourceNameInTheGameCode) {
    std::string error;
    auto m = assetgen::loadManifest(LA_ASSET_MANIFEST, error);
    ASSERT_TRUE(m) << error;
    namespace fs = std::filesystem;
    fs::path classes = fs::path(LA_SOURCE_DIR) / "Classes";
    ASSERT_TRUE(fs::is_directory(classes)) << classes << " is missing";
    // Group 1 is the name without its quotes. The match is on text, not on parsed C++, so a quoted
    // name inside a comment counts too, and a name pieced together at run time is seen only if one
    // literal ends in a listed extension.
    const std::regex literal(R"re("([^"\n]*\.(png|jpg|plist|fnt|ttf|TTF|mp3|json))")re");
    std::vector<std::string> unknown;
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
        std::ifstream f(entry.path());
        std::string line;
        int lineNo = 0;
        while (std::getline(f, line)) {
            ++lineNo;
            // The iterator refers into line, which therefore must not change until the loop ends;
            // a default-made iterator marks the end. One line may hold several names.
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                std::string name = (*it)[1];
                if (!m->covers(name))
                    unknown.push_back(entry.path().string() + ":" + std::to_string(lineNo) + ": " + name);
            }
        }
    }
    // Names are gathered over the whole tree before the check, so one run reports them all with
    // file and line.
    std::ostringstream msg;
    for (const auto& u : unknown) msg << "\n  " << u;
    EXPECT_TRUE(unknown.empty()) << "resource names missing from the manifest:" << msg.str();
}
