/*
 * Exercises the key-value store through its process-wide instance and a real directory: typed
 * reads, saving, refused and background flushes, and files that are damaged, odd or too large. A
 * test puts data in either through the setters and a flush or by writing store.json by hand, then
 * loads it with reload() or setDataDirectory() and checks values, file bytes and captured log
 * lines. The instance outlives a single test, so the fixture points it at a new temporary
 * directory before each one, and hooks or modes that a test switches on must not leak into the
 * next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempDir.h"

using eng::UserDefault;

namespace {

// Tells whether a save replaced the file. The old and the new file exist side by side until the
// new one takes the name, so their inode numbers differ, while comparing contents would miss a
// rewrite with the same bytes. A failed stat gives 0.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

using testsupport::slurp;

class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Asks for the instance at each use because reload() destroys it; a pointer kept across a
    // reload would dangle.
    UserDefault* store() { return UserDefault::getInstance(); }
    void SetUp() override { store()->setDataDirectory(dir.path); }
    // What a fresh process would see.
    void reload() {
        // Destroying the instance drops writes that were never flushed, so whatever is read
        // afterwards came from the file and not from memory.
        UserDefault::destroyInstance();
        store()->setDataDirectory(dir.path);
    }
    // Lists copies by name prefix: rfind with position 0 can only match at the start. Directory
    // iteration has no fixed order, so a caller expecting more than one name has to sort or just
    // count.
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path))
            if (e.path().filename().string().rfind("store.json.damaged-", 0) == 0)
                out.push_back(e.path().filename().string());
        return out;
    }
};

}  // namespace

// A value of another type is read in its plain form ("true", "42", 1), else the default.
TEST_F(StoreTest, MissingKeysGiveTheDefaultWrongTypesTheirPlainForm) {
    // Without an explicit default the getters fall back to false, 0 and the empty string.
    EXPECT_FALSE(store()->getBoolForKey("isGameInstallOnce"));
    EXPECT_TRUE(store()->getBoolForKey("isGameInstallOnce", true));
    EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), 0);
    EXPECT_EQ(store()->getIntegerForKey("TotalCoin", 500), 500);
    EXPECT_EQ(store()->getStringForKey("cw_0"), "");
    EXPECT_EQ(store()->getStringForKey("cw_0", "x"), "x");

    store()->setBoolForKey("b", true);
    store()->setIntegerForKey("i", -7);
    store()->setStringForKey("s", "word");
    store()->setStringForKey("t", "true");
    store()->setStringForKey("n", "+42");
    store()->setIntegerForKey("one", 1);
    // The fallbacks used below are false, 99 and "d", so 99 or "d" in a row means no conversion
    // took place. The forms are not symmetric: the integer 1 reads as true, but the bool true has
    // no integer form and gives 99. "+42" reads as the integer 42 yet keeps its plus sign as a
    // string.
    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        std::string asString;
    } cases[] = {
        {"b", true, 99, "true"}, {"i", false, -7, "-7"},  {"s", false, 99, "word"},
        {"t", true, 99, "true"}, {"n", false, 42, "+42"}, {"one", true, 1, "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store()->getBoolForKey(c.key, false), c.asBool) << c.key;
        EXPECT_EQ(store()->getIntegerForKey(c.key, 99), c.asInt) << c.key;
        EXPECT_EQ(store()->getStringForKey(c.key, "d"), c.asString) << c.key;
    }
    store()->setIntegerForKey("b", 3);  // a write may change the type
    EXPECT_EQ(store()->getIntegerForKey("b"), 3);
    // Nonzero is not enough to be true: 3 has no bool form, so the default false comes back.
    EXPECT_FALSE(store()->getBoolForKey("b"));

    EXPECT_TRUE(store()->hasKey("s"));
    store()->deleteValueForKey("s");
    EXPECT_FALSE(store()->hasKey("s"));
    EXPECT_EQ(store()->getStringForKey("s", "gone"), "gone");
}

TEST_F(StoreTest, OddKeysAndValuesRoundTripThroughTheFile) {
    // Each pair strains a different step: JSON escaping of quotes, backslashes and control
    // characters, percent signs that a printf-style format would swallow, multi-byte text, an
    // empty key and an empty value. The length 10 (3 + 1 + 6) is needed because a plain literal
    // would end at the NUL and store only "nul".
    const std::pair<std::string, std::string> strings[] = {
        {"quote\"key", "say \"hi\""},
        {"back\\slash", "C:\\path\\"},
        {"fmt%d%s", "%d %s %n"},
        {"üñí©ødé 日本", "ümlaut 日本語 😀"},
        {"ctl\n\t\x01", std::string("nul\0inside", 10)},
        {"", "empty key"},
        {"cw_19", ""},
    };
    for (const auto& [k, v] : strings) store()->setStringForKey(k, v);
    store()->setIntegerForKey("min", INT32_MIN);
    store()->setIntegerForKey("max", INT32_MAX);
    store()->setBoolForKey("no", false);
    store()->setIntegerForKey("deleted", 1);
    store()->deleteValueForKey("deleted");
    ASSERT_TRUE(store()->flush());

    reload();
    // The default "?" matches none of the values, so a lost key cannot pass for the empty string
    // stored under "cw_19".
    for (const auto& [k, v] : strings) EXPECT_EQ(store()->getStringForKey(k, "?"), v) << k;
    EXPECT_EQ(store()->getIntegerForKey("min"), INT32_MIN);
    EXPECT_EQ(store()->getIntegerForKey("max"), INT32_MAX);
    EXPECT_TRUE(store()->hasKey("no"));
    // Asking with default true proves that the false was saved and is not just what a missing key
    // gives.
    EXPECT_FALSE(store()->getBoolForKey("no", true));
    EXPECT_FALSE(store()->hasKey("deleted"));
    EXPECT_TRUE(damagedFiles().empty());
}

TEST_F(StoreTest, FileIsAnOrderedJsonObjectOfTypedValues) {
    store()->setStringForKey("zeta", "z");
    store()->setIntegerForKey("alpha", 5);
    store()->setBoolForKey("mid", true);
    ASSERT_TRUE(store()->flush());
    std::string text = slurp(store()->storePath());
    EXPECT_EQ(store()->storePath(), dir / "store.json");
    EXPECT_NE(text.find("\"alpha\": 5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"mid\": true"), std::string::npos) << text;
    // The keys were set as zeta, alpha, mid and must come out sorted, so the order in the file
    // does not depend on the order of writes.
    EXPECT_LT(text.find("alpha"), text.find("mid"));
    EXPECT_LT(text.find("mid"), text.find("zeta"));
    // A save goes through this temporary name first; after a successful one nothing may be left
    // there.
    EXPECT_FALSE(std::filesystem::exists(dir / "store.json.tmp"));
}

TEST_F(StoreTest, UnflushedWritesAreLostFlushedOnesKept) {
    store()->setIntegerForKey("hint1", 4);
    ASSERT_TRUE(store()->flush());
    // From here the file holds 4 and memory holds 5; the reload has to bring back the 4.
    store()->setIntegerForKey("hint1", 5);
    store()->setIntegerForKey("TotalCoin", 505);
    reload();
    EXPECT_EQ(store()->getIntegerForKey("hint1"), 4);
    EXPECT_FALSE(store()->hasKey("TotalCoin"));

    // A later flush for any key carries every pending write, deletions included.
    store()->setIntegerForKey("TotalCoin", 505);
    store()->deleteValueForKey("hint1");
    store()->setBoolForKey("isAdsEnable", true);
    ASSERT_TRUE(store()->flush());
    reload();
    EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), 505);
    EXPECT_FALSE(store()->hasKey("hint1"));
}

// A host may refuse a flush (another copy of the game owns the store): the file stays as
// it was and the writes wait for the next allowed flush; each write that happens is reported.
TEST_F(StoreTest, RefusedFlushKeepsTheFileAndTheWritesForTheNextOne) {
    bool allowed = true;
    std::vector<std::string> written;
    // The hooks are set on the class, not on an instance, and capture the two locals above by
    // reference. A failing ASSERT returns early, so a destructor clears them; being declared after
    // those locals, it runs before they die.
    struct Unhook {
        ~Unhook() { UserDefault::setFlushHooks({}); }
    } unhook;
    // The first hook is asked whether a flush may write, the second receives the path of a file
    // that was saved.
    UserDefault::setFlushHooks(
        {[&] { return allowed; }, [&](const std::string& p) { written.push_back(p); }});
    store()->setIntegerForKey("TotalCoin", 500);
    ASSERT_TRUE(store()->flush());
    ASSERT_EQ(written, std::vector<std::string>{store()->storePath()});
    const std::string before = slurp(store()->storePath());

    allowed = false;
    store()->setIntegerForKey("TotalCoin", 480);
    EXPECT_FALSE(store()->flush());
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(slurp(store()->storePath()), before);
    // Neither refused flush may be reported as a write, so the count stays at the one from the
    // first save.
    EXPECT_EQ(written.size(), 1u);

    allowed = true;
    // No setter runs before this flush, so it can only write 480 if the refused flushes left that
    // change pending.
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(written.size(), 2u);
    reload();
    EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), 480);
}

// A writer thread takes the flushes: a burst writes the newest copy, a flush is never
// lost when the store goes (as at exit), and a write after the last flush still is.
TEST_F(StoreTest, BackgroundWritesKeepTheLastFlushAndLoseNothingFlushed) {
    auto k = [](int n) {
        std::string key = "k";
        return key += std::to_string(n);
    };
    store()->setBackgroundWrites(true);
    // The flushes are not waited for, so the writer may skip copies that a newer one has
    // overtaken. Keys k1 to k300 pile up in the store, which means the last copy must contain them
    // all, even if some earlier copy never reached the disk.
    for (int n = 1; n <= 300; ++n) {
        store()->setIntegerForKey("n", n);
        store()->setIntegerForKey(k(n), n);
        store()->flush();
    }
    store()->setBoolForKey("unflushed", true);
    // Destroying the instance has to finish the flush still in the writer's hands, but must not
    // add one of its own: "unflushed" was set after the last flush and has to be gone.
    reload();
    EXPECT_EQ(store()->getIntegerForKey("n"), 300);
    for (int n = 1; n <= 300; ++n) ASSERT_EQ(store()->getIntegerForKey(k(n)), n) << n;
    EXPECT_FALSE(store()->hasKey("unflushed"));

    // Waited for, the file holds it before anything else happens; a new directory reads
    // only after the old one's save.
    store()->setBackgroundWrites(true);
    store()->setStringForKey("cw_1", "CAT");
    ASSERT_TRUE(store()->flushAndWait());
    EXPECT_NE(slurp(dir / "store.json").find("\"cw_1\": \"CAT\""), std::string::npos);
    store()->setStringForKey("cw_1", "DOG");
    // Deliberately not waited for. The change of directory below has to complete this save into
    // the old directory before it returns, otherwise the read of the old file could still find
    // CAT.
    store()->flush();
    TempDir other;
    store()->setDataDirectory(other.path);
    EXPECT_NE(slurp(dir / "store.json").find("\"cw_1\": \"DOG\""), std::string::npos);
    EXPECT_FALSE(store()->hasKey("cw_1"));
    // The instance lives on into the next test, which expects flushes to be written by the caller.
    store()->setBackgroundWrites(false);
}

// Setting what the store already holds (each launch forces ads on) writes nothing; a
// change of value or of type does.
TEST_F(StoreTest, SameValueAgainLeavesTheFileAlone) {
    const std::string file = dir.path + "/store.json";
    store()->setBoolForKey("isAdsEnable", true);
    store()->setIntegerForKey("TotalCoin", 500);
    ASSERT_TRUE(store()->flush());
    auto inode = [&] { return inodeOf(file); };
    const auto first = inode();
    // After the reload the setters are compared with values read from the file, which is the
    // situation at a launch, and not with values set earlier in the same instance.
    reload();
    store()->setBoolForKey("isAdsEnable", true);
    store()->setIntegerForKey("TotalCoin", 500);
    // A flush with nothing to write still counts as a success.
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(inode(), first) << "rewritten with nothing changed";
    // The text is the same but the type goes from integer to string, which changes the JSON from
    // 500 to "500" and so needs a new file.
    store()->setStringForKey("TotalCoin", "500");
    ASSERT_TRUE(store()->flush());
    EXPECT_NE(inode(), first);
    reload();
    EXPECT_EQ(store()->getStringForKey("TotalCoin"), "500");
    EXPECT_TRUE(store()->getBoolForKey("isAdsEnable"));
}

TEST_F(StoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // Two kinds of damage: text that does not parse (garbage, cut off, empty) and valid JSON whose
    // top level is not an object (an array, a number).
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x89PNG not json at all"},
        {"truncated", "{\"hint1\": 4, \"TotalCoin\": 5"},
        {"array", "[1, 2, 3]"},
        {"number", "4"},
        {"empty file", ""},
    };
    int n = 0;
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        std::ofstream(dir / "store.json", std::ios::binary) << content;
        eng::Log::Capture cap;
        // Naming the directory already in use still loads the file again and discards what memory
        // held, so the hint1 saved in the previous round must not show through.
        store()->setDataDirectory(dir.path);
        ++n;
        EXPECT_FALSE(store()->hasKey("hint1"));
        EXPECT_EQ(store()->getIntegerForKey("TotalCoin", -1), -1);
        EXPECT_TRUE(cap.contains("set aside")) << what;
        // The copies of earlier rounds stay in place, so the number goes up by one each time: the
        // third case ends in store.json.damaged-3.
        auto aside = dir / ("store.json.damaged-" + std::to_string(n));
        EXPECT_EQ(slurp(aside), content);  // kept byte for byte, never deleted
        // An unusable file is moved away, not copied. A file with only some odd values is copied
        // instead and stays in use.
        EXPECT_FALSE(std::filesystem::exists(dir / "store.json"));

        // The store works normally afterwards.
        store()->setIntegerForKey("hint1", 1);
        ASSERT_TRUE(store()->flush());
        reload();
        EXPECT_EQ(store()->getIntegerForKey("hint1"), 1);
    }
    EXPECT_EQ(damagedFiles().size(), std::size(cases));
}

// A value the store cannot hold costs that one key: a whole number written as a decimal
// is the integer, anything else is missing; the file as it was is kept beside it.
TEST_F(StoreTest, OddValuesCostOnlyTheirOwnKey) {
    // Numbers beyond the double range too, which the JSON parser refuses outright.
    const std::string text = R"({
  "isLevelUnlock500": true, "currentSelectedLevel": 500, "cw_0": "ART",
  "progress_0_0": 100.0, "hint2": -3e0, "big": 2147483647.0,
  "fraction": 1.5, "null": null, "array": [1, 2], "object": {"a": {"b": 1}},
  "u32": 4294967296, "i64": -2147483649, "huge": 99999999999999999999999, "tiny": 1e-300,
  "TotalCoin": 1e30, "inf": 1e400, "-inf": -1E+400, "nested": [[1e999]], "zero": 0e400,
  "cw_1": "1e400", "digits": )" +
                             std::string(401, '9') + R"(, "fracDigits": 0.)" + std::string(400, '0') +
                             R"(1e350
})";
    // 1e400 and the 401 nines exceed the largest double, about 1.8e308. "fracDigits" has 400 zeros
    // before its 1, so it is 1e-401 times 1e350, or 1e-51: a fraction, despite the large exponent.
    // "zero" stays 0 whatever its exponent says.
    std::ofstream(dir / "store.json", std::ios::binary) << text;
    eng::Log::Capture cap;
    reload();
    EXPECT_TRUE(store()->getBoolForKey("isLevelUnlock500"));
    EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 500);
    EXPECT_EQ(store()->getStringForKey("cw_0"), "ART");
    EXPECT_EQ(store()->getIntegerForKey("progress_0_0", -1), 100);
    EXPECT_EQ(store()->getIntegerForKey("hint2", 0), -3);
    // 2147483647.0 is the largest value that still fits. In the list of dropped keys, "i64" lies
    // one below the 32-bit minimum and "u32" is 2 to the power 32.
    EXPECT_EQ(store()->getIntegerForKey("big", 0), INT32_MAX);
    EXPECT_EQ(store()->getIntegerForKey("zero", -1), 0);
    EXPECT_EQ(store()->getStringForKey("cw_1"), "1e400") << "text is no number";
    // "tiny" is missing rather than rounded to 0, and "TotalCoin" is missing although 1e30 is a
    // whole number, because it does not fit in 32 bits.
    for (const char* dropped : {"fraction", "null", "array", "object", "u32", "i64", "huge", "tiny",
                                "TotalCoin", "inf", "-inf", "nested", "digits", "fracDigits"})
        EXPECT_FALSE(store()->hasKey(dropped)) << dropped;
    EXPECT_FALSE(cap.contains("set aside"));
    EXPECT_TRUE(cap.contains("\"progress_0_0\" is a decimal number; read as 100"));
    EXPECT_TRUE(cap.contains("\"null\" is null; dropped"));
    EXPECT_TRUE(cap.contains("\"huge\" is a number beyond 32 bits; dropped"));
    EXPECT_EQ(slurp(dir / "store.json.damaged-1"), text) << "kept as loaded, before any write over it";

    // The next save writes what was kept, and the copy stays the only one.
    store()->setIntegerForKey("TotalCoin", 600);
    ASSERT_TRUE(store()->flush());
    reload();
    EXPECT_EQ(store()->getIntegerForKey("progress_0_0"), 100);
    EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), 600);
    EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 500);
    EXPECT_EQ(damagedFiles(), std::vector<std::string>{"store.json.damaged-1"});
}

TEST_F(StoreTest, DamagedStoreThatCannotBeSetAsideIsNeverOverwritten) {
    // Occupies the names 1 to 1000, after which the store gives up looking for a free one.
    for (int n = 1; n <= 1000; ++n) std::ofstream(dir / ("store.json.damaged-" + std::to_string(n)));
    std::ofstream(dir / "store.json") << "{\"TotalCoin\": 9000";
    eng::Log::Capture cap;
    store()->setDataDirectory(dir.path);
    EXPECT_TRUE(cap.contains("could not be set aside"));
    store()->setIntegerForKey("TotalCoin", 500);
    // With no copy set aside, store.json is the only place the damaged progress exists, so the
    // flush must fail rather than replace it.
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(slurp(dir / "store.json"), "{\"TotalCoin\": 9000");
}

TEST_F(StoreTest, StorePathThatIsNotAFileIsSetAside) {
    // A folder under the store's name cannot be read as a file, but it can be renamed like one,
    // which frees the name for the next save.
    std::filesystem::create_directory(dir / "store.json");
    eng::Log::Capture cap;
    store()->setDataDirectory(dir.path);
    EXPECT_EQ(damagedFiles().size(), 1u);
    store()->setBoolForKey("ok", true);
    EXPECT_TRUE(store()->flush());
    reload();
    EXPECT_TRUE(store()->getBoolForKey("ok"));
}

TEST_F(StoreTest, InvalidUtf8IsRepairedSoTheFileStaysLoadable) {
    eng::Log::Capture cap;
    // The literal is split because a hex escape takes in as many hex digits as follow it, and c
    // and d are hex digits. The bytes EF BF BD expected below are U+FFFD in UTF-8, one for the
    // single bad byte; the repair happens in the setter, so even a read before the flush shows it.
    store()->setStringForKey("word",
                             "ab\xff"
                             "cd");
    EXPECT_EQ(store()->getStringForKey("word"),
              "ab\xEF\xBF\xBD"
              "cd");
    EXPECT_TRUE(cap.contains("UTF-8"));
    ASSERT_TRUE(store()->flush());
    reload();
    EXPECT_EQ(store()->getStringForKey("word"),
              "ab\xEF\xBF\xBD"
              "cd");
    EXPECT_TRUE(damagedFiles().empty());
}

// Whatever the store accepts when it loads, its own save of it loads again: text that is not
// Unicode reads with U+FFFD in its place, beside the progress, and the file as it was is kept.
TEST_F(StoreTest, TextThatIsNotUnicodeLoadsMendedAndItsSaveLoadsAgain) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string member;  // JSON text of one member
        std::string key, value;
        bool mended;
    };
    // A surrogate without its partner becomes one U+FFFD, whereas malformed UTF-8 gets one per bad
    // byte: ED B3 BF gives three, and C3 28 gives one followed by the valid "(". In the proper
    // pair, D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which is F0 9F 98 80. In
    // the escaped backslash row the backslash is itself escaped, so "udcff" after it is ordinary
    // text and nothing is mended.
    const Case cases[] = {
        {"lone low surrogate", R"("note": "caf\udcff")", "note", "caf" + fffd, true},
        {"lone surrogate in a key", R"("x\uDFAAy": "v")", "x" + fffd + "y", "v", true},
        {"lone high surrogate", R"("hi": "\ud83dz")", "hi", fffd + "z", true},
        {"high surrogate before another escape", R"("hi": "\ud83d\u0041")", "hi", fffd + "A", true},
        {"high surrogate at the end", R"("hi": "a\uD800")", "hi", "a" + fffd, true},
        {"a proper pair", R"("pair": "\ud83d\ude00")", "pair", "\xF0\x9F\x98\x80", false},
        {"an escaped backslash", R"("esc": "\\udcff")", "esc", "\\udcff", false},
        {"bytes that are not UTF-8", "\"raw\": \"\xc3\x28\"", "raw", fffd + "(", true},
        {"an encoded surrogate", "\"raw\": \"\xed\xb3\xbf\"", "raw", fffd + fffd + fffd, true},
        {"bytes that are not UTF-8 in a key", "\"k\xff\": \"v\"", "k" + fffd, "v", true},
        // A low surrogate is never the first of a pair, whatever follows it.
        {"two low surrogates", R"("lo": "\udcff\udc80")", "lo", fffd + fffd, true},
        {"a low surrogate before a high one", R"("lo": "\ude00\ud83d")", "lo", fffd + fffd, true},
        {"a pair after a low surrogate", R"("lo": "\udc00\ud83d\ude00")", "lo", fffd + "\xF0\x9F\x98\x80",
         true},
        // Each length's range at its edges: the lowest and highest code points it may hold.
        {"U+0080, the lowest of two bytes", "\"r\": \"\xc2\x80\"", "r", "\xc2\x80", false},
        {"U+0800, the lowest of three bytes", "\"r\": \"\xe0\xa0\x80\"", "r", "\xe0\xa0\x80", false},
        {"U+10000, the lowest of four bytes", "\"r\": \"\xf0\x90\x80\x80\"", "r", "\xf0\x90\x80\x80", false},
        {"U+D7FF and U+E000 around the surrogates", "\"r\": \"\xed\x9f\xbf\xee\x80\x80\"", "r",
         "\xed\x9f\xbf\xee\x80\x80", false},
        {"U+10FFFF, the highest", "\"r\": \"\xf4\x8f\xbf\xbf\"", "r", "\xf4\x8f\xbf\xbf", false},
        {"U+7F in two bytes", "\"r\": \"\xc1\xbf\"", "r", fffd + fffd, true},
        {"U+7FF in three bytes", "\"r\": \"\xe0\x9f\xbf\"", "r", fffd + fffd + fffd, true},
        {"U+FFFF in four bytes", "\"r\": \"\xf0\x8f\xbf\xbf\"", "r", fffd + fffd + fffd + fffd, true},
        {"past U+10FFFF", "\"r\": \"\xf4\x90\x80\x80\"", "r", fffd + fffd + fffd + fffd, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copies of the previous case as well, so that the copy of this one is again
        // number 1.
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        // The odd member sits between sound ones, so a repair that loses its place in the text
        // would show in the values before or after it.
        const std::string text = "{\"currentSelectedLevel\": 500, \"TotalCoin\": 12345, " + c.member +
                                 ", \"isLevelUnlock500\": true}";
        std::ofstream(dir / "store.json", std::ios::binary) << text;
        eng::Log::Capture cap;
        reload();
        EXPECT_FALSE(cap.contains("set aside"));
        EXPECT_EQ(store()->getStringForKey(c.key, "missing"), c.value);
        EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), 12345);
        EXPECT_EQ(cap.contains("U+FFFD"), c.mended);
        EXPECT_EQ(slurp(dir / "store.json.damaged-1"), c.mended ? text : "") << "the file as it was";

        for (int launch = 0; launch < 2; ++launch) {
            // The number has to change (12346, then 12347), since a flush with nothing changed
            // writes no file and the reload would then test the old text.
            store()->setIntegerForKey("TotalCoin", 12345 + launch + 1);
            ASSERT_TRUE(store()->flush());
            // Started after the flush, so it holds only what the reload logs.
            eng::Log::Capture next;
            reload();
            EXPECT_FALSE(next.contains("set aside")) << slurp(dir / "store.json");
            EXPECT_FALSE(next.contains("U+FFFD")) << "the save is clean";
            EXPECT_EQ(store()->getStringForKey(c.key, "missing"), c.value);
            EXPECT_EQ(store()->getIntegerForKey("currentSelectedLevel"), 500);
            EXPECT_TRUE(store()->getBoolForKey("isLevelUnlock500"));
            EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), 12345 + launch + 1);
        }
        // The two later loads read text that was already mended, so they must not add copies.
        EXPECT_EQ(damagedFiles().size(), c.mended ? 1u : 0u);
    }
}

// A value the game only reads (never writes back in its own type) stays in the file as it
// is: each launch finds the same damage, and one copy keeps it; another damage gets its own.
TEST_F(StoreTest, EachDamageIsKeptOnceHoweverOftenItIsLoaded) {
    // The hint argument is raw JSON text, so the search at the end of a round checks the type as
    // well as the value: the string "true" must not turn into a bool when the store saves around
    // it. TotalCoin differs from the file's value in each round, which forces a real write.
    auto launches = [&](const std::string& hint, int count) {
        for (int n = 0; n < count; ++n) {
            reload();
            EXPECT_TRUE(store()->getBoolForKey("isHintEnable"));
            EXPECT_EQ(store()->getIntegerForKey("hint1"), 7) << "the rest of the progress";
            store()->setIntegerForKey("TotalCoin", 500 + n);  // the file changes around it
            ASSERT_TRUE(store()->flush());
            EXPECT_NE(slurp(dir / "store.json").find("\"isHintEnable\": " + hint), std::string::npos);
        }
    };
    std::ofstream(dir / "store.json") << R"({"isHintEnable": "true", "hint1": 7, "TotalCoin": 1})";
    launches("\"true\"", 6);
    EXPECT_EQ(damagedFiles(), std::vector<std::string>{"store.json.damaged-1"});

    std::ofstream(dir / "store.json") << R"({"isHintEnable": 1, "hint1": 7})";
    launches("1", 3);
    // The string damage returns in a file whose other members differ. It still counts as the
    // damage already kept in copy 1, so no third copy appears: what matters is the odd value, not
    // the whole file.
    std::ofstream(dir / "store.json") << R"({"isHintEnable": "true", "hint1": 7, "cw_0": "A"})";
    launches("\"true\"", 2);
    auto names = damagedFiles();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"store.json.damaged-1", "store.json.damaged-2"}));
    // The copy shows the file as first loaded, before the rounds added TotalCoin to it.
    EXPECT_EQ(slurp(dir / "store.json.damaged-2"), R"({"isHintEnable": 1, "hint1": 7})");
}

// Something in the way of the temporary file (a folder, which no unlink removes) costs
// nothing: the save goes through another temporary name, and leaves nothing behind.
TEST_F(StoreTest, AFolderAtTheTemporaryNameDoesNotStopSaving) {
    // The folder is not empty, so removing it as an empty directory fails too.
    std::filesystem::create_directories(dir / "store.json.tmp/inside");
    // The second round saves over an existing store.json, with the folder still in the way.
    for (int coins : {10, 20}) {
        eng::Log::Capture cap;
        store()->setIntegerForKey("TotalCoin", coins);
        EXPECT_TRUE(store()->flush());
        EXPECT_FALSE(cap.contains("could not save"));
        reload();
        EXPECT_EQ(store()->getIntegerForKey("TotalCoin"), coins);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // Comparing the full listing exposes any other temporary name that a save failed to tidy up.
    EXPECT_EQ(names, (std::vector<std::string>{"store.json", "store.json.tmp"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "store.json.tmp/inside")) << "left as it was";
}

// A store far larger than the game ever saves (over 64 MB) is set aside unread.
TEST_F(StoreTest, AStoreOverItsCapIsSetAsideUnread) {
    // 64 * 1048576 + 1 = 67108865, one byte over the 67108864 named in the log line.
    constexpr std::uintmax_t kOver = (64u << 20) + 1;
    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // the resize extends it with zero bytes.
    std::ofstream(dir / "store.json") << "{\"TotalCoin\": 9000, \"x\": \"";
    std::filesystem::resize_file(dir / "store.json", kOver);  // sparse: no disk, no time
    eng::Log::Capture cap;
    reload();
    EXPECT_FALSE(store()->hasKey("TotalCoin"));
    EXPECT_TRUE(cap.contains("it is larger than 67108864 bytes) set aside")) << cap.lines().front();
    // The unchanged size shows that the oversized file was set aside whole, not cut down to the
    // cap.
    EXPECT_EQ(std::filesystem::file_size(dir / "store.json.damaged-1"), kOver);
    store()->setIntegerForKey("TotalCoin", 500);
    EXPECT_TRUE(store()->flush());
}
