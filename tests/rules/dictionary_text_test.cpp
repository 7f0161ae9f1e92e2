// The dictionary's request and answer text, without the popup or the network.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rules/DictionaryText.h"

// Lower-casing works byte by byte on A to Z. À is the bytes C3 80 and its small form C3 A0, so an
// unchanged 80 shows that the letter was left alone.
TEST(DictionaryText, LowerCase) {
    EXPECT_EQ(dictionary::toLowerWord("Apple"), "apple");
    EXPECT_EQ(dictionary::toLowerWord("BANANA"), "banana");
    EXPECT_EQ(dictionary::toLowerWord("\xC3\x80Xz"), "\xC3\x80xz");  // bytes of other letters kept
}

// A word has to stay one path segment. Reserved characters and bytes beyond ASCII become % and two
// upper-case hex digits, so é (C3 A9) gives %C3%A9. A segment of just "." or ".." would be
// resolved as a directory step, so its dots are encoded too, while the dots in "e.g." stay.
TEST(DictionaryText, PathSegmentEncoding) {
    const std::map<std::string, std::string> cases = {
        {"apple", "apple"}, {"AZaz09-._~", "AZaz09-._~"}, {"a b", "a%20b"}, {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"100%", "100%25"}, {"caf\xC3\xA9", "caf%C3%A9"}, {"..", "%2E%2E"}, {".", "%2E"},
        {"e.g.", "e.g."},   {"a\r\nb", "a%0D%0Ab"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(dictionary::encodePathSegment(in), out) << in;
}

// A base address ending in a slash must not produce a double one, and the slash inside "a/b" must
// not add a path level. The header vectors are compared in order.
TEST(DictionaryText, RequestUrlAndHeaders) {
    EXPECT_EQ(dictionary::definitionsUrl("https://api.example.org", "apple"),
              "https://api.example.org/v4/word.json/apple/definitions");
    EXPECT_EQ(dictionary::definitionsUrl("http://h:1/", "a/b"), "http://h:1/v4/word.json/a%2Fb/definitions");
    EXPECT_EQ(dictionary::requestHeaders("k1"),
              (std::vector<std::string>{"Content-Type:application/json; charset=utf-8",
                                        "Accept:application/json", "api_key:k1"}));
}

// A usable definition is appended as a blank line, a space and its text. An empty text therefore
// still gives "\n\n ", which differs from nullopt, the result when the body holds no definition or
// fails to parse.
TEST(DictionaryText, AnswerBodies) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> text;
    };
    // The NUL cases pass a length because a plain literal would end at the NUL: 14 bytes of JSON,
    // the NUL and "junk" make 19.
    const std::vector<Case> cases = {
        {"two definitions", R"([{"text":"a round fruit"},{"text":"a tree"}])",
         "\n\n a round fruit\n\n a tree"},
        {"other members ignored", R"([{"word":"x","text":"one","score":3}])", "\n\n one"},
        {"elements without text skipped", R"([{"note":"x"},{"text":7},"s",null,{"text":"kept"}])",
         "\n\n kept"},
        {"empty text kept", R"([{"text":""}])", "\n\n "},
        {"escapes decoded", R"([{"text":"a \"b\"\u00e9"}])", "\n\n a \"b\"\xC3\xA9"},
        {"empty array", "[]", std::nullopt},
        {"no element with text", R"([{"note":"x"},{"text":null}])", std::nullopt},
        {"object", R"({"text":"x"})", std::nullopt},
        {"string", R"("text")", std::nullopt},
        {"malformed", R"([{"text":"cut)", std::nullopt},
        {"not JSON", "<html>busy</html>", std::nullopt},
        {"empty body", "", std::nullopt},
        {"NUL ends the body", std::string("[{\"text\":\"a\"}]\0junk", 19), "\n\n a"},
        {"NUL inside", std::string("[{\"text\":\"a\0b\"}]", 16), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dictionary::definitionsText(c.body), c.text) << c.name;
}

TEST(DictionaryText, DisplayedWithoutLeadingSpaces) {
    struct Case {
        std::string text, shown;
    };
    // Spaces and tabs go at the start of a line but stay inside it and at its end. Carriage
    // returns and NULs are dropped, and an inner tab becomes a space. A tag needs its closing
    // bracket on the same line, so "<open\nline>" is kept.
    const Case cases[] = {
        {"\n\n a round fruit\n\n a tree", "\n\na round fruit\n\na tree"},
        {"\n\n ", "\n\n"},
        {"", ""},
        {"no indent", "no indent"},
        {"  \t two\r\n   three  words ", "two\nthree  words "},
        {"\n\n \xC3\xA9t\xC3\xA9", "\n\n\xC3\xA9t\xC3\xA9"},
        // The service's markup goes; text that only looks a little like it stays.
        {"\n\n <xref>bold</xref> and <em>brave</em>", "\n\nbold and brave"},
        {"see <a href=\"x\">this</a>", "see this"},
        {"a < b and c > d, <3, x<y", "a < b and c > d, <3, x<y"},
        {"<open\nline>", "<open\nline>"},
        {std::string("before\0after\ttab", 16), "beforeafter tab"},
    };
    for (const auto& c : cases) EXPECT_EQ(dictionary::displayText(c.text), c.shown) << c.text;
}

namespace {

// Whole UTF-8 characters only (no sequence cut short or begun without its lead byte).
bool wholeUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 110 starts two bytes, 1110 three, 11110 four.
        // C3 shifted right by 5 is 6, hence two. A continuation byte (10...) matches none and
        // yields 0.
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
        // Zero must return here, or i would stop advancing. The size test also keeps the loop
        // below inside the string.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(DictionaryText, LongTextIsCutBetweenCharacters) {
    using dictionary::kMaxTextBytes;
    // Two-, three- and four-byte characters after every lead-in length, so the cut falls on
    // each byte of a character in turn.
    for (const std::string ch : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        for (std::size_t lead = 0; lead < 4; ++lead) {
            std::string text(lead, 'a');
            while (text.size() < kMaxTextBytes + 8) text += ch;
            SCOPED_TRACE(testing::Message() << ch.size() << "-byte characters after " << lead);
            const std::string cut = dictionary::boundedText(text);
            // Stops the test before size() - 3 could wrap around in the substr calls.
            ASSERT_GE(cut.size(), 3u);
            EXPECT_LE(cut.size(), kMaxTextBytes);
            // Backing up to a character boundary costs at most ch.size() - 1 bytes, three for a
            // four-byte character, so this bound leaves one byte to spare.
            EXPECT_GE(cut.size(), kMaxTextBytes - ch.size());
            EXPECT_EQ(cut.substr(cut.size() - 3), "...");
            const std::string kept = cut.substr(0, cut.size() - 3);
            EXPECT_TRUE(wholeUtf8(kept));
            EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
            // A web answer of the same text is cut the same way.
            const auto answer = dictionary::definitionsText("[{\"text\":\"" + text + "\"}]");
            // The answer starts with "\n\n ", so its cut can fall elsewhere than in the bare text;
            // it is checked for whole characters rather than compared with cut.
            ASSERT_TRUE(answer);
            EXPECT_TRUE(wholeUtf8(answer->substr(0, answer->size() - 3)));
        }
    }
    // The limit is inclusive: exactly kMaxTextBytes bytes get no dots.
    const std::string fits(kMaxTextBytes, 'a');
    EXPECT_EQ(dictionary::boundedText(fits), fits) << "text that fits stays whole";
}
