#pragma once
// The bundled definitions file: one line per word, "word<TAB>sense[<TAB>sense]",
// sorted by word, after one "#" header line. An inflected form whose senses are its
// base's reads "word<TAB>=base": the reader shows the base's senses as "(base) sense".
#include <string>
#include <vector>

#include "wordnet.h"

namespace defgen {

// Every word a board holds or the extra list accepts, lower case, sorted, once each;
// false with a message when either document is not the level format.
bool contentWords(const std::string& levelsJson, const std::string& extraJson,
                  std::vector<std::string>& words, std::string& error);

// The game's own glosses for the words WordNet lacks or reads wrongly (pronouns,
// articles, prepositions, conjunctions, a few inflections); nullptr for other words.
// Senses shown for a word: the commonest two or three, grouped by part of speech.
inline constexpr size_t kSensesShown = 3;

const std::vector<WordNet::Sense>* ownGlosses(const std::string& word);

// A word's senses as the file holds them, at most three: the game's own glosses, or
// WordNet's.
std::vector<WordNet::Sense> wordSenses(const WordNet& wordnet, const std::string& word);

// The file's text: the words that have senses.
std::string definitionsFile(const WordNet& wordnet, const std::vector<std::string>& words,
                            size_t* defined = nullptr);

// What a definitions file shows for the board words.
struct Figures {
    size_t boardWords = 0, covered = 0;
    size_t irregular = 0, irregularBaseFirst = 0;  // forms in WordNet's exception lists
    size_t baseFirst = 0;                          // any board word shown as "(base) ..." first
    size_t crudeSenses = 0, crudeFirst = 0;        // senses of crude WordNet senses
    std::vector<std::string> missing;              // board words without a definition
    std::vector<std::string> crude;                // board words showing a crude sense
};
Figures measure(const WordNet& wordnet, const std::vector<std::string>& boardWords,
                const std::string& fileText);
std::string describe(const Figures& f);

}  // namespace defgen
