#pragma once
// Every key of the saved store, in one place. Patterned keys are built here so no
// screen formats a key by hand.
#include <string>

namespace keys {

inline constexpr const char* TotalCoin = "TotalCoin";
inline constexpr const char* Hint1 = "hint1";
inline constexpr const char* Hint2 = "hint2";
inline constexpr const char* IsGameInstallOnce = "isGameInstallOnce";
inline constexpr const char* IsAdsEnable = "isAdsEnable";
inline constexpr const char* CurrentSelectedLevel = "currentSelectedLevel";
inline constexpr const char* CurrentSelectedSubLavel = "currentSelectedSubLavel";
inline constexpr const char* CurrentSelectedWhichView = "currentSelectedWhichView";
inline constexpr const char* IsBoxHint = "isBoxHint";
inline constexpr const char* IsRate = "isRate";
inline constexpr const char* IsHintEnable = "isHintEnable";
// The puzzle's spoken tips, each true once it has been shown; missing means not yet.
inline constexpr const char* TipSwipe = "tip_swipe";
inline constexpr const char* TipExtra = "tip_extra";
inline constexpr const char* TipBulb = "tip_bulb";
inline constexpr const char* TipLettered = "tip_lettered";
inline constexpr const char* Year = "Year";
inline constexpr const char* Month = "Month";
inline constexpr const char* Day = "Day";
inline constexpr const char* Hour = "Hour";
inline constexpr const char* Minute = "Minute";
inline constexpr const char* Secound = "Secound";
inline constexpr const char* Timer = "timer";
// The settings popup's switches, remembered across starts; missing means on.
inline constexpr const char* IsSound = "isSound";
inline constexpr const char* IsMusic = "isMusic";
// The player's other options (model/Options.h); missing means off.
inline constexpr const char* OptLargerText = "optLargerText";
inline constexpr const char* OptReducedMotion = "optReducedMotion";
inline constexpr const char* OptColourSafe = "optColourSafe";
inline constexpr const char* OptHaptics = "optHaptics";
inline constexpr const char* OptLeftHanded = "optLeftHanded";
// The day ("%d-%d-%d") the stored sudoku grids were made for.
inline constexpr const char* SudokuGridsDay = "sudoku_day";

// Words of the level in progress are kept under indexes 0 to 19.
inline constexpr int kFoundWordSlots = 20;
// The extra words found in the level in progress, in the order found, separated by commas.
inline constexpr const char* CwExtra = "cw_extra";

std::string isMapUnlock(int region);          // "isMapUnlock%d"
std::string isLevelUnlock(int level);         // "isLevelUnlock%d"
std::string progress(int region, int stage);  // "progress_%d_%d"
std::string cw(int wordIndex);                // "cw_%d"
// The word with each letter a hint showed, '.' for the others ("cw_hint_%d").
std::string cwHint(int wordIndex);
std::string isCoin(int level);                            // "isCoin%d"
std::string dist(const std::string& lowerWord);           // "dist_%s"
std::string sudokuDay(int day, int month, int year);      // "%d-%d-%d"
std::string sudokuDayDone(int day, int month, int year);  // "%d-%d-%d_isDone"
std::string sudokuAnswer(int row, int col);               // "sudoku_a_%d_%d"
std::string sudokuGrid(int row, int col);                 // "sudoku_g_%d_%d"
std::string sudokuMask(int row, int col);                 // "sudoku_m_%d_%d"

}  // namespace keys
