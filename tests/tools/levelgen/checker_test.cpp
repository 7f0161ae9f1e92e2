// The checker: passes on the shipped files and names the level and rule of a
// single injected fault.
#include "checker.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <functional>

#include "common.h"
#include "content.h"
#include "rules/BoardPacking.h"

using namespace levelgen;
using testing_levelgen::lists;
using testing_levelgen::shipped;

namespace {

using Doc = rapidjson::Document;

// The buffer belongs to this call, so the result is copied into a std::string before the buffer
// goes away. Turning an edited document back into text lets the checker start from raw JSON, as it
// does for the shipped files.
std::string text(const Doc& d) {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    d.Accept(w);
    return sb.GetString();
}

// Expects well-formed JSON, since the parse result is not examined here; deliberately broken input
// goes straight to checkContent as text instead. Parse copies the strings into the document, so
// the result does not depend on s staying alive.
Doc parse(const std::string& s) {
    Doc d;
    d.Parse(s.c_str());
    return d;
}

// Fetched on the first call and kept until the program ends, so the tests can hold the reference
// freely. Tests edit parsed copies and leave this text as it is.
const std::string& levels() {
    static const std::string s = shipped("level_2.json");
    return s;
}
const std::string& extra() {
    static const std::string s = shipped("extrawords.json");
    return s;
}

// Passing the allocator makes RapidJSON copy the characters, which is why callers may hand in a
// temporary such as spellOf(d, 77).back(). The value lives in d's allocator, so it must be added
// to that same document.
rapidjson::Value str(const std::string& s, Doc& d) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), d.GetAllocator());
}

// Level n must still be present with a SPELL array of strings, because RapidJSON's operator[]
// asserts on a member that is not there. The words are copied out, so a caller can edit the list
// and then give it to setSpell, which clears the array they came from.
std::vector<std::string> spellOf(const Doc& d, int n) {
    std::vector<std::string> out;
    for (const auto& v : d[("LEVEL_" + std::to_string(n)).c_str()]["SPELL"].GetArray())
        out.push_back(v.GetString());
    return out;
}

// Stores the words exactly in the order given, without sorting or dropping repeats. The tests that
// break the order or repeat a word rely on that, and a test that needs a valid layout calls
// sortLayout first.
void setSpell(Doc& d, int n, const std::vector<std::string>& words) {
    auto& arr = d[("LEVEL_" + std::to_string(n)).c_str()]["SPELL"];
    arr.Clear();
    for (const auto& w : words) arr.PushBack(str(w, d), d.GetAllocator());
}

// Each call parses the shipped text again, so one test's edit cannot reach another. The extra list
// is passed unchanged, which leaves the edit to the levels as the only difference from input that
// passes.
CheckFault checkLevels(const std::function<void(Doc&)>& mutate) {
    Doc d = parse(levels());
    mutate(d);
    return checkContent(lists(), text(d), extra());
}

// The counterpart for the extra list: here the levels stay as shipped and only the extra words are
// edited.
CheckFault checkExtra(const std::function<void(Doc&)>& mutate) {
    Doc d = parse(extra());
    mutate(d);
    return checkContent(lists(), levels(), text(d));
}

}  // namespace

TEST(Checker, ShippedFilesPass) {
    CheckStats stats;
    const auto f = checkContent(lists(), levels(), extra(), &stats);
    EXPECT_TRUE(f.ok) << f.text();
    EXPECT_EQ(stats.levels, 1000);
    EXPECT_GT(stats.extraWords, 30000u);
}

// RapidJSON fills the gap left by RemoveMember with the last member, so this also changes the
// member order. The expected fault still names the level that is gone, not one that moved.
TEST(Checker, MissingLevel) {
    const auto f = checkLevels([](Doc& d) { d.RemoveMember("LEVEL_537"); });
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.where, "LEVEL_537");
    EXPECT_EQ(f.rule, "levels.exist");
}

// All thousand expected levels are still there, so only the surplus name can be the fault. An
// empty object is enough, as the member should be refused for its name before its content matters.
TEST(Checker, UnexpectedMember) {
    const auto f = checkLevels([](Doc& d) {
        rapidjson::Value v(rapidjson::kObjectType);
        d.AddMember("LEVEL_1001", v, d.GetAllocator());
    });
    EXPECT_EQ(f.rule, "levels.members");
}

TEST(Checker, MalformedJson) {
    // Half of the text never closes its outer object, so it cannot parse.
    const auto f = checkContent(lists(), levels().substr(0, levels().size() / 2), extra());
    EXPECT_EQ(f.where, "level_2.json");
    EXPECT_EQ(f.rule, "json");
    // This text does parse, but "extra" is a number where an array is needed. A wrong shape is
    // reported under the same rule as a syntax error, with the file name in place of a level.
    const auto g = checkContent(lists(), levels(), "{\"extra\": 3}");
    EXPECT_EQ(g.where, "extrawords.json");
    EXPECT_EQ(g.rule, "json");
}

TEST(Checker, WheelFormat) {
    const auto f = checkLevels([](Doc& d) { d["LEVEL_12"]["WORDS"] = str("ABCDEFGHI", d); });
    EXPECT_EQ(f.where, "LEVEL_12");
    EXPECT_EQ(f.rule, "words.format");
}

TEST(Checker, LowerCaseBoardWord) {
    const auto f = checkLevels([](Doc& d) {
        auto s = spellOf(d, 14);
        // Only the case changes: the word keeps its letters and its place, so the format rule has
        // to be the one that objects.
        s[0] = toLower(s[0]);
        setSpell(d, 14, s);
    });
    EXPECT_EQ(f.where, "LEVEL_14");
    EXPECT_EQ(f.rule, "spell.format");
}

// The loop runs while there are 20 words or fewer, so it stops at 21, one more than the target of
// 20 for level 1000. The padding repeats the last word, which means the board also breaks the rule
// on repeats; the test requires the count to be reported first.
TEST(Checker, TooManyWords) {
    const auto f = checkLevels([](Doc& d) {
        auto s = spellOf(d, 1000);
        while (s.size() <= 20) s.push_back(s.back());
        setSpell(d, 1000, s);
    });
    EXPECT_EQ(f.where, "LEVEL_1000");
    EXPECT_EQ(f.rule, "spell.count");
}

TEST(Checker, WordNotFromWheel) {
    const auto f = checkLevels([](Doc& d) {
        auto s = spellOf(d, 20);
        s.push_back("ZZZZ");
        setSpell(d, 20, s);
    });
    EXPECT_EQ(f.where, "LEVEL_20");
    EXPECT_EQ(f.rule, "spell.letters");
}

TEST(Checker, RepeatedWord) {
    const auto f = checkLevels([](Doc& d) {
        auto s = spellOf(d, 21);
        // The copy goes right beside its original at the front, so the lengths still run from
        // short to long and the order rule has no reason to fire before the one on repeats.
        s.insert(s.begin(), s.front());
        setSpell(d, 21, s);
    });
    EXPECT_EQ(f.where, "LEVEL_21");
    EXPECT_EQ(f.rule, "spell.repeat");
}

TEST(Checker, LongestFirstIsOutOfOrder) {
    const auto f = checkLevels([](Doc& d) {
        auto s = spellOf(d, 300);
        // The words and their number stay the same and only the sequence is turned round, so
        // nothing but the order rule is put to the test.
        std::reverse(s.begin(), s.end());
        setSpell(d, 300, s);
    });
    EXPECT_EQ(f.where, "LEVEL_300");
    EXPECT_EQ(f.rule, "spell.order");
}

TEST(Checker, NoBaseWord) {
    const auto f = checkLevels([](Doc& d) {
        auto s = spellOf(d, 50);
        const size_t len = std::string(d["LEVEL_50"]["WORDS"].GetString()).size();
        // A base word uses every wheel letter, so it is as long as the wheel. All words of that
        // length are removed, not just one, because a board may hold several and any of them could
        // serve as the base.
        s.erase(std::remove_if(s.begin(), s.end(), [&](const std::string& w) { return w.size() == len; }),
                s.end());
        setSpell(d, 50, s);
    });
    EXPECT_EQ(f.where, "LEVEL_50");
    EXPECT_EQ(f.rule, "spell.base");
}

TEST(Checker, WheelSpellsTheBaseWordInOrder) {
    // Boards run shortest first, so the last word is a full-length one made of the wheel's own
    // letters. Using it as the wheel keeps every board word spellable and leaves one fault: the
    // wheel reads as the answer.
    const auto f = checkLevels([](Doc& d) { d["LEVEL_77"]["WORDS"] = str(spellOf(d, 77).back(), d); });
    EXPECT_EQ(f.where, "LEVEL_77");
    EXPECT_EQ(f.rule, "words.shuffle");
}

TEST(Checker, UncommonOrBlockedBoardWord) {
    // a valid but rare word that the wheel of level 1000 spells
    Doc d = parse(levels());
    const std::string wheel = d["LEVEL_1000"]["WORDS"].GetString();
    std::string rare;
    // Words on the avoid list are skipped so that the rejection comes from rarity alone; the
    // avoided words have their own case at the end of this test.
    for (const auto& w : lists().valid)
        if (canSpell(wheel, w) && !lists().boardEligible(w) && !boardAvoidList().count(w)) {
            rare = w;
            break;
        }
    ASSERT_FALSE(rare.empty());
    const auto f = checkLevels([&](Doc& doc) {
        auto s = spellOf(doc, 1000);
        s.push_back(toUpper(rare));
        sortLayout(s);
        // Sorting puts long words last, so cutting back to 20 can drop the rare word itself. In
        // that case it replaces the shortest word and the list is sorted again. Either way the
        // board holds the rare word, stays within 20 words and is in order, so neither count nor
        // order can hide the fault.
        s.resize(std::min<size_t>(s.size(), 20));
        if (std::find(s.begin(), s.end(), toUpper(rare)) == s.end()) s[0] = toUpper(rare), sortLayout(s);
        setSpell(doc, 1000, s);
    });
    EXPECT_EQ(f.where, "LEVEL_1000");
    EXPECT_EQ(f.rule, "spell.common") << f.text();

    const auto g = checkLevels([](Doc& doc) {
        // The wheel and board are built by hand: both words use all four letters, are in
        // alphabetical order, and differ from the wheel. The curve gives level 3 only three
        // letters, so the blocklist fault must also be reported ahead of any complaint about wheel
        // length.
        doc["LEVEL_3"]["WORDS"] = str("TSHI", doc);
        setSpell(doc, 3, {"HITS", "SHIT"});
    });
    EXPECT_EQ(g.where, "LEVEL_3");
    EXPECT_EQ(g.rule, "spell.blocklist") << g.text();

    // an inflection of an avoided word is kept off boards like the word itself
    const auto h = checkLevels([](Doc& doc) {
        doc["LEVEL_3"]["WORDS"] = str("LKGNIIL", doc);
        setSpell(doc, 3, {"KILN", "KILLING"});
    });
    EXPECT_EQ(h.where, "LEVEL_3");
    EXPECT_EQ(h.rule, "spell.common") << h.text();
    // KILN is on the same board, so the message is checked to make sure that KILLING is the word
    // refused.
    EXPECT_NE(h.message.find("KILLING"), std::string::npos) << h.text();
}

TEST(Checker, SameWheelLettersTwice) {
    // The whole level is copied, wheel and board, so level 41 stays consistent in itself. The
    // fault is expected on the later of the two levels.
    const auto f = checkLevels([](Doc& d) { d["LEVEL_41"].CopyFrom(d["LEVEL_40"], d.GetAllocator()); });
    EXPECT_EQ(f.where, "LEVEL_41");
    EXPECT_EQ(f.rule, "wheel.unique");
}

TEST(Checker, TutorialLevel) {
    const auto f = checkLevels([](Doc& d) {
        std::string w = d["LEVEL_1"]["WORDS"].GetString();
        // With a wheel ABC the tutorial swipes read BAC and CAB; after the swap the wheel is CBA
        // and they read BCA and ACB, while the board still holds the old words. The letters are
        // unchanged, so the board can still be spelled.
        std::swap(w[0], w[2]);  // still not a word, but the swipes no longer match
        d["LEVEL_1"]["WORDS"] = str(w, d);
    });
    EXPECT_EQ(f.where, "LEVEL_1");
    EXPECT_EQ(f.rule, "tutorial") << f.text();
}

TEST(Checker, HardLevelTooEarly) {
    const auto f = checkLevels([](Doc& d) {
        // Level 5 is deep-copied before it is overwritten, then moved into level 60. A full
        // exchange is needed because copying one way would leave two identical wheels and break
        // wheel.unique. Both levels end up out of place, and the lower one is expected in the
        // report.
        rapidjson::Value five(d["LEVEL_5"], d.GetAllocator());
        d["LEVEL_5"].CopyFrom(d["LEVEL_60"], d.GetAllocator());
        d["LEVEL_60"] = five;
    });
    EXPECT_EQ(f.where, "LEVEL_5");
    EXPECT_EQ(f.rule, "curve.start");
}

TEST(Checker, BlocklistedExtraWord) {
    const auto f = checkExtra([](Doc& d) { d["extra"].PushBack(str("shit", d), d.GetAllocator()); });
    EXPECT_EQ(f.where, "extrawords.json");
    EXPECT_EQ(f.rule, "extra.blocklist");
}

TEST(Checker, ExtraWordNotInLists) {
    // "qzxv" has the right form but is in no list, while "Tea" fails on its capital letter alone,
    // so the two cases tell the membership rule from the format rule.
    const auto f = checkExtra([](Doc& d) { d["extra"].PushBack(str("qzxv", d), d.GetAllocator()); });
    EXPECT_EQ(f.rule, "extra.valid");
    const auto g = checkExtra([](Doc& d) { d["extra"].PushBack(str("Tea", d), d.GetAllocator()); });
    EXPECT_EQ(g.rule, "extra.format");
}

TEST(Checker, ExtraWordMissingIsARejection) {
    // Take a word that level 500's wheel spells but that is not on its board.
    Doc lv = parse(levels());
    const std::string wheel = lv["LEVEL_500"]["WORDS"].GetString();
    const auto board = spellOf(lv, 500);
    std::string missing;
    // The lists are lower case and the boards upper case, hence toUpper in the search but not in
    // canSpell.
    for (const auto& w : lists().valid)
        if (canSpell(wheel, w) && std::find(board.begin(), board.end(), toUpper(w)) == board.end()) {
            missing = w;
            break;
        }
    ASSERT_FALSE(missing.empty());
    const auto f = checkExtra([&](Doc& d) {
        auto& arr = d["extra"];
        for (auto it = arr.Begin(); it != arr.End(); ++it)
            if (missing == it->GetString()) {
                // Erase invalidates the iterators, so the loop has to stop here.
                arr.Erase(it);
                break;
            }
    });
    EXPECT_EQ(f.rule, "extra.norejection") << f.text();
    // This rfind is a prefix test. The level is not fixed to 500, since an earlier wheel may spell
    // the same word and be reported first.
    EXPECT_EQ(f.where.rfind("LEVEL_", 0), 0u);
    EXPECT_NE(f.message.find(missing), std::string::npos);
}

TEST(Checker, ExtraListIncomplete) {
    // a valid word that no wheel spells is still part of the extra list
    Doc lv = parse(levels());
    std::vector<std::string> wheels;
    for (int n = 1; n <= 1000; ++n)
        wheels.push_back(lv[("LEVEL_" + std::to_string(n)).c_str()]["WORDS"].GetString());
    std::string lonely;
    // Finds the first valid word that none of the wheels spells. With no wheel able to spell it,
    // extra.norejection cannot fire, so removing it tests completeness alone.
    for (const auto& w : lists().valid) {
        bool spelled = false;
        for (const auto& wh : wheels)
            if (canSpell(wh, w)) {
                spelled = true;
                break;
            }
        if (!spelled) {
            lonely = w;
            break;
        }
    }
    ASSERT_FALSE(lonely.empty());
    const auto f = checkExtra([&](Doc& d) {
        auto& arr = d["extra"];
        for (auto it = arr.Begin(); it != arr.End(); ++it)
            if (lonely == it->GetString()) {
                arr.Erase(it);
                break;
            }
    });
    EXPECT_EQ(f.rule, "extra.complete");
    EXPECT_NE(f.message.find(lonely), std::string::npos);
}

namespace {

// Counts boards, not occurrences: a word adds at most one per level. The comparison is exact, so w
// must be in upper case like the boards.
int boardsHolding(Doc& d, const std::string& w) {
    int count = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        const auto s = spellOf(d, n);
        count += std::find(s.begin(), s.end(), w) != s.end() ? 1 : 0;
    }
    return count;
}

// Puts a word of level `from` on the board of level `to` where the wheel spells
// it, the board still packs and the word is not yet on the most boards a word may
// be on, so that only the rules on repeats close by can object.
bool moveWordOver(Doc& d, int from, int to) {
    const std::string wheel = d[("LEVEL_" + std::to_string(to)).c_str()]["WORDS"].GetString();
    auto board = spellOf(d, to);
    // A full board is refused, since the word is added without taking another away. The document
    // is written only on success, so a false result leaves it unchanged.
    if (board.size() >= static_cast<size_t>(kMaxBoardWords)) return false;
    for (const auto& w : spellOf(d, from)) {
        if (!canSpell(wheel, w) || std::find(board.begin(), board.end(), w) != board.end()) continue;
        if (boardsHolding(d, w) >= kMaxBoardsPerWord) continue;
        // Starts from the untouched board for each candidate, so a word that fails to pack does
        // not stay behind for the next try.
        auto s = board;
        s.push_back(w);
        sortLayout(s);
        std::vector<int> lengths;
        for (const auto& x : s) lengths.push_back(static_cast<int>(x.size()));
        const auto p = board::packRows(lengths);
        // After sortLayout the front word is the shortest, so comparing it with minBlock covers
        // the whole board.
        if (!p.converged || p.lineCount >= 6 || p.maxBlockPerLine > kMaxBlocksPerRow ||
            static_cast<int>(s.front().size()) < p.minBlock)
            continue;
        setSpell(d, to, s);
        return true;
    }
    return false;
}

}  // namespace

TEST(Checker, ShippedFilesSpreadTheirBoardWords) {
    CheckStats stats;
    ASSERT_TRUE(checkContent(lists(), levels(), extra(), &stats).ok);
    ASSERT_TRUE(stats.spreadMeasured);
    EXPECT_LE(stats.spread.mostBoards, kMaxBoardsPerWord) << stats.spread.mostUsed;
    EXPECT_EQ(stats.spread.consecutiveRepeats, 0);
    EXPECT_LE(stats.spread.windowRepeats, kMaxWindowRepeats);
    // the figures are real: one word fewer is allowed and the most used word fails
    SpreadLimits tight;
    // If the most used word is on N boards, a limit of N - 1 must reject it. The quotes in the
    // message check stop the word from matching inside a longer one.
    tight.maxBoardsPerWord = stats.spread.mostBoards - 1;
    const auto f = checkContent(lists(), levels(), extra(), nullptr, tight);
    EXPECT_EQ(f.rule, "spread.boards") << f.text();
    EXPECT_EQ(f.where.rfind("LEVEL_", 0), 0u);
    EXPECT_NE(f.message.find("'" + stats.spread.mostUsed + "'"), std::string::npos) << f.message;
}

TEST(Checker, WordOnTheBoardOfTheLevelBefore) {
    Doc d = parse(levels());
    int to = 0;
    // The condition on to ends the search at the first success. Level n keeps its word, so the
    // same word now stands on two neighbouring boards and the later one should be named.
    for (int n = 400; n < 1000 && to == 0; ++n)
        if (moveWordOver(d, n, n + 1)) to = n + 1;
    ASSERT_NE(to, 0);
    const auto f = checkContent(lists(), text(d), extra());
    EXPECT_EQ(f.where, "LEVEL_" + std::to_string(to));
    EXPECT_EQ(f.rule, "spread.consecutive") << f.text();
}

TEST(Checker, RepeatsWithinFiveLevelsAreCountedAgainstTheLimit) {
    CheckStats before;
    ASSERT_TRUE(checkContent(lists(), levels(), extra(), &before).ok);
    // a word two levels on: no consecutive repeat, one more repeat in the window
    Doc d = parse(levels());
    int to = 0;
    for (int n = 400; n < 997 && to == 0; ++n) {
        // Each attempt works on its own copy, because a move can succeed and still be unsuitable,
        // and then has to be thrown away.
        Doc trial;
        trial.CopyFrom(d, trial.GetAllocator());
        if (!moveWordOver(trial, n, n + 2)) continue;
        CheckStats s;
        // One added word can change the count by more than one. A word on levels n and n + 6 has
        // no repeat in the window; adding it to n + 2 makes gaps of 2 and 4, which are two. Only a
        // move that adds exactly one is kept, so the limits below can be set precisely.
        if (checkContent(lists(), text(trial), extra(), &s).ok &&
            s.spread.windowRepeats == before.spread.windowRepeats + 1) {
            // Swap exchanges the allocators together with the values, so d stays valid after trial
            // is destroyed.
            d.Swap(trial);
            to = n + 2;
        }
    }
    ASSERT_NE(to, 0);
    // Tests both sides of the limit: a count equal to it passes, and one above it fails. The total
    // belongs to the whole file, so the fault names the file and not a level.
    SpreadLimits atLimit;
    atLimit.maxWindowRepeats = before.spread.windowRepeats + 1;
    EXPECT_TRUE(checkContent(lists(), text(d), extra(), nullptr, atLimit).ok);
    SpreadLimits below;
    below.maxWindowRepeats = before.spread.windowRepeats;
    const auto f = checkContent(lists(), text(d), extra(), nullptr, below);
    EXPECT_EQ(f.where, "level_2.json");
    EXPECT_EQ(f.rule, "spread.window") << f.text();
}
