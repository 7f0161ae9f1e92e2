#pragma once
// The command lines of levelgen and levelcheck: "--name value" pairs, in any order.
#include <initializer_list>
#include <string>

namespace levelgen {

struct Option {
    const char* name;
    std::string* value;
};

// Stores each option's value in the string its entry names. False on an unknown option
// or one missing its value; a later repeat of an option wins.
inline bool parseOptions(int argc, char** argv, std::initializer_list<Option> options) {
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
