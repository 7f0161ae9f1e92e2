/*
 * Builds sudoku grids with exactly one solution and checks boards against them. fillValues drives
 * the generation: random diagonal boxes, a backtracking fill of the rest, a copy kept as the
 * solution, then holes cut one at a time while countSolutions still reports a single answer. The
 * working grid mat is shared by all these steps, so their order matters. The free functions judge
 * a player's board, validate stored grids and place cells on screen.
 */
#include "rules/SudokuGenerator.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace sudoku {

const char* const kLetters[11] = {"", "A", "B", "C", "D", "E", "F", "G", "H", "I", ""};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

void SudokuGenerator::clearGrids() {
    std::memset(mat, 0, sizeof mat);
    std::memset(solution, 0, sizeof solution);
    std::memset(board, 0, sizeof board);
}

// Returns 1 to num: a draw of 0.5 with num 9 gives floor(5.5), which is 5. Without a random source
// the result is 1 every time.
int SudokuGenerator::randomGenerator(int num) {
    float r = random01 ? random01() : 0.0f;
    int v = static_cast<int>(std::floor(r * static_cast<float>(num) + 1.0f));
    // A float just below 1 times num may round up to num + 1.
    if (v > num) v = num;
    if (v < 1) v = 1;
    return v;
}

void SudokuGenerator::fillValues() {
    // No puzzle is known that needs more than 40 of its givens, so a grid that cannot lose
    // k cells is not expected; should one come, a fresh grid is drawn, and after a few the
    // last one is kept with fewer holes (still with one solution).
    for (int attempt = 0; attempt < 8; ++attempt) {
        // fillBox rejects digits already in the box, so leftovers from the previous attempt must
        // go first.
        std::memset(mat, 0, sizeof mat);
        fillDiagonal();
        fillRemaining(0, b);
        // Must be saved before removeKDigits, which cuts the holes in mat itself.
        std::memcpy(solution, mat, sizeof mat);
        if (removeKDigits()) break;
    }
    std::memcpy(board, mat, sizeof mat);
}

// The boxes at (0,0), (3,3) and (6,6) share no row or column, so each can be filled at random
// without checking the others.
void SudokuGenerator::fillDiagonal() {
    for (int i = 0; i < n; i += b) fillBox(i, i);
}

// Takes the top-left corner of an empty box. Digits are redrawn until an unused one comes up, so
// the random source must be set and must vary.
void SudokuGenerator::fillBox(int row, int col) {
    for (int i = 0; i < b; ++i)
        for (int j = 0; j < b; ++j) {
            int num;
            do {
                num = randomGenerator(n);
            } while (!unUsedInBox(row, col, num));
            mat[row + i][col + j] = num;
        }
}

// Walks row by row, jumping over the diagonal boxes: rows 0 to 2 start at column 3, rows 3 to 5
// jump from column 3 to 6, and rows 6 to 8 end at column 6. Passing row 8 means the grid is full.
bool SudokuGenerator::fillRemaining(int i, int j) {
    if (j >= n && i < n - 1) {
        i = i + 1;
        j = 0;
    }
    if (i >= n && j >= n) return true;
    if (i < b) {
        if (j < b) j = b;
    } else if (i < n - b) {
        if (j == (i / b) * b) j = j + b;
    } else {
        if (j == n - b) {
            i = i + 1;
            j = 0;
            if (i >= n) return true;
        }
    }
    // Digits are tried in ascending order, so the variety of grids comes from the diagonal boxes
    // alone.
    for (int num = 1; num <= n; ++num) {
        if (CheckIfSafe(i, j, num)) {
            mat[i][j] = num;
            if (fillRemaining(i, j + 1)) return true;
            // Undone before the next digit or the return, or the stale digit would block choices
            // made in earlier cells.
            mat[i][j] = 0;
        }
    }
    return false;
}

bool SudokuGenerator::removeKDigits() {
    // A given that cannot go now never can: clearing more cells only adds solutions.
    bool needed[kSide][kSide] = {};
    int candidates = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) candidates += mat[i][j] != 0;
    int count = k;
    while (count > 0 && candidates > 0) {
        // Draws 0 to 80; cell 40 is row 4, column 4.
        int cell = randomGenerator(n * n) - 1;
        int i = cell / n;
        int j = cell % n;
        // Redrawing is fine here: candidates counts the filled cells not yet tried, so while it is
        // above zero a usable cell remains.
        if (mat[i][j] == 0 || needed[i][j]) continue;
        --candidates;
        int value = mat[i][j];
        mat[i][j] = 0;
        // A limit of 2 is enough to tell one solution from several, and it ends the search early.
        if (countSolutions(mat, 2) == 1) {
            --count;
        } else {
            mat[i][j] = value;
            needed[i][j] = true;
        }
    }
    return count == 0;
}

bool SudokuGenerator::unUsedInBox(int rowStart, int colStart, int num) const {
    for (int i = 0; i < b; ++i)
        for (int j = 0; j < b; ++j)
            if (mat[rowStart + i][colStart + j] == num) return false;
    return true;
}

bool SudokuGenerator::unUsedInRow(int i, int num) const {
    for (int j = 0; j < n; ++j)
        if (mat[i][j] == num) return false;
    return true;
}

bool SudokuGenerator::unUsedInCol(int j, int num) const {
    for (int i = 0; i < n; ++i)
        if (mat[i][j] == num) return false;
    return true;
}

bool SudokuGenerator::CheckIfSafe(int i, int j, int num) const {
    // i - i % b finds the box corner: cell (4,7) belongs to the box at (3,6). The cell itself is
    // scanned too, so it must not already hold num.
    return unUsedInRow(i, num) && unUsedInCol(j, num) && unUsedInBox(i - i % b, j - j % b, num);
}

// Comparing with the stored solution is enough because generation leaves no other one.
bool SudokuGenerator::isValid() const {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (board[i][j] != solution[i][j]) return false;
    return true;
}

CheckResult checkBoard(const Grid& board, const Grid& solution, const bool (&fixed)[kSide][kSide],
                       int clearCount) {
    CheckResult r;
    int entered = 0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            if (board[i][j] == 0) {
                ++r.empty;
                continue;  // not a letter yet, so not a wrong one
            }
            if (fixed[i][j]) continue;
            ++entered;
            if (board[i][j] != solution[i][j]) {
                ++r.wrong;
                r.wrongCells.push_back(i * kSide + j);
            }
        }
    // Revealed hints are fixed and do not count as entered: with 40 holes, 3 revealed and none
    // typed, empty is 37 but entered is 0.
    r.nothingEntered = entered == 0 || r.empty == clearCount;
    if (r.nothingEntered)
        r.message = kNothingEntered;
    else if (r.wrong == 0)
        r.message = kAllCorrect;
    else
        r.message = kMarkedIncorrect;
    return r;
}

CellCentre cellCentre(int row, int col) {
    static const float X[kSide] = {39.59f,  108.59f, 178.59f, 264.59f, 333.59f,
                                   403.59f, 489.59f, 558.59f, 628.59f};
    static const float Y[kSide] = {41.28f,  108.28f, 175.28f, 259.28f, 326.28f,
                                   393.28f, 477.28f, 544.28f, 611.28f};
    if (row < 0 || row >= kSide || col < 0 || col >= kSide) return {};
    // Row 0 gets the largest y, 603.72, and row 8 the smallest, 33.72. The tables are needed
    // because the steps are uneven: 69, 70, then 86 across a box border.
    return {X[col], 645.0f - Y[row]};
}

namespace {

// Bitmask backtracking on the cell with the fewest candidates; it stops at `limit`.
// Fixed arrays only: generation allocates nothing.
struct SolutionCounter {
    // Digit v is bit v in each mask, so bits 1 to 9 are used and bit 0 stays clear.
    unsigned rows[kSide] = {}, cols[kSide] = {}, boxes[kSide] = {};
    int empty[kSide * kSide] = {};
    bool filled[kSide * kSide] = {};
    int emptyCount = 0;
    int found = 0;
    int limit = 2;

    static int boxOf(int i, int j) { return (i / 3) * 3 + j / 3; }

    bool place(const Grid& g) {
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j) {
                int v = g[i][j];
                if (v == 0) {
                    empty[emptyCount++] = i * kSide + j;
                    continue;
                }
                // Must come before the shift, which is undefined for a negative count.
                if (v < 0 || v > kSide) return false;
                unsigned bit = 1u << v;
                if ((rows[i] | cols[j] | boxes[boxOf(i, j)]) & bit) return false;
                rows[i] |= bit;
                cols[j] |= bit;
                boxes[boxOf(i, j)] |= bit;
            }
        return true;
    }

    void search() {
        int best = -1;
        unsigned bestMask = 0;
        int bestCount = kSide + 1;
        for (int e = 0; e < emptyCount; ++e) {
            int cell = empty[e];
            if (filled[cell]) continue;
            int i = cell / kSide, j = cell % kSide;
            // 0x3FE keeps bits 1 to 9. If digits 1 to 7 are used around the cell, 8 and 9 remain
            // and the count is 2.
            unsigned mask = ~(rows[i] | cols[j] | boxes[boxOf(i, j)]) & 0x3FEu;
            int c = std::popcount(mask);
            // An open cell with no candidate makes this branch a dead end.
            if (c == 0) return;
            if (c < bestCount) {
                best = cell;
                bestMask = mask;
                bestCount = c;
                if (c == 1) break;
            }
        }
        // No open cell is left, so the grid is complete and counts as one solution.
        if (best < 0) {
            ++found;
            return;
        }
        int i = best / kSide, j = best % kSide, x = boxOf(i, j);
        filled[best] = true;
        while (bestMask && found < limit) {
            // Isolates the lowest set bit: binary 1010 gives 0010.
            unsigned bit = bestMask & (~bestMask + 1);
            bestMask ^= bit;
            rows[i] |= bit;
            cols[j] |= bit;
            boxes[x] |= bit;
            search();
            // The bit came from the free mask, so it was clear in all three before and clearing it
            // restores them exactly.
            rows[i] &= ~bit;
            cols[j] &= ~bit;
            boxes[x] &= ~bit;
        }
        filled[best] = false;
    }
};

}  // namespace

// The result is capped, so a return equal to limit means at least that many solutions.
int countSolutions(const Grid& g, int limit) {
    if (limit < 1) return 0;
    SolutionCounter counter;
    counter.limit = limit;
    if (!counter.place(g)) return 0;
    counter.search();
    return counter.found;
}

bool isCompleteSolution(const Grid& g) {
    for (int a = 0; a < kSide; ++a) {
        unsigned row = 0, col = 0, box = 0;
        for (int c = 0; c < kSide; ++c) {
            // One pass covers row a, column a and box a: for a = 4 and c = 5 the box cell is
            // g[4][5].
            int r = g[a][c], l = g[c][a], x = g[(a / 3) * 3 + c / 3][(a % 3) * 3 + c % 3];
            if (r < 1 || r > 9 || l < 1 || l > 9 || x < 1 || x > 9) return false;
            row |= 1u << r;
            col |= 1u << l;
            box |= 1u << x;
        }
        // Nine cells can set all nine bits only if no digit repeats.
        if (row != 0x3FEu || col != 0x3FEu || box != 0x3FEu) return false;
    }
    return true;
}

// The player's wrong letters and empty cells are accepted; only changed givens or values outside 0
// to 9 fail the board.
bool isPlayable(const Grid& givens, const Grid& solution, const Grid& board) {
    if (!isCompleteSolution(solution)) return false;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            if (givens[i][j] != 0 && givens[i][j] != solution[i][j]) return false;
            if (givens[i][j] != 0 && board[i][j] != givens[i][j]) return false;
            if (board[i][j] < 0 || board[i][j] > 9) return false;
        }
    return true;
}

// An out-of-range value becomes 0, an empty cell, and not the nearest bound: with lo 1, 12 gives 0
// and 5 stays 5.
int storedValue(int value, int lo) { return value < lo || value > 9 ? 0 : value; }

}  // namespace sudoku
