// The generator: determinism, numbering, curve and content properties.
#include "content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "common.h"
#include "rules/BoardPacking.h"

using namespace levelgen;
using testing_levelgen::lists;
using testing_levelgen::shipped;

namespace {
// Generation runs once, on first use, and the tests share the result. A failure is thrown because
// ASSERT macros cannot be used in a function that returns a value; the static then stays unset and
// the next caller tries again.
const Content& generated() {
    static const Content c = [] {
        Content out;
        std::string error;
        if (!generate(lists(), out, error)) throw std::runtime_error(error);
        return out;
    }();
    return c;
}
}  // namespace

// A second, separate run is compared with the shared one, so state carried over between runs would
// show up. The comparison with the shipped files is exact text, so a change that alters the
// generator's output fails here until those files match it.
TEST(Content, DeterministicAndEqualToShippedFiles) {
    Content again;
    std::string error;
    ASSERT_TRUE(generate(lists(), again, error)) << error;
    EXPECT_EQ(levelsJson(again), levelsJson(generated()));
    EXPECT_EQ(levelsJson(generated()), shipped("level_2.json"));
    EXPECT_EQ(extraJson(generated()), shipped("extrawords.json"));
}

TEST(Content, ThousandLevelsNumberedInOrder) {
    const auto& c = generated();
    ASSERT_EQ(c.levels.size(), 1000u);
    for (size_t i = 0; i < c.levels.size(); ++i) EXPECT_EQ(c.levels[i].number, static_cast<int>(i) + 1);
}

// Stages restart every hundred levels: level 100 is in stage 9 and level 101 is back in stage 0,
// one region further on. That is why the stage sizes must add up to exactly 100.
TEST(Content, StagesOfPart36) {
    EXPECT_EQ(stageOf(1), 0);
    EXPECT_EQ(stageOf(5), 0);
    EXPECT_EQ(stageOf(6), 1);
    EXPECT_EQ(stageOf(16), 3);
    EXPECT_EQ(stageOf(65), 7);
    EXPECT_EQ(stageOf(66), 8);
    EXPECT_EQ(stageOf(81), 9);
    EXPECT_EQ(stageOf(100), 9);
    EXPECT_EQ(stageOf(101), 0);
    EXPECT_EQ(regionOf(100), 0);
    EXPECT_EQ(regionOf(101), 1);
    EXPECT_EQ(regionOf(1000), 9);
    int sum = 0;
    for (int s : kStageSizes) sum += s;
    EXPECT_EQ(sum, 100);
}

TEST(Content, CurveCoversEveryLevelAndRises) {
    // Carries the last level of the segment before. Starting from 0 makes the first segment begin
    // at level 1, and the check on each segment's first level rules out gaps and overlaps up to
    // 1000.
    int prevFirst = 0;
    for (const auto& s : curve()) {
        EXPECT_EQ(s.first, prevFirst + 1);
        EXPECT_LE(s.wordsLo, s.wordsHi);
        prevFirst = s.last;
    }
    EXPECT_EQ(prevFirst, 1000);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(lettersFor(n), 3);
        EXPECT_GE(targetWords(n), 2);
        EXPECT_LE(targetWords(n), 3);
    }
    EXPECT_EQ(targetWords(1000), 20);
    EXPECT_EQ(lettersFor(1000), 8);
}

TEST(Content, FirstLevelFitsTheTutorialSwipes) {
    const auto& l = generated().levels[0];
    ASSERT_EQ(l.wheel.size(), 3u);
    ASSERT_EQ(l.spell.size(), 2u);
    // The two words read wheel positions 1, 0, 2 and 2, 0, 1, so a wheel ABC must give BAC and
    // CAB. The board may list them in either order.
    const std::string a = {l.wheel[1], l.wheel[0], l.wheel[2]};
    const std::string b = {l.wheel[2], l.wheel[0], l.wheel[1]};
    EXPECT_TRUE((l.spell[0] == a && l.spell[1] == b) || (l.spell[0] == b && l.spell[1] == a));
}

TEST(Content, EveryLevelPacksIntoFewerThanSixRowsAndHasItsBaseWord) {
    for (const auto& l : generated().levels) {
        std::vector<int> lengths;
        for (const auto& w : l.spell) lengths.push_back(static_cast<int>(w.size()));
        const auto p = board::packRows(lengths);
        EXPECT_LT(p.lineCount, 6) << l.number;
        EXPECT_LE(p.maxBlockPerLine, kMaxBlocksPerRow) << l.number;
        EXPECT_NE(std::find(l.spell.begin(), l.spell.end(), l.base), l.spell.end()) << l.number;
        // The keys are compared so that base and wheel must share their letters in whatever order,
        // while the next check demands that the order differs; otherwise the wheel would show the
        // answer.
        EXPECT_EQ(letterKey(l.base), letterKey(l.wheel)) << l.number;
        EXPECT_NE(l.wheel, l.base) << l.number;
    }
}

TEST(Content, CommonerBaseWordsFirstInsideEachWheelLength) {
    // The first levels of each wheel length use grade-10 base words.
    std::map<size_t, int> firstGrade;
    for (const auto& l : generated().levels) {
        const auto g = lists().grade(toLower(l.base));
        ASSERT_TRUE(g.has_value()) << l.base;
        // emplace does nothing when the key exists, so each wheel length keeps the grade of its
        // first level. Assigning through operator[] would keep the last one instead.
        firstGrade.emplace(l.wheel.size(), *g);
    }
    for (const auto& [len, g] : firstGrade) EXPECT_EQ(g, 10) << len;
}

TEST(Content, BlocklistIsAppliedToBoardAndExtraWords) {
    for (const auto& w : generated().extra) EXPECT_EQ(blocklist().count(w), 0u) << w;
    for (const auto& l : generated().levels)
        for (const auto& w : l.spell) {
            // Board words are upper case and the lists lower case, so without toLower these
            // lookups would find nothing and always pass.
            EXPECT_EQ(blocklist().count(toLower(w)), 0u) << w;
            EXPECT_EQ(boardAvoidList().count(toLower(w)), 0u) << w;
        }
    // the lists do hold some blocked words: the filter is doing work
    int present = 0;
    // If no blocked word occurred in the source list, the loops above would pass without proving
    // anything.
    for (const auto& w : blocklist()) present += lists().wamerican.count(w) ? 1 : 0;
    EXPECT_GT(present, 0);
}

TEST(Content, AvoidListKeepsEveryInflectionOffTheBoards) {
    // Each stem's forms are avoided, and only the forms its kind takes.
    const struct {
        const char* word;
        bool avoided;
    } cases[] = {
        {"kill", true},    {"kills", true},  {"killed", true},   {"killing", true},  {"killer", true},
        {"killers", true}, {"poop", true},   {"poops", true},    {"pooped", true},   {"dope", true},
        {"doped", true},   {"doping", true}, {"stupid", true},   {"stupider", true}, {"moron", true},
        {"morons", true},  {"tit", true},    {"tits", true},     {"gunned", true},   {"nuder", true},
        {"sexier", true},  {"orgies", true}, {"murderer", true}, {"butter", false},  {"peer", false},
        {"title", false},  {"hello", false}, {"gunk", false},    {"stab", true},     {"stabbing", true},
    };
    // Whole forms are matched, not beginnings: "title" starts with the avoided "tit" and is still
    // allowed, while "gunned" shows that a doubled consonant is covered.
    for (const auto& c : cases) EXPECT_EQ(boardAvoidList().count(c.word) != 0, c.avoided) << c.word;
    // No avoided word is spelled on a board, whatever the checker lets through.
    std::set<std::string> onBoards;
    for (const auto& l : generated().levels)
        for (const auto& w : l.spell) onBoards.insert(toLower(w));
    // The forms are built again from the stems instead of being read from boardAvoidList, so a
    // form lost while that list is made would still be caught. The fixed words below do not depend
    // on the stem table either.
    for (const auto& [stem, kinds] : boardAvoidStems())
        for (const auto& form : inflections(stem, kinds)) EXPECT_EQ(onBoards.count(form), 0u) << form;
    for (const char* w : {"killing", "dope", "tit", "moron", "stupid", "poop", "poops"})
        EXPECT_EQ(onBoards.count(w), 0u) << w;
}

TEST(Content, SortLayoutShortestFirstThenAlphabetical) {
    std::vector<std::string> w = {"TEA", "EAT", "LATE", "ATE", "TALE", "AT"};
    sortLayout(w);
    EXPECT_EQ(w, (std::vector<std::string>{"AT", "ATE", "EAT", "TEA", "LATE", "TALE"}));
}

TEST(Content, SubKeysAndSpelling) {
    EXPECT_EQ(subKeys("aet", 3), std::vector<std::string>{"aet"});
    // Every choice of at least three letters, sorted and without duplicates. Dropping c gives aab,
    // dropping b gives aac, and dropping either a gives abc, which is listed once.
    EXPECT_EQ(subKeys("aabc", 3), (std::vector<std::string>{"aab", "aabc", "aac", "abc"}));
    EXPECT_TRUE(canSpell("LLAMA", "mall"));
    // Letters count as often as they occur: "mall" needs two Ls and LAMA has one. Case is ignored.
    EXPECT_FALSE(canSpell("LAMA", "mall"));
}

TEST(Content, MeasureSpread) {
    using Boards = std::vector<std::vector<std::string>>;
    struct Case {
        Boards boards;
        int most, consecutive, window;
    };
    // Repeats are counted between successive appearances of a word. In the second case ARE is on
    // boards 1, 2 and 5 and EAR on 1 and 4, so the gaps are 1, 3 and 3: three in the window, one
    // of them consecutive. The pair 1 and 5 is not counted again. In the third case the gaps are 5
    // and 7, and only the first counts.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{{"ARE", "EAR"}, {"ARE"}, {"TEA"}, {"EAR"}, {"ARE"}}, 3, 1, 3},
        // five boards apart is inside the window, six is not
        {{{"ARE"}, {"A"}, {"B"}, {"C"}, {"D"}, {"ARE"}, {"E"}, {"F"}, {"G"}, {"H"}, {"I"}, {"J"}, {"ARE"}},
         3,
         0,
         1},
    };
    for (const auto& c : cases) {
        const auto s = measureSpread(c.boards);
        EXPECT_EQ(s.mostBoards, c.most);
        EXPECT_EQ(s.consecutiveRepeats, c.consecutive);
        EXPECT_EQ(s.windowRepeats, c.window);
    }
    // Both words are on two boards; the tie is expected to go to ARE although TEA is listed first.
    EXPECT_EQ(measureSpread({{"TEA", "ARE"}, {"ARE"}, {"TEA"}}).mostUsed, "ARE");
}

TEST(Content, BoardWordsSpreadOverTheGame) {
    std::vector<std::vector<std::string>> boards;
    for (const auto& l : generated().levels) boards.push_back(l.spell);
    const auto s = measureSpread(boards);
    EXPECT_LE(s.mostBoards, kMaxBoardsPerWord) << s.mostUsed;
    EXPECT_EQ(s.consecutiveRepeats, 0);
    EXPECT_LE(s.windowRepeats, kMaxWindowRepeats);
    // spreading keeps the boards full: every level still gets its target
    for (const auto& l : generated().levels)
        EXPECT_EQ(static_cast<int>(l.spell.size()), l.number == 1 ? 2 : targetWords(l.number)) << l.number;
}
