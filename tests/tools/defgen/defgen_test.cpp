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
    std::string usage = {};  // a noun lemma whose first synset is this one's usage domain
};

// A WordNet directory: per part of speech, lemma -> synsets in sense order.
class MiniWordNet {
public:
    explicit MiniWordNet(const std::string& root) : dir(root) {}
    void add(const std::string& pos, const std::string& lemma, const Synset& s) {
        senses[pos][lemma].push_back(s);
    }
    void exception(const std::string& pos, const std::string& line) { exc[pos] += line + "\n"; }
    void count(const std::string& line) { cnt += line + "\n"; }
    void write() const {
        fs::create_directories(dir);
        // Usage marks name a noun synset by offset: a placeholder of the same width,
        // filled in once the nouns are laid out.
        std::vector<std::string> usages;
        std::map<std::string, std::string> firstNoun;  // lemma -> its first synset's offset
        const std::string mark = "########";
        std::vector<std::pair<std::string, std::string>> datas;  // part of speech, data file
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
                        const std::string pointers = s.usage.empty() ? " 000" : " 001 ;u " + mark + " n 0000";
                        if (!s.usage.empty()) usages.push_back(s.usage);
                        data += std::string(off) + " 05 n " + cntHex + " " + s.words + pointers + " | " +
                                s.gloss + "  \n";
                        offsets += std::string(" ") + off;
                        if (std::string(pos) == "noun") firstNoun.emplace(lemma, off);
                    }
                    index += lemma + " n " + std::to_string(synsets.size()) + " 0 " +
                             std::to_string(synsets.size()) + " 0" + offsets + "  \n";
                }
            datas.emplace_back(pos, data);
            std::ofstream(dir + "/index." + pos) << index;
            auto e = exc.find(pos);
            std::ofstream(dir + "/" + pos + ".exc") << (e == exc.end() ? "" : e->second);
        }
        size_t next = 0;
        for (auto& [pos, data] : datas) {
            for (size_t at = data.find(mark); at != std::string::npos; at = data.find(mark, at))
                data.replace(at, mark.size(), firstNoun.at(usages.at(next++)));
            std::ofstream(dir + "/data." + pos) << data;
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

defgen::WordNet wn(const std::string& dir) {
    defgen::WordNet w;
    std::string error;
    EXPECT_TRUE(w.load(dir, error)) << error;
    return w;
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
    EXPECT_EQ(wn.senses("dog", 5).size(), 2u);  // past the second, only tagged senses
}

// Readings of forms that are words too, crude senses, and the suffix rules' overreach.
TEST(DefgenSenses, TheWordAsItIsPlayed) {
    const std::string dir = tmpDir("readings");
    MiniWordNet wn(dir);
    wn.add("noun", "vulgarism", {"vulgarism 0", "a crude word"});
    wn.add("verb", "send", {"send 0", "cause to go somewhere"});
    wn.add("noun", "sent", {"sent 0", "100 senti equal 1 kroon in Estonia"});
    wn.exception("verb", "sent send");
    wn.add("verb", "see", {"see 0", "perceive by sight"});
    wn.add("verb", "saw", {"saw 0", "cut with a saw"});
    wn.exception("verb", "saw see");
    wn.add("verb", "leave", {"leave 0", "go away from a place"});
    wn.add("adj", "left", {"left 0", "on the left side"});
    wn.add("adj", "left", {"left 0", "not used"});
    wn.exception("verb", "left leave");
    wn.add("verb", "be", {"be 0", "have the quality of being"});
    wn.exception("verb", "were be");
    wn.add("noun", "bed", {"bed 0", "a piece of furniture to sleep on"});
    wn.add("verb", "lie", {"lie 0", "tell an untruth"});
    wn.exception("verb", "lay lie");
    wn.add("noun", "lied", {"lied 0", "a German art song"});
    wn.add("adj", "own", {"own 0", "belonging to oneself"});
    wn.add("noun", "owner", {"owner 0", "a person who owns something"});
    wn.add("verb", "pin", {"pin 0", "fasten with pins"});
    wn.exception("verb", "pinning pin");
    wn.add("noun", "pining", {"pining 0", "a feeling of deep longing"});
    wn.add("verb", "label", {"label 0", "assign a label to"});
    wn.exception("verb", "labelling label");
    wn.add("noun", "poop", {"shit 0 poop 0", "obscene terms for feces", "vulgarism"});
    wn.add("noun", "poop", {"ninny 0 poop 0", "a stupid foolish person"});
    wn.add("verb", "mate", {"copulate 0 mate 0", "engage in sexual intercourse"});
    wn.add("noun", "mate", {"mate 0", "a fellow member of a team"});
    wn.add("noun", "crap", {"crap 0", "obscene terms for feces", "vulgarism"});
    for (const char* line :
         {"send%2:38:00:: 1 30", "see%2:39:00:: 1 900", "saw%2:35:00:: 1 1", "leave%2:38:00:: 1 60",
          "left%3:00:00:: 1 5", "be%2:42:00:: 1 9000", "bed%1:06:00:: 1 50", "lie%2:32:00:: 1 20",
          "own%3:00:00:: 1 250", "owner%1:18:00:: 1 20", "pin%2:35:00:: 1 5", "mate%2:35:00:: 1 7",
          "mate%1:18:00:: 1 4"})
        wn.count(line);
    wn.write();
    defgen::WordNet w;
    std::string error;
    ASSERT_TRUE(w.load(dir, error)) << error;
    using S = defgen::WordNet::Sense;
    const std::vector<std::pair<std::string, std::vector<S>>> cases = {
        // A form of a commoner word: the base's senses; the untagged own reading is left out.
        {"sent", {{"send", "Cause to go somewhere."}}},
        // Tagged, but far below the base's count: left out too.
        {"saw", {{"see", "Perceive by sight."}}},
        // Rarer, not far below: one sense of it, after the base's.
        {"left", {{"leave", "Go away from a place."}, {"", "On the left side."}}},
        // Mainly itself: "be" makes no "bed", "own" no "owner", "pin" makes "pinning".
        {"bed", {{"", "A piece of furniture to sleep on."}}},
        {"owner", {{"", "A person who owns something."}}},
        {"pining", {{"", "A feeling of deep longing."}}},
        // A word never tagged as itself may still be the form: "lied" is "lie" + "d".
        {"lied", {{"lie", "Tell an untruth."}}},
        // With nothing else to read it, the doubled spelling's base still counts.
        {"labeling", {{"label", "Assign a label to."}}},
        // Crude senses, by usage mark or by word, go when a clean one exists...
        {"poop", {{"", "A stupid foolish person."}}},
        {"mate", {{"", "A fellow member of a team."}}},
        // ...and stay when there is nothing else.
        {"crap", {{"", "Obscene terms for feces."}}},
    };
    for (const auto& [word, senses] : cases) EXPECT_EQ(w.senses(word, 2), senses) << word;
    EXPECT_TRUE(w.isCrude("poop", "Obscene terms for feces."));
    EXPECT_TRUE(w.isCrude("mate", "Engage in sexual intercourse."));
    EXPECT_FALSE(w.isCrude("mate", "A fellow member of a team."));
    EXPECT_EQ(w.exceptionBases("sent"), std::vector<std::string>{"send"});
    EXPECT_TRUE(w.exceptionBases("bed").empty());
}

// The shipped readings of board words, on Debian's WordNet: the base's or the word's own
// reading first, nothing crude, the game's glosses for function words.
TEST(DefgenSenses, FirstReadingsOnWordNet) {
    defgen::WordNet wn;
    std::string error;
    ASSERT_TRUE(wn.load(LA_TEST_WORDNET_DIR, error)) << error;
    struct Case {
        const char* word;
        std::vector<std::string> bases;  // of each sense shown; "" for the word's own
    };
    const std::vector<Case> cases = {
        // Inflections of a commoner base; the rare own reading ("are", a unit of area) goes.
        {"sent", {"send", "send", "send"}},
        {"are", {"be", "be", "be"}},
        {"won", {"win", "win", "win"}},
        {"dug", {"dig", "dig"}},
        {"saw", {"see", "see", "see"}},
        {"tore", {"tear", "tear", "tear"}},
        // Both readings common: the base's first, one sense of the word's own last.
        {"left", {"leave", "leave", ""}},
        {"lay", {"lie", "lie", ""}},
        // Mainly themselves ("bed" is no past of "be", "feed" none of "fee").
        {"bed", {"", "", ""}},
        {"red", {"", "", ""}},
        {"feed", {"", "", ""}},
        {"shed", {"", "", ""}},
        {"bit", {"", "", "bite"}},
        // A crude first sense is gone, another takes its place.
        {"mate", {"", "", ""}},
        {"poop", {"", ""}},
        // Function words WordNet does not have, or reads as something else.
        {"and", {""}},
        {"the", {""}},
        {"his", {""}},
    };
    for (const Case& c : cases) {
        const std::vector<defgen::WordNet::Sense> senses = defgen::wordSenses(wn, c.word);
        std::vector<std::string> bases;
        for (const auto& s : senses) {
            bases.push_back(s.base);
            EXPECT_FALSE(wn.isCrude(s.base.empty() ? c.word : s.base, s.text)) << c.word << ": " << s.text;
        }
        EXPECT_EQ(bases, c.bases) << c.word;
        if (const auto* own = defgen::ownGlosses(c.word)) {
            EXPECT_EQ(senses, *own) << c.word;
        }
    }
    EXPECT_NE(defgen::wordSenses(wn, "are").front().text.find("being"), std::string::npos);
    EXPECT_EQ(defgen::ownGlosses("and")->front().text, "Used to join words or ideas that belong together.");
    EXPECT_EQ(defgen::ownGlosses("dog"), nullptr);
}

// The sense a player means comes first: the animal, the flower, the card, the faucet,
// the vehicle; counts, lexicographer files and the override list together.
TEST(DefgenSenses, RankedAsAPlayerReadsTheWord) {
    defgen::WordNet wn;
    std::string error;
    ASSERT_TRUE(wn.load(LA_TEST_WORDNET_DIR, error)) << error;
    const std::vector<std::pair<const char*, const char*>> firstSense = {
        {"bear", "mammals"},              // override: the verb "have" was counted first
        {"rose", "genus Rosa"},           // the flower before "(rise) Move upward"
        {"dove", "pigeons"},              // the bird before "(dive)"
        {"ace", "playing cards"},         // override: not the number one
        {"tap", "faucet"},                // override: not the screw-thread tool
        {"van", "truck"},                 // override: not the vanguard
        {"mole", "burrowing mammal"},     // never tagged: the animal before the unit
        {"nebula", "cloud of gas"},       // never tagged: the thing in the sky first
        {"canal", "strip of water"},      // never tagged: the waterway before "(astronomy)"
        {"grave", "burial"},              // override, and the tie goes to the thing
        {"deal", "buying or selling"},    // override
        {"bore", "Cause to be bored"},    // override: the word itself before "(bear)"
        {"did", "Carry out or perform"},  // override of the base "do"
        {"dog", "genus Canis"},
    };
    for (const auto& [word, text] : firstSense) {
        const auto senses = defgen::wordSenses(wn, word);
        ASSERT_FALSE(senses.empty()) << word;
        EXPECT_NE(senses.front().text.find(text), std::string::npos) << word << ": " << senses.front().text;
    }
    // Grouped by part of speech: ROSE's noun and adjective, then the base's verb.
    const auto rose = defgen::wordSenses(wn, "rose");
    ASSERT_EQ(rose.size(), 3u);
    EXPECT_EQ(rose[2].base, "rise");
    // An example's lead-in goes with the example.
    for (const char* word : {"hold", "keep", "hope", "make"})
        for (const auto& s : defgen::wordSenses(wn, word)) {
            EXPECT_EQ(s.text.find("e.g."), std::string::npos) << word << ": " << s.text;
            EXPECT_NE(s.text.substr(s.text.size() - 2), ",.") << word << ": " << s.text;
        }
    EXPECT_EQ(defgen::WordNet::definitionOf("keep in a certain state; e.g., \"keep clean\""),
              "Keep in a certain state.");
    EXPECT_EQ(defgen::WordNet::definitionOf("a thing, as in \"a thing\""), "A thing.");
    // Drug slang is a trap for a family reader: another sense goes first.
    for (const auto& s : defgen::wordSenses(wn, "grass"))
        EXPECT_EQ(s.text.find("street name"), std::string::npos) << s.text;
    // Each override names senses that exist and says why.
    for (const auto& o : defgen::WordNet::overrides()) {
        EXPECT_GT(std::string(o.reason).size(), 20u) << o.word;
        const auto senses = wn.senses(o.word, 3);
        EXPECT_GE(senses.size(), std::min<size_t>(3, o.first.size())) << o.word;
    }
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
    // Measuring a file reads it and writes nothing.
    EXPECT_EQ(
        run("--wordnet " + dir + " --levels " + out + "/levels.json --measure " + out + "/definitions.txt"),
        0);
    ASSERT_TRUE(levelgen::readFile(out + "/definitions.txt", again, error));
    EXPECT_EQ(again, text);
    const defgen::Figures f = defgen::measure(wn(dir), {"cat", "dog", "ran"}, text);
    EXPECT_EQ(f.covered, 2u);
    EXPECT_EQ(f.missing, std::vector<std::string>{"cat"});
    EXPECT_EQ(f.irregular, 1u);  // "ran", shown as "(run) ..."
    EXPECT_EQ(f.irregularBaseFirst, 1u);
}

// A form points at its base's line only when that line reads exactly as the form's senses:
// "ran" (a verb only) shows the verb's two senses, not "run"'s two, which are as many but
// one of them the noun's.
TEST(DefgenFile, AFormPointsAtItsBaseOnlyWhenTheyReadTheSame) {
    const std::string dir = tmpDir("same-as-base");
    MiniWordNet mini = sample(dir);
    mini.add("verb", "run", {"run 0", "be a candidate for office"});
    mini.count("run%1:04:00:: 1 20");
    mini.write();
    const defgen::WordNet w = wn(dir);
    const std::string ran = "ran\t(run) Move fast by using one's feet.\t(run) Be a candidate for office.\n";
    const struct {
        std::vector<std::string> words;
        std::string line;  // the form's
    } cases[] = {
        {{"dog", "dogs"}, "dogs\t=dog\n"},
        {{"ate", "eat"}, "ate\t=eat\n"},
        {{"ran", "run"}, ran},
        {{"ran"}, ran},  // no line of its base to point at
    };
    for (const auto& c : cases) {
        const std::string text = defgen::definitionsFile(w, c.words);
        EXPECT_NE(text.find("\n" + c.line), std::string::npos) << c.line << text;
    }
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
        {"measure and write at once", "--wordnet " + dir + " --levels " + out + "/levels.json --measure " +
                                          out + "/levels.json --out " + out},
        {"measure a missing file",
         "--wordnet " + dir + " --levels " + out + "/levels.json --measure " + out + "/none.txt"},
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
    std::vector<std::string> boardWords;
    ASSERT_TRUE(defgen::contentWords(levels, R"({"extra":[]})", boardWords, error)) << error;
    defgen::WordNet wn;
    ASSERT_TRUE(wn.load(LA_TEST_WORDNET_DIR, error)) << error;
    // Every board word, function words included; WordNet's irregular forms mostly read
    // as their base; a crude sense only where a word has nothing else.
    const defgen::Figures f = defgen::measure(wn, boardWords, text);
    EXPECT_EQ(f.covered, f.boardWords) << defgen::describe(f);
    EXPECT_TRUE(f.missing.empty()) << defgen::describe(f);
    EXPECT_GT(f.irregularBaseFirst * 10, f.irregular * 9) << defgen::describe(f);
    EXPECT_EQ(f.crude.size(), f.crudeFirst) << defgen::describe(f);
}
