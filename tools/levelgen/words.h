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

// The letters and hand-kept lists of one language (tools/levelgen/lang/<code>/).
struct LangLists {
    std::string code = "en";
    std::set<std::string> block;                                  // block.txt: never a board or extra word
    std::set<std::string> avoid;                                  // avoid.txt's stems with every inflection
    std::vector<std::pair<std::string, std::string>> avoidStems;  // avoid.txt: stem, kinds
    std::set<std::string> rare;                                   // rare.txt: off everyday vocabulary
    // inflect.txt: kind -> (ending a stem drops, endings it takes); none for English,
    // whose kinds are built in.
    std::map<char, std::vector<std::pair<std::string, std::vector<std::string>>>> inflect;
    // review.txt: words mostly written with a capital, decided by hand ('+' fits a board).
    std::map<std::string, bool> review;
    std::string alphabet = "abcdefghijklmnopqrstuvwxyz";  // lower case, one byte per letter
    // settings.txt "most_board_words N": the largest board, where the language's short
    // words are too few to pack twenty on five rows.
    int maxWords = 20;

    // Reads dir's files (block, avoid and rare required; inflect and review optional).
    bool load(const std::string& dir, const std::string& code, std::string& error);
    std::set<std::string> forms(const std::string& stem, const std::string& kinds) const;
};

// The lists' folder in the source tree.
std::string defaultLangDir();

// Internal letters are single bytes: a-z and, for Spanish, \xf1 (n with tilde; upper
// case \xd1). The files hold UTF-8.
std::string toUtf8(const std::string& s);
// UTF-8 to internal letters: folds the accents a language folds (fold = true: every
// accent; false: all but the tilde of n) and lower-cases. False when a character is
// no letter of either.
bool foldWord(const std::string& utf8, bool keepEnye, std::string& out);

struct WordListPaths {
    // "en" reads scowl, wamerican and WordNet; "fr" and "es" read an expanded hunspell
    // list (plus wspanish for es) and word counts.
    std::string language = "en";
    std::string langDir;          // empty: defaultLangDir() + "/" + language
    std::string dictionary;       // fr, es: a hunspell .dic (its .aff beside) or a word list
    std::string extraDictionary;  // es: wspanish (validity only)
    std::string counts;           // fr, es: onboard's 1-gram counts ("count word" lines)
    std::string scowlDir = "/usr/share/dict/scowl";
    std::string wamerican = "/usr/share/dict/american-english";
    // WordNet 3.0 (Debian wordnet-base): its tagged-sense counts say how often a word
    // was met in running text, its exception lists which base an irregular form has.
    std::string wordnetDir = "/usr/share/wordnet";
};

// Every file the tools read, in a fixed order (for messages and build deps).
std::vector<std::string> wordListFiles(const WordListPaths& paths);

bool isLowerWord(const std::string& w);  // [a-z]{3,8}

// English lists (read once from the source tree; the tools stop with a message when
// they are missing). Offensive words and slurs: never on a board, never in the extra list.
const LangLists& englishLists();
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
    LangLists lang;
    // Lower-case word of 3 to 8 letters of the language's alphabet.
    bool isWord(const std::string& w) const;
    // scowl grade of each lower-case a-z word (3 to 8 letters), commonest grade kept.
    std::unordered_map<std::string, int> scowlGrade;
    std::unordered_set<std::string>
        wamerican;  // board-worthy spellings (wamerican; fr, es: the dictionary's)
    // valid = (wamerican ∪ scowl ≤ 70) minus blocklist, 3..8 letters a-z; sorted.
    std::vector<std::string> valid;
    std::unordered_set<std::string> validSet;
    // sorted-letter key -> valid words with those letters (sorted)
    std::unordered_map<std::string, std::vector<std::string>> validByKey;

    // Loads every file; on failure returns false and sets error to a message
    // naming the file.
    bool load(const WordListPaths& paths, std::string& error);
    bool loadCounted(const WordListPaths& paths, std::string& error);  // fr, es

    // WordNet's tagged-sense count of each lemma, and irregular form -> bases.
    std::unordered_map<std::string, int> lemmaTags;
    std::unordered_map<std::string, std::vector<std::string>> irregularBases;

    // fr, es: words of the dictionary mostly met with a capital in the counts, the
    // review queue; those review.txt does not decide stay off boards.
    std::vector<std::string> queued, undecided;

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
