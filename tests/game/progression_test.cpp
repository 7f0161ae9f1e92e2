/*
 * Checks the shipped level tables, then the rules for moving through them. The table test needs no
 * store; the progression test runs on the fixture's store and reopens it to tell what was saved
 * from what was only in memory. Its cases share that store, so regions unlocked by one are still
 * unlocked for the next.
 */
#include "model/Progression.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "GameFixture.h"
#include "model/GameGlobals.h"

using progression::Selection;

TEST(Tables, ContentAsShipped) {
    int total = 0;
    for (int c : subLevelCount) total += c;
    EXPECT_EQ(total, 100);
    EXPECT_EQ(titleArray[8], "U.S.A.");
    EXPECT_EQ(nameArray[0], "Level 1: Deception Island");
    EXPECT_EQ(nameArray[1], "Level 2: King George Island");
    EXPECT_EQ(nameArray[8], "Level 9: Machu Picchu Base");
    EXPECT_EQ(nameArray[21], "Level 2: Cordoba");
    EXPECT_EQ(nameArray[99], "Level 10: Bermuda Triangle");
    // Every banner reads "Level n: Place", each place once.
    std::set<std::string> places;
    for (int i = 0; i < 100; ++i) {
        const std::string& name = nameArray[i];
        // Numbering restarts every ten entries: index 21 gives 21 % 10 + 1 = 2, hence "Level 2: ".
        const std::string head = "Level " + std::to_string(i % 10 + 1) + ": ";
        EXPECT_EQ(name.rfind(head, 0), 0u) << name;
        // Capping the offset at the name's length keeps substr from throwing when a name is
        // shorter than its prefix; the place is then empty.
        const std::string place = name.substr(std::min(name.size(), head.size()));
        EXPECT_FALSE(place.empty()) << name;
        EXPECT_TRUE(places.insert(place).second) << "twice: " << place;
        // The cast matters because isupper is undefined for negative char values.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(place.front()))) << name;
    }
}

using Progress = GameFixture;

TEST_F(Progress, FirstCompletionsAndReplays) {
    store()->setBoolForKey("isMapUnlock0", true);
    struct Case {
        Selection at;
        const char* regionUnlocked;  // or nullptr
        int progress;
        Selection next;
    };
    // Order counts: level 100 unlocks region 1, and only then is 2 the next one for level 1000.
    const Case cases[] = {
        {{5, 0, 0}, nullptr, 20, {6, 1, 0}},
        {{100, 9, 0}, "isMapUnlock1", 5, {101, 0, 1}},
        {{1000, 9, 9}, "isMapUnlock2", 5, {1001, 0, 10}},  // after 0 and 1: the one past the highest
    };
    for (const auto& c : cases) {
        progression::setCurrentSelection(c.at);
        // A level already completed would make this a replay, so stop here.
        ASSERT_FALSE(progression::isLevelCompleted(c.at.level));
        EXPECT_EQ(progression::recordFirstCompletion(c.at.level), c.progress);
        if (c.regionUnlocked) {
            EXPECT_TRUE(store()->getBoolForKey(c.regionUnlocked)) << c.at.level;
        }
        EXPECT_TRUE(progression::isLevelCompleted(c.at.level));
        progression::advanceSelectionAfter(c.at.level);
        EXPECT_EQ(progression::currentSelection(), c.next);
        reopenStore();  // everything above was flushed
        EXPECT_EQ(progression::savedSelection(), c.next);
        EXPECT_EQ(store()->getIntegerForKey("progress_" + std::to_string(c.at.region) + "_" +
                                            std::to_string(c.at.stage)),
                  c.progress);
    }
    // A replay moves the selection only.
    progression::setCurrentSelection({5, 0, 0});
    // No completion is recorded this time, so the stage's progress stays at 20.
    progression::advanceSelectionAfter(5);
    EXPECT_EQ(progression::currentSelection(), (Selection{6, 1, 0}));
    EXPECT_EQ(store()->getIntegerForKey("progress_0_0"), 20);

    // Leaving the screen after level 1000 other than by "next level" starts over.
    progression::setCurrentSelection({1001, 0, 10});
    EXPECT_TRUE(progression::keepSelectionInRange());
    EXPECT_EQ(progression::currentSelection(), (Selection{1, 0, 0}));
    reopenStore();
    EXPECT_EQ(progression::savedSelection(), (Selection{1, 0, 0}));
    // The selection is already back at level 1, so a second call changes nothing and returns
    // false.
    EXPECT_FALSE(progression::keepSelectionInRange());
}
