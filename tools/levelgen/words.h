// Word lists: loading Debian's scowl and wamerican lists, the blocklist, and
// letter-multiset helpers shared by the generator and the checker.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace levelgen {

// scowl size grades read from /usr/share/dict/scowl (english-words.N and
// american-words.N, i.e. American spelling). Lower = commoner.
inline constexpr std::array<int, 8> kScowlGrades = {10, 20, 35, 40, 50, 55, 60, 70};
// Board words must come from these grades or commoner ("the commonest grades").
inline constexpr int kBoardMaxGrade = 35;
inline constexpr int kMinWordLength = 3;
inline constexpr int kMaxWordLength = 8;

struct WordListPaths {
    std::string scowlDir = "/usr/share/dict/scowl";
    std::string wamerican = "/usr/share/dict/american-english";
    // WordNet 3.0 (Debian wordnet-base): its tagged-sense counts say how often a word
    // was met in running text, its exception lists which base an irregular form has.
    std::string wordnetDir = "/usr/share/wordnet";
};

// Every file the tools read, in a fixed order (for messages and build deps).
std::vector<std::string> wordListFiles(const WordListPaths& paths);

bool isLowerWord(const std::string& w);  // [a-z]{3,8}

// Offensive words and slurs: never on a board, never in the extra list.
const std::set<std::string>& blocklist();
// Mild words that are valid extra words but kept off boards (sexual or anatomical
// terms, mild swearing and insults, violence, plural forms of pronouns that read as
// contractions), each with its inflections: "kill" keeps off "kills", "killed",
// "killing", "killer".
const std::set<std::string>& boardAvoidList();
// Words of the commonest grades that players still do not use: archaic (thee, nay),
// dialect or British (wee, punt), technical (sine, baud) and jargon. Fine as extras.
const std::set<std::string>& rareList();
// Grade-35 words count as everyday only with at least this many tagged uses in WordNet.
inline constexpr int kEverydayMinTags = 3;

// The stems the list is made of, each with the kinds of inflection it takes.
const std::vector<std::pair<std::string, std::string>>& boardAvoidStems();
// A stem and its inflections: kinds n (plural), v (-s, -ed, -ing), r (-er, -ers),
// a (-er, -est, -ly).
std::set<std::string> inflections(const std::string& stem, const std::string& kinds);

struct WordLists {
    // scowl grade of each lower-case a-z word (3 to 8 letters), commonest grade kept.
    std::unordered_map<std::string, int> scowlGrade;
    std::unordered_set<std::string> wamerican;  // lower-case a-z words, 3 to 8 letters
    // valid = (wamerican ∪ scowl ≤ 70) minus blocklist, 3..8 letters a-z; sorted.
    std::vector<std::string> valid;
    std::unordered_set<std::string> validSet;
    // sorted-letter key -> valid words with those letters (sorted)
    std::unordered_map<std::string, std::vector<std::string>> validByKey;

    // Loads every file; on failure returns false and sets error to a message
    // naming the file.
    bool load(const WordListPaths& paths, std::string& error);

    // WordNet's tagged-sense count of each lemma, and irregular form -> bases.
    std::unordered_map<std::string, int> lemmaTags;
    std::unordered_map<std::string, std::vector<std::string>> irregularBases;

    std::optional<int> grade(const std::string& w) const;
    // Tagged uses of the word read as itself or as a form of a valid base (the largest).
    int tagCount(const std::string& w) const;
    // Everyday vocabulary: board-eligible, not on the rare list, and either of the
    // commonest two grades or met often enough in tagged text.
    bool everyday(const std::string& w) const;
    // Eligible for a board: valid, in wamerican, scowl grade <= maxGrade, not avoided.
    bool boardEligible(const std::string& w, int maxGrade = kBoardMaxGrade) const;
    bool isValid(const std::string& w) const { return validSet.count(w) != 0; }
};

std::string letterKey(const std::string& w);  // letters sorted
// Every distinct sub-multiset of the key's letters with at least minLen letters,
// each as a sorted key.
std::vector<std::string> subKeys(const std::string& key, int minLen);
bool canSpell(const std::string& wheel, const std::string& word);  // case-insensitive
std::string toUpper(std::string s);
std::string toLower(std::string s);

}  // namespace levelgen
