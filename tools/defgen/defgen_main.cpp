// defgen: writes definitions.txt, the offline dictionary, from Debian's WordNet data.
//   defgen [--wordnet DIR] [--license FILE] --levels FILE --extra FILE --out DIR
// Exit status: 0 written, 2 bad input.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "definitions.h"
#include "fileio.h"
#include "wordnet.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: defgen [--wordnet DIR] [--license FILE] --levels FILE --extra FILE --out DIR\n");
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "defgen: %s\n", error.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string wordnetDir = "/usr/share/wordnet", license = "/usr/share/doc/wordnet-base/copyright";
    std::string levelsPath, extraPath, outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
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
        else
            return usage();
    }
    if (levelsPath.empty() || extraPath.empty() || outDir.empty()) return usage();
    struct stat st {};
    if (::stat(outDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("cannot write to '" + outDir + "': not a directory");

    std::string error, levels, extra, licenseText;
    if (!levelgen::readFile(levelsPath, levels, error) || !levelgen::readFile(extraPath, extra, error) ||
        !levelgen::readFile(license, licenseText, error))
        return fail(error);
    std::vector<std::string> words;
    if (!defgen::contentWords(levels, extra, words, error)) return fail(error);
    defgen::WordNet wordnet;
    if (!wordnet.load(wordnetDir, error)) return fail(error);
    size_t defined = 0;
    const std::string text = defgen::definitionsFile(wordnet, words, &defined);
    ::mkdir((outDir + "/licenses").c_str(), 0755);
    if (!levelgen::writeFile(outDir + "/definitions.txt", text, error) ||
        !levelgen::writeFile(outDir + "/licenses/WordNet.txt", licenseText, error))
        return fail(error);
    std::printf("defgen: defined %zu of %zu words in %s/definitions.txt (%zu bytes)\n", defined, words.size(),
                outDir.c_str(), text.size());
    return 0;
}
