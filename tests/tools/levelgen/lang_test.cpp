// The per-language lists read from tools/levelgen/lang, and levelgen refusing to write a
// level set the checker would refuse.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common.h"
#include "words.h"

using namespace levelgen;
namespace fs = std::filesystem;

namespace {

std::string tmpDir(const std::string& name) {
    const std::string dir = std::string(LA_TEST_TMP_DIR) + "/" + name + "-" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(LangLists, EnglishFilesHoldTheLists) {
    const LangLists& en = englishLists();
    EXPECT_TRUE(en.block.count("fuck"));
    EXPECT_TRUE(en.rare.count("thee"));
    EXPECT_TRUE(en.avoid.count("killers"));  // "kill nvr"
    EXPECT_FALSE(en.avoid.count("butter"));  // "butt n"
    EXPECT_EQ(en.alphabet, "abcdefghijklmnopqrstuvwxyz");
}

TEST(LangLists, BadListFilesAreRefusedWithTheFileNamed) {
    const struct {
        const char* file;  // written over a good set
        const char* text;
        const char* message;
    } cases[] = {
        {"block.txt", "# nothing\n", "block.txt' holds no words"},
        {"block.txt", "Fuck\n", "'Fuck' is not a lower-case word"},
        {"rare.txt", "th3e\n", "'th3e' is not a lower-case word"},
        {"avoid.txt", "kill x\n", "'kill' takes an unknown kind 'x'"},
        {"inflect.txt", "n\n", "a line must read 'kind drop ending...'"},
        {"review.txt", "vaca ?\n", "'vaca' needs '+' (a board word) or '-'"},
        {"avoid.txt", nullptr, "cannot read word list"},
    };
    for (const auto& c : cases) {
        const std::string dir = tmpDir("lang");
        put(dir + "/block.txt", "merde\n");
        put(dir + "/rare.txt", "# archaic\nmoult # comment after a word\n");
        put(dir + "/avoid.txt", "tuer v\n");
        put(dir + "/inflect.txt", "v er e es ons ez ent\n");
        if (c.text)
            put(dir + "/" + c.file, c.text);
        else
            fs::remove(dir + "/" + c.file);
        LangLists l;
        std::string error;
        EXPECT_FALSE(l.load(dir, "fr", error)) << c.file << " " << (c.text ? c.text : "(missing)");
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(dir), std::string::npos) << error;
    }
    // The good set: comments dropped, accents folded, the inflection rule applied.
    const std::string dir = tmpDir("lang");
    put(dir + "/block.txt", "merde\n");
    put(dir + "/rare.txt", "moult # archaic\n");
    put(dir + "/avoid.txt", "tuer v\n\xc3\xa9p\xc3\xa9\x65\n");
    put(dir + "/inflect.txt", "v er e es ons ez ent \xc3\xa9\n");
    LangLists l;
    std::string error;
    ASSERT_TRUE(l.load(dir, "fr", error)) << error;
    EXPECT_EQ(l.rare, std::set<std::string>{"moult"});
    EXPECT_EQ(l.avoid, (std::set<std::string>{"tuer", "tue", "tues", "tuons", "tuez", "tuent", "epee"}));
}

TEST(LangLists, SpanishKeepsTheTildeFrenchFoldsIt) {
    const struct {
        const char* utf8;
        bool keepEnye;
        const char* folded;  // nullptr: refused
    } cases[] = {
        {"a\xc3\xb1o", true, "a\xf1o"},       // año stays año, never ano
        {"A\xc3\x91O", true, "a\xf1o"},       // upper case too
        {"a\xc3\xb1o", false, "ano"},         // French folds every accent
        {"canci\xc3\xb3n", true, "cancion"},  // other Spanish accents fold
        {"\xc5\x93uf", false, "oeuf"},        // the oe ligature
        {"ping\xc3\xbcino", true, "pinguino"}, {"l'eau", false, nullptr}, {"\xe2\x82\x83", false, nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        const bool ok = foldWord(c.utf8, c.keepEnye, out);
        EXPECT_EQ(ok, c.folded != nullptr) << c.utf8;
        if (ok) {
            EXPECT_EQ(out, c.folded) << c.utf8;
        }
    }
    EXPECT_EQ(toUpper("a\xf1o"), "A\xd1O");
    EXPECT_EQ(toLower("A\xd1O"), "a\xf1o");
    EXPECT_EQ(toUtf8("A\xd1O"), "A\xc3\x91O");
}

TEST(LangLists, LevelgenRefusesASetTheCheckerWouldRefuse) {
    // Without the commonest words of four letters and more, the last region cannot climb;
    // the generator still fills every level, the curve rule fails, and nothing is written.
    const std::string dir = tmpDir("thin"), out = tmpDir("thin-out");
    fs::copy_file(defaultLangDir() + "/en/block.txt", dir + "/block.txt");
    fs::copy_file(defaultLangDir() + "/en/rare.txt", dir + "/rare.txt");
    std::ifstream avoid(defaultLangDir() + "/en/avoid.txt"),
        common(std::string(LA_TEST_SCOWL_DIR) + "/english-words.10");
    std::string text((std::istreambuf_iterator<char>(avoid)), std::istreambuf_iterator<char>()), w;
    while (std::getline(common, w))
        if (isLowerWord(w) && w.size() >= 4) text += w + "\n";
    put(dir + "/avoid.txt", text);
    const std::string cmd = std::string(LA_TEST_LEVELGEN) + " --scowl " + LA_TEST_SCOWL_DIR +
                            " --wamerican " + LA_TEST_WAMERICAN + " --lang-dir " + dir + " --out " + out +
                            " 2>" + out + "/../thin-stderr.txt >/dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    std::ifstream errIn(out + "/../thin-stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("break a rule, nothing written: LEVEL_"), std::string::npos) << err;
    EXPECT_NE(err.find("rule curve."), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(out));
}
