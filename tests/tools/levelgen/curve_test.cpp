// Difficulty and vocabulary: the score, the curve rules and the share of board words
// outside everyday vocabulary, on synthetic curves and on the shipped levels.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <functional>

#include "checker.h"
#include "common.h"
#include "content.h"

using namespace levelgen;
using testing_levelgen::lists;
using testing_levelgen::shipped;

namespace {

// A smooth curve: each region climbs from 10 + 3r to 14 + 3r.
std::vector<double> smoothCurve() {
    // With 1,000 levels the steps are exact: level 1 gives 10, level 100 gives 14 and level 101
    // gives 13, so each region opens one unit below the end of the one before.
    std::vector<double> d;
    for (int n = 1; n <= kLevelCount; ++n) {
        const int r = (n - 1) / 100, i = (n - 1) % 100;
        d.push_back(10 + 3 * r + 4.0 * i / 99);
    }
    return d;
}

// Index n - 1 holds the board of LEVEL_n, which is why later code reaches LEVEL_500 as
// boards[499]. Every LEVEL_n must exist in the document, since rapidjson's operator[] does not
// handle a missing member.
std::vector<std::vector<std::string>> shippedBoards(rapidjson::Document& doc) {
    std::vector<std::vector<std::string>> boards;
    for (int n = 1; n <= kLevelCount; ++n) {
        std::vector<std::string> b;
        for (const auto& v : doc[("LEVEL_" + std::to_string(n)).c_str()]["SPELL"].GetArray())
            b.push_back(v.GetString());
        boards.push_back(b);
    }
    return boards;
}

}  // namespace

TEST(Curve, EverydayVocabularyByFrequencyAndLists) {
    const struct {
        const char* word;
        bool everyday;
    } cases[] = {
        // the obscure words players met on the boards
        {"nay", false},
        {"thee", false},
        {"aria", false},
        {"ilk", false},
        {"kiln", false},
        {"glib", false},
        {"sine", false},
        {"mope", false},
        {"twee", false},
        {"bop", false},
        {"wee", false},
        {"punt", false},
        {"gnu", false},
        {"nit", false},
        {"cuing", false},
        // avoided words are never everyday
        {"killing", false},
        {"stupid", false},
        // common words, and a rarer grade's word met often or a form of a common word
        {"house", true},
        {"ten", true},
        {"ant", true},
        {"ants", true},
        {"veer", true},
        {"foe", true},
    };
    // EXPECT rather than ASSERT, so one wrong word does not hide the rest, and the streamed word
    // tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(lists().everyday(c.word), c.everyday) << c.word;
}

TEST(Curve, DifficultyGrowsWithLengthRarityAndWords) {
    // The same count of words: rare repeated-letter words cost more than common ones.
    const double hard =
        levelDifficulty(lists(), "LEVEREE", {"EEL", "EVE", "LEER", "REEL", "VEER", "LEVER", "REVEL"});
    // Seven words here as well, 27 letters in all against 28 above, so length explains little of
    // the 15 % gap asked for below.
    const double easy =
        levelDifficulty(lists(), "TRAINES", {"ART", "EAT", "RAT", "RAIN", "STAR", "TRAIN", "STAIN"});
    EXPECT_GT(hard, easy * 1.15);
    // One factor at a time: stain against star adds a letter, ilk against art keeps three letters
    // and changes only rarity, and the last pair adds one word on the same wheel.
    EXPECT_GT(wordCost(lists(), "stain"), wordCost(lists(), "star"));
    EXPECT_GT(wordCost(lists(), "ilk"), wordCost(lists(), "art"));
    EXPECT_GT(levelDifficulty(lists(), "STAR", {"ART", "RAT", "STAR"}),
              levelDifficulty(lists(), "STAR", {"ART", "STAR"}));
}

TEST(Curve, RulesOnSyntheticCurves) {
    // The untouched curve must pass first, or a failure in the table could not be put down to the
    // row's change.
    EXPECT_TRUE(checkCurve(smoothCurve()).ok) << checkCurve(smoothCurve()).text();
    const struct {
        const char* name;
        // Edits the curve in place. Index is level number minus one, so d[499] is LEVEL_500.
        std::function<void(std::vector<double>&)> change;
        const char* rule;  // nullptr: passes
        const char* where;
    } cases[] = {
        {"a level 30 % above its neighbours", [](auto& d) { d[499] *= 1.30; }, "curve.margin", "LEVEL_500"},
        {"a level 20 % above", [](auto& d) { d[499] *= 1.20; }, nullptr, ""},
        {"the first level spikes", [](auto& d) { d[0] *= 1.4; }, "curve.margin", "LEVEL_1"},
        {"the last level spikes", [](auto& d) { d[999] *= 1.4; }, "curve.margin", "LEVEL_1000"},
        {"a block 6 % easier than the one before",
         [](auto& d) {
             // Levels 341 to 360 average 21.0 on the smooth curve; times 0.92 that is 19.32, below
             // the 20.19 average of levels 321 to 340. The fault is expected at the first level of
             // the dip.
             for (int i = 340; i < 360; ++i) d[static_cast<size_t>(i)] *= 0.92;
         },
         "curve.gentle", "LEVEL_341"},
        {"a region that falls back to where it began",
         [](auto& d) {
             // Regions count from 0, so region 2 is levels 201 to 300, which climb from 16 to 20
             // on the smooth curve. Holding them all at 16 takes the climb away.
             for (int i = 200; i < 300; ++i) d[static_cast<size_t>(i)] = 16;
         },
         "curve.gentle", "region 2"},
    };
    for (const auto& c : cases) {
        // A fresh curve for each row, so changes do not add up.
        auto d = smoothCurve();
        c.change(d);
        const CheckFault f = checkCurve(d);
        // A passing row has no rule name or place to compare, so it ends here.
        if (!c.rule) {
            EXPECT_TRUE(f.ok) << c.name << ": " << f.text();
            continue;
        }
        EXPECT_EQ(f.rule, c.rule) << c.name << ": " << f.text();
        EXPECT_EQ(f.where, c.where) << c.name << ": " << f.text();
    }
}

TEST(Curve, ShippedLevelsHoldTheMarginAndLevelcheckRefusesASpike) {
    rapidjson::Document doc;
    const std::string text = shipped("level_2.json");
    doc.Parse(text.c_str());
    const ContentFigures fig = measureContent(lists(), text);
    // The figures below mean something only once the content was measured, so stop here otherwise.
    ASSERT_TRUE(fig.measured);
    EXPECT_EQ(fig.overMargin, 0) << "LEVEL_" << fig.worstLevel << " at " << fig.worstRatio;
    EXPECT_LE(fig.worstRatio, 1 + kDifficultyMargin);
    EXPECT_GE(fig.worstBlockStep, 1 - kBlockDip);

    // Swap the first and the second-to-last level of a region: the hard one opens the
    // region beside the easy ends of its neighbours, and levelcheck names it.
    auto difficultyOf = [&](int n) {
        // Scores a level from the parsed document with the same function the tests above use, so
        // the swap can be tried on numbers before the JSON is touched.
        std::vector<std::string> spell;
        const auto& lv = doc[("LEVEL_" + std::to_string(n)).c_str()];
        for (const auto& v : lv["SPELL"].GetArray()) spell.push_back(v.GetString());
        return levelDifficulty(lists(), lv["WORDS"].GetString(), spell);
    };
    std::vector<double> d;
    for (int n = 1; n <= kLevelCount; ++n) d.push_back(difficultyOf(n));
    // 0 means no region found yet. The search starts at region 1, so the opening level has
    // neighbours on both sides.
    int first = 0;
    for (int r = 1; r < 10 && first == 0; ++r) {
        auto swapped = d;
        // For r = 1 this swaps indices 100 and 198, which are LEVEL_101 and LEVEL_199.
        std::swap(swapped[static_cast<size_t>(r * 100)], swapped[static_cast<size_t>(r * 100 + 98)]);
        // The means must come from the swapped curve, because the swap changes the neighbours'
        // values too.
        const auto mean = neighbourMeans(swapped);
        if (swapped[static_cast<size_t>(r * 100)] >
            mean[static_cast<size_t>(r * 100)] * (1 + kDifficultyMargin))
            first = r * 100 + 1;
    }
    // If no region yields a spike over the margin, the rest of the test would prove nothing.
    ASSERT_NE(first, 0);
    const std::string a = "LEVEL_" + std::to_string(first), b = "LEVEL_" + std::to_string(first + 98);
    // The whole level object moves, wheel and board words together, so each level stays consistent
    // in itself. The copies use the document's allocator because the values end up owned by it,
    // and the last assignment moves tmp, as rapidjson assignment does.
    rapidjson::Value tmp;
    tmp.CopyFrom(doc[a.c_str()], doc.GetAllocator());
    doc[a.c_str()].CopyFrom(doc[b.c_str()], doc.GetAllocator());
    doc[b.c_str()] = tmp;
    // checkContent takes JSON text, so the edited document is written out again.
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    doc.Accept(w);
    const CheckFault f = checkContent(lists(), sb.GetString(), shipped("extrawords.json"));
    EXPECT_EQ(f.rule, "curve.margin") << f.text();
    // The opening level must be the one named, not its swap partner 98 levels later.
    EXPECT_EQ(f.where, a) << f.text();
}

TEST(Curve, ObscureShareOfTheBoards) {
    rapidjson::Document doc;
    const std::string text = shipped("level_2.json");
    doc.Parse(text.c_str());
    auto boards = shippedBoards(doc);
    EXPECT_TRUE(checkVocabulary(lists(), boards).ok) << checkVocabulary(lists(), boards).text();
    const ContentFigures fig = measureContent(lists(), text);
    EXPECT_LE(static_cast<double>(fig.rareSlots), kMaxRareShare * static_cast<double>(fig.slots));

    // Fill slots with rare words up to the limit, then one more.
    size_t slots = 0;
    // Counts board places, not distinct words: a word on two boards counts twice.
    for (const auto& b : boards) slots += b.size();
    // Rounded down, so this is the largest whole number of rare words within the share.
    const size_t allowed = static_cast<size_t>(std::floor(kMaxRareShare * static_cast<double>(slots)));
    // Starts from the rare words the shipped boards already hold; starting at 0 would overshoot
    // the limit.
    size_t rare = fig.rareSlots;
    for (auto& b : boards)
        for (auto& w : b) {
            // Leaves only the inner loop; each later board then stops at its first word.
            if (rare >= allowed) break;
            // Replacing a word that is already rare would not raise the count, so only everyday
            // words are used up. Boards are in upper case and the lists in lower case, hence
            // toLower.
            if (!lists().everyday(toLower(w))) continue;
            w = "ILK";
            ++rare;
        }
    EXPECT_TRUE(checkVocabulary(lists(), boards).ok) << checkVocabulary(lists(), boards).text();
    // One more everyday word turned rare, on LEVEL_500, takes the count from the limit to one over
    // it. The break matters: the test is about the first word too many.
    for (auto& w : boards[499])
        if (lists().everyday(toLower(w))) {
            w = "TWEE";
            break;
        }
    const CheckFault f = checkVocabulary(lists(), boards);
    EXPECT_EQ(f.rule, "vocab.everyday") << f.text();
}
