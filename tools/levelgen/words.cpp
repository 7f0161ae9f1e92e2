/*
 * Turns hand-kept language lists and large public word files into lookup tables, then answers
 * which words are valid, fit for a board or everyday. WordLists::load reads the language's own
 * lists first, because their alphabet and block list filter what follows, then takes the English
 * path or hands over to loadCounted. Both paths fill the same grade, spelling and tag tables, so
 * grade, boardEligible and everyday need no knowledge of the language. Words are held as one byte
 * per letter; foldWord converts from UTF-8 and toUtf8 converts back. A load that returns false may
 * leave tables partly filled, so its results must not be used.
 */
#include "words.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "hunspell.h"

namespace levelgen {

// Lists the files in the order WordLists::load reads them for English: two per scowl grade, then
// wamerican, then the four WordNet files. It only builds paths and does not check that they exist.
std::vector<std::string> wordListFiles(const WordListPaths& paths) {
    std::vector<std::string> files;
    for (int g : kScowlGrades) {
        files.push_back(paths.scowlDir + "/english-words." + std::to_string(g));
        files.push_back(paths.scowlDir + "/american-words." + std::to_string(g));
    }
    files.push_back(paths.wamerican);
    for (const char* f : {"cntlist.rev", "noun.exc", "verb.exc", "adj.exc"})
        files.push_back(paths.wordnetDir + "/" + f);
    return files;
}

// The explicit a-z range keeps the test independent of the locale and turns away capitals,
// apostrophes and accented bytes.
bool isLowerWord(const std::string& w) {
    if (w.size() < kMinWordLength || w.size() > kMaxWordLength) return false;
    return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

namespace {

// The letter y counts as a consonant here, and the suffix rules below rely on that.
bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Forms of `stem` with the suffix `suf` (starting with a vowel): e dropped, y turned
// to i, the last consonant doubled after a single vowel, and the plain join; a
// spelling that is no word does no harm on an avoid list.
void addVowelSuffix(const std::string& stem, const std::string& suf, std::set<std::string>& out) {
    // The stem must not be empty, or the index n - 1 would wrap; inflections returns early for
    // that case.
    const size_t n = stem.size();
    const char last = stem[n - 1];
    if (last == 'e') {
        out.insert(stem.substr(0, n - 1) + suf);
        // Stems in "ie" also take y before "ing": "die" gives "dying" here beside "diing" from the
        // line above.
        if (suf[0] == 'i' && n >= 2 && stem[n - 2] == 'i') out.insert(stem.substr(0, n - 2) + "y" + suf);
        if (suf[0] != 'i' && n >= 2 && stem[n - 2] == 'e') out.insert(stem + suf);
        // Stems in "ee" keep both letters before "ing": "free" gives "freing" from the plain drop
        // and the real "freeing" here.
        if (suf[0] == 'i' && n >= 2 && stem[n - 2] == 'e') out.insert(stem + suf);
        return;
    }
    // After a consonant, y stays before "ing" but turns to i before other suffixes: "cry" gives
    // "crying" and "cried". "play" has a vowel before the y and falls through to the plain join,
    // "played".
    if (last == 'y' && n >= 2 && !isVowel(stem[n - 2])) {
        out.insert(suf[0] == 'i' ? stem + suf : stem.substr(0, n - 1) + "i" + suf);
        return;
    }
    out.insert(stem + suf);
    // Doubling needs one single vowel before the last consonant: "hop" gives "hopping" as well as
    // "hoping", while "rain" has two vowels and gives only "raining". The n == 2 case lets "up"
    // give "upped" without reading before the start of the string.
    if (n >= 2 && !isVowel(last) && last != 'w' && last != 'x' && last != 'y' && isVowel(stem[n - 2]) &&
        (n == 2 || !isVowel(stem[n - 3])))
        out.insert(stem + last + suf);
}

void addPlural(const std::string& stem, std::set<std::string>& out) {
    // As in addVowelSuffix, an empty stem is not allowed.
    const size_t n = stem.size();
    const std::string tail2 = n >= 2 ? stem.substr(n - 2) : stem;
    const char last = stem[n - 1];
    if (last == 's' || last == 'x' || last == 'z' || tail2 == "ch" || tail2 == "sh")
        out.insert(stem + "es");
    else if (last == 'y' && n >= 2 && !isVowel(stem[n - 2]))
        out.insert(stem.substr(0, n - 1) + "ies");
    else
        out.insert(stem + "s");
    if (last == 's') addVowelSuffix(stem, "es", out);  // "gas" -> "gasses"
}

}  // namespace

// The stem itself is in the result whatever the kinds are, and the kinds add up: "nr" on "kill"
// gives kill, kills, killer and killers. Unknown kinds are skipped here; LangLists::load refuses
// them before they get this far.
std::set<std::string> inflections(const std::string& stem, const std::string& kinds) {
    std::set<std::string> out = {stem};
    if (stem.empty()) return out;
    for (char k : kinds) {
        switch (k) {
            case 'n':
                addPlural(stem, out);
                break;
            case 'v':
                addPlural(stem, out);
                addVowelSuffix(stem, "ed", out);
                addVowelSuffix(stem, "ing", out);
                break;
            case 'r': {
                // A set of its own keeps the added "s" to the -er forms; looping over `out` would
                // also put it on forms that earlier kinds had added.
                std::set<std::string> doers;
                addVowelSuffix(stem, "er", doers);
                for (const auto& d : doers) {
                    out.insert(d);
                    out.insert(d + "s");
                }
                break;
            }
            case 'a':
                addVowelSuffix(stem, "er", out);
                addVowelSuffix(stem, "est", out);
                // "happy" gives "happily", every other ending simply takes "ly".
                if (stem.back() == 'y')
                    out.insert(stem.substr(0, stem.size() - 1) + "ily");
                else
                    out.insert(stem + "ly");
                break;
            default:
                break;
        }
    }
    return out;
}

namespace {

// Appends to `out` without clearing it, so a caller that reuses one vector must clear it between
// files.
bool readLines(const std::string& path, std::vector<std::string>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read word list '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so a file with CRLF line ends would otherwise leave '\r' on each
        // word and make it fail the letter tests.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    // getline stops in the same way at the end of the file and on a read error; only bad() tells a
    // truncated read from a complete one.
    if (in.bad()) {
        error = "error while reading word list '" + path + "'";
        return false;
    }
    return true;
}

// A list file's entries: '#' starts a comment, blank lines are skipped, each entry is
// split at spaces.
bool readEntries(const std::string& path, std::vector<std::vector<std::string>>& out, std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;
    // Each line is taken by value because the comment is cut off in place.
    for (auto line : lines) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::vector<std::string> fields;
        size_t at = 0;
        while (at < line.size()) {
            const size_t sp = line.find_first_of(" \t", at);
            const size_t end = sp == std::string::npos ? line.size() : sp;
            // Two separators in a row give end == at, so runs of spaces or tabs make no empty
            // fields.
            if (end > at) fields.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        if (!fields.empty()) out.push_back(std::move(fields));
    }
    return true;
}

}  // namespace

namespace {

// Looks for A-Z and for the UTF-8 pairs 0xC3 0x80 to 0xC3 0x9E, the accented Latin-1 capitals: É
// is C3 89 and matches, é is C3 A9 and does not. It must be given the UTF-8 text, since foldWord
// removes the difference in case.
bool hasUpper(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 'A' && c <= 'Z') return true;
        if (c == 0xC3 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9E) return true;
    }
    return false;
}

}  // namespace

#ifndef LA_LEVELGEN_LANG_DIR
// This fallback is relative, so it resolves only when the tool runs from the root of the source
// tree; a build can define the macro to another path.
#define LA_LEVELGEN_LANG_DIR "tools/levelgen/lang"
#endif

std::string defaultLangDir() { return LA_LEVELGEN_LANG_DIR; }

// Reads each byte as a Latin-1 code point, so the internal \xf1 becomes C3 B1 and plain ASCII
// passes through unchanged.
std::string toUtf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// On false, `out` holds the letters folded so far and must be ignored. An empty input succeeds
// with an empty `out`, so callers that need a word have to check for that themselves.
bool foldWord(const std::string& utf8, bool keepEnye, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        // Whatever gets here is no ASCII letter and is treated as the first byte of a pair. A
        // digit, hyphen or apostrophe is refused here at the end of the word, or by the 0xC3 test
        // further down.
        if (i + 1 >= utf8.size()) return false;
        const unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
        ++i;
        if (c == 0xC5 && (d == 0x92 || d == 0x93)) {  // oe ligature
            out += "oe";
            continue;
        }
        if (c != 0xC3 || d < 0x80 || d > 0xBF) return false;
        // Rebuilds the code point from the second byte: É is C3 89, which gives 0xC9, and adding
        // 0x20 on the next line makes it 0xE9, é. The multiplication sign 0xD7 is left out of that
        // step, so it stays below 0xE0 and is refused along with ß.
        unsigned char l = static_cast<unsigned char>(0xC0 | (d & 0x3F));  // Latin-1
        if (l >= 0xC0 && l <= 0xDE && l != 0xD7) l = static_cast<unsigned char>(l + 0x20);
        static const char* const kFold = "aaaaaaeceeeeiiiidnooooo/ouuuuyty";  // 0xE0..0xFF
        if (l < 0xE0) return false;
        // This letter becomes two, which the one-character table cannot express, so it must be
        // caught before the lookup.
        if (l == 0xE6) {
            out += "ae";
            continue;
        }
        // With keepEnye, "año" keeps its own letter as the byte \xf1; without it the table folds
        // the word to "ano".
        if (l == 0xF1 && keepEnye) {
            out += static_cast<char>(0xF1);
            continue;
        }
        const char f = kFold[l - 0xE0];
        // These three table entries mark the division sign, eth and thorn, which have no fold and
        // make the word fail.
        if (f == '/' || f == 'd' || f == 't') return false;
        out += f;
    }
    return true;
}

bool LangLists::load(const std::string& dir, const std::string& langCode, std::string& error) {
    *this = LangLists{};
    code = langCode;
    // Without this extra letter, WordLists::isWord would turn away every Spanish word with ñ.
    if (code == "es") alphabet += static_cast<char>(0xF1);
    auto word = [&](const std::string& utf8, const std::string& file, std::string& out) {
        // foldWord lower-cases silently, so the original text is tested for capitals as well.
        // Length is not checked, so stems and endings may be shorter or longer than a board word.
        if (!foldWord(utf8, code == "es", out) || out.empty() || hasUpper(utf8)) {
            error = "list '" + file + "': '" + utf8 + "' is not a lower-case word";
            return false;
        }
        return true;
    };
    std::vector<std::vector<std::string>> entries;
    // Both files share one format, and the first letter of the name picks the set. Only the first
    // field of an entry is used.
    for (const char* name : {"block.txt", "rare.txt"}) {
        entries.clear();
        const std::string file = dir + "/" + name;
        if (!readEntries(file, entries, error)) return false;
        for (const auto& e : entries) {
            std::string w;
            if (!word(e[0], file, w)) return false;
            (name[0] == 'b' ? block : rare).insert(w);
        }
    }
    entries.clear();
    const std::string inflectFile = dir + "/inflect.txt";
    // readEntries reports a missing file as an error, so optional files are probed first; one that
    // opens must still parse.
    std::ifstream probe(inflectFile);
    if (probe) {
        if (!readEntries(inflectFile, entries, error)) return false;
        for (const auto& e : entries) {
            // "kind drop ending..." ('-' drops nothing, '0' is the empty ending)
            if (e.size() < 3 || e[0].size() != 1) {
                error = "list '" + inflectFile + "': a line must read 'kind drop ending...'";
                return false;
            }
            std::vector<std::string> endings;
            for (size_t i = 2; i < e.size(); ++i) {
                std::string f;
                // "0" is no letter and word() would refuse it, so the empty ending is handled
                // before that call.
                if (e[i] == "0") {
                    endings.emplace_back();
                    continue;
                }
                if (!word(e[i], inflectFile, f)) return false;
                endings.push_back(f);
            }
            std::string drop;
            if (e[1] != "-" && !word(e[1], inflectFile, drop)) return false;
            // Lines with the same kind add up, so one kind can hold a separate rule for each stem
            // ending.
            inflect[e[0][0]].emplace_back(drop, endings);
        }
    }
    entries.clear();
    const std::string avoidFile = dir + "/avoid.txt";
    if (!readEntries(avoidFile, entries, error)) return false;
    for (const auto& e : entries) {
        std::string w;
        if (!word(e[0], avoidFile, w)) return false;
        // A stem with no kinds keeps only itself off boards.
        const std::string kinds = e.size() > 1 ? e[1] : "";
        for (char k : kinds)
            if (code == "en" ? std::string("nvra").find(k) == std::string::npos : !inflect.count(k)) {
                error = "list '" + avoidFile + "': '" + e[0] + "' takes an unknown kind '" + k + "'";
                return false;
            }
        // The stem and its kinds are kept as written beside the expanded forms, which is what
        // boardAvoidStems hands out.
        avoidStems.emplace_back(w, kinds);
        const auto f = forms(w, kinds);
        avoid.insert(f.begin(), f.end());
    }
    entries.clear();
    const std::string reviewFile = dir + "/review.txt";
    std::ifstream probeReview(reviewFile);
    if (probeReview) {
        if (!readEntries(reviewFile, entries, error)) return false;
        for (const auto& e : entries) {
            std::string w;
            if (!word(e[0], reviewFile, w)) return false;
            if (e.size() < 2 || (e[1] != "+" && e[1] != "-")) {
                error = "list '" + reviewFile + "': '" + e[0] + "' needs '+' (a board word) or '-'";
                return false;
            }
            // If a word is listed twice, the later line decides.
            review[w] = e[1] == "+";
        }
    }
    entries.clear();
    const std::string settingsFile = dir + "/settings.txt";
    std::ifstream probeSettings(settingsFile);
    if (probeSettings) {
        if (!readEntries(settingsFile, entries, error)) return false;
        for (const auto& e : entries) {
            // A wrong number of fields gives 0, and so does a value that is not a number, so the
            // range test below catches both.
            const int n = e.size() == 2 ? std::atoi(e[1].c_str()) : 0;
            if (e[0] != "most_board_words" || n < 10 || n > 20) {
                error = "list '" + settingsFile + "': a line must read 'most_board_words N' (10 to 20)";
                return false;
            }
            maxWords = n;
        }
    }
    // An empty block list fails the load even when the file was read; empty avoid and rare lists
    // are accepted.
    if (block.empty()) {
        error = "list '" + dir + "/block.txt' holds no words";
        return false;
    }
    return true;
}

// Outside English, each rule whose `drop` ends the stem replaces it with each of its endings: drop
// "er" with endings "e" and "es" turns "parler" into "parle" and "parles". An empty drop matches
// every stem, and a kind with no rules adds nothing.
std::set<std::string> LangLists::forms(const std::string& stem, const std::string& kinds) const {
    if (code == "en") return inflections(stem, kinds);
    std::set<std::string> out = {stem};
    for (char k : kinds) {
        auto it = inflect.find(k);
        if (it == inflect.end()) continue;
        for (const auto& [drop, endings] : it->second) {
            // The size test must come first, because the subtraction after it would wrap for a
            // stem shorter than the drop.
            if (stem.size() < drop.size() || stem.compare(stem.size() - drop.size(), drop.size(), drop) != 0)
                continue;
            const std::string root = stem.substr(0, stem.size() - drop.size());
            for (const auto& e : endings) out.insert(root + e);
        }
    }
    return out;
}

// The lists are read on the first call and live until the program ends, so references to them stay
// valid. They come from defaultLangDir(), whatever folder or language a WordLists was loaded with.
const LangLists& englishLists() {
    static const LangLists lists = [] {
        LangLists l;
        std::string error;
        if (!l.load(defaultLangDir() + "/en", "en", error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            std::exit(2);
        }
        return l;
    }();
    return lists;
}

const std::vector<std::pair<std::string, std::string>>& boardAvoidStems() {
    return englishLists().avoidStems;
}
const std::set<std::string>& boardAvoidList() { return englishLists().avoid; }
const std::set<std::string>& blocklist() { return englishLists().block; }
const std::set<std::string>& rareList() { return englishLists().rare; }

// Length is counted in bytes, which equals letters only for folded words, so UTF-8 text must go
// through foldWord first.
bool WordLists::isWord(const std::string& w) const {
    if (w.size() < kMinWordLength || w.size() > kMaxWordLength) return false;
    return std::all_of(w.begin(), w.end(),
                       [&](char c) { return lang.alphabet.find(c) != std::string::npos; });
}

// The tables are cleared first so that an object can be loaded again. loadCounted relies on this
// and on `lang` being loaded, so it should be reached through here.
bool WordLists::load(const WordListPaths& paths, std::string& error) {
    scowlGrade.clear();
    wamerican.clear();
    valid.clear();
    validSet.clear();
    validByKey.clear();
    lemmaTags.clear();
    irregularBases.clear();
    queued.clear();
    undecided.clear();
    if (paths.language != "en" && paths.language != "fr" && paths.language != "es") {
        error = "unknown language '" + paths.language + "' (en, fr or es)";
        return false;
    }
    // A given langDir is used as it stands, with no language folder added.
    if (!lang.load(paths.langDir.empty() ? defaultLangDir() + "/" + paths.language : paths.langDir,
                   paths.language, error))
        return false;
    if (paths.language != "en") return loadCounted(paths, error);
    std::vector<std::string> lines;
    for (int g : kScowlGrades) {
        for (const char* kind : {"english-words.", "american-words."}) {
            lines.clear();
            const std::string path = paths.scowlDir + "/" + kind + std::to_string(g);
            if (!readLines(path, lines, error)) return false;
            for (const auto& w : lines) {
                if (!isLowerWord(w)) continue;
                auto [it, inserted] = scowlGrade.emplace(w, g);
                // The grades are read in ascending order, so the first one stored is already the
                // commonest; this test keeps the result right if that order changes.
                if (!inserted && g < it->second) it->second = g;
            }
        }
    }
    lines.clear();
    if (!readLines(paths.wamerican, lines, error)) return false;
    if (lines.empty()) {
        error = "word list '" + paths.wamerican + "' is empty";
        return false;
    }
    for (const auto& w : lines)
        if (isLowerWord(w)) wamerican.insert(w);
    if (scowlGrade.empty() || wamerican.empty()) {
        error = "word lists hold no usable words (scowl '" + paths.scowlDir + "', wamerican '" +
                paths.wamerican + "')";
        return false;
    }
    // WordNet: "lemma%sense_key sense_number tag_count" lines; "form base..." exceptions.
    lemmaTags.clear();
    irregularBases.clear();
    lines.clear();
    if (!readLines(paths.wordnetDir + "/cntlist.rev", lines, error)) return false;
    for (const auto& l : lines) {
        const size_t pct = l.find('%');
        // The tag count follows the last space and the lemma ends at the first '%'. Lines without
        // both, in that order, are skipped.
        const size_t sp = l.rfind(' ');
        if (pct == std::string::npos || sp == std::string::npos || sp < pct) continue;
        const std::string lemma = l.substr(0, pct);
        if (!isLowerWord(lemma)) continue;
        // Counts add up over the senses of a lemma: two senses tagged 2 and 1 times give 3, just
        // enough for kEverydayMinTags.
        lemmaTags[lemma] += std::atoi(l.c_str() + sp + 1);
    }
    if (lemmaTags.empty()) {
        error = "WordNet file '" + paths.wordnetDir + "/cntlist.rev' holds no tag counts";
        return false;
    }
    for (const char* exc : {"noun.exc", "verb.exc", "adj.exc"}) {
        lines.clear();
        if (!readLines(paths.wordnetDir + "/" + exc, lines, error)) return false;
        for (const auto& l : lines) {
            const size_t sp = l.find(' ');
            if (sp == std::string::npos) continue;
            const std::string form = l.substr(0, sp);
            size_t at = sp + 1;
            while (at < l.size()) {
                size_t next = l.find(' ', at);
                if (next == std::string::npos) next = l.size();
                // A form found in more than one exception file collects the bases from all of
                // them.
                irregularBases[form].push_back(l.substr(at, next - at));
                at = next + 1;
            }
        }
    }

    const auto& blocked = lang.block;
    // The ordered set removes duplicates and sorts, which keeps `valid` sorted and, since it is
    // walked in order below, each list in validByKey too.
    std::set<std::string> all;
    for (const auto& [w, g] : scowlGrade) all.insert(w);
    for (const auto& w : wamerican) all.insert(w);
    for (const auto& w : all) {
        // Only blocked words are dropped here. Avoided and rare words stay valid and are sorted
        // out later by boardEligible and everyday.
        if (blocked.count(w)) continue;
        valid.push_back(w);
    }
    validSet.insert(valid.begin(), valid.end());
    for (const auto& w : valid) validByKey[letterKey(w)].push_back(w);
    return true;
}

namespace {

// Rank bounds of the grades given to counted words (commonest first), matching the
// sizes of scowl's grades 10, 20 and 35 for 3 to 8 letters; a grade-35 word up to
// kEverydayRank counts as met often enough to be everyday.
constexpr size_t kRankGrade10 = 3000, kRankGrade20 = 7500, kRankGrade35 = 20000, kEverydayRank = 16000;
// Under this share of lower-case uses a word goes to the review queue.
constexpr double kLowerShare = 0.25;

}  // namespace

// Ranks words by how often they are used and writes the ranks as scowl grades and tag counts, so
// the query methods work as they do for English. irregularBases stays empty on this path.
bool WordLists::loadCounted(const WordListPaths& paths, std::string& error) {
    const bool keepEnye = lang.code == "es";
    std::vector<std::string> lines;
    if (paths.dictionary.empty() || paths.counts.empty()) {
        error = "language '" + lang.code + "' needs --dictionary and --counts";
        return false;
    }
    const std::string& d = paths.dictionary;
    if (d.size() > 4 && d.compare(d.size() - 4, 4, ".dic") == 0) {
        if (!expandHunspell(d, d.substr(0, d.size() - 4) + ".aff", lines, error)) return false;
    } else if (!readLines(d, lines, error)) {
        return false;
    }
    std::set<std::string> dict;  // lower-case entries, folded
    std::string f;
    for (const auto& l : lines) {
        if (l.empty() || hasUpper(l)) continue;  // proper names, acronyms
        // Folding can merge spellings, so "cote" and "côte" become one entry.
        if (foldWord(l, keepEnye, f) && isWord(f)) dict.insert(f);
    }
    if (dict.empty()) {
        error = "word list '" + paths.dictionary + "' holds no usable words";
        return false;
    }
    // Words from the extra dictionary go only into `all`, not `dict`. They become valid, but they
    // get no counts and no place in wamerican, so they cannot reach a board.
    std::set<std::string> all = dict;
    if (!paths.extraDictionary.empty()) {
        lines.clear();
        if (!readLines(paths.extraDictionary, lines, error)) return false;
        for (const auto& l : lines)
            if (!l.empty() && !hasUpper(l) && foldWord(l, keepEnye, f) && isWord(f)) all.insert(f);
    }
    // onboard's model: "\\1-grams:" then "count word" lines, any case.
    lines.clear();
    if (!readLines(paths.counts, lines, error)) return false;
    std::unordered_map<std::string, double> lowerUses, allUses;
    bool unigrams = false;
    for (const auto& l : lines) {
        if (!l.empty() && l[0] == '\\') {
            // Any line starting with a backslash ends the section, so the counts of longer n-grams
            // are not read as words.
            unigrams = l == "\\1-grams:";
            continue;
        }
        if (!unigrams) continue;
        const size_t sp = l.find(' ');
        if (sp == std::string::npos || sp + 1 >= l.size()) continue;
        const std::string w = l.substr(sp + 1);
        if (!foldWord(w, keepEnye, f) || !dict.count(f)) continue;
        const double n = std::atof(l.c_str());
        allUses[f] += n;
        // The text before folding decides this, so lowerUses is the part of allUses written
        // without a capital.
        if (!hasUpper(w)) lowerUses[f] += n;
    }
    if (allUses.empty()) {
        error = "word counts '" + paths.counts + "' hold no counts of dictionary words";
        return false;
    }
    std::vector<std::pair<double, std::string>> ranked;
    // Counts are negated so that an ascending sort puts the commonest first, with ties in letter
    // order; ranks then do not depend on the hash map's order. Words never seen in lower case get
    // no rank and fall to grade 70 at the end.
    for (const auto& [w, n] : lowerUses)
        if (n > 0) ranked.emplace_back(-n, w);
    std::sort(ranked.begin(), ranked.end());
    for (size_t i = 0; i < ranked.size(); ++i) {
        const std::string& w = ranked[i].second;
        // Mostly written with a capital: a name as often as a word (the queue counts only
        // words common enough for a board; the rest never reach one).
        if (i < kRankGrade35 && -ranked[i].first < kLowerShare * allUses.at(w)) {
            // With 20 lower-case uses out of 100 the share is 0.2 and the word is queued; with 30
            // it is not. Only a '+' in review.txt lets a queued word go on to a grade here. The
            // others stay valid as extras, and they still use up their rank, so the words after
            // them do not move up.
            queued.push_back(w);
            auto r = lang.review.find(w);
            if (r == lang.review.end()) undecided.push_back(w);
            if (r == lang.review.end() || !r->second) continue;
        }
        // Ranks count from 0: 0 to 2999 give grade 10, up to 7499 grade 20, up to 19999 grade 35
        // and the rest 50, which is beyond kBoardMaxGrade.
        const int g = i < kRankGrade10 ? 10 : i < kRankGrade20 ? 20 : i < kRankGrade35 ? 35 : 50;
        scowlGrade[w] = g;
        wamerican.insert(w);
        // This is exactly the least count everyday() accepts. Ranks 16000 to 19999 may be on a
        // board, but count as everyday only through a base word.
        if (i < kEverydayRank) lemmaTags[w] = kEverydayMinTags;
    }
    std::sort(queued.begin(), queued.end());
    std::sort(undecided.begin(), undecided.end());
    for (const auto& w : all) {
        if (lang.block.count(w)) continue;
        valid.push_back(w);
        // Fills in only words without a grade, so ranked words keep theirs.
        if (!scowlGrade.count(w)) scowlGrade[w] = 70;
    }
    validSet.insert(valid.begin(), valid.end());
    for (const auto& w : valid) validByKey[letterKey(w)].push_back(w);
    return true;
}

namespace {

// Bases a regular suffix may have come from: dogs -> dog, baked -> bake, hopping -> hop,
// cried -> cry. Only valid words count, so the guesses need not be careful.
std::vector<std::string> regularBases(const std::string& w) {
    std::vector<std::string> out;
    auto ends = [&](const char* suf) {
        const size_t n = std::strlen(suf);
        // At least two letters must remain before the suffix, so stem.back() below is never called
        // on an empty string.
        return w.size() > n + 1 && w.compare(w.size() - n, n, suf) == 0;
    };
    auto cut = [&](size_t n) { return w.substr(0, w.size() - n); };
    // Every suffix that fits is tried, so one word can give several guesses: "baked" gives "bak"
    // and "bake", "hopping" gives "hopp", "hoppe" and "hop".
    for (const char* suf : {"s", "es", "ed", "ing", "er", "est", "ly"}) {
        if (!ends(suf)) continue;
        const std::string stem = cut(std::strlen(suf));
        out.push_back(stem);
        if (suf[0] == 'e' || suf[0] == 'i') out.push_back(stem + "e");
        if (stem.size() >= 2 && stem.back() == stem[stem.size() - 2])
            out.push_back(stem.substr(0, stem.size() - 1));
        if (stem.back() == 'i') out.push_back(stem.substr(0, stem.size() - 1) + "y");
    }
    if (ends("ies")) out.push_back(cut(3) + "y");
    return out;
}

}  // namespace

// Takes the largest count among the word and its bases, not their sum. Guessed regular bases must
// be valid words, while WordNet's irregular ones are looked up as they are.
int WordLists::tagCount(const std::string& w) const {
    auto tags = [&](const std::string& x) {
        auto it = lemmaTags.find(x);
        return it == lemmaTags.end() ? 0 : it->second;
    };
    int best = tags(w);
    auto irr = irregularBases.find(w);
    if (irr != irregularBases.end())
        for (const auto& b : irr->second) best = std::max(best, tags(b));
    for (const auto& b : regularBases(w))
        if (isValid(b)) best = std::max(best, tags(b));
    return best;
}

bool WordLists::everyday(const std::string& w) const {
    if (!boardEligible(w) || lang.rare.count(w)) return false;
    const auto g = grade(w);
    // Reading the grade without a check is sound because boardEligible has already required one,
    // of at most kBoardMaxGrade.
    if (*g <= 20) return true;
    // A grade-35 word met often itself, a form of a common word met often, or the
    // plural of a word met often (ANTS through ANT); other forms of rarer words stay
    // rare (BRANDIED through BRANDY).
    auto tags = [&](const std::string& x) {
        auto it = lemmaTags.find(x);
        return it == lemmaTags.end() ? 0 : it->second;
    };
    if (tags(w) >= kEverydayMinTags) return true;
    std::vector<std::string> bases = regularBases(w);
    auto irr = irregularBases.find(w);
    if (irr != irregularBases.end()) bases.insert(bases.end(), irr->second.begin(), irr->second.end());
    for (const auto& b : bases) {
        const auto bg = grade(b);
        // The test goes by spelling alone, so a verb form in -s passes as a plural too.
        const bool plural = w == b + "s" || w == b + "es";
        // The base must meet every condition itself. A base on the rare list does not lift its
        // forms, even when it is tagged often.
        if (isValid(b) && bg && (*bg <= 20 || plural) && tags(b) >= kEverydayMinTags && !lang.rare.count(b))
            return true;
    }
    return false;
}

// A grade does not imply validity: blocked words can have one too, so callers that need a playable
// word must also ask isValid.
std::optional<int> WordLists::grade(const std::string& w) const {
    auto it = scowlGrade.find(w);
    if (it == scowlGrade.end()) return std::nullopt;
    return it->second;
}

bool WordLists::boardEligible(const std::string& w, int maxGrade) const {
    if (!isValid(w) || !wamerican.count(w)) return false;
    auto g = grade(w);
    if (!g || *g > maxGrade) return false;
    return lang.avoid.count(w) == 0;
}

// Anagrams share a key: "eat", "tea" and "ate" all give "aet".
std::string letterKey(const std::string& w) {
    std::string k = w;
    std::sort(k.begin(), k.end());
    return k;
}

// Each bit of the mask picks one letter, so 8 letters mean 255 masks. The work doubles with each
// further letter, and the key must stay under 32 letters for the shift to be valid. The key must
// be sorted: letters are taken in order, so each result is sorted too and can be looked up in
// validByKey. The set merges repeats, as with "aab", where "ab" arises twice.
std::vector<std::string> subKeys(const std::string& key, int minLen) {
    std::set<std::string> out;
    const size_t n = key.size();
    for (uint32_t mask = 1; mask < (1u << n); ++mask) {
        if (__builtin_popcount(mask) < minLen) continue;
        std::string s;
        for (size_t i = 0; i < n; ++i)
            if (mask & (1u << i)) s += key[i];
        out.insert(s);
    }
    return {out.begin(), out.end()};
}

// Each wheel letter can be used once: "star" cannot spell "start", because the second t takes its
// count to -1. An empty word can always be spelled.
bool canSpell(const std::string& wheel, const std::string& word) {
    int counts[256] = {};
    // Reading the bytes as unsigned keeps the index for \xf1 from going negative.
    for (unsigned char c : toLower(wheel)) ++counts[c];
    for (unsigned char c : toLower(word))
        if (--counts[c] < 0) return false;
    return true;
}

// Works on internal single-byte letters, not UTF-8, where ñ is a pair of bytes that neither branch
// changes.
std::string toUpper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c == '\xf1')
            c = '\xd1';
    return s;
}

// The reverse of toUpper for internal letters; canSpell uses it on both sides so that case does
// not matter.
std::string toLower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\xd1')
            c = '\xf1';
    return s;
}

}  // namespace levelgen
