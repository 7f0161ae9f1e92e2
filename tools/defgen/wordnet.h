#pragma once
// Reads Debian's WordNet database (wordnet-base) and picks a word's commonest senses.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace defgen {

class WordNet {
public:
    // Reads index.*, data.*, *.exc and cntlist.rev from dir; false with a message naming
    // the file when one is missing, unreadable or damaged.
    bool load(const std::string& dir, std::string& error);

    // At most `limit` definitions of a lower-case word, commonest first (tagged sense
    // counts, then sense number, then noun, verb, adjective, adverb). A word WordNet
    // does not list itself is looked up through its base forms (the exception lists,
    // then the usual suffix rules). Proper-noun senses ("Ate", a goddess) are left out:
    // the game's words are common words.
    struct Sense {
        std::string base;  // empty when WordNet lists the word itself
        std::string text;
        bool operator==(const Sense&) const = default;
    };
    std::vector<Sense> senses(const std::string& word, size_t limit = 2) const;

    // The definition part of a gloss (examples dropped), capitalised, with a full stop.
    // Empty when the gloss holds no definition.
    static std::string definitionOf(const std::string& gloss);

private:
    struct Candidate {
        int count, senseNumber, pos;
        Sense sense;
    };
    void collect(const std::string& lemma, int pos, const std::string& base,
                 std::vector<Candidate>& out) const;
    std::string glossAt(int pos, unsigned long offset, const std::string& lemma) const;

    static constexpr int kPosCount = 4;  // noun, verb, adj, adv
    std::array<std::unordered_map<std::string, std::vector<unsigned long>>, kPosCount> index;
    std::array<std::unordered_map<std::string, std::vector<std::string>>, kPosCount> exceptions;
    std::array<std::string, kPosCount> data;
    std::unordered_map<std::string, int> tagCounts;  // "lemma pos sense" -> times tagged
};

}  // namespace defgen
