// The text catalog: complete in every language, places that match, lookups that hold at
// their edges, and language tags read as locales and browsers write them.
#include "rules/Texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/WheelRules.h"

using texts::Id;
using texts::Lang;

namespace {

const Lang kAll[] = {Lang::En, Lang::Fr, Lang::Es};

// Well-formed UTF-8 with no control character but the line break.
bool cleanUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        if (len == 1 && c < 0x20 && c != '\n') return false;
        i += len;
    }
    return true;
}

void expectText(const std::string& text, const std::string& what) {
    EXPECT_FALSE(text.empty()) << what;
    EXPECT_TRUE(cleanUtf8(text)) << what;
    EXPECT_FALSE(text.front() == ' ' || text.rfind("\u00A0", 0) == 0) << what << " starts with a space";
    EXPECT_FALSE(text.back() == ' ' || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\u00A0") == 0))
        << what << " ends with a space";
}

TEST(Texts, EveryTextInEveryLanguageWithTheSamePlaces) {
    std::set<std::string> keys;
    for (int i = 0; i < texts::kIdCount; ++i) {
        Id id = static_cast<Id>(i);
        std::string key = texts::key(id);
        EXPECT_FALSE(key.empty()) << "id " << i;
        EXPECT_TRUE(keys.insert(key).second) << key << " twice";
        const std::vector<int> english = texts::places(texts::get(id, Lang::En));
        for (Lang l : kAll) {
            const std::string& t = texts::get(id, l);
            expectText(t, key + " in " + texts::code(l));
            EXPECT_EQ(texts::places(t), english) << key << " in " << texts::code(l);
        }
    }
}

TEST(Texts, EveryNameInEveryLanguage) {
    for (Lang l : kAll) {
        const std::string in = std::string(" in ") + texts::code(l);
        for (int r = 0; r < texts::kRegions; ++r) {
            expectText(texts::regionName(r, l), "region " + std::to_string(r) + in);
            for (int s = 0; s < texts::kStagesPerRegion; ++s)
                expectText(texts::placeName(r, s, l),
                           "place " + std::to_string(r) + "." + std::to_string(s) + in);
        }
        for (int m = 1; m <= 12; ++m) expectText(texts::monthName(m, l), "month " + std::to_string(m) + in);
        for (int d = 0; d < 7; ++d) expectText(texts::weekdayName(d, l), "weekday " + std::to_string(d) + in);
    }
}

TEST(Texts, TranslationsAreTranslated) {
    // Words a player reads in French or Spanish are not the English ones, but for names
    // and words the languages share.
    const std::set<Id> shared = {Id::SudokuDate, Id::ArtExtra};
    for (int i = 0; i < texts::kIdCount; ++i) {
        Id id = static_cast<Id>(i);
        if (shared.count(id)) continue;
        EXPECT_NE(texts::get(id, Lang::Fr), texts::get(id, Lang::En)) << texts::key(id);
        EXPECT_NE(texts::get(id, Lang::Es), texts::get(id, Lang::En)) << texts::key(id);
    }
    EXPECT_EQ(texts::regionName(1, Lang::Fr), "Atlantique");
    EXPECT_EQ(texts::placeName(3, 9, Lang::Fr), "Île de Pâques");
    EXPECT_EQ(texts::placeName(3, 9, Lang::Es), "Isla de Pascua");
    EXPECT_EQ(texts::monthName(8, Lang::Fr), "Août");
    EXPECT_EQ(texts::weekdayName(3, Lang::Es), "Miércoles");
}

TEST(Texts, StageNamesAsTheBannersShowThem) {
    EXPECT_EQ(texts::stageName(0, 0, Lang::En), "Level 1: Deception Island");
    EXPECT_EQ(texts::stageName(9, 9, Lang::En), "Level 10: Bermuda Triangle");
    EXPECT_EQ(texts::stageName(0, 0, Lang::Fr), "Niveau 1 : Île de la Déception");
    EXPECT_EQ(texts::stageName(7, 6, Lang::Es), "Nivel 7: Ciudad de México");
}

TEST(Texts, OutOfRangeReadsEmpty) {
    EXPECT_EQ(texts::get(Id::Count, Lang::En), "");
    EXPECT_EQ(texts::get(static_cast<Id>(-1), Lang::Fr), "");
    EXPECT_EQ(texts::regionName(10, Lang::En), "");  // the selection after level 1000
    EXPECT_EQ(texts::regionName(-1, Lang::En), "");
    EXPECT_EQ(texts::stageName(10, 0, Lang::En), "");
    EXPECT_EQ(texts::stageName(0, 10, Lang::En), "");
    EXPECT_EQ(texts::monthName(0, Lang::En), "");
    EXPECT_EQ(texts::monthName(13, Lang::En), "");
    EXPECT_EQ(texts::weekdayName(7, Lang::En), "");
    // A language value no enum names reads English, never out of the table.
    EXPECT_EQ(texts::get(Id::WorldMap, static_cast<Lang>(7)), "World Map");
}

TEST(Texts, FormatFillsNumberedPlacesInAnyOrder) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        {"MAP {1}/{2}", {"3", "5"}, "MAP 3/5"},
        {"{2} before {1}", {"a", "b"}, "b before a"},
        {"{1}{1}", {"x"}, "xx"},
        {"no places", {"x"}, "no places"},
        {"{2} missing", {"x"}, "{2} missing"},
        {"{0} {x} { {1", {"x"}, "{0} {x} { {1"},
        {"ends {", {}, "ends {"},
        {"{1}", {"{2}"}, "{2}"},  // an argument is not read again
        {"", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(texts::format(c.pattern, c.args), c.out) << c.pattern;
    EXPECT_EQ(texts::places("{2} and {1} and {2}"), (std::vector<int>{1, 2}));
    EXPECT_EQ(texts::places("none {0} {x}"), std::vector<int>{});
}

TEST(Texts, TagsAsLocalesAndBrowsersWriteThem) {
    struct Case {
        const char* tag;
        std::optional<Lang> lang;
    };
    const Case cases[] = {
        {"fr", Lang::Fr},
        {"fr_FR.UTF-8", Lang::Fr},
        {"fr_CA", Lang::Fr},
        {"FR-ca", Lang::Fr},
        {"fr@euro", Lang::Fr},
        {"es-419", Lang::Es},
        {"es_MX.utf8", Lang::Es},
        {"en-GB", Lang::En},
        {"en_US.UTF-8", Lang::En},
        {"de_DE.UTF-8", {}},
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
        {"fra", {}},
        {"french", {}},
        {"f", {}},
        {"fr+x", {}},
        {"esperanto", {}},
        {"12", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts::fromTag(c.tag), c.lang) << c.tag;
}

TEST(Texts, LanguagesNamedInTheirOwnLanguage) {
    const auto& ls = texts::languages();
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[0].lang, Lang::En);
    EXPECT_STREQ(texts::nativeName(Lang::Fr), "Français");
    EXPECT_STREQ(texts::nativeName(Lang::Es), "Español");
    for (const auto& l : ls) EXPECT_EQ(texts::fromTag(l.code), l.lang);
}

}  // namespace

TEST(Texts, TheWheelSaysItsPrizeInTheLanguage) {
    using wheel::PrizeKind;
    EXPECT_EQ(wheel::resultText({PrizeKind::Coins, 500}, true, Lang::Fr),
              "Vous avez gagné 500 pièces !\nRegardez une vidéo pour le doubler !");
    EXPECT_EQ(wheel::resultText({PrizeKind::Hint2, 1}, false, Lang::Es),
              "¡Has ganado una pista de letra a elegir!");
    EXPECT_EQ(wheel::resultText({PrizeKind::Hint1, 3}, false, Lang::Es),
              "¡Has ganado 3 pistas de letra al azar!");
    EXPECT_EQ(wheel::resultText({PrizeKind::Nothing, 0}, true, Lang::Fr), "Plus de chance la prochaine fois");
}
