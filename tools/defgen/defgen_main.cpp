// defgen: writes definitions.txt, the offline dictionary, from Debian's WordNet data.
//   defgen [--wordnet DIR] [--license FILE] --levels FILE --extra FILE --out DIR
//   defgen [--wordnet DIR] --levels FILE --measure FILE
// Both print what the file shows for the board words; --measure only reads a file.
// Exit status: 0 written (or measured), 2 bad input.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "definitions.h"
#include "fileio.h"
#include "wordnet.h"

namespace {

// Returns the bad-input status, so a caller can print the help and leave with one return
// statement.
int usage() {
    std::fprintf(stderr,
                 "usage: defgen [--wordnet DIR] [--license FILE] --levels FILE --extra FILE --out DIR\n"
                 "       defgen [--wordnet DIR] --levels FILE --measure FILE\n");
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "defgen: %s\n", error.c_str());
    return 2;
}

}  // namespace

// A non-empty --measure path selects the mode that only reads; otherwise the dictionary is built
// and written. Each step returns at its first failure with the message in error.
int main(int argc, char** argv) {
    std::string wordnetDir = "/usr/share/wordnet", license = "/usr/share/doc/wordnet-base/copyright";
    std::string levelsPath, extraPath, outDir, measurePath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so an argument with nothing after it is an error whatever
        // its name: "--out" at the end prints the usage. A repeated option keeps its last value.
        if (i + 1 >= argc) return usage();
        if (a == "--wordnet")
            wordnetDir = argv[++i];
        else if (a == "--license")
            license = argv[++i];
        else if (a == "--levels")
            levelsPath = argv[++i];
        else if (a == "--extra")
            extraPath = argv[++i];
        else if (a == "--out")
            outDir = argv[++i];
        else if (a == "--measure")
            measurePath = argv[++i];
        else
            return usage();
    }
    std::string error, levels, extra, licenseText, measured;
    if (!measurePath.empty()) {
        // Options that belong to writing are refused here, so a mixed command line can't look as
        // if it wrote something.
        if (levelsPath.empty() || !extraPath.empty() || !outDir.empty()) return usage();
        std::vector<std::string> board;
        defgen::WordNet wordnet;
        // The calls are chained with ||, so the first failure stops the rest and its message is
        // the one reported. The literal with an empty list meets contentWords' demand for an
        // "extra" member while adding no words.
        if (!levelgen::readFile(levelsPath, levels, error) ||
            !levelgen::readFile(measurePath, measured, error) ||
            !defgen::contentWords(levels, R"({"extra":[]})", board, error) ||
            !wordnet.load(wordnetDir, error))
            return fail(error);
        std::printf("defgen: %s: %s\n", measurePath.c_str(),
                    defgen::describe(defgen::measure(wordnet, board, measured)).c_str());
        return 0;
    }
    if (levelsPath.empty() || extraPath.empty() || outDir.empty()) return usage();
    struct stat st {};
    // The output directory must already exist. Checking it before the reading and building makes a
    // mistyped path fail early.
    if (::stat(outDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("cannot write to '" + outDir + "': not a directory");

    if (!levelgen::readFile(levelsPath, levels, error) || !levelgen::readFile(extraPath, extra, error) ||
        !levelgen::readFile(license, licenseText, error))
        return fail(error);
    // The file covers words, from levels and extras together, while the printed figures cover only
    // board, the words of the levels.
    std::vector<std::string> words, board;
    if (!defgen::contentWords(levels, extra, words, error) ||
        !defgen::contentWords(levels, R"({"extra":[]})", board, error))
        return fail(error);
    defgen::WordNet wordnet;
    if (!wordnet.load(wordnetDir, error)) return fail(error);
    size_t defined = 0;
    const std::string text = defgen::definitionsFile(wordnet, words, &defined);
    ::mkdir((outDir + "/licenses").c_str(), 0755);
    // The result of mkdir is not looked at: the directory may exist from an earlier run, and if it
    // could not be made, writing the license into it fails here. By then definitions.txt has been
    // written.
    if (!levelgen::writeFile(outDir + "/definitions.txt", text, error) ||
        !levelgen::writeFile(outDir + "/licenses/WordNet.txt", licenseText, error))
        return fail(error);
    // The figures are taken from the text in memory, not from a second read of the file.
    std::printf("defgen: defined %zu of %zu words in %s/definitions.txt (%zu bytes); %s\n", defined,
                words.size(), outDir.c_str(), text.size(),
                defgen::describe(defgen::measure(wordnet, board, text)).c_str());
    return 0;
}
