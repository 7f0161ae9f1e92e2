#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "tests/support/TempDir.h"

using eng::FileUtils;

namespace {

void put(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class FileUtilsTest : public ::testing::Test {
protected:
    TempDir dir;
    FileUtils* fu = FileUtils::getInstance();
    void SetUp() override {
        put(dir / "a/only_a.txt", "A");
        put(dir / "a/both.txt", "from a");
        put(dir / "b/both.txt", "from b");
        put(dir / "b/sub/deep.bin", std::string("\0\1\2\xff", 4));
        put(dir / "outside.txt", "secret");
        fu->setSearchPaths({dir / "a", dir / "b"});
    }
    void TearDown() override {
        fu->setSearchPaths({});
        fu->setLanguageFolder("");
    }
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreNormalisedOrderedAndUnique) {
    fu->addSearchPath(dir / "a/");  // already there
    fu->addSearchPath(dir / "c", true);
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{dir / "c/", dir / "a/", dir / "b/"}));
}

TEST_F(FileUtilsTest, LookupTakesTheFirstSearchPathThatHasTheFile) {
    struct Case {
        std::string name, expect;
    } cases[] = {
        {"both.txt", dir / "a/both.txt"},
        {"only_a.txt", dir / "a/only_a.txt"},
        {"sub/deep.bin", dir / "b/sub/deep.bin"},
        {"missing.txt", ""},
        {"sub", ""},             // a directory is not a file
        {"../outside.txt", ""},  // no climbing out of the search paths
        {"sub/../../a/both.txt", ""},
        {dir / "outside.txt", dir / "outside.txt"},  // absolute names pass through
        {dir / "nope.txt", ""},
        {"", ""},
    };
    eng::Log::Capture quiet;
    for (const auto& c : cases) {
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expect) << c.name;
        EXPECT_EQ(fu->isFileExist(c.name), !c.expect.empty()) << c.name;
    }
    fu->addSearchPath(dir / "b", true);
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "from b");
}

TEST_F(FileUtilsTest, ALanguageFolderIsTriedFirstInEachSearchPath) {
    put(dir / "b/fr/both.txt", "from b in French");
    put(dir / "b/fr/only_fr.txt", "F");
    put(dir / "b/es/both.txt", "from b in Spanish");
    struct Case {
        std::string folder, name, expect;
    } cases[] = {
        {"", "both.txt", dir / "a/both.txt"},
        {"", "only_fr.txt", ""},
        {"fr", "both.txt", dir / "a/both.txt"},  // an earlier path's own file still wins
        {"fr", "only_a.txt", dir / "a/only_a.txt"},
        {"fr", "only_fr.txt", dir / "b/fr/only_fr.txt"},
        {"es", "only_fr.txt", ""},
        {"..", "only_fr.txt", ""},  // refused: no folder
        {"fr/../es", "both.txt", dir / "a/both.txt"},
        {"fr", "../outside.txt", ""},
    };
    eng::Log::Capture quiet;
    for (const auto& c : cases) {
        fu->setLanguageFolder(c.folder);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expect) << c.folder << " " << c.name;
    }
    EXPECT_TRUE(quiet.contains("refused language folder"));
    fu->setSearchPaths({dir / "b", dir / "a"});
    fu->setLanguageFolder("fr");
    EXPECT_EQ(fu->getLanguageFolder(), "fr");
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "from b in French");
    fu->setLanguageFolder("");
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "from b");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndMissingFilesAreEmptyWithAWarning) {
    EXPECT_EQ(fu->getDataFromFile("sub/deep.bin"), (std::vector<uint8_t>{0, 1, 2, 0xff}));
    EXPECT_EQ(fu->getStringFromFile("sub/deep.bin").size(), 4u);
    eng::Log::Capture cap;
    EXPECT_EQ(fu->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(fu->getDataFromFile("missing.txt").empty());
    EXPECT_TRUE(cap.contains("missing.txt"));
}

TEST_F(FileUtilsTest, WritesFilesAndDirectories) {
    ASSERT_TRUE(fu->createDirectory(dir / "x/y/z"));
    EXPECT_TRUE(fu->createDirectory(dir / "x/y/z"));  // already there is fine
    ASSERT_TRUE(fu->writeStringToFile("hello", dir / "x/y/z/f.txt"));
    ASSERT_TRUE(fu->writeStringToFile("bye", dir / "x/y/z/f.txt"));
    EXPECT_EQ(fu->getStringFromFile(dir / "x/y/z/f.txt"), "bye");
    eng::Log::Capture cap;
    EXPECT_FALSE(fu->writeStringToFile("x", dir / "no/such/dir/f.txt"));
    EXPECT_FALSE(cap.lines().empty());

    std::string old = fu->getWritablePath();
    fu->setWritablePath(dir.path);
    EXPECT_EQ(fu->getWritablePath(), dir.path + "/");
    fu->setWritablePath(old);
}

// Only what fits is read: a file of exactly the limit, but not one byte more, and not a
// file that says it is small and then reads longer (one that grows while it is read; a
// /proc file shows this without a race: its size is 0 and it reads hundreds of bytes).
TEST(ReadInputFile, TakesExactlyTheLimitAndNothingThatGrowsPastIt) {
    TempDir dir;
    constexpr std::size_t kLimit = 100000;
    std::string text, why;
    EXPECT_TRUE(eng::readInputFile(dir.write("at.txt", std::string(kLimit, 'a')), kLimit, text, why)) << why;
    EXPECT_EQ(text.size(), kLimit);
    EXPECT_FALSE(eng::readInputFile(dir.write("over.txt", std::string(kLimit + 1, 'a')), kLimit, text, why));
    EXPECT_EQ(why, "is larger than 100000 bytes");
    EXPECT_TRUE(text.empty());

    ASSERT_TRUE(eng::readInputFile("/proc/self/status", kLimit, text, why)) << why;
    const std::size_t real = text.size();
    ASSERT_GT(real, 64u);
    EXPECT_FALSE(eng::readInputFile("/proc/self/status", 64, text, why));
    EXPECT_EQ(why, "is larger than 64 bytes");
    EXPECT_TRUE(text.empty()) << "nothing half read is handed on";
}

// A file read whole is read only within its cap (a larger one is refused by its size,
// before a byte is read), and a file that grows past it while read is not handed on.
TEST_F(FileUtilsTest, WholeFilesAreReadOnlyWithinTheirCap) {
    put(dir / "a/at.txt", std::string(1000, 'a'));
    put(dir / "a/over.txt", std::string(1001, 'a'));
    put(dir / "a/huge.txt", "");
    // Sparse: no disk, no time. Just over the cap, so that a cap planted away reads no gigabytes.
    std::filesystem::resize_file(dir / "a/huge.txt", FileUtils::kMaxWholeFileBytes + 1);
    struct Case {
        std::string name;
        std::size_t cap;
        bool read;
    } cases[] = {
        {"at.txt", 1000, true},
        {"over.txt", 1000, false},
        {"huge.txt", FileUtils::kMaxWholeFileBytes, false},
        {"/proc/self/status", 64, false},  // says 0 bytes, reads hundreds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Capture cap;
        const std::string text = fu->getStringFromFile(c.name, c.cap);
        EXPECT_EQ(text.empty(), !c.read);
        EXPECT_EQ(fu->getDataFromFile(c.name, c.cap).empty(), !c.read);
        EXPECT_EQ(
            cap.contains("is larger than the " + std::to_string(c.cap) + " bytes it may have; not read"),
            !c.read);
    }
    EXPECT_TRUE(fu->getStringFromFile("huge.txt").empty()) << "the default cap";
}
