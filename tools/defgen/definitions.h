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

// The file's text: the words WordNet defines, at most two senses each.
std::string definitionsFile(const WordNet& wordnet, const std::vector<std::string>& words,
                            size_t* defined = nullptr);

}  // namespace defgen
