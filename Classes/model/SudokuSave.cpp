/*
 * Stores the daily sudoku: a made flag and a solved flag for each day, but a single set of grids.
 * The grid keys hold no date, so saving one day replaces the grids of the day before, and a
 * separate key names the day they belong to.
 */
#include "model/SudokuSave.h"

#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"

namespace {
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
}  // namespace

std::string SudokuSave::dayName() const { return keys::sudokuDay(_day, _month, _year); }

bool SudokuSave::solved() const { return store()->getBoolForKey(keys::sudokuDayDone(_day, _month, _year)); }

void SudokuSave::markSolved() {
    store()->setBoolForKey(keys::sudokuDayDone(_day, _month, _year), true);
    store()->flush();
}

// Stays true after another day's grids have replaced this one's, so gridsDay must also equal
// dayName before readGrids can be taken as this day's.
bool SudokuSave::made() const { return store()->getBoolForKey(dayName()); }

void SudokuSave::readGrids(sudoku::Grid& solution, sudoku::Grid& board, sudoku::Grid& givens) const {
    for (int i = 0; i < sudoku::kSide; ++i)
        for (int j = 0; j < sudoku::kSide; ++j) {
            solution[i][j] = store()->getIntegerForKey(keys::sudokuAnswer(i, j));
            board[i][j] = store()->getIntegerForKey(keys::sudokuGrid(i, j));
            givens[i][j] = store()->getIntegerForKey(keys::sudokuMask(i, j));
        }
}

std::string SudokuSave::gridsDay() const { return store()->getStringForKey(keys::SudokuGridsDay); }

// Changes only the name; the stored grids stay as they are.
void SudokuSave::nameGridsForThisDay() {
    store()->setStringForKey(keys::SudokuGridsDay, dayName());
    store()->flush();
}

void SudokuSave::saveDay(const sudoku::Grid& solution, const sudoku::Grid& board,
                         const sudoku::Grid& givens) {
    for (int i = 0; i < sudoku::kSide; ++i)
        for (int j = 0; j < sudoku::kSide; ++j) {
            store()->setIntegerForKey(keys::sudokuAnswer(i, j), solution[i][j]);
            store()->setIntegerForKey(keys::sudokuGrid(i, j), board[i][j]);
            store()->setIntegerForKey(keys::sudokuMask(i, j), givens[i][j]);
        }
    const std::string today = dayName();
    store()->setStringForKey(keys::SudokuGridsDay, today);
    store()->setBoolForKey(today, true);
    // One flush after the grids, their day and the made flag are all set.
    store()->flush();
}

// Touches the board alone, leaving solution and givens as saveDay wrote them; row and col count
// from 0.
void SudokuSave::saveCell(int row, int col, int value) {
    store()->setIntegerForKey(keys::sudokuGrid(row, col), value);
    store()->flush();
}
