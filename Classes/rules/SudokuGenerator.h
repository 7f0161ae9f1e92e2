#pragma once
// The daily letter sudoku's generator and the rules of its board. Values 1 to 9 are
// shown as the letters A to I. The grids are fixed arrays so that generation, which
// runs inside the scene's build, allocates nothing.
#include <string>
#include <vector>

namespace sudoku {

inline constexpr int kSide = 9;
inline constexpr int kClearCount = 40;
// The letter of each value; 0 and 10 are the empty text.
extern const char* const kLetters[11];
extern const char* const kMonths[12];
extern const char* const kWeekdays[7];

using Grid = int[kSide][kSide];

class SudokuGenerator {
public:
    // Uniform float in [0, 1); the scene hands in the engine's generator.
    using Random01 = float (*)();

    explicit SudokuGenerator(Random01 draw = nullptr) : random01(draw) {}

    void fillValues();
    void fillDiagonal();
    void fillBox(int row, int col);
    bool fillRemaining(int i, int j);
    // Clears k cells drawn at random, skipping any cell whose clearing would give the
    // puzzle a second solution: only the stored solution is ever accepted, so it must be
    // the only one. False when fewer than k could go (every given left is needed).
    bool removeKDigits();
    int randomGenerator(int num);
    bool unUsedInBox(int rowStart, int colStart, int num) const;
    bool unUsedInRow(int i, int num) const;
    bool unUsedInCol(int j, int num) const;
    bool CheckIfSafe(int i, int j, int num) const;
    bool isValid() const;

    void setRandomSource(Random01 r) { random01 = r; }
    void clearGrids();

    int n = kSide;  // grid side
    int b = 3;      // box side
    int k = kClearCount;
    Grid mat{};       // working grid; after generation the givens, 0 in cleared cells
    Grid solution{};  // the complete grid
    Grid board{};     // the player's grid

private:
    Random01 random01 = nullptr;
};

// What a paid check finds. `wrong` counts the filled editable cells that differ from the
// solution (an empty cell is not a wrong letter); `empty` counts every empty cell. With no
// letter of the player's on the board it says so, whatever the hints have revealed.
struct CheckResult {
    bool nothingEntered = false;  // such a check is free: it tells nothing
    int wrong = 0;
    int empty = 0;
    std::vector<int> wrongCells;  // row * 9 + column, row-major
    std::string message;
};
// `fixed` marks the cells that cannot be edited (givens and revealed hints).
CheckResult checkBoard(const Grid& board, const Grid& solution, const bool (&fixed)[kSide][kSide],
                       int clearCount = kClearCount);

inline constexpr int kCheckPrice = 200;
inline constexpr int kSolveReward = 500;
// What a check says, shown in the game's own notice; the wrong letters are marked on the
// board, and the text names no colour.
inline constexpr const char* kNotEnoughCoin = "Not enough coins: a check costs 200";
inline constexpr const char* kAllCorrect = "All your letters are correct!";
inline constexpr const char* kNothingEntered = "You haven't entered any letters yet";
inline constexpr const char* kMarkedIncorrect = "The marked letters are wrong";

// The cell a paid hint fills, row * 9 + column, or -1 when there is none. It picks
// uniformly among the empty cells; with none empty it corrects a wrong editable cell
// instead, so a paid video never gives nothing on a board that is not solved.
// `pick(n)` returns a whole number in [0, n).
template <class Pick>
int hintCell(const Grid& board, const Grid& solution, const bool (&fixed)[kSide][kSide], Pick pick) {
    int cells[kSide * kSide];
    int count = 0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            if (board[i][j] == 0) cells[count++] = i * kSide + j;
    if (count == 0)
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                if (!fixed[i][j] && board[i][j] != solution[i][j]) cells[count++] = i * kSide + j;
    if (count == 0) return -1;
    int k = pick(count);
    if (k < 0 || k >= count) k = 0;
    return cells[k];
}

// The centre of cell (row, column) in the board sprite's own coordinates.
struct CellCentre {
    float x = 0, y = 0;
};
CellCentre cellCentre(int row, int col);

// Solutions of a grid (0 = empty), counted up to `limit`: 0 when its givens clash.
int countSolutions(const Grid& g, int limit = 2);

// Every row, column and box holds each of 1 to 9 once.
bool isCompleteSolution(const Grid& g);
// A day restored from the store is playable: a complete solution, givens that agree with
// it, and a board that keeps every given (a damaged store would give a puzzle that can
// never be finished).
bool isPlayable(const Grid& givens, const Grid& solution, const Grid& board);

// A stored value, clamped to what a grid may hold (a damaged store gives no stray letters).
int storedValue(int value, int lo);

}  // namespace sudoku
