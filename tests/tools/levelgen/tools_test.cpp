// The two programs: exit status and message on bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Run {
    // Stays -1 when the command did not end by itself, so it never equals an exit code that a test
    // expects.
    int status = -1;
    std::string out;
    std::string err;
};

// A path that cannot be opened gives an empty string, not an error, so a missing output file shows
// up as a failed search in the test that reads it.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a command line through the shell and collects its exit status and both output streams. The
// text goes in unquoted, so paths inside args must hold no spaces or shell characters. A second
// call in the same test overwrites the output files, but the earlier Run keeps its own strings.
Run run(const std::string& args) {
    std::filesystem::create_directories(LA_TEST_TMP_DIR);
    // CTest runs each case in its own process, in parallel: output files per process.
    const std::string stem = std::string(LA_TEST_TMP_DIR) + "/" + std::to_string(::getpid());
    const std::string cmd = args + " >" + stem + "-stdout.txt 2>" + stem + "-stderr.txt";
    const int rc = std::system(cmd.c_str());
    Run r;
    // std::system returns a wait status, not the exit code: on Linux an exit code of 2 arrives as
    // 512 and has to be unpacked.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = slurp(stem + "-stdout.txt");
    r.err = slurp(stem + "-stderr.txt");
    return r;
}

const std::string gen = LA_TEST_LEVELGEN;
const std::string check = LA_TEST_LEVELCHECK;
const std::string res = LA_TEST_RESOURCES_DIR;
// Starts with a space, as shippedFiles does, so it can be appended straight to a program path.
// Both are built before main, and shippedFiles needs res to be defined above it.
const std::string lists = std::string(" --scowl ") + LA_TEST_SCOWL_DIR + " --wamerican " + LA_TEST_WAMERICAN;
const std::string shippedFiles = " --levels " + res + "/level_2.json --extra " + res + "/extrawords.json";

}  // namespace

TEST(Tools, LevelgenMissingScowlList) {
    const auto r = run(gen + " --scowl /nonexistent/scowl --out " + LA_TEST_TMP_DIR);
    EXPECT_EQ(r.status, 2);
    // The message must name the list file inside the given directory, not just the directory.
    EXPECT_NE(r.err.find("cannot read word list '/nonexistent/scowl/english-words.10'"), std::string::npos)
        << r.err;
}

TEST(Tools, LevelgenMissingWamerican) {
    const auto r = run(gen + " --wamerican /nonexistent/american-english --out " + LA_TEST_TMP_DIR);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/nonexistent/american-english"), std::string::npos) << r.err;
}

TEST(Tools, LevelgenUnreadableWordList) {
    // a directory where a file is expected
    const auto r = run(gen + " --wamerican " + LA_TEST_TMP_DIR + " --out " + LA_TEST_TMP_DIR);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("levelgen:"), std::string::npos) << r.err;
}

TEST(Tools, LevelgenUnwritableOutput) {
    const auto r = run(gen + lists + " --out /nonexistent/out");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// Both programs use 2 for a command line or a file they cannot work with. Status 1 is kept for
// level data that was read and breaks a rule.
TEST(Tools, UsageErrors) {
    EXPECT_EQ(run(gen).status, 2);
    EXPECT_EQ(run(gen + " --bogus x").status, 2);
    EXPECT_EQ(run(check + " --levels").status, 2);
    EXPECT_NE(run(check).err.find("usage:"), std::string::npos);
}

TEST(Tools, LevelcheckPassesOnShippedFiles) {
    const auto r = run(check + lists + shippedFiles);
    EXPECT_EQ(r.status, 0) << r.err;
    // The text stops before the number, so the share of boards may change with the level data,
    // while the count on consecutive levels below is pinned to 0.
    EXPECT_NE(r.out.find("levelcheck: board words: most boards "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("on consecutive levels 0 (at most 0)"), std::string::npos) << r.out;
}

TEST(Tools, LevelcheckMissingFile) {
    const auto r =
        run(check + lists + " --levels /nonexistent/level_2.json --extra " + res + "/extrawords.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read '/nonexistent/level_2.json'"), std::string::npos) << r.err;
}

TEST(Tools, LevelcheckDirectoryInsteadOfFile) {
    const auto r = run(check + lists + " --levels " + res + " --extra " + res + "/extrawords.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;
}

TEST(Tools, LevelcheckMissingWordList) {
    const auto r = run(check + " --scowl /nonexistent" + shippedFiles);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read word list"), std::string::npos) << r.err;
}

TEST(Tools, LevelcheckNamesLevelAndRuleOfAFault) {
    const std::string bad = std::string(LA_TEST_TMP_DIR) + "/bad_levels.json";
    {
        std::ifstream in(res + "/level_2.json");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string t = ss.str();
        // Without this check a renamed key in the shipped file would make replace throw instead of
        // giving a readable failure.
        const auto at = t.find("\"LEVEL_2\"");
        ASSERT_NE(at, std::string::npos);
        // Nine characters are the seven of the name plus its two quotes. The text stays
        // well-formed JSON, so the member rule has to catch it and not the parser.
        t.replace(at, 9, "\"LEVEL_X\"");
        std::ofstream(bad) << t;
    }
    const auto r = run(check + lists + " --levels " + bad + " --extra " + res + "/extrawords.json");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("rule levels.members"), std::string::npos) << r.err;
    std::ofstream(bad) << "{ not json";
    const auto j = run(check + lists + " --levels " + bad + " --extra " + res + "/extrawords.json");
    EXPECT_EQ(j.status, 1);
    // The file passed in is bad_levels.json, so the label expected here is a fixed one and not
    // taken from the path.
    EXPECT_NE(j.err.find("level_2.json: rule json"), std::string::npos) << j.err;
}

TEST(Tools, LevelcheckNeedsADefinitionForEveryBoardWord) {
    const std::string defs = " --definitions " + res + "/definitions.txt";
    const auto ok = run(check + " --levels " + res + "/level_2.json" + defs);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("board words defined"), std::string::npos) << ok.out;
    EXPECT_EQ(run(check + " --levels " + res + "/level_2.json").status, 2);  // nothing to check

    // Level 1's SAW reads as "=see": without the line for "see" it has no definition.
    const std::string bad = std::string(LA_TEST_TMP_DIR) + "/no_see.txt";
    {
        std::string t = slurp(res + "/definitions.txt");
        // The leading newline and the trailing tab match only a line whose whole first field is
        // "see", not a longer word that ends in it.
        const auto at = t.find("\nsee\t");
        ASSERT_NE(at, std::string::npos);
        // Removes the line with its own newline and keeps the one before it. With at = 10 and the
        // next newline at 30, it erases the 20 characters from 11 to 30.
        t.erase(at + 1, t.find('\n', at + 1) - at);
        std::ofstream(bad) << t;
    }
    const auto r = run(check + " --levels " + res + "/level_2.json --definitions " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("LEVEL_1: rule definitions.board: 'SAW' has no definition"), std::string::npos)
        << r.err;
    const auto missing =
        run(check + " --levels " + res + "/level_2.json --definitions /nonexistent/defs.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("/nonexistent/defs.txt"), std::string::npos) << missing.err;
}
