// The side games through the real binary: the day's sudoku across runs, a sudoku solved
// by taps, and the wheel's cooldown across runs hours apart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "rules/SudokuGenerator.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::slurp;

// One run of the game on `scene` with a replay script, its own homes, no ads.
int play(const TempDir& dir, const std::string& scene, const std::string& now, const std::string& script,
         int seed = 1) {
    // The script is replaced on each run, but the data folder under dir stays, so a second call
    // with the same dir continues from the store the first one saved.
    dir.write("r.txt", script);
    std::string out = dir / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Both output streams go to one file, emptied on each run, so output.txt holds what the
        // last run printed.
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        // Set after the fork, these reach only the game and leave the test process's own
        // environment alone.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
        setenv("LETTER_ATLAS_ADS", "off", 1);
        // The script and the screenshots are named by relative paths, so the game has to start in
        // dir to find and leave them there.
        if (chdir(dir.path.c_str()) != 0) _exit(127);
        std::string seedText = std::to_string(seed);
        std::vector<std::string> args = {LA_BINARY,  "--headless", "--window",   "768x1024",  "--scene",
                                         scene,      "--now",      now,          "--seed",    seedText,
                                         "--replay", "r.txt",      "--data-dir", dir / "data"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must be complete by now and must not
        // change before execv, which also needs the closing null.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(LA_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus its number, as in a shell: signal 11 gives 139. It can
    // therefore not be taken for the 0 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A snapshot: the file is read once, here, so a test makes a new Store after each run it wants to
// look at.
struct Store {
    rapidjson::Document doc;
    explicit Store(const std::string& path) { doc.Parse(slurp(path).c_str()); }
    int integer(const std::string& k, int def = 0) const {
        // The member and its type are checked first because RapidJSON asserts on a missing member
        // or a wrong type. Text that did not parse leaves no object, and def is returned.
        return doc.IsObject() && doc.HasMember(k.c_str()) && doc[k.c_str()].IsInt() ? doc[k.c_str()].GetInt()
                                                                                    : def;
    }
    bool boolean(const std::string& k) const {
        return doc.IsObject() && doc.HasMember(k.c_str()) && doc[k.c_str()].IsBool() &&
               doc[k.c_str()].GetBool();
    }
    // Row by row, so cell (row, col) is character row * 9 + col: "1_0" is character 9. A cell
    // missing from the store reads as '0', the same as an empty one.
    std::string grid(const char* prefix) const {
        std::string g;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                g += static_cast<char>(
                    '0' + integer(std::string(prefix) + std::to_string(i) + "_" + std::to_string(j)));
        return g;
    }
};

// Design point of a sudoku cell in a 768 x 1024 window (the board is scaled by 0.8).
std::string cellTap(int row, int col) {
    // The board's point (334, 322.5) lies at (385, 559.5) in the window, and distances from it
    // shrink by 0.8: a cell 100 to the right of it is tapped at x = 465.
    sudoku::CellCentre c = sudoku::cellCentre(row, col);
    std::ostringstream o;
    o << "tap " << 385 + (c.x - 334) * 0.8 << " " << 559.5 + (c.y - 322.5) * 0.8 << "\n";
    return o.str();
}

// The buttons stand 82 apart, from x = 53 for 1 to x = 709 for 9.
std::string letterTap(int v) { return "tap " + std::to_string(53 + 82 * (v - 1)) + " 226\nwait 0.6\n"; }

}  // namespace

TEST(SideGameReplay, TheDaysSudokuIsKeptThroughTheDayAndRenewedTheNext) {
    TempDir dir;
    ASSERT_EQ(play(dir, "Sudoku", "2026-03-10T09:00:00", "wait 0.5\nscreenshot a.png\n"), 0)
        << slurp(dir / "output.txt");
    Store first(dir / "data/store.json");
    ASSERT_TRUE(first.boolean("10-3-2026"));
    std::string givens = first.grid("sudoku_m_");
    // 0 marks a cell left for the player, so 41 of the 81 are given.
    EXPECT_EQ(std::count(givens.begin(), givens.end(), '0'), 40);
    // A player who started the game from a terminal must not read the answer there.
    std::string answer = first.grid("sudoku_a_"), output = slurp(dir / "output.txt");
    for (int row = 0; row < 9; ++row) {
        std::string printed;
        // A row is searched for as nine digits, each followed by a space.
        for (int col = 0; col < 9; ++col) printed += std::string(1, answer[row * 9 + col]) + " ";
        EXPECT_EQ(output.find(printed), std::string::npos) << "row " << row << " of the answer: " << output;
    }

    // The seed differs from the first run's, so equal givens show that the board came from the
    // store and was not just generated the same way again.
    ASSERT_EQ(play(dir, "Sudoku", "2026-03-10T21:30:00", "wait 0.5\n", 2), 0);
    EXPECT_EQ(Store(dir / "data/store.json").grid("sudoku_m_"), givens);

    ASSERT_EQ(play(dir, "Sudoku", "2026-03-11T08:00:00", "wait 0.5\n", 3), 0);
    Store next(dir / "data/store.json");
    EXPECT_TRUE(next.boolean("11-3-2026"));
    EXPECT_NE(next.grid("sudoku_m_"), givens);
    EXPECT_EQ(slurp(dir / "a.png").substr(1, 3), "PNG");
}

TEST(SideGameReplay, ASudokuSolvedByTapsPaysFiveHundredOnce) {
    TempDir dir;
    ASSERT_EQ(play(dir, "Sudoku", "2026-03-10T09:00:00", "wait 0.2\n"), 0) << slurp(dir / "output.txt");
    Store made(dir / "data/store.json");
    int coins = made.integer("TotalCoin");
    std::string script = "wait 0.2\n";
    // Each digit is chosen once, and then every empty cell whose answer it is gets a tap. Given
    // cells are left out because their sudoku_m_ value is not 0.
    for (int v = 1; v <= 9; ++v) {
        script += letterTap(v);
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                std::string k = std::to_string(i) + "_" + std::to_string(j);
                if (made.integer("sudoku_m_" + k) == 0 && made.integer("sudoku_a_" + k) == v)
                    script += cellTap(i, j);
            }
    }
    script += "wait 2\nscreenshot solved.png\n";
    // Still the same day, so the board is the one whose answer was read into made.
    ASSERT_EQ(play(dir, "Sudoku", "2026-03-10T09:05:00", script), 0) << slurp(dir / "output.txt");
    Store solved(dir / "data/store.json");
    EXPECT_TRUE(solved.boolean("10-3-2026_isDone"));
    EXPECT_EQ(solved.grid("sudoku_g_"), solved.grid("sudoku_a_"));
    EXPECT_EQ(solved.integer("TotalCoin"), coins + 500);

    // The same day again: the finished board, nothing more to earn.
    ASSERT_EQ(play(dir, "Sudoku", "2026-03-10T15:00:00", script), 0);
    EXPECT_EQ(Store(dir / "data/store.json").integer("TotalCoin"), coins + 500);
    EXPECT_EQ(slurp(dir / "solved.png").substr(1, 3), "PNG");
}

TEST(SideGameReplay, OneSpinThenNoneAnHourLaterAndAnotherEightHoursOn) {
    TempDir dir;
    // Spin, wait for the stop, collect where the button stands for a prize or for none.
    const std::string spin =
        "wait 0.3\ntap 384 124\nwait 12\ntap 507 411.5\nwait 0.2\ntap 378 411.5\nwait 4.5\n";
    ASSERT_EQ(play(dir, "FortuneWheel", "2026-03-10T09:15:30", spin + "screenshot spun.png\n"), 0)
        << slurp(dir / "output.txt");
    Store spun(dir / "data/store.json");
    EXPECT_EQ(spun.integer("Year"), 2026);
    EXPECT_EQ(spun.integer("Hour"), 9);
    EXPECT_EQ(spun.integer("Minute"), 15);
    EXPECT_EQ(spun.integer("Secound"), 30);
    int timer = spun.integer("timer");
    // 28800 s are the eight hours of the cooldown. The script's waits add up to 17 s, so the
    // countdown has begun but has lost less than 30 s.
    EXPECT_GT(timer, 28800 - 30);
    EXPECT_LT(timer, 28800);

    ASSERT_EQ(play(dir, "FortuneWheel", "2026-03-10T10:15:30", spin + "screenshot later.png\n"), 0);
    Store later(dir / "data/store.json");
    EXPECT_EQ(later.integer("Hour"), 9) << "an hour later the wheel does not turn";
    // One hour less: 28800 - 3600 = 25200. A new spin would have put the timer back near 28800.
    EXPECT_GT(later.integer("timer"), 25200 - 30);
    EXPECT_LT(later.integer("timer"), 25200);

    // Eight hours and 30 seconds after the first spin, so just past the cooldown.
    ASSERT_EQ(play(dir, "FortuneWheel", "2026-03-10T17:16:00", spin), 0);
    Store again(dir / "data/store.json");
    EXPECT_EQ(again.integer("Hour"), 17);
    EXPECT_EQ(again.integer("Minute"), 16);
    EXPECT_GT(again.integer("timer"), 28800 - 30);
}

// The prize is paid and saved when the wheel stops: a game closed before Collect keeps it.
TEST(SideGameReplay, TheWheelsPrizeIsKeptWhenTheGameEndsBeforeCollect) {
    TempDir dir;
    ASSERT_EQ(play(dir, "FortuneWheel", "2026-03-10T09:15:30", "wait 0.3\n"), 0) << slurp(dir / "output.txt");
    // This run does not spin; it only makes the store, so that the starting balance can be read.
    Store before(dir / "data/store.json");
    // Seed 2 stops on a coin segment; the game quits with the result popup up.
    ASSERT_EQ(play(dir, "FortuneWheel", "2026-03-10T09:15:30", "wait 0.3\ntap 384 124\nwait 12\nquit\n", 2),
              0)
        << slurp(dir / "output.txt");
    Store after(dir / "data/store.json");
    EXPECT_EQ(after.integer("Hour"), 9);
    // A hint counts as 100 coins, so the sum rises whether the prize is paid in coins or in hints.
    EXPECT_GT(after.integer("TotalCoin") + 100 * (after.integer("hint1") + after.integer("hint2")),
              before.integer("TotalCoin") + 100 * (before.integer("hint1") + before.integer("hint2")));
}
