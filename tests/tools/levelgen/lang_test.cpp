// The per-language lists read from tools/levelgen/lang, and levelgen refusing to write a
// level set the checker would refuse.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "checker.h"
#include "common.h"
#include "hunspell.h"
#include "words.h"

using namespace levelgen;
namespace fs = std::filesystem;

namespace {

// The process id keeps test processes running side by side apart. Within one process the same name
// gives the same path, so the directory is emptied first and files from an earlier call cannot
// leak into the next case.
std::string tmpDir(const std::string& name) {
    const std::string dir = std::string(LA_TEST_TMP_DIR) + "/" + name + "-" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps the UTF-8 bytes and line ends as given. The stream is a temporary, so the file
// is closed at the end of the statement and can be read by the next one.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(LangLists, EnglishFilesHoldTheLists) {
    const LangLists& en = englishLists();
    EXPECT_TRUE(en.block.count("fuck"));
    EXPECT_TRUE(en.rare.count("thee"));
    EXPECT_TRUE(en.avoid.count("killers"));  // "kill nvr"
    // Forms come from the word's listed kinds, not from matching the start of a word, which would
    // take butter along with butt.
    EXPECT_FALSE(en.avoid.count("butter"));  // "butt n"
    EXPECT_EQ(en.alphabet, "abcdefghijklmnopqrstuvwxyz");
}

TEST(LangLists, BadListFilesAreRefusedWithTheFileNamed) {
    const struct {
        // One file at a time is replaced, so the message can only come from that file.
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
        {"settings.txt", "most_board_words 30\n", "a line must read 'most_board_words N' (10 to 20)"},
        {"avoid.txt", nullptr, "cannot read word list"},
    };
    // Each row starts from a complete good set in an emptied directory and then spoils or removes
    // one file.
    for (const auto& c : cases) {
        const std::string dir = tmpDir("lang");
        put(dir + "/block.txt", "merde\n");
        put(dir + "/rare.txt", "# archaic\nmoult # comment after a word\n");
        put(dir + "/avoid.txt", "tuer v\n");
        put(dir + "/inflect.txt", "v er e es ons ez ent\n");
        // A null text stands for the missing file: it is removed instead of overwritten.
        if (c.text)
            put(dir + "/" + c.file, c.text);
        else
            fs::remove(dir + "/" + c.file);
        LangLists l;
        std::string error;
        EXPECT_FALSE(l.load(dir, "fr", error)) << c.file << " " << (c.text ? c.text : "(missing)");
        // A part of the message is enough, because the full text also holds the path, which
        // changes with the process id. The next check asks for that directory separately.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(dir), std::string::npos) << error;
    }
    // The good set: comments dropped, accents folded, the inflection rule applied.
    const std::string dir = tmpDir("lang");
    put(dir + "/block.txt", "merde\n");
    put(dir + "/rare.txt", "moult # archaic\n");
    // The second line is épée in UTF-8. Its last e is written as \x65 because a plain e is a hex
    // digit and would be read as part of the escape before it.
    put(dir + "/avoid.txt", "tuer v\n\xc3\xa9p\xc3\xa9\x65\n");
    // The rule drops er and adds each ending: tuer gives tu, then tue, tues, tuons, tuez and
    // tuent. The ending é gives tué, which folds to tue.
    put(dir + "/inflect.txt", "v er e es ons ez ent \xc3\xa9\n");
    LangLists l;
    std::string error;
    // The set has no review.txt or settings.txt, so this also shows that loading works without
    // them.
    ASSERT_TRUE(l.load(dir, "fr", error)) << error;
    EXPECT_EQ(l.rare, std::set<std::string>{"moult"});
    // Seven entries, not eight: tue and the folded tué are the same word in the set. épée has no
    // kind and so adds only itself.
    EXPECT_EQ(l.avoid, (std::set<std::string>{"tuer", "tue", "tues", "tuons", "tuez", "tuent", "epee"}));
}

TEST(LangLists, SpanishKeepsTheTildeFrenchFoldsIt) {
    const struct {
        const char* utf8;
        bool keepEnye;
        // The folded form holds one byte per letter, with ñ as the single byte F1, while the input
        // is UTF-8, where it takes two.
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
        // The output is compared only on success; a refused word such as l'eau promises nothing
        // about it.
        if (ok) {
            EXPECT_EQ(out, c.folded) << c.utf8;
        }
    }
    // In the one-byte form ñ is F1 and Ñ is D1, 0x20 apart like the ASCII cases. In UTF-8 D1
    // becomes the two bytes C3 91.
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
    // The stream iterators keep spaces and line ends, which the list format needs. The extra
    // parentheses stop the line from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(avoid)), std::istreambuf_iterator<char>()), w;
    // Each common word goes in as a line without kinds, so only the word itself is avoided. The
    // lower-case filter is needed because a list with any other entry is refused on loading, and
    // the run would fail before the curve rule is reached.
    while (std::getline(common, w))
        if (isLowerWord(w) && w.size() >= 4) text += w + "\n";
    put(dir + "/avoid.txt", text);
    // The error text goes beside the output directory, not into it, or the emptiness check at the
    // end would fail.
    const std::string cmd = std::string(LA_TEST_LEVELGEN) + " --scowl " + LA_TEST_SCOWL_DIR +
                            " --wamerican " + LA_TEST_WAMERICAN + " --lang-dir " + dir + " --out " + out +
                            " 2>" + out + "/../thin-stderr.txt >/dev/null";
    const int rc = std::system(cmd.c_str());
    // The exit status can be read only if the process ended by itself, not by a signal.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    std::ifstream errIn(out + "/../thin-stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    // Exit status 1 alone could have another cause, so the message must name both a level and a
    // curve rule.
    EXPECT_NE(err.find("break a rule, nothing written: LEVEL_"), std::string::npos) << err;
    EXPECT_NE(err.find("rule curve."), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(out));
}

namespace {

// The shipped French or Spanish lists, loaded once per language.
const WordLists& langLists(const std::string& code) {
    // References into a std::map stay valid when entries are added, so a caller may hold the
    // French lists while the Spanish ones load.
    static std::map<std::string, WordLists> loaded;
    auto it = loaded.find(code);
    if (it != loaded.end()) return it->second;
    WordListPaths p;
    p.language = code;
    // Any code but "fr" gets the Spanish files, so a third language needs its own branch here.
    p.dictionary = std::string(LA_TEST_HUNSPELL_DIR) + (code == "fr" ? "/fr.dic" : "/es_ES.dic");
    p.counts = std::string(LA_TEST_ONBOARD_MODELS) + (code == "fr" ? "/fr_FR.lm" : "/es_ES.lm");
    if (code == "es") p.extraDictionary = LA_TEST_WSPANISH;
    WordLists w;
    std::string error;
    // Throwing before the emplace means a failed load is never kept; the next call tries again.
    if (!w.load(p, error)) throw std::runtime_error(error);
    return loaded.emplace(code, std::move(w)).first->second;
}

}  // namespace

TEST(Languages, EachShipsAThousandLevelsThatPassEveryRule) {
    for (const std::string code : {"fr", "es"}) {
        const WordLists& l = langLists(code);
        // The streamed part runs only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(l.undecided.empty())
            << code << ": review.txt leaves " << l.undecided.size() << " queue words undecided, first '"
            << toUtf8(l.undecided.front()) << "'";
        CheckStats stats;
        const auto levels = testing_levelgen::shipped("level_2_" + code + ".json");
        const CheckFault f =
            checkContent(l, levels, testing_levelgen::shipped("extrawords_" + code + ".json"), &stats);
        EXPECT_TRUE(f.ok) << code << ": " << f.text();
        EXPECT_EQ(stats.levels, 1000) << code;
        // No avoided word nor any of its forms on a board, whatever the checker lets through.
        rapidjson::Document doc;
        doc.Parse(levels.c_str(), levels.size());
        ASSERT_TRUE(doc.IsObject()) << code;
        size_t slots = 0;
        // Walks all members instead of building LEVEL_n names, so each level in the file is looked
        // at, whatever its key.
        for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m)
            for (const auto& v : m->value["SPELL"].GetArray()) {
                std::string w;
                // The lists hold lower-case words of one byte per letter, so the board word is
                // folded before the lookup; without that nothing would match and the checks would
                // pass for the wrong reason. Only Spanish keeps ñ.
                ASSERT_TRUE(foldWord(std::string(v.GetString(), v.GetStringLength()), code == "es", w));
                EXPECT_FALSE(l.lang.avoid.count(w)) << code << " " << v.GetString();
                EXPECT_FALSE(l.lang.block.count(w)) << code << " " << v.GetString();
                ++slots;
            }
        // Guards against a loop that saw too little: over 1,000 levels this asks for more than ten
        // words a board on average.
        EXPECT_GT(slots, 10000u) << code;
    }
}

TEST(Languages, AvoidListsCoverTheFormsOfEachWord) {
    // Pairs show where the lists stop: sein but not seine, arma and armas but not armar, ano but
    // not año.
    const struct {
        const char* code;
        const char* word;
        bool avoided;
    } cases[] = {
        {"fr", "tuer", true},   {"fr", "tuons", true},    {"fr", "tuee", true},     {"fr", "sein", true},
        {"fr", "seins", true},  {"fr", "nazie", true},    {"fr", "vomis", true},    {"fr", "tue", true},
        {"fr", "cacao", false}, {"fr", "gerbe", false},   {"fr", "seine", false},   {"es", "matar", true},
        {"es", "mato", true},   {"es", "matando", true},  {"es", "seno", true},     {"es", "senos", true},
        {"es", "arma", true},   {"es", "armas", true},    {"es", "ano", true},      {"es", "a\xf1o", false},
        {"es", "negro", false}, {"es", "conocer", false}, {"es", "conozco", false}, {"es", "armar", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(langLists(c.code).lang.avoid.count(c.word) != 0, c.avoided) << c.code << " " << c.word;
    // Blocked words are not even extra words; NEGRO the colour is a board word.
    EXPECT_FALSE(langLists("es").isValid("puta"));
    EXPECT_FALSE(langLists("fr").isValid("putain"));
    // Two different questions: isValid covers extra words as well, boardEligible asks about the
    // board.
    EXPECT_TRUE(langLists("es").boardEligible("negro"));
}

TEST(Languages, SpanishKeepsEnyeOnWheelsBoardsAndExtras) {
    // AÑO and ANO are two words: the wheel, the board and the extra list keep them apart.
    const auto levels = testing_levelgen::shipped("level_2_es.json");
    const auto extra = testing_levelgen::shipped("extrawords_es.json");
    // The quotes are part of the search, so only the whole word matches, not a longer one that
    // contains it. Boards are in upper case, the extra list in lower case.
    EXPECT_NE(levels.find("\"A\xc3\x91O\""), std::string::npos);
    EXPECT_NE(levels.find("\xc3\x91"), std::string::npos);
    EXPECT_EQ(levels.find("\"ANO\""), std::string::npos);  // on the avoid list
    EXPECT_NE(extra.find("\"a\xc3\xb1o\""), std::string::npos);
    EXPECT_NE(extra.find("\"ano\""), std::string::npos);
    // Every letter is A-Z or Ñ: the one non-ASCII sequence is Ñ's (ñ in the extra list).
    for (size_t i = 0; i < levels.size(); ++i)
        if (static_cast<unsigned char>(levels[i]) >= 0x80) {
            // Ñ is the two bytes C3 91. Both are 0x80 or above, so the extra step past the second
            // one is needed, or 91 would be tested as the start of a letter and fail.
            ASSERT_EQ(levels.compare(i, 2, "\xc3\x91"), 0) << "at " << i;
            ++i;
        }
    // French folds every accent: plain A-Z.
    const auto fr = testing_levelgen::shipped("level_2_fr.json");
    // char may be signed, which would make bytes from 0x80 up negative and let them pass the
    // comparison; the cast prevents that.
    EXPECT_TRUE(
        std::all_of(fr.begin(), fr.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    const WordLists& es = langLists("es");
    EXPECT_TRUE(es.boardEligible("a\xf1o"));
    EXPECT_TRUE(es.isWord("ni\xf1o"));
    EXPECT_FALSE(langLists("fr").isWord("ni\xf1o"));
}

TEST(Languages, CheckerRefusesLettersOutsideTheLanguage) {
    // A French board with Ñ, and a Spanish one with a letter neither alphabet has.
    const WordLists& fr = langLists("fr");
    std::string levels = testing_levelgen::shipped("level_2_fr.json");
    // The searched text is 10 characters long, so this is the first letter of the first wheel in
    // the file.
    const size_t at = levels.find("\"WORDS\": \"") + 10;
    // One byte is replaced by two, but it is still one letter for one letter.
    levels.replace(at, 1, "\xc3\x91");
    const CheckFault f = checkContent(fr, levels, testing_levelgen::shipped("extrawords_fr.json"));
    EXPECT_EQ(f.rule, "words.format") << f.text();
    EXPECT_NE(f.message.find("letters A-Z"), std::string::npos) << f.message;
    std::string es = testing_levelgen::shipped("level_2_es.json");
    const size_t at2 = es.find("\"WORDS\": \"") + 10;
    // Ç is an accented letter that Spanish does not have, so allowing Ñ must not open the way for
    // it.
    es.replace(at2, 1, "\xc3\x87");  // Ç
    const CheckFault g = checkContent(langLists("es"), es, testing_levelgen::shipped("extrawords_es.json"));
    EXPECT_EQ(g.rule, "words.format") << g.text();
    EXPECT_NE(g.message.find("A-Z and \xc3\x91"), std::string::npos) << g.message;
}

TEST(Hunspell, ExpandsStemsWithTheirAffixRules) {
    // Two-letter flags, a condition with a set, a stem that needs an affix, one level of
    // continuation, a cross-product prefix, and the elision prefix that is left out.
    const std::string dir = tmpDir("hun");
    // With long flags each flag is two characters, so S.()L' reads as S., () and L'. An affix line
    // gives what to strip, what to add and the ending required, with 0 for nothing. The é rule
    // carries S. itself, which is the one level of continuation.
    put(dir + "/t.aff",
        "SET UTF-8\nFLAG long\nNEEDAFFIX ()\nFORBIDDENWORD {}\n"
        "SFX S. Y 2\nSFX S. 0 0 .\nSFX S. 0 s [^sxz]\n"
        "SFX v1 Y 3\nSFX v1 er e er\nSFX v1 er ons er\nSFX v1 er \xc3\xa9/S. er\n"
        "PFX re Y 1\nPFX re 0 re .\n"
        "PFX L' Y 1\nPFX L' 0 l' .\n");
    // The first line is the word count. chat and nez need an affix and still appear bare, because
    // S. has a rule that adds nothing. nez gets no s, since z is in the excluded set, and mauvais
    // is forbidden.
    put(dir + "/t.dic", "5\nchat/S.()L'\nnez/S.()\nchanter/v1re\ncase\nmauvais/{}\n");
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(expandHunspell(dir + "/t.dic", dir + "/t.aff", words, error)) << error;
    // Sets, so neither the order nor a word produced twice matters.
    const std::set<std::string> got(words.begin(), words.end());
    // chanté gains an s through its continuation, but its re form does not, so rechantés is
    // absent. The elided l'chat is absent too.
    const std::set<std::string> want = {"chat",      "chats",    "nez",           "chanter",
                                        "chante",    "chantons", "chant\xc3\xa9", "chant\xc3\xa9s",
                                        "rechanter", "rechante", "rechantons",    "rechant\xc3\xa9",
                                        "case"};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(expandHunspell(dir + "/none.dic", dir + "/t.aff", words, error));
    EXPECT_NE(error.find("none.dic"), std::string::npos) << error;
}
