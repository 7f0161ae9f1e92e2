#include "wordnet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fileio.h"
#include "words.h"

namespace defgen {

namespace {

// The position in this array is the part-of-speech number used in the tables, and the text is the
// file name ending, so reordering it would break tests such as pos == 1 for verbs.
constexpr const char* kPosNames[] = {"noun", "verb", "adj", "adv"};

// WordNet's own detachment rules for regular inflections, per part of speech.
struct Rule {
    const char* suffix;
    const char* ending;
};
// Picked by part-of-speech number; adverbs have no rules. More than one rule may match: as a noun,
// "boxes" gives "boxe" by the first and "box" by the third. A spelling that the index lacks simply
// yields no senses in collect.
const std::vector<Rule> kRules[] = {
    {{"s", ""},
     {"ses", "s"},
     {"xes", "x"},
     {"zes", "z"},
     {"ches", "ch"},
     {"shes", "sh"},
     {"men", "man"},
     {"ies", "y"}},
    {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}},
    {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
    {},
};

// The strict size test means a word is not its own ending: "men" does not match "men", so
// stripping a suffix leaves at least one letter.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Folds A-Z only and ignores the locale, so other bytes pass unchanged.
std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The usage domains whose members a family game does not show first.
constexpr const char* kCrudeDomains[] = {"vulgarism", "obscenity", "slang", "ethnic_slur", "disparagement"};

// A reading never tagged, or tagged this many times less than the first, is not shown.
constexpr int kFarBelow = 20;

// Lexicographer files of nouns a reader pictures.
constexpr int kNounAnimal = 5, kNounArtifact = 6, kNounBody = 8, kNounFood = 13, kNounObject = 17,
              kNounPlant = 20;

char posLetter(int pos) { return "nvar"[pos]; }

// Lines of the database files; the licence header lines start with a space.
template <typename F>
void forEachLine(const std::string& text, F&& f) {
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline still counts: its end is the end of the text, and start
        // then moves past it to stop the loop. Empty lines are skipped.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start && text[start] != ' ') f(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

// Stops at the first file that fails. Members filled up to then keep their contents, so after
// false the object is only partly loaded.
bool WordNet::load(const std::string& dir, std::string& error) {
    for (int pos = 0; pos < kPosCount; ++pos) {
        const std::string name = kPosNames[pos];
        std::string text;
        if (!levelgen::readFile(dir + "/index." + name, text, error)) return false;
        // The line callback cannot return from load, so it raises this flag, which is tested once
        // the whole index has been walked.
        bool damaged = false;
        forEachLine(text, [&](const std::string& line) {
            // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
            std::istringstream in(line);
            std::string lemma, p;
            int synsets = 0, pointers = 0;
            if (!(in >> lemma >> p >> synsets >> pointers) || synsets < 0 || pointers < 0) {
                damaged = true;
                return;
            }
            std::string skip;
            // Skips the pointer symbols plus the two counts that follow them: with 3 pointers,
            // five fields go by before the first offset.
            for (int i = 0; i < pointers + 2; ++i) in >> skip;
            std::vector<unsigned long> offsets;
            unsigned long offset = 0;
            for (int i = 0; i < synsets && in >> offset; ++i) offsets.push_back(offset);
            if (static_cast<int>(offsets.size()) != synsets) {
                damaged = true;
                return;
            }
            // The order of the offsets must be kept: the first is sense 1, the second sense 2, and
            // collect derives the sense number for the tag counts from that position.
            index[pos][lemma] = std::move(offsets);
        });
        if (damaged) {
            error = "'" + dir + "/index." + name + "' is damaged";
            return false;
        }
        if (!levelgen::readFile(dir + "/data." + name, data[pos], error)) return false;
        if (!levelgen::readFile(dir + "/" + name + ".exc", text, error)) return false;
        forEachLine(text, [&](const std::string& line) {
            std::istringstream in(line);
            std::string form, base;
            // A failed read at the end of the line leaves base unchanged, so after the loop it
            // still holds the last base listed. That is the one the verb test below records as
            // having an irregular past.
            if (!(in >> form)) return;
            while (in >> base) exceptions[pos][form].push_back(base);
            // "saw see" but not "begged beg" or "proven prove": an irregular past.
            if (pos == 1 && !endsWith(form, "ed") && !endsWith(form, "ing") && !endsWith(form, "s") &&
                !endsWith(form, "n"))
                irregularPast.insert(base);
        });
    }
    for (const char* domain : kCrudeDomains) {
        // Every noun sense of the domain's name is taken as a mark. A domain that the index lacks
        // is passed over without an error.
        auto it = index[0].find(domain);
        if (it != index[0].end()) crudeDomains.insert(it->second.begin(), it->second.end());
    }
    std::string text;
    if (!levelgen::readFile(dir + "/cntlist.rev", text, error)) return false;
    forEachLine(text, [&](const std::string& line) {
        // lemma%ss_type:lex_filenum:lex_id:head_word:head_id sense_number tag_cnt
        std::istringstream in(line);
        std::string key;
        int sense = 0, count = 0;
        // Unlike a bad index line, a count line that does not parse is skipped; its sense then
        // counts as never tagged.
        if (!(in >> key >> sense >> count)) return;
        const size_t percent = key.find('%');
        if (percent == std::string::npos || percent + 1 >= key.size()) return;
        int type = key[percent + 1] - '0';
        if (type == 5) type = 3;  // adjective satellites are adjectives
        if (type < 1 || type > 4) return;
        // The key must be spelled exactly as collect builds it. A line starting "run%2:" with
        // sense 1 is stored under "run 1 1", since type 2, a verb, becomes part of speech 1.
        tagCounts[key.substr(0, percent) + " " + std::to_string(type - 1) + " " + std::to_string(sense)] =
            count;
    });
    return true;
}

std::string WordNet::definitionOf(const std::string& gloss) {
    // Examples are the quoted parts after the definition.
    std::string text = gloss.substr(0, gloss.find('"'));
    // What led into the examples goes with them: "...activity; e.g.," and "..., as in".
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (!text.empty() &&
               (text.back() == ' ' || text.back() == ';' || text.back() == ':' || text.back() == ','))
            text.pop_back(), trimmed = true;
        for (const char* lead : {"e.g.", "i.e.", "as in", "e.g"})
            if (endsWith(text, std::string(" ") + lead) || text == lead) {
                text.erase(text.size() - std::char_traits<char>::length(lead));
                trimmed = true;
                break;
            }
    }
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    text.erase(0, first);
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    const char last = text.back();
    if (last != '.' && last != '!' && last != '?') text += '.';
    return text;
}

// Expects a lower-case word and matches it whole. The plain set overrides the blocklist.
bool isBlocked(const std::string& word) {
    // Blocked words that WordNet also uses plainly: "horny teeth", "tits" (birds), a
    // "faggot" of sticks, "retards coagulation", a "dyke" (dike).
    static const std::set<std::string> plain = {
        "chink",   "chinks", "coon",  "coons",  "dyke",   "dykes",   "fagot",   "fagots",  "faggot",
        "faggots", "horny",  "prick", "pricks", "retard", "retards", "scrotum", "spastic", "tits",
    };
    return levelgen::blocklist().count(word) && !plain.count(word);
}

bool hasCrudeWord(const std::string& text) {
    // Words for sex acts, excretion and obscenity; plain anatomy in a gloss is fine.
    static const std::set<std::string> crude = {
        "coital",     "coitus",       "copulate",    "copulating", "copulation",   "defecate",  "defecation",
        "erotic",     "fornicate",    "intercourse", "masturbate", "masturbation", "obscene",   "orgasm",
        "prostitute", "prostitution", "sexual",      "sexually",   "urinate",      "urination", "vulgar",
    };
    if (lowerCase(text).find("street name") != std::string::npos) return true;
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += static_cast<char>(c | 0x20);
            continue;
        }
        if (!word.empty() && (crude.count(word) || isBlocked(word))) return true;
        word.clear();
    }
    return false;
}

bool WordNet::synsetAt(int pos, unsigned long offset, const std::string& lemma, Synset& out) const {
    const std::string& d = data[pos];
    if (offset >= d.size()) return false;
    const size_t end = std::min(d.find('\n', offset), d.size());
    const std::string line = d.substr(offset, end - offset);
    // The line must be the synset the index names.
    char head[24];
    std::snprintf(head, sizeof head, "%08lu ", offset);
    if (line.compare(0, std::char_traits<char>::length(head), head) != 0) return false;
    const size_t bar = line.find(" | ");
    if (bar == std::string::npos) return false;
    out = Synset{line.substr(bar + 3)};
    // offset lex_filenum ss_type w_cnt(hex) word lex_id [word lex_id...] p_cnt [ptr...]
    // where a pointer is "symbol offset pos source/target(hex)".
    std::istringstream in(line.substr(0, bar));
    std::string skip, word;
    unsigned words = 0, self = 0;
    in >> skip >> out.lexfile >> skip >> std::hex >> words >> std::dec;
    for (unsigned i = 0; i < words && in >> word >> skip;) {
        ++i;
        word = word.substr(0, word.find('('));  // adjective markers: "galore(ip)"
        const std::string folded = lowerCase(word);
        if (folded == lemma) {
            self = i;
            if (folded != word) out.proper = true;
        }
    }
    int pointers = 0;
    in >> pointers;
    for (int i = 0; i < pointers; ++i) {
        std::string symbol, p, sourceTarget;
        unsigned long target = 0;
        if (!(in >> symbol >> target >> p >> sourceTarget)) break;
        // A usage mark for the whole synset (0000) or for this lemma's word in it.
        const unsigned source =
            static_cast<unsigned>(std::strtoul(sourceTarget.substr(0, 2).c_str(), nullptr, 16));
        if (symbol == ";u" && p == "n" && (source == 0 || source == self) && crudeDomains.count(target))
            out.crude = true;
    }
    if (hasCrudeWord(definitionOf(out.gloss))) out.crude = true;
    return true;
}

void WordNet::collect(const std::string& lemma, int pos, const std::string& base,
                      std::vector<Candidate>& out) const {
    auto it = index[pos].find(lemma);
    if (it == index[pos].end()) return;
    for (size_t i = 0; i < it->second.size(); ++i) {
        Synset synset;
        if (!synsetAt(pos, it->second[i], lemma, synset) || synset.proper) continue;
        std::string text = definitionOf(synset.gloss);
        if (text.empty()) continue;
        const int sense = static_cast<int>(i) + 1;
        auto count = tagCounts.find(lemma + " " + std::to_string(pos) + " " + std::to_string(sense));
        const bool labeled = text[0] == '(';
        out.push_back({count == tagCounts.end() ? 0 : count->second,
                       sense,
                       pos,
                       synset.crude,
                       {base, std::move(text)},
                       synset.lexfile,
                       labeled});
    }
}

int WordNet::concreteness(const Candidate& c) {
    if (c.pos != 0) return 2;
    switch (c.lexfile) {
        case kNounAnimal:
        case kNounPlant:
        case kNounFood:
        case kNounArtifact:
        case kNounObject:
            return 0;
        case kNounBody:
            return 1;
        default:
            return 2;
    }
}

const std::vector<WordNet::Override>& WordNet::overrides() {
    // Read through by hand against the board words; each says why the data misleads.
    static const std::vector<Override> list = {
        {"ace",
         {{'n', 2}, {'n', 3}},
         "the playing card and the expert are what ACE means in play; the "
         "tagged texts counted it as the number one"},
        {"bear",
         {{'n', 1}, {'v', 2}, {'v', 3}},
         "the animal was tagged once, the verb 'have' 23 times in "
         "phrases such as 'bear a resemblance'; nobody reads BEAR, "
         "BORN or BORE so"},
        {"bore",
         {{'v', 1}, {'n', 1}},
         "'cause to be bored' and 'a person who evokes boredom' come before "
         "the past of 'bear', whose first sense would read 'Have.'"},
        {"deal",
         {{'n', 1}, {'v', 3}, {'v', 9}},
         "a bargain, dealing with something and dealing cards, not "
         "'act on verbally' ('this book deals with')"},
        {"do",
         {{'v', 2}, {'v', 3}},
         "'carry out or perform an action' explains DID, DONE and DOES better "
         "than 'engage in', counted first from phrases like 'do research'"},
        {"grave", {{'n', 2}, {'a', 1}}, "the burial place and 'serious' before 'death of a person'"},
        {"mole",
         {{'n', 6}, {'n', 4}},
         "the animal and the spot on the skin, never tagged, come after the "
         "chemist's unit, a spy and a sauce in WordNet's order"},
        {"tap",
         {{'n', 3}, {'v', 3}, {'n', 1}},
         "the faucet and a light strike; the tagged texts counted "
         "the screw-thread tool first"},
        {"van", {{'n', 5}, {'n', 4}}, "the vehicle, never tagged, listed after two senses of 'vanguard'"},
    };
    return list;
}

const WordNet::Override* WordNet::overrideFor(const std::string& word) {
    for (const Override& o : overrides())
        if (word == o.word) return &o;
    return nullptr;
}

int WordNet::overrideRank(const Override* o, const Candidate& c) {
    if (!o) return 0;
    for (size_t i = 0; i < o->first.size(); ++i)
        if (o->first[i].first == posLetter(c.pos) && o->first[i].second == c.senseNumber)
            return static_cast<int>(i);
    return static_cast<int>(o->first.size());
}

bool WordNet::isCrude(const std::string& lemma, const std::string& text) const {
    for (int pos = 0; pos < kPosCount; ++pos) {
        std::vector<Candidate> found;
        collect(lemma, pos, "", found);
        // Texts are compared in full, so the caller must pass a definition exactly as definitionOf
        // formed it. The lemma here is the base when the sense was shown under a base.
        for (const Candidate& c : found)
            if (c.crude && c.sense.text == text) return true;
    }
    return false;
}

std::vector<std::string> WordNet::exceptionBases(const std::string& word) const {
    std::vector<std::string> out;
    for (int pos = 0; pos < kPosCount; ++pos) {
        auto exc = exceptions[pos].find(word);
        if (exc == exceptions[pos].end()) continue;
        for (const std::string& base : exc->second)
            if (base != word && index[pos].count(base)) out.push_back(base);
    }
    // One base may be listed under several parts of speech, and unique drops only neighbours, so
    // the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Judges a base found by a suffix rule; bases from the exception lists do not come here. A false
// result only defers the base: senses returns to it when no other reading has a sense.
bool WordNet::regularForm(const std::string& word, int pos, const std::string& base,
                          const std::string& suffix, bool ownTagged, const bool* ownPos) const {
    // The suffix rules overreach where a base spells the form another way: "pining" is
    // not "pin" + "ing" (that is "pinning"), "tapes" not "tap" + "es", "lest" not "l".
    if (base.size() < 2) return false;
    // The lengths add up only when the rule puts nothing back. "tapes" less "es" gives "tap", 3 +
    // 2 = 5, and is refused as "tap" has no ending that takes "es". For "pining", "pinning" is
    // looked up among the exceptions of "pin".
    if (base.size() + suffix.size() == word.size()) {
        if (pos == 1 && suffix == "es" &&
            !(endsWith(base, "s") || endsWith(base, "x") || endsWith(base, "z") || endsWith(base, "ch") ||
              endsWith(base, "sh") || endsWith(base, "o")))
            return false;
        auto doubled = exceptions[pos].find(base + base.back() + suffix);
        if (doubled != exceptions[pos].end() &&
            std::find(doubled->second.begin(), doubled->second.end(), base) != doubled->second.end())
            return false;
    }
    // A word read in its own right is not taken for a form its base does not have:
    // "bed" is no past of "be" (that is "was"), "owner" no comparative of "own". A
    // word whose own senses were never tagged may still be one ("lied": lie, lay, lied).
    if (ownTagged && pos == 1 && suffix == "ed" && base.size() + 1 == word.size() &&
        irregularPast.count(base))
        return false;
    if (ownTagged && pos == 2 && !ownPos[2] && !ownPos[3]) return false;
    return true;
}

std::vector<WordNet::Sense> WordNet::senses(const std::string& word, size_t limit) const {
    struct Reading {
        std::string base;
        std::vector<Candidate> senses;
        long long count = 0;  // summed: no overflow on a damaged count list
    };
    std::vector<Reading> readings(1);
    bool ownPos[kPosCount] = {};
    for (int pos = 0; pos < kPosCount; ++pos) {
        const size_t before = readings[0].senses.size();
        collect(word, pos, "", readings[0].senses);
        ownPos[pos] = readings[0].senses.size() > before;
    }
    const bool ownTagged = std::any_of(readings[0].senses.begin(), readings[0].senses.end(),
                                       [](const Candidate& c) { return c.count > 0; });
    auto addReading = [&](const std::string& base, int pos) {
        auto r =
            std::find_if(readings.begin(), readings.end(), [&](const Reading& x) { return x.base == base; });
        if (r == readings.end()) r = readings.insert(readings.end(), Reading{base, {}});
        collect(base, pos, base, r->senses);
    };
    std::vector<std::pair<std::string, int>> doubtful;
    for (int pos = 0; pos < kPosCount; ++pos) {
        struct Base {
            std::string base;
            const char* suffix;  // nullptr: from the exception list
        };
        std::vector<Base> bases;
        auto exc = exceptions[pos].find(word);
        if (exc != exceptions[pos].end())
            for (const std::string& b : exc->second) bases.push_back({b, nullptr});
        for (const Rule& r : kRules[pos])
            if (endsWith(word, r.suffix))
                bases.push_back(
                    {word.substr(0, word.size() - std::char_traits<char>::length(r.suffix)) + r.ending,
                     r.suffix});
        std::vector<std::string> seen;
        for (const Base& b : bases) {
            if (b.base == word || std::find(seen.begin(), seen.end(), b.base) != seen.end()) continue;
            seen.push_back(b.base);
            if (b.suffix && !regularForm(word, pos, b.base, b.suffix, ownTagged, ownPos))
                doubtful.push_back({b.base, pos});
            else
                addReading(b.base, pos);
        }
    }
    // "labeling" is "label" + "ing" after all when nothing else reads it.
    if (std::all_of(readings.begin(), readings.end(), [](const Reading& r) { return r.senses.empty(); }))
        for (const auto& [base, pos] : doubtful) addReading(base, pos);
    // Crude senses only when there is nothing else.
    const bool anyClean = std::any_of(readings.begin(), readings.end(), [](const Reading& r) {
        return std::any_of(r.senses.begin(), r.senses.end(), [](const Candidate& c) { return !c.crude; });
    });
    for (Reading& r : readings) {
        if (anyClean)
            r.senses.erase(
                std::remove_if(r.senses.begin(), r.senses.end(), [](const Candidate& c) { return c.crude; }),
                r.senses.end());
        const Override* o = overrideFor(r.base.empty() ? word : r.base);
        std::stable_sort(r.senses.begin(), r.senses.end(), [&](const Candidate& a, const Candidate& b) {
            const int pa = overrideRank(o, a), pb = overrideRank(o, b);
            if (pa != pb) return pa < pb;
            if (a.count != b.count) return a.count > b.count;
            // Untagged alike: the thing a reader pictures (an animal, a plant, a food, an
            // object) before the abstract, and a plain gloss before a labelled one.
            if (concreteness(a) != concreteness(b)) return concreteness(a) < concreteness(b);
            if (a.labeled != b.labeled) return b.labeled;
            if (a.senseNumber != b.senseNumber) return a.senseNumber < b.senseNumber;
            return a.pos < b.pos;
        });
        for (const Candidate& c : r.senses) r.count += c.count;
    }
    readings.erase(
        std::remove_if(readings.begin(), readings.end(), [](const Reading& r) { return r.senses.empty(); }),
        readings.end());
    // The word's own reading wins a tie.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.count > b.count; });
    // A form that names an animal, a plant or a food in its own right is read as that
    // thing first (ROSE the flower before "rise", DOVE the bird before "dive"), and so is
    // a word of the override list.
    if (!readings.empty() && !readings[0].base.empty()) {
        auto own =
            std::find_if(readings.begin(), readings.end(), [](const Reading& r) { return r.base.empty(); });
        const bool living =
            own != readings.end() &&
            std::any_of(own->senses.begin(), own->senses.end(), [](const Candidate& c) {
                return c.pos == 0 && c.count > 0 &&
                       (c.lexfile == kNounAnimal || c.lexfile == kNounPlant || c.lexfile == kNounFood);
            });
        if (own != readings.end() && (living || overrideFor(word)))
            std::rotate(readings.begin(), own, own + 1);
    }
    std::vector<Sense> out;
    if (readings.empty() || limit == 0) return out;
    std::vector<const Reading*> rare;
    for (size_t i = 1; i < readings.size() && rare.size() + 1 < limit; ++i)
        if (readings[i].count > 0 && readings[i].count * kFarBelow >= readings[0].count)
            rare.push_back(&readings[i]);
    auto add = [&](const Candidate& c) {
        if (std::find(out.begin(), out.end(), c.sense) == out.end()) out.push_back(c.sense);
    };
    // The first reading's commonest senses, grouped by part of speech in the order the
    // parts first come; then one sense of each rarer reading.
    // Past the second, a sense must have been tagged or be one of the override list's.
    std::vector<const Candidate*> picked;
    const Override* o = overrideFor(readings[0].base.empty() ? word : readings[0].base);
    for (const Candidate& c : readings[0].senses)
        if (picked.size() + rare.size() < limit &&
            (picked.size() < 2 || c.count > 0 ||
             (o && overrideRank(o, c) < static_cast<int>(o->first.size()))))
            picked.push_back(&c);
    std::stable_sort(picked.begin(), picked.end(), [&](const Candidate* a, const Candidate* b) {
        auto firstOf = [&](int pos) {
            return std::find_if(picked.begin(), picked.end(),
                                [&](const Candidate* c) { return c->pos == pos; }) -
                   picked.begin();
        };
        return firstOf(a->pos) < firstOf(b->pos);
    });
    for (const Candidate* c : picked) add(*c);
    for (const Reading* r : rare) add(r->senses.front());
    return out;
}

}  // namespace defgen
