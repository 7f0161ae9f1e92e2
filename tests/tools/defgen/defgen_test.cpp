// tools/defgen on a small WordNet written here, and on the shipped file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "definitions.h"
#include "fileio.h"
#include "rules/BundledDefinitions.h"
#include "wordnet.h"

namespace fs = std::filesystem;

namespace {

struct Synset {
    std::string words;  // "dog 0 domestic_dog 0"
    std::string gloss;
};

// A WordNet directory: per part of speech, lemma -> synsets in sense order.
class MiniWordNet {
public:
    explicit MiniWordNet(const std::string& dir) : dir(dir) {}
    void add(const std::string& pos, const std::string& lemma, const Synset& s) {
        senses[pos][lemma].push_back(s);
    }
    void exception(const std::string& pos, const std::string& line) { exc[pos] += line + "\n"; }
    void count(const std::string& line) { cnt += line + "\n"; }
    void write() const {
        fs::create_directories(dir);
        for (const char* pos : {"noun", "verb", "adj", "adv"}) {
            std::string data = "  1 a licence line the reader skips\n", index = data;
            auto it = senses.find(pos);
            if (it != senses.end())
                for (const auto& [lemma, synsets] : it->second) {
                    std::string offsets;
                    for (const Synset& s : synsets) {
                        char off[16];
                        std::snprintf(off, sizeof off, "%08zu", data.size());
                        const int n =
                            static_cast<int>(std::count(s.words.begin(), s.words.end(), ' ') + 1) / 2;
                        char cntHex[8];
                        std::snprintf(cntHex, sizeof cntHex, "%02x", n);
                        data += std::string(off) + " 05 n " + cntHex + " " + s.words + " 000 | " + s.gloss +
                                "  \n";
                        offsets += std::string(" ") + off;
                    }
                    index += lemma + " n " + std::to_string(synsets.size()) + " 0 " +
                             std::to_string(synsets.size()) + " 0" + offsets + "  \n";
                }
            std::ofstream(dir + "/data." + pos) << data;
            std::ofstream(dir + "/index." + pos) << index;
            auto e = exc.find(pos);
            std::ofstream(dir + "/" + pos + ".exc") << (e == exc.end() ? "" : e->second);
        }
        std::ofstream(dir + "/cntlist.rev") << cnt;
    }

    std::string dir;
    std::map<std::string, std::map<std::string, std::vector<Synset>>> senses;
    std::map<std::string, std::string> exc;
    std::string cnt;
};

std::string tmpDir(const std::string& name) {
    std::string d = std::string(LA_TEST_TMP_DIR) + "/" + name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

MiniWordNet sample(const std::string& dir) {
    MiniWordNet wn(dir);
    wn.add("noun", "dog", {"dog 0 domestic_dog 0", "a member of the genus Canis; \"the dog barked\""});
    wn.add("noun", "dog", {"frump 0 dog 0", "a dull unattractive unpleasant girl or woman"});
    wn.add("verb", "dog", {"chase 0 dog 0", "go after with the intent to catch"});
    wn.add("noun", "ate", {"Ate 0", "goddess of criminal rashness"});
    wn.add("verb", "eat", {"eat 0", "take in solid food"});
    wn.add("noun", "run", {"run 0", "a score in baseball"});
    wn.add("verb", "run", {"run 0", "move fast by using one's feet"});
    wn.add("noun", "quip", {"quip 0", "\"only an example\""});
    wn.exception("verb", "ate eat");
    wn.exception("verb", "ran run");
    wn.count("dog%2:38:00:: 1 9");  // the verb is tagged more often than the noun here
    wn.count("dog%1:05:00:: 1 4");
    wn.count("run%2:38:00:: 1 30");
    wn.write();
    return wn;
}

int run(const std::string& args) {
    const int status = std::system((std::string(LA_TEST_DEFGEN) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DefgenSenses, CommonestFirstCleanedAndBaseForms) {
    const std::string dir = tmpDir("senses");
    sample(dir);
    defgen::WordNet wn;
    std::string error;
    ASSERT_TRUE(wn.load(dir, error)) << error;
    using S = defgen::WordNet::Sense;
    const std::vector<std::pair<std::string, std::vector<S>>> cases = {
        // Tag counts first, examples dropped, capitalised, a full stop.
        {"dog", {{"", "Go after with the intent to catch."}, {"", "A member of the genus Canis."}}},
        // Inflections through the rules, through the exception list; proper nouns left out.
        {"dogs", {{"dog", "Go after with the intent to catch."}, {"dog", "A member of the genus Canis."}}},
        {"ate", {{"eat", "Take in solid food."}}},
        {"ran", {{"run", "Move fast by using one's feet."}}},  // a verb form: not the noun's senses
        {"eats", {{"eat", "Take in solid food."}}},
        {"quip", {}},  // a gloss of examples only
        {"cat", {}},
    };
    for (const auto& [word, senses] : cases) EXPECT_EQ(wn.senses(word, 2), senses) << word;
    EXPECT_EQ(wn.senses("dog", 5).size(), 3u);
}

TEST(DefgenSenses, DamagedOrMissingDatabaseIsAnError) {
    const std::string dir = tmpDir("damaged");
    sample(dir);
    std::ofstream(dir + "/index.noun") << "dog n 3 0 3 0 00000036\n";  // fewer offsets than synsets
    defgen::WordNet wn;
    std::string error;
    EXPECT_FALSE(wn.load(dir, error));
    EXPECT_NE(error.find("index.noun"), std::string::npos) << error;
    fs::remove(dir + "/cntlist.rev");
    EXPECT_FALSE(defgen::WordNet().load(dir, error));
    EXPECT_FALSE(defgen::WordNet().load(dir + "/none", error));
    EXPECT_NE(error.find("none"), std::string::npos) << error;
}

TEST(DefgenFile, WrittenAndReadBackByTheGame) {
    const std::string dir = tmpDir("file"), out = tmpDir("file-out");
    sample(dir);
    std::ofstream(out + "/levels.json")
        << R"({"LEVEL_1":{"SPELL":["DOG","RAN"],"WORDS":"DGO"},"LEVEL_2":{}})";
    std::ofstream(out + "/extra.json") << R"({"extra":["dogs","dog","cat","ate","r4n",7]})";
    std::ofstream(out + "/licence.txt") << "WordNet 3.0 licence";
    ASSERT_EQ(run("--wordnet " + dir + " --license " + out + "/licence.txt --levels " + out +
                  "/levels.json --extra " + out + "/extra.json --out " + out),
              0);
    std::string text, again, licence, error;
    ASSERT_TRUE(levelgen::readFile(out + "/definitions.txt", text, error)) << error;
    ASSERT_TRUE(levelgen::readFile(out + "/licenses/WordNet.txt", licence, error)) << error;
    EXPECT_EQ(licence, "WordNet 3.0 licence");
    // Sorted, an inflection that reads as its base points at it; "ran" names its base.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "ate\t(eat) Take in solid food.\n"
              "dog\tGo after with the intent to catch.\tA member of the genus Canis.\n"
              "dogs\t=dog\n"
              "ran\t(run) Move fast by using one's feet.\n");
    const dictionary::BundledDefinitions defs(text);
    EXPECT_EQ(defs.text("dogs"),
              "\n\n (dog) Go after with the intent to catch.\n\n (dog) A member of the genus Canis.");
    // The same input gives the same bytes.
    ASSERT_EQ(run("--wordnet " + dir + " --license " + out + "/licence.txt --levels " + out +
                  "/levels.json --extra " + out + "/extra.json --out " + out),
              0);
    ASSERT_TRUE(levelgen::readFile(out + "/definitions.txt", again, error));
    EXPECT_EQ(again, text);
}

TEST(DefgenFile, BadInputExitsTwo) {
    const std::string dir = tmpDir("bad"), out = tmpDir("bad-out");
    sample(dir);
    std::ofstream(out + "/levels.json") << R"({"LEVEL_1":{"SPELL":["DOG"],"WORDS":"DGO"}})";
    std::ofstream(out + "/extra.json") << R"({"extra":["dog"]})";
    std::ofstream(out + "/broken.json") << R"({"extra":)";
    std::ofstream(out + "/licence.txt") << "x";
    const std::string ok = " --license " + out + "/licence.txt";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no arguments", ""},
        {"unknown option", "--nope x"},
        {"option without value", "--levels"},
        {"missing database", "--wordnet " + out + "/none" + ok + " --levels " + out +
                                 "/levels.json --extra " + out + "/extra.json --out " + out},
        {"broken extra list", "--wordnet " + dir + ok + " --levels " + out + "/levels.json --extra " + out +
                                  "/broken.json --out " + out},
        {"levels not an object", "--wordnet " + dir + ok + " --levels " + out + "/extra.json --extra " + out +
                                     "/broken.json --out " + out},
        {"missing licence", "--wordnet " + dir + " --license " + out + "/none --levels " + out +
                                "/levels.json --extra " + out + "/extra.json --out " + out},
        {"output not a directory", "--wordnet " + dir + ok + " --levels " + out + "/levels.json --extra " +
                                       out + "/extra.json --out " + out + "/levels.json"},
    };
    for (const auto& [name, args] : cases) EXPECT_EQ(run(args), 2) << name;
    EXPECT_FALSE(fs::exists(out + "/definitions.txt"));
}

TEST(DefgenShipped, SmallAndCoversTheBoards) {
    const std::string res = LA_TEST_RESOURCES_DIR;
    std::string text, levels, extra, error;
    ASSERT_TRUE(levelgen::readFile(res + "/definitions.txt", text, error)) << error;
    ASSERT_TRUE(levelgen::readFile(res + "/level_2.json", levels, error)) << error;
    EXPECT_TRUE(fs::exists(res + "/licenses/WordNet.txt"));
    EXPECT_LT(text.size(), 4u << 20);
    const dictionary::BundledDefinitions defs(text);
    std::vector<std::string> boardWords;
    ASSERT_TRUE(defgen::contentWords(levels, R"({"extra":[]})", boardWords, error)) << error;
    size_t defined = 0;
    for (const auto& w : boardWords) defined += defs.text(w).has_value();
    // WordNet has no pronouns, articles or prepositions; nearly everything else is there.
    EXPECT_GT(defined * 100, boardWords.size() * 95) << defined << " of " << boardWords.size();
}
