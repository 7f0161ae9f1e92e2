#include "wordnet.h"

#include <algorithm>
#include <sstream>

#include "fileio.h"

namespace defgen {

namespace {

constexpr const char* kPosNames[] = {"noun", "verb", "adj", "adv"};

// WordNet's own detachment rules for regular inflections, per part of speech.
struct Rule {
    const char* suffix;
    const char* ending;
};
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

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Lines of the database files; the licence header lines start with a space.
template <typename F>
void forEachLine(const std::string& text, F&& f) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start && text[start] != ' ') f(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

bool WordNet::load(const std::string& dir, std::string& error) {
    for (int pos = 0; pos < kPosCount; ++pos) {
        const std::string name = kPosNames[pos];
        std::string text;
        if (!levelgen::readFile(dir + "/index." + name, text, error)) return false;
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
            for (int i = 0; i < pointers + 2; ++i) in >> skip;
            std::vector<unsigned long> offsets;
            unsigned long offset = 0;
            for (int i = 0; i < synsets && in >> offset; ++i) offsets.push_back(offset);
            if (static_cast<int>(offsets.size()) != synsets) {
                damaged = true;
                return;
            }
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
            if (!(in >> form)) return;
            while (in >> base) exceptions[pos][form].push_back(base);
        });
    }
    std::string text;
    if (!levelgen::readFile(dir + "/cntlist.rev", text, error)) return false;
    forEachLine(text, [&](const std::string& line) {
        // lemma%ss_type:lex_filenum:lex_id:head_word:head_id sense_number tag_cnt
        std::istringstream in(line);
        std::string key;
        int sense = 0, count = 0;
        if (!(in >> key >> sense >> count)) return;
        const size_t percent = key.find('%');
        if (percent == std::string::npos || percent + 1 >= key.size()) return;
        int type = key[percent + 1] - '0';
        if (type == 5) type = 3;  // adjective satellites are adjectives
        if (type < 1 || type > 4) return;
        tagCounts[key.substr(0, percent) + " " + std::to_string(type - 1) + " " + std::to_string(sense)] =
            count;
    });
    return true;
}

std::string WordNet::definitionOf(const std::string& gloss) {
    // Examples are the quoted parts after the definition.
    std::string text = gloss.substr(0, gloss.find('"'));
    while (!text.empty() && (text.back() == ' ' || text.back() == ';' || text.back() == ':')) text.pop_back();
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

std::string WordNet::glossAt(int pos, unsigned long offset, const std::string& lemma) const {
    const std::string& d = data[pos];
    if (offset >= d.size()) return "";
    const size_t end = std::min(d.find('\n', offset), d.size());
    const std::string line = d.substr(offset, end - offset);
    // The line must be the synset the index names.
    char head[24];
    std::snprintf(head, sizeof head, "%08lu ", offset);
    if (line.compare(0, std::char_traits<char>::length(head), head) != 0) return "";
    const size_t bar = line.find(" | ");
    if (bar == std::string::npos) return "";
    // offset lex_filenum ss_type w_cnt(hex) word lex_id [word lex_id...] ...
    std::istringstream in(line.substr(0, bar));
    std::string skip, word;
    unsigned words = 0;
    in >> skip >> skip >> skip >> std::hex >> words >> std::dec;
    for (unsigned i = 0; i < words && in >> word >> skip;) {
        ++i;
        word = word.substr(0, word.find('('));  // adjective markers: "galore(ip)"
        std::string folded = word;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (folded == lemma && folded != word) return "";  // a proper noun
    }
    return line.substr(bar + 3);
}

void WordNet::collect(const std::string& lemma, int pos, const std::string& base,
                      std::vector<Candidate>& out) const {
    auto it = index[pos].find(lemma);
    if (it == index[pos].end()) return;
    for (size_t i = 0; i < it->second.size(); ++i) {
        std::string text = definitionOf(glossAt(pos, it->second[i], lemma));
        if (text.empty()) continue;
        const int sense = static_cast<int>(i) + 1;
        auto count = tagCounts.find(lemma + " " + std::to_string(pos) + " " + std::to_string(sense));
        out.push_back({count == tagCounts.end() ? 0 : count->second, sense, pos, {base, std::move(text)}});
    }
}

std::vector<WordNet::Sense> WordNet::senses(const std::string& word, size_t limit) const {
    std::vector<Candidate> found;
    for (int pos = 0; pos < kPosCount; ++pos) collect(word, pos, "", found);
    if (found.empty()) {
        for (int pos = 0; pos < kPosCount; ++pos) {
            std::vector<std::string> bases;
            auto exc = exceptions[pos].find(word);
            if (exc != exceptions[pos].end()) bases = exc->second;
            for (const Rule& r : kRules[pos])
                if (endsWith(word, r.suffix))
                    bases.push_back(word.substr(0, word.size() - std::char_traits<char>::length(r.suffix)) +
                                    r.ending);
            std::vector<std::string> seen;
            for (const std::string& base : bases) {
                if (base == word || std::find(seen.begin(), seen.end(), base) != seen.end()) continue;
                seen.push_back(base);
                collect(base, pos, base, found);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.count != b.count) return a.count > b.count;
        if (a.senseNumber != b.senseNumber) return a.senseNumber < b.senseNumber;
        return a.pos < b.pos;
    });
    std::vector<Sense> out;
    for (const Candidate& c : found) {
        if (out.size() >= limit) break;
        if (std::find(out.begin(), out.end(), c.sense) == out.end()) out.push_back(c.sense);
    }
    return out;
}

}  // namespace defgen
