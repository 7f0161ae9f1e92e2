#pragma once
// Process-wide state shared by the scenes and the read-only content tables.
// Everything here is filled before the first scene.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/PicWordRules.h"
#include "rules/ProgressionRules.h"
#include "rules/SudokuGenerator.h"

// Selection: region 0-9, stage 0-9 inside it, level 1-1000.
extern int whichView;
extern int subLavel;
extern int whichLevel;
// Extra words found in the running puzzle.
extern int extraWordCount;

// Rewarded-video completion flag. The host's reward callback may set it from its
// own thread, so it is a lock-free one-byte atomic; scenes read it on the main thread.
extern std::atomic<bool> isAdComplite;
// Interstitial pacing: advanced once per completed level (see noteLevelCompleted).
extern std::int32_t adCounter;
// Set to 1 to make the splash leave now.
extern int isZipDone;
// The studio's other games from the menu's more-games answer: picture file and
// package identifier, entry i of one belonging to entry i of the other.
extern std::vector<std::string> more_img_name;
extern std::vector<std::string> more_game_url;

using progression::kLastLevel;
using progression::kLevelsPerRegion;
using progression::kRegionCount;
using progression::kStagesPerRegion;

// Levels per stage (the rules' table under the game's name).
inline constexpr const int (&subLevelCount)[kStagesPerRegion] = progression::kStageSizes;
extern const std::string titleArray[kRegionCount];
extern const std::string nameArray[kRegionCount * kStagesPerRegion];

// Picture-word puzzles (index = puzzle number - 1): the answer and the two picture names.
inline const char* const (&strAnswer)[picword::kPuzzleCount] = picword::kAnswers;
inline const char* const (&strHint1)[picword::kPuzzleCount] = picword::kHints1;
inline const char* const (&strHint2)[picword::kPuzzleCount] = picword::kHints2;
// The sudoku's letters by value (0 and 10 empty), month names and weekday names (Sunday first).
inline const char* const (&latter)[11] = sudoku::kLetters;
inline const char* const (&month)[12] = sudoku::kMonths;
inline const char* const (&days)[7] = sudoku::kWeekdays;
