#pragma once
// Reads Debian's WordNet database (wordnet-base) and picks a word's commonest senses.
#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace defgen {

class WordNet {
public:
    // Reads index.*, data.*, *.exc and cntlist.rev from dir; false with a message naming
    // the file when one is missing, unreadable or damaged.
    bool load(const std::string& dir, std::string& error);

    // At most `limit` definitions of a lower-case word, for the word as it is played.
    // A word has readings: itself, and each base it is a form of (the exception lists,
    // then the usual suffix rules). A reading weighs its tagged sense counts: the base's
    // in the part of speech of the form against the word's own in all of them. The
    // commonest reading comes first; a rarer one adds at most one sense, and none when
    // it was never tagged or its count is far below the first's. Within a reading,
    // commonest first (then sense number, then noun, verb, adjective, adverb). Crude
    // senses (vulgar, obscene, slang or slur by WordNet's usage marks, or a gloss with a
    // crude word) are left out when the word has any other sense. Proper-noun senses
    // ("Ate", a goddess) are left out: the game's words are common words.
    struct Sense {
        std::string base;  // empty when the sense is the word's own
        std::string text;
        bool operator==(const Sense&) const = default;
    };
    std::vector<Sense> senses(const std::string& word, size_t limit = 2) const;

    // Hand-read words where the tag counts mislead: the senses (part of speech, WordNet's
    // sense number) to show first, in order, and why. A word listed here is read as
    // itself first, before any base it may be a form of.
    struct Override {
        const char* word;
        std::vector<std::pair<char, int>> first;  // 'n', 'v', 'a' or 'r', and sense number
        const char* reason;
    };
    static const std::vector<Override>& overrides();

    // Whether a definition of a lemma, as senses() writes it, comes from a crude sense.
    bool isCrude(const std::string& lemma, const std::string& text) const;

    // The bases WordNet's exception lists give for a word in any part of speech (the
    // irregular forms: "sent" -> send), that WordNet also lists; sorted, once each.
    std::vector<std::string> exceptionBases(const std::string& word) const;

    // The definition part of a gloss (examples dropped), capitalised, with a full stop.
    // Empty when the gloss holds no definition.
    static std::string definitionOf(const std::string& gloss);

private:
    struct Candidate {
        int count, senseNumber, pos;
        bool crude;
        Sense sense;
        int lexfile = 0;       // WordNet's lexicographer file: 5 noun.animal, 6 noun.artifact, ...
        bool labeled = false;  // the gloss opens on a label: "(astronomy) ...", "(Great Britain) ..."
    };
    struct Synset {
        std::string gloss;
        bool proper = false;  // the lemma is capitalised here
        bool crude = false;
        int lexfile = 0;
    };
    void collect(const std::string& lemma, int pos, const std::string& base,
                 std::vector<Candidate>& out) const;
    bool regularForm(const std::string& word, int pos, const std::string& base, const std::string& suffix,
                     bool ownTagged, const bool* ownPos) const;
    bool synsetAt(int pos, unsigned long offset, const std::string& lemma, Synset& out) const;
    static int concreteness(const Candidate& c);
    static const Override* overrideFor(const std::string& word);
    static int overrideRank(const Override* o, const Candidate& c);

    static constexpr int kPosCount = 4;  // noun, verb, adj, adv
    std::array<std::unordered_map<std::string, std::vector<unsigned long>>, kPosCount> index;
    std::array<std::unordered_map<std::string, std::vector<std::string>>, kPosCount> exceptions;
    std::array<std::string, kPosCount> data;
    std::unordered_map<std::string, int> tagCounts;  // "lemma pos sense" -> times tagged
    std::unordered_set<std::string> irregularPast;   // verbs whose past is not "-ed": be, see
    std::set<unsigned long> crudeDomains;            // noun synsets: vulgarism, slang, ...
};

// The content's blocklist, less the words WordNet's glosses also use in a plain sense.
bool isBlocked(const std::string& word);

// True when a definition holds a word no family game shows: a blocked word, a word for
// sex acts, excretion or obscenity, or drug slang ("street names for marijuana").
bool hasCrudeWord(const std::string& text);

}  // namespace defgen
