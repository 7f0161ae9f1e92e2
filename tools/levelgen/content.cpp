#include "content.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "rules/BoardPacking.h"

namespace levelgen {

using board::layoutWords;
using board::packRows;
using board::RowPacking;

// Regions count from 0 and hold 100 levels: level 100 gives 99 / 100 = 0 and level 101 gives 1.
int regionOf(int level) { return (level - 1) / 100; }

// Takes each stage size off the level's place in its region until the rest fits inside a stage.
// The final 9 is reached only if the ten sizes add up to less than 100.
int stageOf(int level) {
    int inRegion = (level - 1) % 100;
    for (int s = 0; s < 10; ++s) {
        if (inRegion < kStageSizes[s]) return s;
        inRegion -= kStageSizes[s];
    }
    return 9;
}

// Rows must stay in ascending order without gaps, because segmentOf returns the first match. An
// altEvery of 0 turns the alternative letter count off.
const std::vector<Segment>& curve() {
    // first, last, letters, altLetters, altEvery, wordsLo, wordsHi, maxGrade
    static const std::vector<Segment> segments = {
        {1, 10, 3, 3, 0, 2, 3, 20},       {11, 45, 4, 4, 0, 3, 4, 20},     {46, 100, 5, 4, 4, 4, 6, 20},
        {101, 150, 5, 5, 0, 5, 7, 20},    {151, 200, 6, 5, 3, 5, 8, 20},   {201, 300, 6, 6, 0, 6, 10, 35},
        {301, 400, 7, 6, 2, 7, 11, 35},   {401, 500, 7, 7, 0, 8, 12, 35},  {501, 600, 7, 7, 0, 9, 13, 35},
        {601, 700, 7, 8, 4, 10, 14, 35},  {701, 800, 8, 7, 2, 11, 16, 35}, {801, 900, 8, 7, 4, 12, 18, 35},
        {901, 1000, 8, 8, 0, 14, 20, 35},
    };
    return segments;
}

const Segment& segmentOf(int level) {
    for (const auto& s : curve())
        if (level >= s.first && level <= s.last) return s;
    // A level outside the table, even 0 or below, gets the last and hardest segment.
    return curve().back();
}

int lettersFor(int level) {
    const Segment& s = segmentOf(level);
    // Counting starts at 1 within the segment: with first 46 and altEvery 4, levels 49, 53 and so
    // on get altLetters. Testing altEvery first also avoids a remainder by zero.
    if (s.altEvery > 0 && (level - s.first + 1) % s.altEvery == 0) return s.altLetters;
    return s.letters;
}

bool isStageFinale(int level) {
    // the last level of a stage, from the second region on, where a word more is a
    // small step; not the region's last level, which the next region's easier start follows
    if (level <= 100) return false;
    const int inRegion = (level - 1) % 100;
    int end = 0;
    for (int st = 0; st < 9; ++st) {
        end += kStageSizes[st];
        if (inRegion == end - 1) return true;
    }
    return false;
}

int targetWords(int level, int maxWords) {
    const Segment& s = segmentOf(level);
    if (s.last == s.first) return s.wordsHi;
    const double pos = static_cast<double>(level - s.first) / static_cast<double>(s.last - s.first);
    int t = static_cast<int>(std::lround(s.wordsLo + (s.wordsHi - s.wordsLo) * pos));
    // a stage ends on a board of one word more (a small "stage boss"), kept as hard
    // as its neighbours by shorter words
    if (isStageFinale(level)) t += 1;
    return std::clamp(t, kMinBoardWords, maxWords);
}

double wordCost(const WordLists& lists, const std::string& w) {
    static const double kLength[9] = {0, 0, 0, 1.0, 1.4, 1.9, 2.5, 3.2, 4.0};
    const double length = kLength[std::clamp<size_t>(w.size(), 3, 8)];
    const auto g = lists.grade(w);
    double rarity = 1.0;
    if (!lists.everyday(w))
        rarity = 2.0;
    else if (g && *g > 20)
        rarity = 1.5;
    else if (g && *g > 10)
        rarity = 1.25;
    return length * rarity;
}

double levelDifficulty(const WordLists& lists, const std::string& wheel,
                       const std::vector<std::string>& spell) {
    double d = kWheelLetterCost * static_cast<double>(wheel.size());
    for (const auto& w : spell) d += wordCost(lists, toLower(w));
    return d;
}

std::vector<double> neighbourMeans(const std::vector<double>& d) {
    const int n = static_cast<int>(d.size());
    std::vector<double> out(d.size(), 0.0);
    const int half = kNeighbours / 2;
    for (int i = 0; i < n; ++i) {
        int lo = std::max(0, i - half);
        int hi = std::min(n - 1, i + half);
        if (i - half < 0) hi = std::min(n - 1, kNeighbours);
        if (i + half > n - 1) lo = std::max(0, n - 1 - kNeighbours);
        double sum = 0;
        int count = 0;
        for (int j = lo; j <= hi; ++j)
            if (j != i) sum += d[static_cast<size_t>(j)], ++count;
        out[static_cast<size_t>(i)] = count ? sum / count : d[static_cast<size_t>(i)];
    }
    return out;
}

// Shortest first, then alphabetical. The order depends only on the words themselves, so the same
// set gives the same layout however it was picked.
void sortLayout(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
}

// Expects the boards in level order, as neighbours are judged by index. Each board is compared
// only with the nearest earlier one holding the word, so a word on three boards running counts as
// two consecutive repeats, not three.
BoardSpread measureSpread(const std::vector<std::vector<std::string>>& boards) {
    BoardSpread s;
    std::unordered_map<std::string, int> count;
    std::unordered_map<std::string, size_t> last;  // index of the last board holding the word
    for (size_t i = 0; i < boards.size(); ++i) {
        // The set makes a word listed twice on one board count once, and gives a fixed order, so
        // ties for mostUsed come out the same every run.
        for (const auto& w : std::set<std::string>(boards[i].begin(), boards[i].end())) {
            const int c = ++count[w];
            if (c > s.mostBoards) {
                s.mostBoards = c;
                s.mostUsed = w;
            }
            auto it = last.find(w);
            if (it != last.end()) {
                if (it->second + 1 == i) ++s.consecutiveRepeats;
                if (i - it->second <= static_cast<size_t>(kRepeatWindow)) ++s.windowRepeats;
            }
            // Must follow the comparison above, or every word would be measured against its own
            // board.
            last[w] = i;
        }
    }
    return s;
}

namespace {

// The band around the reference curve that a board is taken from when it can be,
// and the width of the smoothing that makes the reference.
constexpr double kBandAbove = 0.05;
constexpr double kBandBelow = 0.12;
constexpr int kSmoothing = 41;
// The share of board slots the generator may give to words outside everyday
// vocabulary, below the checker's limit.
constexpr double kRareBudgetShare = 0.004;

uint64_t fnv1a(const std::string& s, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    // Reading bytes as unsigned gives the same hash whether plain char is signed or not.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// splitmix64: a fixed, portable generator (std distributions are not portable).
struct Rng {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must not be 0, as the remainder would be undefined. The result lies in 0 to n - 1.
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

struct Candidate {
    std::string word;
    int grade;
    int tags = 0;  // WordNet's tagged uses, for the rarer words
};

struct KeyInfo {
    std::string key;
    int baseGrade = 99;                 // commonest full-length board word
    uint64_t order = 0;                 // tie-break for variety
    std::vector<Candidate> candidates;  // everyday spellable words, board order
    std::vector<Candidate> rarer;       // the other board-eligible ones, taken last
};

std::vector<int> lengthsOf(const std::vector<std::string>& words) {
    std::vector<int> l;
    for (const auto& w : words) l.push_back(static_cast<int>(w.size()));
    return l;
}

// Takes a copy because it sorts: the caller's list keeps its picking order while the packing is
// measured in layout order.
int finalBlocksPerRow(std::vector<std::string> words) {
    sortLayout(words);
    return packRows(lengthsOf(words)).maxBlockPerLine;
}

// Does any rotation of the wheel, read either way round, spell a valid word?
bool wheelReadsAWord(const WordLists& lists, const std::string& wheel, bool rotations) {
    if (lists.isValid(wheel)) return true;
    if (!rotations) return false;
    const size_t n = wheel.size();
    for (size_t r = 0; r < n; ++r) {
        std::string s = wheel.substr(r) + wheel.substr(0, r);
        if (lists.isValid(s)) return true;
        std::reverse(s.begin(), s.end());
        if (lists.isValid(s)) return true;
    }
    return false;
}

// Shuffles the base word until it no longer reads as a word. The first 300 tries reject a word in
// any rotation or direction; the next 300 reject only one read straight from the first letter. The
// seed depends on the level alone, so a rerun gives the same wheel. On failure wheel is left
// untouched.
bool shuffleWheel(const WordLists& lists, const std::string& base, int level, std::string& wheel) {
    Rng rng{static_cast<uint64_t>(level) * 0x2545F4914F6CDD1Dull + 12345};
    for (int strict = 1; strict >= 0; --strict) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            std::string s = base;
            // Fisher-Yates shuffle. base must not be empty, or size() - 1 would wrap round to a
            // huge index.
            for (size_t i = s.size() - 1; i > 0; --i) std::swap(s[i], s[rng.below(i + 1)]);
            if (s == base) continue;
            if (wheelReadsAWord(lists, s, strict == 1)) continue;
            wheel = s;
            return true;
        }
    }
    return false;
}

// Where each board word stood so far: on how many boards, and the last level.
struct WordUse {
    int boards = 0;
    int lastLevel = -100;
};
using Usage = std::unordered_map<std::string, WordUse>;

// A word may not go on level n's board when it is on level n-1's board or
// already on kMaxBoardsPerWord boards; it is a repeat (used only when the board
// would otherwise fall short) when it is on one of the boards before that
// inside the window.
enum class Use { fresh, repeat, barred };

// Assumes earlier levels are already recorded and this one is not. The barred test must come
// first, because a word from level - 1 also lies inside the window and would otherwise pass as a
// mere repeat.
Use useOf(const Usage& usage, const std::string& word, int level) {
    auto it = usage.find(word);
    if (it == usage.end()) return Use::fresh;
    if (it->second.boards >= kMaxBoardsPerWord || it->second.lastLevel == level - 1) return Use::barred;
    if (level - it->second.lastLevel <= kRepeatWindow) return Use::repeat;
    return Use::fresh;
}

struct Board {
    std::vector<std::string> words;
    std::string base;
    int repeats = 0;
    int rare = 0;  // words outside everyday vocabulary
};

// Builds a level's board from a key: a full-length base word and then the
// commonest, longest other words, fresh words before repeats, keeping the
// packing within kMaxBlocksPerRow. Empty when fewer than minWords result.
Board pickWords(const KeyInfo& k, int maxGrade, int target, int minWords, int level, const Usage& usage,
                int rareBudget) {
    Board b;
    // k.candidates is in board order: commonest grade, then longest, then alphabetical
    for (Use pass : {Use::fresh, Use::repeat}) {
        for (const auto& cand : k.candidates) {
            if (cand.grade > maxGrade || cand.word.size() != k.key.size()) continue;
            if (useOf(usage, cand.word, level) != pass) continue;
            b.base = cand.word;
            break;
        }
        if (!b.base.empty()) {
            b.repeats = pass == Use::repeat ? 1 : 0;
            break;
        }
    }
    if (b.base.empty()) return {};
    b.words = {b.base};
    for (Use pass : {Use::fresh, Use::repeat}) {
        for (const auto& cand : k.candidates) {
            if (static_cast<int>(b.words.size()) >= target) break;
            if (cand.grade > maxGrade || cand.word == b.base) continue;
            if (useOf(usage, cand.word, level) != pass) continue;
            b.words.push_back(cand.word);
            if (finalBlocksPerRow(b.words) > kMaxBlocksPerRow)
                b.words.pop_back();
            else if (pass == Use::repeat)
                ++b.repeats;
        }
    }
    // A rarer word only where the everyday ones cannot fill the board.
    for (const auto& cand : k.rarer) {
        if (static_cast<int>(b.words.size()) >= target || b.rare >= rareBudget) break;
        if (cand.grade > maxGrade || useOf(usage, cand.word, level) != Use::fresh) continue;
        b.words.push_back(cand.word);
        if (finalBlocksPerRow(b.words) > kMaxBlocksPerRow)
            b.words.pop_back();
        else
            ++b.rare;
    }
    if (static_cast<int>(b.words.size()) < minWords) return {};
    return b;
}

// The difficulty level n should have: the per-word cost of the levels around it in
// a first pass, smoothed over kSmoothing levels, times the words it holds, plus its wheel.
std::vector<double> referenceCurve(const WordLists& lists, const std::vector<Level>& first) {
    std::vector<double> perWord;
    for (const auto& l : first)
        perWord.push_back((levelDifficulty(lists, l.wheel, l.spell) - kWheelLetterCost * l.wheel.size()) /
                          static_cast<double>(l.spell.size()));
    std::vector<double> ref(first.size());
    const int n = static_cast<int>(first.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        int count = 0;
        for (int j = std::max(0, i - kSmoothing / 2); j <= std::min(n - 1, i + kSmoothing / 2); ++j)
            sum += perWord[static_cast<size_t>(j)], ++count;
        ref[static_cast<size_t>(i)] =
            sum / count * (targetWords(i + 1, lists.lang.maxWords) - (isStageFinale(i + 1) ? 1 : 0)) +
            kWheelLetterCost * lettersFor(i + 1);
    }
    return ref;
}

}  // namespace

static bool generatePass(const WordLists& lists, const std::vector<double>* reference, Content& out,
                         std::string& error) {
    out = Content{};
    out.extra = lists.valid;  // already sorted, blocklist removed

    // Board-eligible words by key.
    std::unordered_map<std::string, std::vector<Candidate>> boardByKey;
    std::vector<std::string> eligible;
    for (const auto& w : lists.valid)
        if (lists.everyday(w)) eligible.push_back(w);
    for (const auto& w : eligible) boardByKey[letterKey(w)].push_back({w, *lists.grade(w)});
    std::unordered_map<std::string, std::vector<Candidate>> rarerByKey;
    for (const auto& w : lists.valid)
        if (lists.boardEligible(w) && !lists.everyday(w) && !lists.lang.rare.count(w))
            rarerByKey[letterKey(w)].push_back({w, *lists.grade(w), lists.tagCount(w)});

    // Pools of base keys per wheel length, commonest first.
    std::map<int, std::vector<KeyInfo>> pools;
    std::set<std::string> seenKeys;
    for (const auto& w : eligible) {
        const std::string key = letterKey(w);
        if (!seenKeys.insert(key).second) continue;
        KeyInfo info;
        info.key = key;
        for (const auto& cand : boardByKey[key]) info.baseGrade = std::min(info.baseGrade, cand.grade);
        info.order = fnv1a(key, 0x4C41u);
        for (const auto& sk : subKeys(key, kMinWordLength)) {
            auto it = boardByKey.find(sk);
            if (it == boardByKey.end()) continue;
            for (const auto& cand : it->second) info.candidates.push_back(cand);
        }
        for (const auto& sk : subKeys(key, kMinWordLength)) {
            auto it = rarerByKey.find(sk);
            if (it == rarerByKey.end()) continue;
            for (const auto& cand : it->second) info.rarer.push_back(cand);
        }
        std::sort(info.rarer.begin(), info.rarer.end(), [](const Candidate& a, const Candidate& b) {
            if (a.grade != b.grade) return a.grade < b.grade;
            if (a.tags != b.tags) return a.tags > b.tags;
            if (a.word.size() != b.word.size()) return a.word.size() < b.word.size();
            return a.word < b.word;
        });
        std::sort(info.candidates.begin(), info.candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.grade != b.grade) return a.grade < b.grade;
            if (a.word.size() != b.word.size()) return a.word.size() > b.word.size();
            return a.word < b.word;
        });
        pools[static_cast<int>(key.size())].push_back(std::move(info));
    }
    for (auto& [len, pool] : pools)
        std::sort(pool.begin(), pool.end(), [](const KeyInfo& a, const KeyInfo& b) {
            if (a.baseGrade != b.baseGrade) return a.baseGrade < b.baseGrade;
            if (a.order != b.order) return a.order < b.order;
            return a.key < b.key;
        });

    std::unordered_set<std::string> usedKeys;
    Usage usage;
    int slots = 0, rareUsed = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        const Segment& seg = segmentOf(n);
        const int letters = lettersFor(n);
        const int target = targetWords(n, lists.lang.maxWords);
        auto& pool = pools[letters];
        Level level;
        level.number = n;
        bool done = false;
        if (n == 1) {
            // Tutorial level: the hand swipes wheel letters 1,0,2 and then 2,0,1
            // (Parts 2.2 to 2.4), so the two words must be each other's reverse.
            for (const auto& k : pool) {
                auto words = pickWords(k, seg.maxGrade, 2, 2, n, usage, 0).words;
                if (words.size() != 2) continue;
                if (std::count_if(k.candidates.begin(), k.candidates.end(),
                                  [&](const Candidate& c) { return c.grade <= seg.maxGrade; }) != 2)
                    continue;
                std::sort(words.begin(), words.end());
                std::string rev(words[0].rbegin(), words[0].rend());
                if (rev != words[1]) continue;
                const std::string& a = words[0];
                std::string wheel = {a[1], a[0], a[2]};
                if (lists.isValid(wheel)) continue;
                level.wheel = toUpper(wheel);
                level.base = toUpper(a);
                for (auto& w : words) level.spell.push_back(toUpper(w));
                usedKeys.insert(k.key);
                done = true;
                break;
            }
        }
        // Wheels and words are chosen together: the first unused key in pool order
        // whose board reaches the target without a repeat wins; failing that, the
        // one that falls least short, then with the fewest repeats.
        if (!done) {
            const int need = std::min(target, seg.wordsLo);
            // Outside the band around the reference a board waits for a later level.
            const double ref = reference && n > 10 ? (*reference)[static_cast<size_t>(n - 1)] : 0.0;
            // Rarer words fill a board only within a share of all slots so far.
            const int rareBudget =
                static_cast<int>(kRareBudgetShare * static_cast<double>(slots + target)) - rareUsed;
            const KeyInfo* best = nullptr;
            Board bestBoard;
            std::string bestWheel;
            double bestScore = 0;
            for (const auto& k : pool) {
                if (usedKeys.count(k.key) || k.baseGrade > seg.maxGrade) continue;
                Board b = pickWords(k, seg.maxGrade, target, need, n, usage, rareBudget);
                if (b.words.empty()) continue;
                double off = 0;
                if (ref > 0) {
                    const double d = levelDifficulty(lists, b.base, b.words);
                    off = std::max({0.0, d - ref * (1 + kBandAbove), ref * (1 - kBandBelow) - d});
                }
                const double score = (target - static_cast<int>(b.words.size())) * 1000.0 +
                                     (off > 0 ? 200.0 + off * 10.0 : 0.0) + b.repeats;
                if (best == nullptr || score < bestScore) {
                    std::string wheel;
                    if (!shuffleWheel(lists, b.base, n, wheel)) continue;
                    best = &k;
                    bestBoard = std::move(b);
                    bestWheel = wheel;
                    bestScore = score;
                    if (score == 0) break;
                }
            }
            if (best != nullptr) {
                sortLayout(bestBoard.words);
                level.wheel = toUpper(bestWheel);
                level.base = toUpper(bestBoard.base);
                for (auto& w : bestBoard.words) level.spell.push_back(toUpper(w));
                usedKeys.insert(best->key);
                rareUsed += bestBoard.rare;
                done = true;
            }
        }
        if (done)
            for (const auto& w : level.spell) {
                WordUse& u = usage[toLower(w)];
                ++u.boards;
                u.lastLevel = n;
            }
        if (!done) {
            error = "word lists cannot supply LEVEL_" + std::to_string(n) + " (" + std::to_string(letters) +
                    " letters, " + std::to_string(target) + " words)";
            return false;
        }
        slots += static_cast<int>(level.spell.size());
        out.levels.push_back(std::move(level));
    }
    return true;
}

bool generate(const WordLists& lists, Content& out, std::string& error) {
    // A first pass finds what the word lists give; the second keeps every level near
    // the smoothed curve of the first, so no level stands out from its neighbours.
    Content first;
    if (!generatePass(lists, nullptr, first, error)) return false;
    const std::vector<double> reference = referenceCurve(lists, first.levels);
    return generatePass(lists, &reference, out, error);
}

std::string levelsJson(const Content& c) {
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    for (const auto& level : c.levels) {
        const std::string name = "LEVEL_" + std::to_string(level.number);
        w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        w.StartObject();
        w.Key("SPELL");
        w.StartArray();
        for (const auto& word : level.spell) {
            const std::string s = toUtf8(word);
            w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
        }
        w.EndArray();
        w.Key("WORDS");
        const std::string wheel = toUtf8(level.wheel);
        w.String(wheel.c_str(), static_cast<rapidjson::SizeType>(wheel.size()));
        w.EndObject();
    }
    w.EndObject();
    return std::string(sb.GetString(), sb.GetSize()) + "\n";
}

std::string extraJson(const Content& c) {
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("extra");
    w.StartArray();
    for (const auto& word : c.extra) {
        const std::string s = toUtf8(word);
        w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    }
    w.EndArray();
    w.EndObject();
    return std::string(sb.GetString(), sb.GetSize()) + "\n";
}

std::vector<double> difficulties(const WordLists& lists, const Content& c) {
    std::vector<double> d;
    for (const auto& level : c.levels) d.push_back(levelDifficulty(lists, level.wheel, level.spell));
    return d;
}

std::string curveCsv(const WordLists& lists, const Content& c) {
    const auto d = difficulties(lists, c);
    const auto m = neighbourMeans(d);
    std::string out = "level,difficulty,neighbours\n";
    char buf[96];
    for (size_t i = 0; i < d.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%d,%.3f,%.3f\n", c.levels[i].number, d[i], m[i]);
        out += buf;
    }
    return out;
}

// One table row per region, then figures on how often board words recur. Only regions 0 to 9 are
// listed, so levels above 1000 would be missing from the table but still count in the text below
// it.
std::string reportMarkdown(const Content& c) {
    std::ostringstream o;
    char buf[256];
    o << "| region | levels | letters per level (min / mean / max) | wheels of 3-4-5-6-7-8 letters "
         "| words per level (min / mean / max) | levels repacked | largest maxBlockPerLine |\n";
    o << "|---|---|---|---|---|---|---|\n";
    for (int r = 0; r < 10; ++r) {
        int lmin = 99, lmax = 0, wmin = 99, wmax = 0, repacked = 0, maxM = 0, count = 0;
        double lsum = 0, wsum = 0;
        int byLetters[9] = {};
        for (const auto& level : c.levels) {
            if (regionOf(level.number) != r) continue;
            ++count;
            const int l = static_cast<int>(level.wheel.size());
            const int w = static_cast<int>(level.spell.size());
            lmin = std::min(lmin, l);
            lmax = std::max(lmax, l);
            wmin = std::min(wmin, w);
            wmax = std::max(wmax, w);
            lsum += l;
            wsum += w;
            // The wheel length is used directly as an index, so a wheel must not exceed 8 letters.
            ++byLetters[l];
            auto p = packRows(lengthsOf(level.spell));
            if (p.passes > 1) ++repacked;
            maxM = std::max(maxM, p.maxBlockPerLine);
        }
        // Skips regions without levels, which also keeps the means below from dividing by zero.
        if (count == 0) continue;
        std::snprintf(buf, sizeof buf,
                      "| %d (%d-%d) | %d | %d / %.2f / %d | %d-%d-%d-%d-%d-%d | %d / %.2f / %d | %d | %d |\n",
                      r, r * 100 + 1, r * 100 + 100, count, lmin, lsum / count, lmax, byLetters[3],
                      byLetters[4], byLetters[5], byLetters[6], byLetters[7], byLetters[8], wmin,
                      wsum / count, wmax, repacked, maxM);
        o << buf;
    }
    std::vector<std::vector<std::string>> boards;
    for (const auto& level : c.levels) boards.push_back(level.spell);
    const BoardSpread spread = measureSpread(boards);
    std::snprintf(buf, sizeof buf,
                  "\nBoard words: the most used (%s) is on %d boards; %d times a word is on the board of "
                  "the level before, %d times on one of the %d boards before.\n",
                  spread.mostUsed.c_str(), spread.mostBoards, spread.consecutiveRepeats, spread.windowRepeats,
                  kRepeatWindow);
    o << buf;
    o << "\nExtra words: " << c.extra.size() << ".\n";
    return o.str();
}

}  // namespace levelgen
