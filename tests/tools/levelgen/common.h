/*
 * Supplies the levelgen tests with word lists and shipped files, found through LA_TEST_* macros
 * that must be defined at compile time; a failed load or read throws with its error text.
 */
#pragma once

#include <string>

#include "fileio.h"
#include "words.h"

namespace testing_levelgen {

inline levelgen::WordListPaths paths() {
    levelgen::WordListPaths p;
    p.scowlDir = LA_TEST_SCOWL_DIR;
    p.wamerican = LA_TEST_WAMERICAN;
    return p;
}

// Word lists loaded once per test program.
inline const levelgen::WordLists& lists() {
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const levelgen::WordLists l = [] {
        levelgen::WordLists w;
        std::string error;
        if (!w.load(paths(), error)) throw std::runtime_error(error);
        return w;
    }();
    return l;
}

inline std::string shipped(const std::string& name) {
    std::string text, error;
    if (!levelgen::readFile(std::string(LA_TEST_RESOURCES_DIR) + "/" + name, text, error))
        throw std::runtime_error(error);
    return text;
}

}  // namespace testing_levelgen
