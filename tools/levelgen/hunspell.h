// Expands a hunspell dictionary (.dic stems, .aff affix rules) into its words, so the
// French and Spanish dictionaries can be read as word lists. Covers what those two
// use: FLAG long, UTF-8 and single-byte flags, suffixes with one level of
// continuation, cross-product prefixes, NEEDAFFIX and FORBIDDENWORD; prefixes that
// add an apostrophe (French elision: l', d') are left out, as no board word has one.
#pragma once

#include <string>
#include <vector>

namespace levelgen {

// Every word of dicPath with the rules of affPath, UTF-8, in no particular order;
// false with a message naming the file on failure.
bool expandHunspell(const std::string& dicPath, const std::string& affPath, std::vector<std::string>& words,
                    std::string& error);

}  // namespace levelgen
