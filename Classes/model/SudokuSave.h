#pragma once
// What the daily sudoku keeps in the store for a calendar day: whether the day's puzzle
// was made and solved, and one day's three grids (the solution, the player's board and
// the givens) with the day they were made for.
#include <string>

#include "rules/SudokuGenerator.h"

class SudokuSave {
public:
    SudokuSave(int day, int monthOfYear, int year) : _day(day), _month(monthOfYear), _year(year) {}

    // The day's name as the keys write it ("%d-%d-%d").
    std::string dayName() const;
    bool solved() const;
    void markSolved();  // flushed
    bool made() const;  // the day's puzzle was made and saved
    void readGrids(sudoku::Grid& solution, sudoku::Grid& board, sudoku::Grid& givens) const;
    // The day the stored grids were made for; "" in a store from before they named it.
    std::string gridsDay() const;
    void nameGridsForThisDay();  // flushed
    // The day's new puzzle: the grids, then its name and the day's key, in one flush, so a
    // process that dies halfway never leaves a day marked made with half its grids.
    void saveDay(const sudoku::Grid& solution, const sudoku::Grid& board, const sudoku::Grid& givens);
    // One cell of the player's board, flushed.
    void saveCell(int row, int col, int value);

private:
    int _day, _month, _year;
};
