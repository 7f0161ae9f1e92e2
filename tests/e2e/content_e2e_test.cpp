// The real binary with progress saved under an older level set: a half-played level
// whose words changed starts again cleanly, keeping only what is still its own.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

// A store whose level 2 was half played when its board held other words.
std::string oldSetStore(const std::string& words) {
    return "{\"isHintEnable\": true, \"isGameInstallOnce\": true, \"isLevelUnlock2\": true, " + words + "}";
}

}  // namespace

TEST(Replay, SavedWordsOfAnOlderLevelSetCountOnlyWhereTheyStillFit) {
    const int levelNumber = 2;
    Level l = levelFromResources(levelNumber);
    ASSERT_GE(l.words.size(), 2u) << "level_2.json in " << LA_RESOURCES;
    const std::string swipe = swipeLine(l, l.words[0]);
    ASSERT_FALSE(swipe.empty()) << l.wheel << " cannot spell " << l.words[0];
    const std::string last = "\"cw_" + std::to_string(l.words.size() - 1) + "\": \"" + l.words.back() + "\"";
    std::string others;
    for (std::size_t i = 1; i + 1 < l.words.size(); ++i)
        others += ", \"cw_" + std::to_string(i) + "\": \"" + l.words[i] + "\"";

    // The words saved at other places, or not on this board at all, are not shown as
    // found: finding the first word leaves the level unsolved and saves it in its place.
    {
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        dir.write("data/store.json",
                  oldSetStore("\"cw_0\": \"" + l.words.back() + "\", \"cw_" +
                              std::to_string(l.words.size() - 1) + "\": \"QUIZ\", \"cw_19\": \"ZZZZ\""));
        Result r = replay(dir, levelNumber, "wait 0.5\n" + swipe + "wait 2.5\nscreenshot shot.png\nquit\n");
        ASSERT_EQ(r.code, 0) << r.output;
        const std::string store = slurp(dir / "data/store.json");
        EXPECT_NE(store.find("\"cw_0\": \"" + l.words[0] + "\""), std::string::npos) << store;
        EXPECT_EQ(store.find("isLevelUnlock3"), std::string::npos)
            << "solved with words it never found: " << store;
        EXPECT_EQ(slurp(dir / "shot.png").substr(1, 3), "PNG");
    }
    // The words that are still this board's at their places stay found: the first word
    // then completes the level.
    {
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        dir.write("data/store.json", oldSetStore("\"cw_0\": \"QUIZ\"" + others + ", " + last));
        Result r = replay(dir, levelNumber, "wait 0.5\n" + swipe + "wait 2.5\nquit\n");
        ASSERT_EQ(r.code, 0) << r.output;
        const std::string store = slurp(dir / "data/store.json");
        EXPECT_NE(store.find("\"isLevelUnlock3\": true"), std::string::npos) << store;
    }
}
