/*
 * Checks generated level content against the game's rules and returns the first broken rule as a
 * CheckFault naming the place, the rule and the reason. checkContent reads the extra-word list
 * first, because each level is then tested against it, and walks the levels in number order,
 * collecting boards, difficulties and sizes as it goes. The rules that span the whole game (curve,
 * vocabulary, spread) run on those collections once every level has passed on its own.
 * measureContent walks the same levels but gathers figures instead of stopping at a rule, and
 * checkDefinitions separately looks up each board word in the definitions text.
 */
#include "checker.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "content.h"
#include "rules/BoardPacking.h"
#include "rules/BundledDefinitions.h"

namespace levelgen {

using board::layoutWords;
using board::packRows;
using board::RowPacking;

namespace {

// The leading false is the ok flag that callers test, so a fault built here always reads as a
// failure, while the plain {} returned elsewhere is the pass result.
CheckFault fault(std::string where, std::string rule, std::string message) {
    return CheckFault{false, std::move(where), std::move(rule), std::move(message)};
}

// Length is counted in bytes, so the text must have been through internal() first; otherwise an N
// with tilde would count as two letters and match neither byte in the alphabet.
bool isUpperWord(const WordLists& lists, const std::string& s, size_t minLen, size_t maxLen) {
    if (s.size() < minLen || s.size() > maxLen) return false;
    const std::string upper = toUpper(lists.lang.alphabet);
    return std::all_of(s.begin(), s.end(), [&](char c) { return upper.find(c) != std::string::npos; });
}

// A JSON string in internal letters (n with tilde as one byte); other text unchanged.
std::string internal(const rapidjson::Value& v) {
    std::string s(v.GetString(), v.GetStringLength()), out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The two UTF-8 bytes C3 91 become D1 and C3 B1 becomes F1, so a four-letter word such as
        // NIÑO shrinks from five bytes to four and size() equals its letter count. The bound on i
        // + 1 keeps a C3 at the very end of the string as it is.
        if (s[i] == '\xc3' && i + 1 < s.size() && (s[i + 1] == '\x91' || s[i + 1] == '\xb1')) {
            out += s[i + 1] == '\x91' ? '\xd1' : '\xf1';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The alphabet in a message.
std::string letters(const WordLists& lists) { return lists.lang.code == "es" ? "A-Z and \u00d1" : "A-Z"; }

// Length decides first, then byte order: CAT comes before ACTS because 3 < 4. The order is strict,
// so two equal words are not "less" either way. N with tilde (D1) sorts after Z, as the comparison
// treats bytes as unsigned.
bool layoutLess(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Wheel size and board size of one level, kept until the loop over levels is done so that the
// region means can be computed from them.
struct LevelInfo {
    int letters = 0;
    int words = 0;
};

// Mean difficulty of block b (kBlockSize levels) of region r; d[i] is LEVEL_i+1's.
double blockMean(const std::vector<double>& d, int r, int b) {
    double sum = 0;
    // A region is 100 levels, so r = 2, b = 0, i = 0 reads d[200], which is LEVEL_201. The index
    // is not checked here: d must reach to the end of the block asked for.
    for (int i = 0; i < kBlockSize; ++i) sum += d[static_cast<size_t>(r * 100 + b * kBlockSize + i)];
    return sum / kBlockSize;
}

}  // namespace

CheckFault checkCurve(const std::vector<double>& difficulty) {
    // No level stands out from its neighbours, and each region climbs gently.
    const std::vector<double> mean = neighbourMeans(difficulty);
    // The limit is relative to the neighbours' mean, and a level exactly on it passes. Were the
    // margin 0.25, a mean of 40 would allow a difficulty up to 50.
    for (size_t i = 0; i < difficulty.size(); ++i)
        if (difficulty[i] > mean[i] * (1 + kDifficultyMargin)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "difficulty %.1f is more than %.0f %% above its neighbours' %.1f",
                          difficulty[i], kDifficultyMargin * 100, mean[i]);
            return fault("LEVEL_" + std::to_string(i + 1), "curve.margin", buf);
        }
    // Integer division drops an incomplete last hundred, so those levels get the margin test above
    // but no region test. An empty list gives no regions and passes.
    const int regions = static_cast<int>(difficulty.size()) / 100;
    const int blocks = 100 / kBlockSize;
    for (int r = 0; r < regions; ++r) {
        // Starts at the second block because each is compared with the one before it in the same
        // region. The first block of a region is not compared with the end of the previous region,
        // so a new region may open easier.
        for (int b = 1; b < blocks; ++b)
            if (blockMean(difficulty, r, b) < blockMean(difficulty, r, b - 1) * (1 - kBlockDip))
                return fault("LEVEL_" + std::to_string(r * 100 + b * kBlockSize + 1), "curve.gentle",
                             "levels " + std::to_string(r * 100 + b * kBlockSize + 1) + "-" +
                                 std::to_string(r * 100 + (b + 1) * kBlockSize) +
                                 " are easier than the block before them");
        // Small dips between blocks are tolerated above and could add up to a flat or falling
        // region, so the last block must also be strictly harder than the first; equal means are a
        // fault.
        if (blockMean(difficulty, r, blocks - 1) <= blockMean(difficulty, r, 0))
            return fault("region " + std::to_string(r), "curve.gentle",
                         "the region ends no harder than it starts");
    }
    return {};
}

// Expects upper-case boards in level order, boards[0] being LEVEL_1, since the message derives the
// level number from the index.
CheckFault checkVocabulary(const WordLists& lists, const std::vector<std::vector<std::string>>& boards) {
    // Board words a player knows; a few rarer ones may stay where nothing else fits.
    size_t slots = 0, rare = 0;
    std::string first;
    for (size_t i = 0; i < boards.size(); ++i)
        for (const auto& w : boards[i]) {
            // Counts places on boards, not distinct words: a rare word used on three boards adds
            // three to both slots and rare.
            ++slots;
            if (lists.everyday(toLower(w))) continue;
            ++rare;
            if (first.empty()) first = "LEVEL_" + std::to_string(i + 1) + " '" + w + "'";
        }
    // Multiplying rather than dividing lets an empty set of boards pass (0 > 0 is false) without a
    // division by zero. With a share of 0.05 and 1000 slots, 50 rare ones would pass and 51 fail.
    if (static_cast<double>(rare) > kMaxRareShare * static_cast<double>(slots))
        return fault("level_2.json", "vocab.everyday",
                     std::to_string(rare) + " of " + std::to_string(slots) +
                         " board slots are outside everyday vocabulary (at most " +
                         std::to_string(static_cast<int>(kMaxRareShare * 100)) + " %; the first: " + first +
                         ")");
    return {};
}

// Any malformed level ends the measurement early and returns whatever was counted so far. Only a
// full run sets measured, so callers must test it before using the other figures.
ContentFigures measureContent(const WordLists& lists, const std::string& levelsText) {
    ContentFigures f;
    rapidjson::Document doc;
    // The iterative flag makes RapidJSON parse without recursion, so deeply nested input cannot
    // exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(levelsText.c_str(), levelsText.size());
    if (doc.HasParseError() || !doc.IsObject()) return f;
    std::vector<double> d;
    std::map<std::string, int> rare;
    std::set<std::string> words;
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string name = "LEVEL_" + std::to_string(n);
        auto m = doc.FindMember(name.c_str());
        if (m == doc.MemberEnd() || !m->value.IsObject()) return f;
        auto wheel = m->value.FindMember("WORDS");
        auto spell = m->value.FindMember("SPELL");
        if (wheel == m->value.MemberEnd() || !wheel->value.IsString() || spell == m->value.MemberEnd() ||
            !spell->value.IsArray())
            return f;
        std::vector<std::string> board;
        for (const auto& v : spell->value.GetArray()) {
            if (!v.IsString()) return f;
            const std::string w = toLower(internal(v));
            board.push_back(w);
            ++f.slots;
            words.insert(w);
            if (!lists.everyday(w)) ++rare[w];
        }
        d.push_back(levelDifficulty(lists, internal(wheel->value), board));
    }
    f.words = words.size();
    f.rareWords = rare.size();
    for (const auto& [w, c] : rare) f.rareSlots += static_cast<size_t>(c);
    std::vector<std::pair<int, std::string>> byUse;
    // The count is negated so that an ascending sort puts the most used words first and leaves
    // ties alphabetical: counts 3 and 5 become -3 and -5, and the word used five times leads.
    for (const auto& [w, c] : rare) byUse.emplace_back(-c, w);
    std::sort(byUse.begin(), byUse.end());
    for (size_t i = 0; i < byUse.size() && i < 10; ++i)
        f.rareSample.push_back(toUtf8(toUpper(byUse[i].second)));
    const std::vector<double> mean = neighbourMeans(d);
    for (size_t i = 0; i < d.size(); ++i) {
        // The same test as the margin rule in checkCurve, written as a ratio, but here the
        // offenders are counted and the worst one is remembered with its 1-based level number.
        const double ratio = d[i] / mean[i];
        if (ratio > 1 + kDifficultyMargin) ++f.overMargin;
        if (ratio > f.worstRatio) f.worstRatio = ratio, f.worstLevel = static_cast<int>(i) + 1;
    }
    // A ratio below 1 means a block easier than the one before it, and the minimum keeps the
    // steepest drop. The fixed ten regions need difficulties for 1000 levels.
    for (int r = 0; r < 10; ++r)
        for (int b = 1; b < 100 / kBlockSize; ++b)
            f.worstBlockStep = std::min(f.worstBlockStep, blockMean(d, r, b) / blockMean(d, r, b - 1));
    f.measured = true;
    return f;
}

// stats may be null. Its spread figures are filled as soon as they are measured, even when a later
// rule fails, but levels and extraWords are set only when everything passes.
CheckFault checkContent(const WordLists& lists, const std::string& levelsText, const std::string& extraText,
                        CheckStats* stats, const SpreadLimits& limits) {
    // ---- extrawords.json ----
    const std::string extraName = "extrawords.json";
    rapidjson::Document extraDoc;
    extraDoc.Parse<rapidjson::kParseIterativeFlag>(extraText.c_str(), extraText.size());
    if (extraDoc.HasParseError())
        return fault(extraName, "json",
                     std::string("parse error at offset ") + std::to_string(extraDoc.GetErrorOffset()) +
                         ": " + rapidjson::GetParseError_En(extraDoc.GetParseError()));
    // The order of the tests matters: HasMember must succeed before operator[] is used, because
    // RapidJSON asserts on a member that does not exist.
    if (!extraDoc.IsObject() || !extraDoc.HasMember("extra") || !extraDoc["extra"].IsArray())
        return fault(extraName, "json", "root must be an object with the array member \"extra\"");
    std::unordered_set<std::string> extra;
    for (const auto& v : extraDoc["extra"].GetArray()) {
        if (!v.IsString()) return fault(extraName, "extra.format", "an entry is not a string");
        std::string w = internal(v);
        if (!lists.isWord(w))
            return fault(extraName, "extra.format",
                         "'" + toUtf8(w) + "' is not 3 to 8 lower-case letters " + toLower(letters(lists)));
        // Tested before isValid so that a blocklisted word is reported under its own rule,
        // whatever the word lists say about it.
        if (lists.lang.block.count(w))
            return fault(extraName, "extra.blocklist", "'" + w + "' is blocklisted");
        if (!lists.isValid(w)) return fault(extraName, "extra.valid", "'" + w + "' is not in the word lists");
        if (!extra.insert(w).second) return fault(extraName, "extra.duplicate", "'" + w + "' twice");
    }

    // ---- level_2.json ----
    const std::string levelsName = "level_2.json";
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(levelsText.c_str(), levelsText.size());
    if (doc.HasParseError())
        return fault(levelsName, "json",
                     std::string("parse error at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                         rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) return fault(levelsName, "json", "root must be an object");
    // This loop rejects names outside the expected set and the level loop below rejects missing
    // ones; together they leave exactly LEVEL_1 to LEVEL_<kLevelCount>.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        bool known = false;
        if (name.rfind("LEVEL_", 0) == 0) {
            const std::string num = name.substr(6);
            // A leading zero is refused because LEVEL_07 would convert to 7 although the lookup
            // below asks for LEVEL_7. The cap of four digits, with the digit test, keeps std::stoi
            // from throwing.
            if (!num.empty() && num.size() <= 4 && num[0] != '0' &&
                std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                const int n = std::stoi(num);
                known = n >= 1 && n <= kLevelCount;
            }
        }
        if (!known) return fault(levelsName, "levels.members", "unexpected member \"" + name + "\"");
    }

    std::map<std::string, int> wheelOwner;  // sorted letters -> level
    // One slot more than there are levels, because info is indexed by level number and slot 0
    // stays unused; boards and difficulty are indexed from 0.
    std::vector<LevelInfo> info(kLevelCount + 1);
    std::vector<std::vector<std::string>> boards;  // boards[n - 1]: the words of LEVEL_n
    std::vector<double> difficulty;                // difficulty[n - 1]: LEVEL_n's
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string where = "LEVEL_" + std::to_string(n);
        auto m = doc.FindMember(where.c_str());
        if (m == doc.MemberEnd()) return fault(where, "levels.exist", "level is missing");
        const auto& lv = m->value;
        if (!lv.IsObject()) return fault(where, "levels.exist", "level is not an object");
        if (!lv.HasMember("WORDS") || !lv["WORDS"].IsString())
            return fault(where, "words.format", "\"WORDS\" missing or not a string");
        const std::string wheel = internal(lv["WORDS"]);
        if (!isUpperWord(lists, wheel, 3, 8))
            return fault(where, "words.format",
                         "\"WORDS\" '" + toUtf8(wheel) + "' is not 3 to 8 letters " + letters(lists));
        if (!lv.HasMember("SPELL") || !lv["SPELL"].IsArray())
            return fault(where, "spell.format", "\"SPELL\" missing or not an array");
        // GetArray returns a small view object by value; binding it to a const reference keeps
        // that view alive for the rest of this pass.
        const auto& arr = lv["SPELL"].GetArray();
        if (arr.Size() < static_cast<unsigned>(kMinBoardWords) ||
            arr.Size() > static_cast<unsigned>(kMaxBoardWords))
            return fault(where, "spell.count", std::to_string(arr.Size()) + " words, must be 2 to 20");
        std::vector<std::string> spell;
        for (const auto& v : arr) {
            if (!v.IsString()) return fault(where, "spell.format", "a word is not a string");
            spell.push_back(internal(v));
        }
        // Holds the board in upper case. Besides catching repeats, it answers the no-rejection and
        // tutorial lookups further down.
        std::set<std::string> seen;
        bool hasBase = false;
        for (const auto& w : spell) {
            if (!isUpperWord(lists, w, 3, 8))
                return fault(where, "spell.format",
                             "'" + toUtf8(w) + "' is not 3 to 8 upper-case letters " + letters(lists));
            if (!canSpell(wheel, w))
                return fault(where, "spell.letters", "'" + w + "' cannot be spelled from " + wheel);
            if (!seen.insert(w).second) return fault(where, "spell.repeat", "'" + w + "' twice");
            // The word lists are keyed in lower case while boards are written in upper case, so
            // the lookups below use this copy and the messages keep the original.
            const std::string lw = toLower(w);
            if (lists.lang.block.count(lw))
                return fault(where, "spell.blocklist", "'" + w + "' is blocklisted");
            if (lists.lang.avoid.count(lw))
                return fault(where, "spell.common", "'" + w + "' is kept off boards");
            if (!lists.wamerican.count(lw))
                return fault(where, "spell.common", "'" + w + "' is not in wamerican");
            // A word without any grade fails just like one graded too high, and testing for the
            // missing grade first keeps the dereference valid.
            auto g = lists.grade(lw);
            if (!g || *g > kBoardMaxGrade)
                return fault(where, "spell.common",
                             "'" + w + "' is not in scowl grades <= " + std::to_string(kBoardMaxGrade));
            // The word has already been found to be spellable from the wheel, so having the same
            // length is enough to show that it uses every letter.
            if (w.size() == wheel.size()) hasBase = true;
        }
        // Comparing neighbours is enough to prove the whole list sorted. Repeats were rejected
        // above, so a false result here can only mean a wrong order, such as ACTS before CAT.
        for (size_t i = 1; i < spell.size(); ++i)
            if (!layoutLess(spell[i - 1], spell[i]))
                return fault(where, "spell.order",
                             "'" + spell[i - 1] + "' before '" + spell[i] +
                                 "': not shortest first, then alphabetical");
        if (!hasBase) return fault(where, "spell.base", "no word uses all the letters of " + wheel);
        // The wheel must not read as a word from left to right: CAT would be refused if "cat" is
        // valid, while TCA passes unless it is a valid word itself.
        if (lists.isValid(toLower(wheel)))
            return fault(where, "words.shuffle", "the wheel '" + wheel + "' spells a word in order");

        std::vector<int> lengths;
        for (const auto& w : spell) lengths.push_back(static_cast<int>(w.size()));
        // The lengths go in board order, which the order check above has made ascending. The
        // result also supplies minBlock, which decides below how short a word the player may be
        // credited for.
        const RowPacking p = packRows(lengths);
        // Five rows is the most a board may end with, and a packing that never settled is refused
        // whatever its row count.
        if (!p.converged || p.lineCount >= 6)
            return fault(where, "packing.rows", "packing ends with " + std::to_string(p.lineCount) + " rows");
        for (const auto& w : spell)
            if (static_cast<int>(w.size()) < p.minBlock)
                return fault(where, "packing.minblock",
                             "'" + w + "' is shorter than minBlock " + std::to_string(p.minBlock));
        if (p.maxBlockPerLine > kMaxBlocksPerRow)
            return fault(where, "packing.width",
                         "maxBlockPerLine ends at " + std::to_string(p.maxBlockPerLine) + " (limit " +
                             std::to_string(kMaxBlocksPerRow) + ")");

        const std::string key = letterKey(wheel);
        // emplace leaves an existing entry alone, so on a clash owner points to the earlier level.
        // Wheels TCA and CTA share the sorted key ACT, and the later one is the one reported.
        auto [owner, fresh] = wheelOwner.emplace(key, n);
        if (!fresh)
            return fault(where, "wheel.unique",
                         "same wheel letters as LEVEL_" + std::to_string(owner->second));

        // No rejection: every valid word the wheel spells, of at least minBlock
        // letters, is on the board or in the extra list.
        for (const auto& sk : subKeys(toLower(key), std::max(p.minBlock, kMinWordLength))) {
            // A letter combination that forms no valid word is normal and is skipped.
            auto it = lists.validByKey.find(sk);
            if (it == lists.validByKey.end()) continue;
            // The two sets differ in case: seen holds upper-case board words and extra holds
            // lower-case ones, hence the conversion for only one of the lookups.
            for (const auto& w : it->second)
                if (!seen.count(toUpper(w)) && !extra.count(w))
                    return fault(where, "extra.norejection",
                                 "valid word '" + w + "' is neither on the board nor in the extra list");
        }

        if (n == 1) {
            // Both swipes pass through the first wheel letter in the middle and are each other's
            // reverse. A wheel ETN gives TEN and NET. The format check above guarantees the three
            // letters indexed here.
            const std::string a = {wheel[1], wheel[0], wheel[2]};
            const std::string b = {wheel[2], wheel[0], wheel[1]};
            if (spell.size() != 2 || !seen.count(a) || !seen.count(b))
                return fault(where, "tutorial",
                             "the tutorial swipes " + a + " and " + b + " must be the level's two words");
        }
        if (n <= 10 && (wheel.size() != 3 || spell.size() > 3))
            return fault(where, "curve.start", "the first ten levels have 3-letter wheels and 2 or 3 words");
        info[static_cast<size_t>(n)] = {static_cast<int>(wheel.size()), static_cast<int>(spell.size())};
        // Must come before the next line, which moves spell away and leaves it unusable for this
        // level.
        difficulty.push_back(levelDifficulty(lists, wheel, spell));
        boards.push_back(std::move(spell));
    }

    // Difficulty rises: region means of letters and words never fall, and the
    // last regions reach 8-letter wheels and 20 words.
    double prevLetters = 0, prevWords = 0;
    bool has7 = false, has8 = false, has20 = false;
    // Region r covers levels r * 100 + 1 to r * 100 + 100, so r = 3 is levels 301 to 400.
    for (int r = 0; r < 10; ++r) {
        double l = 0, w = 0;
        for (int n = r * 100 + 1; n <= r * 100 + 100; ++n) {
            l += info[static_cast<size_t>(n)].letters;
            w += info[static_cast<size_t>(n)].words;
            // One level anywhere in the game is enough to set each flag, and the match is exact:
            // the board must hold precisely the language's maxWords.
            has7 |= info[static_cast<size_t>(n)].letters == 7;
            has8 |= info[static_cast<size_t>(n)].letters == 8;
            has20 |= info[static_cast<size_t>(n)].words == lists.lang.maxWords;
        }
        l /= 100;
        w /= 100;
        // An equal mean passes, so a region may stay level with the one before it. The starting
        // zeros let the first region through.
        if (l < prevLetters || w < prevWords)
            return fault("region " + std::to_string(r), "curve.rise",
                         "mean letters or words per level fall below the previous region's");
        prevLetters = l;
        prevWords = w;
    }
    if (!has7 || !has8 || !has20)
        return fault("curve", "curve.reach",
                     "the levels never reach 7- and 8-letter wheels and " +
                         std::to_string(lists.lang.maxWords) + " words");
    if (CheckFault f = checkCurve(difficulty); !f.ok) return f;
    if (CheckFault f = checkVocabulary(lists, boards); !f.ok) return f;
    // Board words spread over the game, so that every level feels new.
    const BoardSpread spread = measureSpread(boards);
    // Stored before the limits are applied, so a caller can still show the figures of content that
    // fails them.
    if (stats) {
        stats->spreadMeasured = true;
        stats->spread = spread;
    }
    // The measured totals only tell that a limit is broken. The walk below repeats the count to
    // find the first level to name, and is skipped when both totals are fine.
    if (spread.mostBoards > limits.maxBoardsPerWord || spread.consecutiveRepeats > 0) {
        std::map<std::string, int> count;
        for (size_t i = 0; i < boards.size(); ++i) {
            const std::string where = "LEVEL_" + std::to_string(i + 1);
            for (const auto& w : boards[i]) {
                // No board holds a word twice, so the count is a number of boards, and the fault
                // falls on the first board past the limit: with a limit of 5, the sixth.
                if (++count[w] > limits.maxBoardsPerWord)
                    return fault(where, "spread.boards",
                                 "'" + w + "' is on more than " + std::to_string(limits.maxBoardsPerWord) +
                                     " boards (this is its board " + std::to_string(count[w]) + ")");
            }
        }
        // boards[i] is LEVEL_i+1 and boards[i - 1] is LEVEL_i, which is why the message uses i
        // unchanged for the earlier level.
        for (size_t i = 1; i < boards.size(); ++i)
            for (const auto& w : boards[i])
                if (std::find(boards[i - 1].begin(), boards[i - 1].end(), w) != boards[i - 1].end())
                    return fault("LEVEL_" + std::to_string(i + 1), "spread.consecutive",
                                 "'" + w + "' is also on the board of LEVEL_" + std::to_string(i));
    }
    // The limit is on a total over the whole game, so the fault names the file rather than one
    // level.
    if (spread.windowRepeats > limits.maxWindowRepeats)
        return fault(levelsName, "spread.window",
                     std::to_string(spread.windowRepeats) + " times a board word is also on one of the " +
                         std::to_string(kRepeatWindow) + " boards before (at most " +
                         std::to_string(limits.maxWindowRepeats) + ")");
    // Checked last so that a missing word that a level can spell is reported
    // with that level (extra.norejection) first.
    for (const auto& w : lists.valid)
        if (!extra.count(w)) return fault(extraName, "extra.complete", "valid word '" + w + "' is missing");
    if (stats) {
        stats->levels = kLevelCount;
        stats->extraWords = extra.size();
    }
    return {};
}

// Levels with a wrong shape are skipped here, not reported; checkContent has the rules for those.
// boardWords may be null and is written only when every word has a definition.
CheckFault checkDefinitions(const std::string& levelsText, const std::string& definitionsText,
                            size_t* boardWords) {
    const std::string levelsName = "level_2.json";
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(levelsText.c_str(), levelsText.size());
    if (doc.HasParseError() || !doc.IsObject()) return fault(levelsName, "json", "root must be an object");
    // The game's own reader decides what counts as a definition.
    const dictionary::BundledDefinitions defs(definitionsText);
    std::set<std::string> checked;
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string where = "LEVEL_" + std::to_string(n);
        auto m = doc.FindMember(where.c_str());
        if (m == doc.MemberEnd() || !m->value.IsObject()) continue;
        auto spell = m->value.FindMember("SPELL");
        if (spell == m->value.MemberEnd() || !spell->value.IsArray()) continue;
        for (const auto& v : spell->value.GetArray()) {
            if (!v.IsString()) continue;
            const std::string w(v.GetString(), v.GetStringLength());
            // Each distinct word is looked up once, so a missing definition is reported at the
            // first level that uses the word, and the size of this set becomes the board word
            // count.
            if (!checked.insert(w).second) continue;
            if (!defs.text(toLower(w)))
                return fault(where, "definitions.board", "'" + w + "' has no definition");
        }
    }
    if (boardWords) *boardWords = checked.size();
    return {};
}

}  // namespace levelgen
