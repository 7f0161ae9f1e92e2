#pragma once
// The command lines of levelgen and levelcheck: "--name value" pairs, in any order.
#include <initializer_list>
#include <string>
#include <vector>

#include "words.h"

namespace levelgen {

struct Option {
    const char* name;
    std::string* value;
};

// Stores each option's value in the string its entry names. False on an unknown option
// or one missing its value; a later repeat of an option wins.
// The word-list options both tools take come first; `own` holds the tool's own.
inline bool parseOptions(int argc, char** argv, WordListPaths& paths, std::initializer_list<Option> own) {
    std::vector<Option> options = {
        {"--lang", &paths.language},         {"--lang-dir", &paths.langDir},
        {"--dictionary", &paths.dictionary}, {"--extra-dictionary", &paths.extraDictionary},
        {"--counts", &paths.counts},         {"--scowl", &paths.scowlDir},
        {"--wamerican", &paths.wamerican},   {"--wordnet", &paths.wordnetDir}};
    options.insert(options.end(), own);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const Option* match = nullptr;
        for (const Option& o : options)
            if (a == o.name) match = &o;
        if (!match) return false;
        *match->value = argv[++i];
    }
    return true;
}

}  // namespace levelgen
