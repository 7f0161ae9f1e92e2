// The shipped definitions file as the popup reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/BundledDefinitions.h"
#include "rules/DictionaryText.h"

TEST(BundledDefinitions, Lookups) {
    const std::string file =
        "# a comment\n"
        "apple\tA round fruit.\tA tree.\tA third sense.\tA fourth sense.\n"
        "apples\t=apple\n"
        "pear\tA sweet fruit.\r\n"
        "gap\t\tOnly sense.\n"  // an empty field is skipped
        "chain\t=apples\n"
        "self\t=self\n"
        "lost\t=nowhere\n"
        "odd\t=Up/../x\n"
        "Upper\tNot a lower-case word.\n"
        "notab\n"
        "bare\t\n"
        "dup\tFirst.\n"
        "dup\tSecond.\n"
        "ant\tBefore the others, out of order.";  // no newline at the end
    const dictionary::BundledDefinitions defs(file);
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"apple", "\n\n A round fruit.\n\n A tree.\n\n A third sense."},  // three senses at most
        {"apples", "\n\n (apple) A round fruit.\n\n (apple) A tree.\n\n (apple) A third sense."},
        {"pear", "\n\n A sweet fruit."},
        {"gap", "\n\n Only sense."},
        {"ant", "\n\n Before the others, out of order."},
        {"dup", "\n\n First."},
        {"chain", std::nullopt},  // a base that points on has nothing of its own
        {"self", std::nullopt},
        {"lost", std::nullopt},
        {"odd", std::nullopt},
        {"upper", std::nullopt},
        {"Upper", std::nullopt},
        {"notab", std::nullopt},
        {"bare", std::nullopt},
        {"", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const auto& [word, text] : cases) EXPECT_EQ(defs.text(word), text) << word;
    EXPECT_FALSE(dictionary::BundledDefinitions("").text("apple"));
    EXPECT_FALSE(dictionary::BundledDefinitions(std::string("\0\t\xff\n\t\t\n", 7)).text(""));
}

// One huge sense (a damaged or hostile file) shows no more than a web answer would.
TEST(BundledDefinitions, HugeSenseIsCutLikeAWebAnswer) {
    std::string sense;
    while (sense.size() < 3'000'000) sense += "caf\xC3\xA9 ";
    const dictionary::BundledDefinitions defs("huge\t" + sense + "\tsecond\nhuges\t=huge\n");
    for (const char* word : {"huge", "huges"}) {
        SCOPED_TRACE(word);
        auto text = defs.text(word);
        ASSERT_TRUE(text);
        EXPECT_LE(text->size(), dictionary::kMaxTextBytes);
        EXPECT_GT(text->size(), dictionary::kMaxTextBytes - 8);
        EXPECT_EQ(text->substr(text->size() - 3), "...");
        EXPECT_EQ(dictionary::boundedText(*text), *text);
    }
}
