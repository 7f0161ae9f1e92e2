// The picture-word answers against the dictionary: each is a word a player can
// spell, and each puzzle can be won with the tiles it deals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>

#include "common.h"
#include "fileio.h"
#include "rules/PicWordRules.h"

namespace {

// wamerican in lower case, capitalised entries included (FRIDAY is "Friday").
const std::set<std::string>& dictionary() {
    static const std::set<std::string> words = [] {
        std::string text, error;
        if (!levelgen::readFile(LA_TEST_WAMERICAN, text, error)) throw std::runtime_error(error);
        std::set<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string w = text.substr(start, end - start);
            for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.insert(w);
            start = end + 1;
        }
        return out;
    }();
    return words;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST(PictureWords, EveryAnswerIsSpelledAsInTheDictionary) {
    // Compounds the dictionary writes apart or hyphenated, with where they split.
    const std::map<std::string, size_t> closedUp = {
        {"FACEBOOK", 4},  {"CORNDOG", 4},   {"JUMPROPE", 4}, {"CELLPHONE", 4}, {"SNOWGLOBE", 4},
        {"ICECREAM", 3},  {"CANDYCANE", 5}, {"LIPSYNC", 3},  {"PLATEMAIL", 5}, {"PINKEYE", 4},
        {"TREEHOUSE", 4}, {"PINECONE", 4},  {"SEAHORSE", 3}, {"CAKEWALK", 4},  {"GUMSHOE", 3},
    };
    std::set<std::string> seen;
    for (int i = 0; i < picword::kPuzzleCount; ++i) {
        const std::string a = picword::kAnswers[i];
        EXPECT_TRUE(seen.insert(a).second) << "twice: " << a;
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << a;
        auto split = closedUp.find(a);
        if (split == closedUp.end()) {
            EXPECT_TRUE(dictionary().count(lower(a))) << "puzzle " << i + 1 << ": " << a;
        } else {
            EXPECT_TRUE(dictionary().count(lower(a.substr(0, split->second)))) << a;
            EXPECT_TRUE(dictionary().count(lower(a.substr(split->second)))) << a;
        }
        // The hint words name the pictures: dictionary words too.
        EXPECT_TRUE(dictionary().count(lower(picword::kHints1[i]))) << picword::kHints1[i];
        EXPECT_TRUE(dictionary().count(lower(picword::kHints2[i]))) << picword::kHints2[i];
    }
    // Words a family game does not show.
    for (const char* bad : {"JAILBAIT"}) EXPECT_EQ(seen.count(bad), 0u) << bad;
}

TEST(PictureWords, EveryPuzzleCanBeWonWithItsTiles) {
    std::mt19937 gen(3);
    auto shuffle = [&](std::string& s) { std::shuffle(s.begin(), s.end(), gen); };
    for (int i = 0; i < picword::kPuzzleCount; ++i) {
        const std::string a = picword::kAnswers[i];
        ASSERT_LE(a.size(), static_cast<size_t>(picword::kTileCount)) << a;
        ASSERT_LE(a.size(), static_cast<size_t>(picword::kMaxSlots)) << a;
        // The slots stay on the 768-unit design width.
        EXPECT_GE(picword::slotPosition(0, static_cast<int>(a.size())).x, 35.5f) << a;
        std::string tiles = picword::tileLetters(a, shuffle);
        ASSERT_EQ(tiles.size(), static_cast<size_t>(picword::kTileCount));
        // Tap the tiles that spell the answer, slot by slot.
        std::vector<int> slots;
        for (char c : a) {
            auto at = tiles.find(c);
            ASSERT_NE(at, std::string::npos) << a;
            slots.push_back(static_cast<unsigned char>(c));
            tiles[at] = '.';
        }
        EXPECT_TRUE(picword::isSolved(slots, a)) << a;
    }
}
