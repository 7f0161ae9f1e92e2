// levelcheck: verifies level_2.json and extrawords.json against every content rule, and
// that every board word has a bundled definition.
//   levelcheck [--lang en|fr|es] [--lang-dir DIR] [word-list options as levelgen's] --levels FILE
//              [--extra FILE] [--definitions FILE]
// At least one of --extra (the content rules) and --definitions is given.
// Exit status: 0 all rules hold, 1 a rule fails (level and rule printed), 2 bad input.
#include <cstdio>
#include <string>

#include "checker.h"
#include "fileio.h"
#include "options.h"
#include "words.h"

namespace {

// Returns the exit status for bad input, so main can end with return usage().
int usage() {
    std::fprintf(stderr,
                 "usage: levelcheck [--lang en|fr|es] [--lang-dir DIR] [--scowl DIR] [--wamerican FILE] "
                 "[--wordnet DIR] "
                 "[--dictionary FILE] [--extra-dictionary FILE] [--counts FILE] --levels FILE [--extra FILE] "
                 "[--definitions FILE]\n");
    return 2;
}

}  // namespace

// Runs up to two checks, each switched on by its file option: the content rules with --extra, the
// definitions with --definitions. The first that fails ends the run with status 1, so definitions
// are not looked at when a content rule is broken.
int main(int argc, char** argv) {
    using namespace levelgen;
    WordListPaths paths;
    std::string levelsPath, extraPath, definitionsPath;
    if (!parseOptions(
            argc, argv, paths,
            {{"--levels", &levelsPath}, {"--extra", &extraPath}, {"--definitions", &definitionsPath}}))
        return usage();
    if (levelsPath.empty() || (extraPath.empty() && definitionsPath.empty())) return usage();

    std::string error, levelsText, extraText, definitionsText;
    WordLists lists;
    // The chain stops at the first failure, so error holds that step's message. Word lists are
    // loaded just for the content rules; a run with --definitions alone works without them.
    if (!readFile(levelsPath, levelsText, error) || (!extraPath.empty() && !lists.load(paths, error)) ||
        (!extraPath.empty() && !readFile(extraPath, extraText, error)) ||
        (!definitionsPath.empty() && !readFile(definitionsPath, definitionsText, error))) {
        std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
        return 2;
    }
    if (!extraPath.empty()) {
        CheckStats stats;
        // The fault is kept and reported after the figures, so a failing run still prints the
        // measurements that help to explain it.
        const CheckFault f = checkContent(lists, levelsText, extraText, &stats);
        const ContentFigures fig = measureContent(lists, levelsText);
        // Figures that could not be measured are left out rather than printed as zeros; the
        // verdict in f does not depend on this.
        if (fig.measured) {
            std::string sample;
            // Joins the sample words with single spaces; an empty sample also drops the brackets
            // in the line below.
            for (const auto& w : fig.rareSample) sample += (sample.empty() ? "" : " ") + w;
            std::printf(
                "levelcheck: vocabulary: %zu of %zu board slots (%.2f %%, at most %.0f %%) and %zu of %zu "
                "board "
                "words outside everyday vocabulary%s%s%s\n",
                fig.rareSlots, fig.slots,
                100.0 * static_cast<double>(fig.rareSlots) / static_cast<double>(fig.slots),
                kMaxRareShare * 100, fig.rareWords, fig.words, sample.empty() ? "" : " (", sample.c_str(),
                sample.empty() ? "" : ")");
            // The limits are printed from the shared constants: a margin of 0.25 shows as 25 %,
            // and a block dip of 0.03 as a lowest allowed step of 1 - 0.03 = 0.970.
            std::printf(
                "levelcheck: difficulty: %d levels more than %.0f %% above their neighbours (at most 0), the "
                "highest LEVEL_%d at %.2f times; lowest step between blocks of %d levels %.3f (at least "
                "%.3f)\n",
                fig.overMargin, kDifficultyMargin * 100, fig.worstLevel, fig.worstRatio, kBlockSize,
                fig.worstBlockStep, 1 - kBlockDip);
        }
        if (stats.spreadMeasured)
            std::printf(
                "levelcheck: board words: most boards %d ('%s', at most %d); on consecutive levels %d "
                "(at most 0); repeats within %d levels %d (at most %d)\n",
                stats.spread.mostBoards, stats.spread.mostUsed.c_str(), kMaxBoardsPerWord,
                stats.spread.consecutiveRepeats, kRepeatWindow, stats.spread.windowRepeats,
                kMaxWindowRepeats);
        // Figures go to stdout and the failure to stderr, so the two can be separated by
        // redirection.
        if (!f.ok) {
            std::fprintf(stderr, "levelcheck: FAIL %s\n", f.text().c_str());
            return 1;
        }
        std::printf("levelcheck: OK, %d levels, %zu extra words\n", stats.levels, stats.extraWords);
    }
    // Comes after the content rules have passed or were not asked for. It works from the text of
    // the two files and needs no word lists.
    if (!definitionsPath.empty()) {
        size_t boardWords = 0;
        const CheckFault f = checkDefinitions(levelsText, definitionsText, &boardWords);
        if (!f.ok) {
            std::fprintf(stderr, "levelcheck: FAIL %s\n", f.text().c_str());
            return 1;
        }
        std::printf("levelcheck: OK, all %zu board words defined\n", boardWords);
    }
    // Reached when each requested check has passed; at least one was requested, as the option test
    // above ensures.
    return 0;
}
