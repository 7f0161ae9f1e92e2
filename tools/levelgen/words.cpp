#include "words.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace levelgen {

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

const std::set<std::string>& rareList() {
    // Read through the grade-10 and grade-20 board words once, by hand.
    static const std::set<std::string> words = {
        // archaic or poetic
        "alas",
        "aye",
        "ayes",
        "doth",
        "ere",
        "ergo",
        "hath",
        "lo",
        "nay",
        "nays",
        "oft",
        "thee",
        "thine",
        "thou",
        "thy",
        "unto",
        "wive",
        "wot",
        "yea",
        "ye",
        "yon",
        "morn",
        "morns",
        // dialect, British or slang
        "lager",
        "motorway",
        "mum",
        "mums",
        "punt",
        "punts",
        "wee",
        "weer",
        "bloke",
        "telly",
        "quid",
        // technical or jargon
        "baud",
        "cosine",
        "graffito",
        "node",
        "nodes",
        "null",
        "nulls",
        "opus",
        "opuses",
        "parse",
        "parsed",
        "parses",
        "pend",
        "pended",
        "pends",
        "sine",
        "sines",
        "tome",
        "tomes",
        "onus",
        "libel",
        "sect",
        "sects",
        "rout",
        "routs",
        "dole",
        "vend",
        "vends",
        "waked",
        "mete",
        "metes",
        "mads",
        "nit",
        "nits",
        "ting",
        "tings",
        "geed",
        "ginned",
        "cuing",
    };
    return words;
}

bool isLowerWord(const std::string& w) {
    if (w.size() < kMinWordLength || w.size() > kMaxWordLength) return false;
    return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

const std::set<std::string>& blocklist() {
    // Slurs and strong obscenities with their common inflections. Kept short
    // and explicit on purpose: it is applied to board and extra words alike.
    static const std::set<std::string> words = {
        "arse",    "arses",   "arsehole", "asshole",  "assholes", "bastard",  "bastards", "bitch",
        "bitched", "bitches", "bitchier", "bitching", "bitchy",   "blowjob",  "bollocks", "boner",
        "boners",  "chink",   "chinks",   "clit",     "clits",    "coon",     "coons",    "crapper",
        "cum",     "cums",    "cumming",  "cunt",     "cunts",    "dago",     "dagoes",   "dagos",
        "darkie",  "darkies", "darky",    "dick",     "dicks",    "dickhead", "dildo",    "dildos",
        "dyke",    "dykes",   "fag",      "fags",     "faggot",   "faggots",  "fagot",    "fagots",
        "fuck",    "fucked",  "fucker",   "fuckers",  "fucking",  "fucks",    "gook",     "gooks",
        "honkies", "honky",   "horny",    "jap",      "japs",     "jizz",     "kike",     "kikes",
        "kraut",   "krauts",  "negro",    "negroes",  "nigga",    "niggas",   "nigger",   "niggers",
        "paki",    "pakis",   "piss",     "pissed",   "pisser",   "pisses",   "pissing",  "porn",
        "porno",   "pornos",  "prick",    "pricks",   "pussies",  "pussy",    "rape",     "raped",
        "rapes",   "raping",  "rapist",   "rapists",  "retard",   "retarded", "retards",  "scrotum",
        "shit",    "shits",   "shitted",  "shitter",  "shittier", "shitting", "shitty",   "slut",
        "sluts",   "slutty",  "spic",     "spics",    "spastic",  "spaz",     "tits",     "titties",
        "titty",   "tranny",  "twat",     "twats",    "wank",     "wanked",   "wanker",   "wankers",
        "wanking", "wanks",   "wetback",  "wetbacks", "whore",    "whored",   "whores",   "wop",
        "wops",
    };
    return words;
}

namespace {

// A word kept off boards and the inflections it takes: n plural, v verb forms
// (-s, -ed, -ing), r the doer (-er, -ers), a comparison and manner (-er, -est, -ly).
// Only the kinds a stem really has: "butt" takes no -er, or BUTTER would go too.
struct AvoidStem {
    const char* word;
    const char* kinds;
};

const AvoidStem kAvoidStems[] = {
    // mild swearing, insults, sexual or anatomical words: fine as extras, not on a board
    {"anal", ""},
    {"anus", "n"},
    {"ass", "n"},
    {"boob", "n"},
    {"booby", "n"},
    {"breast", "n"},
    {"butt", "n"},
    {"crap", "nv"},
    {"crappy", "a"},
    {"crotch", "n"},
    {"damn", "v"},
    {"dope", "nvr"},
    {"dopey", "a"},
    {"dumb", "a"},
    {"erotic", "a"},
    {"fart", "nvr"},
    {"gay", "na"},
    {"hell", "n"},
    {"homo", "n"},
    {"hooker", "n"},
    {"idiot", "n"},
    {"moron", "n"},
    {"nipple", "n"},
    {"nude", "na"},
    {"nudity", ""},
    {"orgasm", "nv"},
    {"orgy", "n"},
    {"pee", "nv"},
    {"penis", "n"},
    {"pimp", "nv"},
    {"poop", "nvr"},
    {"poopy", "a"},
    {"puke", "nv"},
    {"queer", "nva"},
    {"semen", ""},
    {"sex", "nv"},
    {"sexism", ""},
    {"sexist", "n"},
    {"sexual", "a"},
    {"sexy", "a"},
    {"sperm", "n"},
    {"stupid", "a"},
    {"suck", "vr"},
    {"tit", "n"},
    {"vagina", "n"},
    {"vaginal", ""},
    {"vomit", "nv"},
    // drink and drugs
    {"booze", "nvr"},
    {"drug", "nv"},
    {"drunk", "na"},
    // violence
    {"corpse", "n"},
    {"gun", "nvr"},
    {"kill", "nvr"},
    {"murder", "nvr"},
    {"slave", "nvr"},
    {"slavery", ""},
    {"stab", "nvr"},
    // read as contractions (he's, she's, we'd, ...) or as abbreviations
    {"hes", ""},
    {"shes", ""},
    {"hed", ""},
    {"ive", ""},
    {"cant", ""},
    {"wont", ""},
    {"dont", ""},
    {"isnt", ""},
    {"aint", ""},
    {"shant", ""},
    {"youd", ""},
    {"youll", ""},
    {"youre", ""},
    {"youve", ""},
    {"theyd", ""},
    {"theyll", ""},
    {"theyre", ""},
    {"weve", ""},
    {"whos", ""},
    {"whats", ""},
    {"thats", ""},
    {"theres", ""},
    {"heres", ""},
    {"wheres", ""},
    {"hows", ""},
    {"itll", ""},
    {"etc", ""},
    {"ids", ""},
    {"ors", ""},
    {"ands", ""},
    {"ifs", ""},
    {"buts", ""},
    {"nos", ""},
};

bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Forms of `stem` with the suffix `suf` (starting with a vowel): e dropped, y turned
// to i, the last consonant doubled after a single vowel, and the plain join; a
// spelling that is no word does no harm on an avoid list.
void addVowelSuffix(const std::string& stem, const std::string& suf, std::set<std::string>& out) {
    const size_t n = stem.size();
    const char last = stem[n - 1];
    if (last == 'e') {
        out.insert(stem.substr(0, n - 1) + suf);
        if (suf[0] == 'i' && n >= 2 && stem[n - 2] == 'i') out.insert(stem.substr(0, n - 2) + "y" + suf);
        if (suf[0] != 'i' && n >= 2 && stem[n - 2] == 'e') out.insert(stem + suf);
        if (suf[0] == 'i' && n >= 2 && stem[n - 2] == 'e') out.insert(stem + suf);
        return;
    }
    if (last == 'y' && n >= 2 && !isVowel(stem[n - 2])) {
        out.insert(suf[0] == 'i' ? stem + suf : stem.substr(0, n - 1) + "i" + suf);
        return;
    }
    out.insert(stem + suf);
    if (n >= 2 && !isVowel(last) && last != 'w' && last != 'x' && last != 'y' && isVowel(stem[n - 2]) &&
        (n == 2 || !isVowel(stem[n - 3])))
        out.insert(stem + last + suf);
}

void addPlural(const std::string& stem, std::set<std::string>& out) {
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

const std::vector<std::pair<std::string, std::string>>& boardAvoidStems() {
    static const std::vector<std::pair<std::string, std::string>> stems = [] {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& s : kAvoidStems) v.emplace_back(s.word, s.kinds);
        return v;
    }();
    return stems;
}

const std::set<std::string>& boardAvoidList() {
    static const std::set<std::string> words = [] {
        std::set<std::string> all;
        for (const auto& s : kAvoidStems) {
            auto forms = inflections(s.word, s.kinds);
            all.insert(forms.begin(), forms.end());
        }
        return all;
    }();
    return words;
}

namespace {

bool readLines(const std::string& path, std::vector<std::string>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read word list '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    if (in.bad()) {
        error = "error while reading word list '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace

bool WordLists::load(const WordListPaths& paths, std::string& error) {
    scowlGrade.clear();
    wamerican.clear();
    valid.clear();
    validSet.clear();
    validByKey.clear();
    std::vector<std::string> lines;
    for (int g : kScowlGrades) {
        for (const char* kind : {"english-words.", "american-words."}) {
            lines.clear();
            const std::string path = paths.scowlDir + "/" + kind + std::to_string(g);
            if (!readLines(path, lines, error)) return false;
            for (const auto& w : lines) {
                if (!isLowerWord(w)) continue;
                auto [it, inserted] = scowlGrade.emplace(w, g);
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
        const size_t sp = l.rfind(' ');
        if (pct == std::string::npos || sp == std::string::npos || sp < pct) continue;
        const std::string lemma = l.substr(0, pct);
        if (!isLowerWord(lemma)) continue;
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
                irregularBases[form].push_back(l.substr(at, next - at));
                at = next + 1;
            }
        }
    }

    const auto& blocked = blocklist();
    std::set<std::string> all;
    for (const auto& [w, g] : scowlGrade) all.insert(w);
    for (const auto& w : wamerican) all.insert(w);
    for (const auto& w : all) {
        if (blocked.count(w)) continue;
        valid.push_back(w);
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
        return w.size() > n + 1 && w.compare(w.size() - n, n, suf) == 0;
    };
    auto cut = [&](size_t n) { return w.substr(0, w.size() - n); };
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
    if (!boardEligible(w) || rareList().count(w)) return false;
    const auto g = grade(w);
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
        const bool plural = w == b + "s" || w == b + "es";
        if (isValid(b) && bg && (*bg <= 20 || plural) && tags(b) >= kEverydayMinTags && !rareList().count(b))
            return true;
    }
    return false;
}

std::optional<int> WordLists::grade(const std::string& w) const {
    auto it = scowlGrade.find(w);
    if (it == scowlGrade.end()) return std::nullopt;
    return it->second;
}

bool WordLists::boardEligible(const std::string& w, int maxGrade) const {
    if (!isValid(w) || !wamerican.count(w)) return false;
    auto g = grade(w);
    if (!g || *g > maxGrade) return false;
    return boardAvoidList().count(w) == 0;
}

std::string letterKey(const std::string& w) {
    std::string k = w;
    std::sort(k.begin(), k.end());
    return k;
}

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

bool canSpell(const std::string& wheel, const std::string& word) {
    int counts[256] = {};
    for (unsigned char c : toLower(wheel)) ++counts[c];
    for (unsigned char c : toLower(word))
        if (--counts[c] < 0) return false;
    return true;
}

std::string toUpper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string toLower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace levelgen
