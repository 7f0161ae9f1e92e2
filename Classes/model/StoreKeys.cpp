/*
 * Joins fixed text with decimal numbers to make the store's patterned keys, so a saved value is
 * found again only when the same arguments are given in the same order.
 */
#include "model/StoreKeys.h"

namespace keys {

namespace {
std::string n(int v) { return std::to_string(v); }
}  // namespace

std::string isMapUnlock(int region) { return "isMapUnlock" + n(region); }
std::string isLevelUnlock(int level) { return "isLevelUnlock" + n(level); }
std::string progress(int region, int stage) { return "progress_" + n(region) + "_" + n(stage); }
std::string cw(int wordIndex) { return "cw_" + n(wordIndex); }
std::string cwHint(int wordIndex) { return "cw_hint_" + n(wordIndex); }
std::string isCoin(int level) { return "isCoin" + n(level); }
std::string dist(const std::string& lowerWord) { return "dist_" + lowerWord; }
// Numbers are not padded, so (5, 3, 2024) gives "5-3-2024", and sudokuDayDone extends the same
// text to "5-3-2024_isDone".
std::string sudokuDay(int day, int month, int year) { return n(day) + "-" + n(month) + "-" + n(year); }
std::string sudokuDayDone(int day, int month, int year) { return sudokuDay(day, month, year) + "_isDone"; }
std::string sudokuAnswer(int row, int col) { return "sudoku_a_" + n(row) + "_" + n(col); }
std::string sudokuGrid(int row, int col) { return "sudoku_g_" + n(row) + "_" + n(col); }
std::string sudokuMask(int row, int col) { return "sudoku_m_" + n(row) + "_" + n(col); }

}  // namespace keys
