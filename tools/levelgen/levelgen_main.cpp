// levelgen: writes level_2.json and extrawords.json from Debian's word lists (French and
// Spanish: level_2_fr.json, extrawords_fr.json, ...), after checking them as levelcheck does.
//   levelgen [--lang en|fr|es] [--lang-dir DIR] [--scowl DIR] [--wamerican FILE] [--wordnet DIR]
//            [--dictionary FILE] [--extra-dictionary FILE] [--counts FILE]
//            --out DIR [--report FILE] [--curve FILE] [--queue FILE]
// --queue writes the review-queue words the lists do not decide yet, one a line.
// --curve writes each level's difficulty: a PNG picture when FILE ends in .png, else CSV.
// Exit status: 0 written, 1 the lists cannot supply the levels or the levels break a rule
// (nothing written), 2 bad input.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "checker.h"
#include "content.h"
#include "curveplot.h"
#include "fileio.h"
#include "options.h"
#include "words.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: levelgen [--lang en|fr|es] [--lang-dir DIR] [--scowl DIR] [--wamerican FILE] "
                 "[--wordnet DIR] [--dictionary FILE] [--extra-dictionary FILE] [--counts FILE] --out DIR "
                 "[--report FILE] [--curve FILE] [--queue FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace levelgen;
    const auto start = std::chrono::steady_clock::now();
    WordListPaths paths;
    std::string outDir, reportPath, curvePath, queuePath;
    if (!parseOptions(argc, argv, paths,
                      {{"--out", &outDir},
                       {"--report", &reportPath},
                       {"--curve", &curvePath},
                       {"--queue", &queuePath}}))
        return usage();
    if (outDir.empty()) return usage();

    struct stat st {};
    if (::stat(outDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "levelgen: cannot write to '%s': not a directory\n", outDir.c_str());
        return 2;
    }
    std::string error;
    WordLists lists;
    if (!lists.load(paths, error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 2;
    }
    if (!queuePath.empty()) {
        std::string text;
        for (const auto& w : lists.undecided) text += toUtf8(w) + "\n";
        if (!writeFile(queuePath, text, error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            return 2;
        }
    }
    if (!lists.undecided.empty())
        std::fprintf(stderr, "levelgen: %zu review-queue words undecided, kept off boards (first '%s')\n",
                     lists.undecided.size(), toUtf8(lists.undecided.front()).c_str());
    Content content;
    if (!generate(lists, content, error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    // The rules levelcheck holds the files to, so a set it would refuse is never written.
    const std::string levelsText = levelsJson(content), extraText = extraJson(content);
    const CheckFault fault = checkContent(lists, levelsText, extraText);
    if (!fault.ok) {
        std::fprintf(stderr, "levelgen: the generated levels break a rule, nothing written: %s\n",
                     fault.text().c_str());
        return 1;
    }
    const std::string suffix = paths.language == "en" ? "" : "_" + paths.language;
    if (!writeFile(outDir + "/level_2" + suffix + ".json", levelsText, error) ||
        !writeFile(outDir + "/extrawords" + suffix + ".json", extraText, error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 2;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!reportPath.empty()) {
        char line[128];
        std::snprintf(line, sizeof line, "\nGeneration took %.0f ms.\n", ms);
        if (!writeFile(reportPath, reportMarkdown(content) + line, error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            return 2;
        }
    }
    const bool png = curvePath.size() > 4 && curvePath.compare(curvePath.size() - 4, 4, ".png") == 0;
    const auto difficulty = difficulties(lists, content);
    if (!curvePath.empty() &&
        !writeFile(curvePath,
                   png ? curvePng(difficulty, neighbourMeans(difficulty), kDifficultyMargin)
                       : curveCsv(lists, content),
                   error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 2;
    }
    std::printf("levelgen: wrote %zu levels and %zu extra words to %s in %.0f ms\n", content.levels.size(),
                content.extra.size(), outDir.c_str(), ms);
    return 0;
}
