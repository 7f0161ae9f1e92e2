// The side games' pure rules: picture-word tiles and slots, the sudoku generator and
// board checks, the wheel's prizes, cooldown and speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <random>

#include "rules/PicWordRules.h"
#include "rules/SudokuGenerator.h"
#include "rules/WheelRules.h"

namespace {
// The state is shared by the tests that draw through testRandom01, so without a reseed the numbers
// a test gets depend on what ran before it. The fixed seed makes a whole run repeatable.
std::mt19937 gen(7);
float testRandom01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen); }
// The largest float below 1, the top of the range a random source may return.
float nearlyOne() { return 0.99999994f; }
float zero() { return 0.0f; }
}  // namespace

TEST(PicWordRules, TilesHoldTheAnswerWithItsRepeatsAndDistinctFillers) {
    std::mt19937 g(3);
    auto shuffle = [&](std::string& s) { std::shuffle(s.begin(), s.end(), g); };
    for (const std::string answer : {"STRAWBERRY", "FACEBOOK", "GO", "CARGO"}) {
        std::string tiles = picword::tileLetters(answer, shuffle);
        ASSERT_EQ(tiles.size(), 14u) << answer;
        // Tiles count up and answer letters count down, so what is left are the fillers. A
        // negative count is a letter the answer needs and the tiles lack, and 2 or more is a
        // filler used twice. For STRAWBERRY the counts must add up to 14 - 10 = 4.
        std::map<char, int> left;
        for (char c : tiles) ++left[c];
        for (char c : answer) --left[c];
        int fillers = 0;
        for (auto& [c, n] : left) {
            EXPECT_GE(n, 0) << answer << " lacks " << c;
            EXPECT_LE(n, 1) << answer << " repeats the filler " << c;
            fillers += n;
        }
        EXPECT_EQ(fillers, 14 - static_cast<int>(answer.size())) << answer;
    }
}

TEST(PicWordRules, SlotsAreCentredAndTilesStandInTwoRows) {
    // Slots are 71 apart and centred on x = 384: with 7 of them the first is at 384 - 3 * 71 = 171
    // and the last at 384 + 3 * 71 = 597.
    EXPECT_FLOAT_EQ(picword::slotPosition(0, 7).x, 171);
    EXPECT_FLOAT_EQ(picword::slotPosition(6, 7).x, 597);
    EXPECT_FLOAT_EQ(picword::slotPosition(0, 10).x, 384 - 35.5f * 9);
    EXPECT_FLOAT_EQ(picword::slotPosition(3, 7).y, 357.5f);
    // Seven tiles a row, 100 apart, with the middle one on 384. Tile 7 starts the second row under
    // tile 0, 110 lower.
    EXPECT_FLOAT_EQ(picword::tileHome(0).x, 84);
    EXPECT_FLOAT_EQ(picword::tileHome(3).x, 384);
    EXPECT_FLOAT_EQ(picword::tileHome(6).x, 684);
    EXPECT_FLOAT_EQ(picword::tileHome(7).x, 84);
    EXPECT_FLOAT_EQ(picword::tileHome(0).y, 252);
    EXPECT_FLOAT_EQ(picword::tileHome(7).y, 142);
    EXPECT_FLOAT_EQ(picword::tileHome(13).y, 142);
}

TEST(PicWordRules, SolvedOnlyWhenEverySlotHoldsItsLetter) {
    // Each slot holds a character code, or -1 while it is empty.
    std::vector<int> tags = {'P', 'E', 'N', 'N', 'Y'};
    EXPECT_TRUE(picword::isSolved(tags, "PENNY"));
    tags[3] = -1;
    EXPECT_FALSE(picword::isSolved(tags, "PENNY"));
    // The slots now read PENYN, which has the right letters in the wrong order, so comparing the
    // letters without their places would not do.
    tags[3] = 'Y';
    tags[4] = 'N';
    EXPECT_FALSE(picword::isSolved(tags, "PENNY"));
    EXPECT_FALSE(picword::isSolved({}, ""));
}

TEST(PicWordRules, TablesKeepTheirShippedEntries) {
    EXPECT_STREQ(picword::kAnswers[0], "FACEBOOK");
    EXPECT_STREQ(picword::kHints2[0], "book");
    EXPECT_STREQ(picword::kAnswers[14], "RAILROAD");
    EXPECT_STREQ(picword::kAnswers[24], "PEOPLE");
    // The tables are parallel: entry 99 joins WHIRL and POOL into WHIRLPOOL. Inserting into one of
    // them alone would shift its pairs.
    EXPECT_STREQ(picword::kAnswers[99], "WHIRLPOOL");
    EXPECT_STREQ(picword::kHints1[99], "WHIRL");
    EXPECT_STREQ(picword::kHints2[99], "POOL");
    std::size_t longest = 0;
    for (const char* a : picword::kAnswers) longest = std::max(longest, std::strlen(a));
    // Ten letters is also the widest slot row checked above, starting at 384 - 319.5 = 64.5, and
    // leaves 4 of the 14 tiles for fillers.
    EXPECT_EQ(longest, 10u);
}

TEST(SudokuGenerator, MakesAValidSolutionAndAPuzzleOfFortyHoles) {
    for (int round = 0; round < 20; ++round) {
        sudoku::SudokuGenerator g(&testRandom01);
        g.fillValues();
        EXPECT_TRUE(sudoku::isCompleteSolution(g.solution));
        int zeros = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                // mat is the puzzle as given and board the copy that gets played on. At this point
                // both must agree, with a zero for each hole and the solution's value elsewhere.
                if (g.mat[i][j] == 0)
                    ++zeros;
                else
                    EXPECT_EQ(g.mat[i][j], g.solution[i][j]);
                EXPECT_EQ(g.board[i][j], g.mat[i][j]);
            }
        EXPECT_EQ(zeros, 40);
        EXPECT_FALSE(g.isValid());
        std::memcpy(g.board, g.solution, sizeof g.board);
        EXPECT_TRUE(g.isValid());
        // v % 9 + 1 turns 4 into 5 and 9 into 1, so the result stays within 1 to 9 and differs
        // from the old value. The tests below use the same trick to make a wrong entry.
        g.board[8][8] = g.board[8][8] % 9 + 1;
        EXPECT_FALSE(g.isValid());
    }
}

// Plain row-major backtracking, kept apart from the generator's own counter.
int solutionsUpTo2(sudoku::Grid& g, int cell = 0) {
    while (cell < 81 && g[cell / 9][cell % 9] != 0) ++cell;
    // No empty cell is left, so this path is one completed grid. Cells already filled are skipped
    // without checking them against each other, so the caller must pass a grid free of clashes.
    if (cell == 81) return 1;
    int r = cell / 9, c = cell % 9, found = 0;
    // Trying more values stops once two completions are known, because the caller needs to tell
    // exactly one from several.
    for (int v = 1; v <= 9 && found < 2; ++v) {
        // One loop over k covers row, column and box. For the cell at row 7, column 4 the box
        // starts at row 6, column 3, and k = 5 looks at row 7, column 5.
        bool free = true;
        for (int k = 0; k < 9 && free; ++k)
            free = g[r][k] != v && g[k][c] != v && g[r / 3 * 3 + k / 3][c / 3 * 3 + k % 3] != v;
        if (!free) continue;
        g[r][c] = v;
        found += solutionsUpTo2(g, cell + 1);
        // The cell must be emptied again: the skip at the top would take a leftover value for a
        // given one, and the caller's grid would come back changed.
        g[r][c] = 0;
    }
    return found;
}

TEST(SudokuGenerator, EveryPuzzleHasOneSolutionAndASeedGivesThePuzzle) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // Reseeding before the generator is built makes the puzzle depend on this seed alone, so a
        // seed named in a failure can be replayed.
        gen.seed(seed);
        sudoku::SudokuGenerator g(&testRandom01);
        g.fillValues();
        int zeros = 0;
        for (auto& row : g.mat)
            for (int v : row) zeros += v == 0;
        ASSERT_EQ(zeros, 40) << "seed " << seed;
        // The solver writes into the grid it is given, so it works on a copy and g.mat stays
        // intact for the comparison below.
        sudoku::Grid copy;
        std::memcpy(copy, g.mat, sizeof copy);
        ASSERT_EQ(solutionsUpTo2(copy), 1) << "seed " << seed;
        // Seeds 100, 200, 300 and 400 are generated a second time, and both the puzzle and its
        // solution must match byte for byte.
        if (seed % 100 == 0) {
            gen.seed(seed);
            sudoku::SudokuGenerator again(&testRandom01);
            again.fillValues();
            EXPECT_EQ(std::memcmp(again.mat, g.mat, sizeof g.mat), 0) << "seed " << seed;
            EXPECT_EQ(std::memcmp(again.solution, g.solution, sizeof g.solution), 0) << "seed " << seed;
        }
    }
}

TEST(SudokuGenerator, SolutionCountStopsAtTheLimitAndSeesClashes) {
    sudoku::SudokuGenerator g(&testRandom01);
    g.fillValues();
    EXPECT_EQ(sudoku::countSolutions(g.solution), 1);
    EXPECT_EQ(sudoku::countSolutions(g.mat), 1);
    sudoku::Grid grid;
    std::memcpy(grid, g.solution, sizeof grid);
    // Rows 0 and 1 cross the same three boxes, so exchanging them whole breaks no row, column or
    // box. That gives at least two solutions, and the default limit stops the count at 2.
    for (int c = 0; c < 9; ++c) grid[0][c] = grid[1][c] = 0;  // the two rows may swap
    EXPECT_EQ(sudoku::countSolutions(grid), 2);
    std::memcpy(grid, g.solution, sizeof grid);
    sudoku::Grid empty{};
    EXPECT_EQ(sudoku::countSolutions(empty), 2);
    // An empty grid has far more solutions than either limit, so the result equals whichever limit
    // was passed.
    EXPECT_EQ(sudoku::countSolutions(empty, 5), 5);
    // The grid was copied afresh from the solution, so this pair in row 0 is its sole defect. No
    // cell is empty, which means the given values themselves have to be checked.
    grid[0][0] = grid[0][1];  // a clash in a row
    EXPECT_EQ(sudoku::countSolutions(grid), 0);
    // A value outside 1 to 9 makes the count 0, even though the other 80 cells are free.
    empty[0][0] = 12;
    EXPECT_EQ(sudoku::countSolutions(empty), 0);
}

TEST(SudokuGenerator, CompletionIsDecidedByTheDiagonalBoxes) {
    // Both draw from the same random state. Had fillRemaining used random numbers, b would get
    // different ones from a, so equal grids show that the diagonal boxes settle the rest. The
    // start at row 0, column 3 is the first cell right of the top-left box.
    sudoku::SudokuGenerator a(&testRandom01), b(&testRandom01);
    a.fillDiagonal();
    std::memcpy(b.mat, a.mat, sizeof a.mat);
    ASSERT_TRUE(a.fillRemaining(0, 3));
    ASSERT_TRUE(b.fillRemaining(0, 3));
    EXPECT_EQ(std::memcmp(a.mat, b.mat, sizeof a.mat), 0);
}

TEST(SudokuGenerator, RandomGeneratorStaysInRangeAtBothEnds) {
    sudoku::SudokuGenerator g(&testRandom01);
    std::map<int, int> seen;
    for (int i = 0; i < 20000; ++i) {
        int v = g.randomGenerator(9);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 9);
        // The generator returns 1 to n, so a draw from 81 less one is a cell number from 0 to 80.
        // With 20000 draws each cell is expected about 247 times, which is why all 81 must turn
        // up.
        int cell = g.randomGenerator(81) - 1;
        ASSERT_GE(cell, 0);
        ASSERT_LE(cell, 80);
        ++seen[cell];
    }
    EXPECT_EQ(seen.size(), 81u);
    // The largest float below 1 times 81 rounds to 81 in single precision.
    g.setRandomSource(&nearlyOne);
    // Adding one to the rounded product would give 82, and so a cell number of 81, just past the
    // grid. The result has to be held at n.
    EXPECT_EQ(g.randomGenerator(81), 81);
    EXPECT_EQ(g.randomGenerator(9), 9);
    g.setRandomSource(&zero);
    EXPECT_EQ(g.randomGenerator(9), 1);
}

TEST(SudokuRules, LettersAndCellCentres) {
    EXPECT_STREQ(sudoku::kLetters[0], "");
    EXPECT_STREQ(sudoku::kLetters[1], "A");
    EXPECT_STREQ(sudoku::kLetters[9], "I");
    EXPECT_STREQ(sudoku::kLetters[10], "");
    // Centres are 73.625 apart across and 71.25 down. y is measured upwards from the bottom, hence
    // the subtraction from 645.
    EXPECT_FLOAT_EQ(sudoku::cellCentre(0, 0).x, 39.59f);
    EXPECT_FLOAT_EQ(sudoku::cellCentre(0, 0).y, 645 - 41.28f);
    EXPECT_FLOAT_EQ(sudoku::cellCentre(8, 8).x, 628.59f);
    EXPECT_FLOAT_EQ(sudoku::cellCentre(8, 8).y, 645 - 611.28f);
}

// A value read back from the store (a damaged one says anything) is a letter of the grid
// or empty, never an index past the letters.
TEST(SudokuRules, StoredValuesOutsideTheGridReadAsEmpty) {
    // lo is the smallest value accepted. A refused value reads as 0 whatever lo is, so with lo = 1
    // a result of 0 can be told from a valid letter.
    const struct {
        int value, lo, expect;
    } cases[] = {
        {0, 0, 0},       {1, 0, 1}, {9, 0, 9}, {10, 0, 0}, {-1, 0, 0}, {INT_MAX, 0, 0},
        {INT_MIN, 0, 0}, {0, 1, 0}, {1, 1, 1}, {9, 1, 9},  {10, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sudoku::storedValue(c.value, c.lo), c.expect) << c.value << " from " << c.lo;
}

// Each test starts with a fresh puzzle in g. fixed marks the cells the player may not change, at
// first the given ones. The puzzle varies with the random state, so the tests address cells
// through holes() and not by fixed positions.
class SudokuBoard : public ::testing::Test {
protected:
    void SetUp() override {
        g.fillValues();
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) fixed[i][j] = g.mat[i][j] != 0;
    }
    // Cells are numbered row * 9 + column and listed in rising order. The list is read from mat,
    // so it stays the same 40 cells however many have been entered on the board.
    std::vector<int> holes() const {
        std::vector<int> out;
        for (int c = 0; c < 81; ++c)
            if (g.mat[c / 9][c % 9] == 0) out.push_back(c);
        return out;
    }
    // Writes the board alone, leaving mat and fixed as they are; 0 empties the cell.
    void enter(int cell, int v) { g.board[cell / 9][cell % 9] = v; }
    sudoku::SudokuGenerator g{&testRandom01};
    bool fixed[9][9] = {};
};

// Only a letter the player wrote can be wrong: empty cells are neither wrong nor red.
TEST_F(SudokuBoard, CheckReportsNothingEnteredWrongAndAllCorrect) {
    auto r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "You haven't entered any letters yet");
    EXPECT_TRUE(r.nothingEntered);
    EXPECT_EQ(r.wrong, 0);
    EXPECT_EQ(r.empty, 40);

    std::vector<int> h = holes();
    auto right = [&](int c) { return g.solution[c / 9][c % 9]; };
    // A hint needs both steps, the letter on the board and the fixed mark. Without the mark the
    // letter would count as one the player entered and change the message.
    enter(h[3], right(h[3]));  // a revealed hint is no letter of the player's
    fixed[h[3] / 9][h[3] % 9] = true;
    r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "You haven't entered any letters yet");
    EXPECT_TRUE(r.nothingEntered);

    // 40 holes less the hint and this letter leave 38.
    enter(h[5], right(h[5]));  // one right letter, 38 cells still empty
    r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "All your letters are correct!");
    EXPECT_FALSE(r.nothingEntered);
    EXPECT_TRUE(r.wrongCells.empty());
    EXPECT_EQ(r.empty, 38);

    enter(h[7], right(h[7]) % 9 + 1);  // and one wrong one
    r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "The marked letters are wrong");
    EXPECT_EQ(r.wrongCells, std::vector<int>{h[7]});

    // Overwrites the wrong letter at h[7] as well, so after the next line the single open point is
    // the empty first hole.
    for (int c : h) enter(c, right(c));
    enter(h[0], 0);  // every entry right, one cell still empty
    r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "All your letters are correct!");
    EXPECT_TRUE(r.wrongCells.empty());

    // The board is full now, with one wrong letter: a full board must not be taken for a correct
    // one.
    enter(h[0], g.solution[h[0] / 9][h[0] % 9] % 9 + 1);
    r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "The marked letters are wrong");
    EXPECT_EQ(r.empty, 0);

    enter(h[0], g.solution[h[0] / 9][h[0] % 9]);
    r = sudoku::checkBoard(g.board, g.solution, fixed);
    EXPECT_EQ(r.message, "All your letters are correct!");
}

TEST_F(SudokuBoard, HintPicksAnEmptyCellAndCorrectsAWrongOneWhenNoneIsEmpty) {
    std::vector<int> h = holes();
    // Picks 0, 13, 26 and 39 take in the first and the last of the 40 holes. The callback receives
    // the number of candidates and returns an index among them, in the order of holes(). The count
    // stays 40 each round, so asking for a hint must not fill the cell.
    for (int pick = 0; pick < 40; pick += 13)
        EXPECT_EQ(sudoku::hintCell(g.board, g.solution, fixed,
                                   [&](int n) {
                                       EXPECT_EQ(n, 40);
                                       return pick;
                                   }),
                  h[pick]);
    for (int c : h) enter(c, g.solution[c / 9][c % 9] % 9 + 1);  // all filled, all wrong
    enter(h[5], g.solution[h[5] / 9][h[5] % 9]);                 // one right
    // n - 1 asks for the last candidate. No cell is empty, so the candidates are the wrong ones,
    // and the last of those is the last hole.
    int cell = sudoku::hintCell(g.board, g.solution, fixed, [](int n) { return n - 1; });
    EXPECT_EQ(cell, h.back());
    for (int c : h) enter(c, g.solution[c / 9][c % 9]);
    EXPECT_EQ(sudoku::hintCell(g.board, g.solution, fixed, [](int) { return 0; }), -1);
}

TEST_F(SudokuBoard, RestoredGridsMustBePlayable) {
    EXPECT_TRUE(sudoku::isPlayable(g.mat, g.solution, g.board));
    // Three blank grids agree with each other, so agreement alone must not make a game playable.
    sudoku::Grid zero{};
    EXPECT_FALSE(sudoku::isPlayable(zero, zero, zero));
    int given = 0;
    while (g.mat[given / 9][given % 9] == 0) ++given;
    // A board that lost a given letter contradicts its puzzle. The cell is put back below so that
    // the next refusal is due to the value 77.
    g.board[given / 9][given % 9] = 0;
    EXPECT_FALSE(sudoku::isPlayable(g.mat, g.solution, g.board));
    g.board[given / 9][given % 9] = g.mat[given / 9][given % 9];
    g.board[0][0] = 77;
    EXPECT_FALSE(sudoku::isPlayable(g.mat, g.solution, g.board));
}

TEST(WheelRules, EverySegmentPaysItsPrizeAndTheVideoDoublesIt) {
    struct Case {
        int degrees;
        wheel::PrizeKind kind;
        int amount;
    };
    // Eight segments of 45 degrees, each tested at its first and last degree. The last row goes
    // past a full turn: 410 - 360 = 50 falls in the segment from 45 to 89.
    const Case cases[] = {
        {0, wheel::PrizeKind::Coins, 50},          {44, wheel::PrizeKind::Coins, 50},
        {45, wheel::PrizeKind::Coins, 1000},       {89, wheel::PrizeKind::Coins, 1000},
        {90, wheel::PrizeKind::Hint2, 1},          {134, wheel::PrizeKind::Hint2, 1},
        {135, wheel::PrizeKind::Hint1, 1},         {179, wheel::PrizeKind::Hint1, 1},
        {180, wheel::PrizeKind::Nothing, 0},       {224, wheel::PrizeKind::Nothing, 0},
        {225, wheel::PrizeKind::Coins, 500},       {269, wheel::PrizeKind::Coins, 500},
        {270, wheel::PrizeKind::Coins, 250},       {314, wheel::PrizeKind::Coins, 250},
        {315, wheel::PrizeKind::Coins, 100},       {359, wheel::PrizeKind::Coins, 100},
        {360 + 50, wheel::PrizeKind::Coins, 1000},
    };
    for (const Case& c : cases) {
        // The second argument multiplies the amount and leaves the kind alone, so a doubled hint
        // prize is 2 hints and the empty segment still pays 0.
        wheel::Prize single = wheel::prizeFor(c.degrees, 1), twice = wheel::prizeFor(c.degrees, 2);
        EXPECT_EQ(single.kind, c.kind) << c.degrees;
        EXPECT_EQ(single.amount, c.amount) << c.degrees;
        EXPECT_EQ(twice.kind, c.kind) << c.degrees;
        EXPECT_EQ(twice.amount, 2 * c.amount) << c.degrees;
        EXPECT_EQ(wheel::isEmptySegment(c.degrees), c.kind == wheel::PrizeKind::Nothing) << c.degrees;
    }
    // Whole turns are removed and the fraction is cut: 7299 - 20 * 360 = 99. For -10.5 the cut
    // goes towards zero, so -10 + 360 = 350 and not 349.
    EXPECT_EQ(wheel::wholeDegrees(7299.9f), 99);
    EXPECT_EQ(wheel::wholeDegrees(-10.5f), 350);
}

TEST(WheelRules, CountdownHasTwoDigitsAFieldAndTheCooldownIsEightHours) {
    EXPECT_EQ(wheel::formatCountdown(5), "00:00:05");
    EXPECT_EQ(wheel::formatCountdown(28799), "07:59:59");
    EXPECT_EQ(wheel::formatCountdown(0), "00:00:00");
    EXPECT_EQ(wheel::formatCountdown(3600 * 7), "07:00:00");
    // Eight hours are 28800 seconds, so after one hour 28800 - 3600 = 25200 are left. A remaining
    // half second counts as none, and an elapsed time of zero or less gives no wait at all.
    EXPECT_EQ(wheel::remainingAfter(3600), 25200);
    EXPECT_EQ(wheel::remainingAfter(28800), 0);
    EXPECT_EQ(wheel::remainingAfter(28799.5), 0);
    EXPECT_EQ(wheel::remainingAfter(0), 0);
    EXPECT_EQ(wheel::remainingAfter(-60), 0);
}

TEST(WheelRules, ElapsedTimeFromTheSavedLocalMoment) {
    std::tm now{};
    now.tm_year = 2026 - 1900;
    // std::tm counts months from 0, so 2 is March, while SavedTime counts from 1. February 2026
    // has 28 days, so 23:30 on the 28th to 01:30 on the 1st is two hours, or 7200 seconds.
    now.tm_mon = 2;
    now.tm_mday = 1;
    now.tm_hour = 1;
    now.tm_min = 30;
    wheel::SavedTime spin{2026, 2, 28, 23, 30, 0};  // across a month end
    EXPECT_DOUBLE_EQ(wheel::elapsedSince(spin, now), 7200);
    EXPECT_EQ(wheel::savedFrom(now).year, 2026);
    EXPECT_EQ(wheel::savedFrom(now).month, 3);
    wheel::SavedTime future{2026, 3, 2, 0, 0, 0};
    EXPECT_LT(wheel::elapsedSince(future, now), 0);
    // A default SavedTime must lie further back than the cooldown of 28800 seconds, so that a
    // player with no saved spin does not have to wait.
    EXPECT_GT(wheel::elapsedSince(wheel::SavedTime{}, now), 28800);  // nothing saved
}

TEST(WheelRules, SpeedRisesThenFallsToACrawlAndStopsAtMinusThree) {
    float f = 1.0f;
    // Each rising frame adds 0.02: 1 + 120 * 0.02 = 3.4. The tolerance below allows for the
    // rounding of 120 float additions.
    for (int i = 0; i < 120; ++i) f = wheel::nextFactor(f, false);
    EXPECT_NEAR(f, 3.4f, 1e-3);
    EXPECT_FLOAT_EQ(wheel::speedFor(f), f);
    int frames = 0;
    // The factor falls by 0.03 a frame and has to pass through zero down to -3, or this loop would
    // not end. From zero on the speed is held at 0.02, so the wheel creeps for about 3 / 0.03 =
    // 100 frames before it stops.
    while (!wheel::stopsAt(f)) {
        f = wheel::nextFactor(f, true);
        ++frames;
        if (f <= 0) {
            EXPECT_FLOAT_EQ(wheel::speedFor(f), 0.02f);
        }
    }
    // The fall from 3.4 to -3 takes 6.4 / 0.03, about 213 frames, give or take 2 for rounding at
    // the end.
    EXPECT_NEAR(frames, (3.4 + 3.0) / 0.03, 2);
}
