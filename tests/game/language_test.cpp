// The language: the player's stored choice, else the browser's or the desktop's, else
// English; applied to the texts and to the art's search; and the English catalog is what
// the screens showed before it.
#include "model/Language.h"

#include <fstream>

#include "GameFixture.h"
#include "engine/services/FileUtils.h"
#include "rules/SudokuGenerator.h"
#include "rules/WheelRules.h"

using language::Environment;
using texts::Lang;

namespace {

// Every test here changes process-wide state: the browser's list, the art folder, the current
// language and the search paths. TearDown puts these back, so a test that ends in French or
// Spanish cannot change the results of the next one.
class LanguageTest : public GameFixture {
protected:
    // The base TearDown comes last because choose() also writes the choice to the store, which the
    // fixture provides.
    void TearDown() override {
        language::setBrowserLanguages({});
        eng::FileUtils::getInstance()->setLanguageFolder("");
        language::choose(Lang::En);
        eng::FileUtils::getInstance()->setSearchPaths({});
        GameFixture::TearDown();
    }
};

}  // namespace

// Checks the decision alone, from values passed in, so neither the store nor the machine's own
// locale can affect the result.
TEST(LanguageDecision, StoredThenBrowserThenLocaleThenEnglish) {
    struct Case {
        const char* what;
        const char* stored;
        Environment env;
        Lang expect;
    };
    // The Environment fields stand in the order LC_ALL, LC_MESSAGES, LANG, LANGUAGE, browser list.
    // In the "LANGUAGE list first" row the locale en_US.UTF-8 is set and is not C or POSIX, so the
    // list "de:es:fr" is walked: de is passed over, and es wins before fr or the locale's English
    // is considered.
    const Case cases[] = {
        {"nothing at all", "", {}, Lang::En},
        {"LANG", "", {"", "", "fr_FR.UTF-8", "", {}}, Lang::Fr},
        {"LC_MESSAGES over LANG", "", {"", "es_ES.UTF-8", "fr_FR.UTF-8", "", {}}, Lang::Es},
        {"LC_ALL over both", "", {"fr_CA.UTF-8", "es_ES.UTF-8", "en_US.UTF-8", "", {}}, Lang::Fr},
        {"the first set decides, even a language the game lacks",
         "",
         {"de_DE.UTF-8", "", "fr_FR", "", {}},
         Lang::En},
        {"C locale", "", {"", "", "C.UTF-8", "", {}}, Lang::En},
        {"POSIX locale", "", {"POSIX", "", "fr_FR", "", {}}, Lang::En},
        {"LANGUAGE list first", "", {"", "", "en_US.UTF-8", "de:es:fr", {}}, Lang::Es},
        {"LANGUAGE without a language of ours", "", {"", "", "fr_FR.UTF-8", "de:it", {}}, Lang::Fr},
        {"LANGUAGE under a C locale counts not", "", {"C", "", "", "fr", {}}, Lang::En},
        {"LANGUAGE with no locale counts not", "", {"", "", "", "fr", {}}, Lang::En},
        {"browser", "", {"", "", "", "", {"es-419", "en"}}, Lang::Es},
        {"browser's first language the game speaks",
         "",
         {"", "", "", "", {"de-DE", "ja", "fr-CH"}},
         Lang::Fr},
        {"browser over the locale", "", {"", "", "fr_FR", "", {"es"}}, Lang::Es},
        {"browser without one of ours: the locale", "", {"", "", "fr_FR", "", {"de", "pt-BR"}}, Lang::Fr},
        {"stored over all", "es", {"fr_FR", "", "", "", {"fr"}}, Lang::Es},
        {"stored English over a French device", "en", {"", "", "fr_FR.UTF-8", "", {}}, Lang::En},
        {"stored rubbish follows the device", "klingon", {"", "", "fr_FR", "", {}}, Lang::Fr},
        {"stored locale form is no choice", "es_ES", {"", "", "fr_FR", "", {}}, Lang::Fr},
        {"stored upper case is no choice", "FR", {}, Lang::En},
    };
    // The row's text is printed on a failure, and EXPECT rather than ASSERT lets the remaining
    // rows run.
    for (const Case& c : cases) EXPECT_EQ(language::decide(c.stored, c.env), c.expect) << c.what;
}

TEST(LanguageDecision, HugeAndOddBrowserListsAreHarmless) {
    std::vector<std::string> tags(100000, std::string(5000, 'x'));
    tags.push_back("fr");
    language::setBrowserLanguages(tags);  // kept short: the French at the end is not seen
    // 100001 tags went in, and at most 32 may be kept.
    EXPECT_LE(language::deviceEnvironment().browser.size(), 32u);
    // An empty tag, a lone dash and invalid UTF-8 must neither end the scan nor push out the
    // usable tag behind them.
    language::setBrowserLanguages({"", "-", "\xff\xfe", "es"});
    EXPECT_EQ(language::deviceEnvironment().browser.back(), "es");
    // The browser outranks the locale, so this holds whatever LANG is set on the machine running
    // the test.
    EXPECT_EQ(language::decide("", language::deviceEnvironment()), Lang::Es);
    // This is a plain TEST without the fixture's TearDown, so it clears the shared list itself.
    language::setBrowserLanguages({});
}

TEST_F(LanguageTest, LaunchAppliesTheStoredChoiceToTextsAndArt) {
    eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
    store()->setStringForKey(language::kStoreKey, "fr");
    store()->flush();
    language::applyAtLaunch();
    EXPECT_EQ(language::current(), Lang::Fr);
    EXPECT_EQ(language::tr(texts::Id::WorldMap), "Carte du monde");
    EXPECT_EQ(language::tr(texts::Id::LevelTitle, {"12"}), "niveau 12");
    EXPECT_EQ(eng::FileUtils::getInstance()->getLanguageFolder(), "fr");
    // The French art is found first, the rest as before.
    auto* fu = eng::FileUtils::getInstance();
    // The bare name and the explicit French path must resolve to the same file, which shows that
    // the language folder is searched ahead of the plain one.
    EXPECT_EQ(fu->fullPathForFilename("btn_play.png"), fu->fullPathForFilename("fr/btn_play.png"));
    // Two failed lookups would also compare equal, so the path must not be empty.
    EXPECT_NE(fu->fullPathForFilename("btn_play.png"), "");
    // An image without a French version still resolves by its bare name, outside the language
    // folder.
    EXPECT_EQ(fu->fullPathForFilename("1.jpg").find("/fr/"), std::string::npos);
}

TEST_F(LanguageTest, ArtReadiedBeforeLaunchIsReadiedAgainInTheLanguage) {
    // The host readies the first screen's images before the game decides its language.
    eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
    auto* cache = eng::TextureCache::getInstance();
    // Holding a reference keeps the English texture alive after the cache lets go of it. Otherwise
    // the Spanish texture could be allocated at the same address, and the pointer comparison below
    // would mean nothing.
    eng::RefPtr<eng::Texture2D> english(cache->addImage("btn_play.png"));
    ASSERT_TRUE(english);
    language::setBrowserLanguages({"es"});
    language::applyAtLaunch();
    eng::Texture2D* spanish = cache->addImage("btn_play.png");
    ASSERT_NE(spanish, nullptr);
    EXPECT_NE(spanish, english.get());
    // Nothing changes, nothing is thrown away.
    language::applyAtLaunch();
    EXPECT_EQ(cache->addImage("btn_play.png"), spanish);
}

TEST_F(LanguageTest, AChoiceIsStoredAndFollowingTheDeviceForgetsIt) {
    language::setBrowserLanguages({"es-ES"});
    language::applyAtLaunch();
    EXPECT_EQ(language::current(), Lang::Es);
    // Following the device applies Spanish without recording it, so a later change of the device's
    // language can still take effect.
    EXPECT_EQ(language::storedChoice(), std::nullopt);

    language::choose(Lang::Fr);
    EXPECT_EQ(language::current(), Lang::Fr);
    reopenStore();  // flushed: it outlives the process
    EXPECT_EQ(store()->getStringForKey(language::kStoreKey, ""), "fr");
    EXPECT_EQ(language::storedChoice(), Lang::Fr);
    // The browser still asks for Spanish here, so French can come only from the stored choice.
    language::applyAtLaunch();
    EXPECT_EQ(language::current(), Lang::Fr);

    language::followDevice();
    EXPECT_EQ(language::current(), Lang::Es);
    reopenStore();
    // The key is removed, not set to an empty string, and the device's language is already applied
    // without another launch.
    EXPECT_FALSE(store()->hasKey(language::kStoreKey));

    language::choose(Lang::En);
    // English has no folder of its own: its art is the plain set, so the folder name goes back to
    // empty.
    EXPECT_EQ(eng::FileUtils::getInstance()->getLanguageFolder(), "");
}

TEST_F(LanguageTest, ADamagedStoredValueFollowsTheDevice) {
    // The key normally holds a string code such as "fr". A number there must read as no choice,
    // leaving the decision to the browser's list.
    store()->setIntegerForKey(language::kStoreKey, 7);  // a hand-edited store
    store()->flush();
    language::setBrowserLanguages({"fr"});
    language::applyAtLaunch();
    EXPECT_EQ(language::current(), Lang::Fr);
    EXPECT_EQ(language::storedChoice(), std::nullopt);
}

// The English catalog is exactly what the screens say today.
TEST(EnglishTexts, MatchTheGamesTables) {
    for (int r = 0; r < kRegionCount; ++r) {
        EXPECT_EQ(texts::regionName(r, Lang::En), titleArray[r]);
        // The game's stage names are one flat table, region after region: stage s of region r is
        // at r * kStagesPerRegion + s, so region 1 starts at index kStagesPerRegion.
        for (int s = 0; s < kStagesPerRegion; ++s)
            EXPECT_EQ(texts::stageName(r, s, Lang::En), nameArray[r * kStagesPerRegion + s]) << r << "." << s;
    }
    // Months count from 1 but the table from 0, so month 12 is compared with month[11]. Weekdays
    // count from 0 in both.
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(texts::monthName(m, Lang::En), month[m - 1]);
    for (int d = 0; d < 7; ++d) EXPECT_EQ(texts::weekdayName(d, Lang::En), days[d]);
    auto en = [](texts::Id id) { return texts::get(id, Lang::En); };
    EXPECT_EQ(en(texts::Id::WheelNothing), wheel::kEmptyText);
    EXPECT_EQ(en(texts::Id::WheelOffer), wheel::kOfferText);
    EXPECT_EQ(en(texts::Id::SudokuNotEnoughCoins), sudoku::kNotEnoughCoin);
    EXPECT_EQ(en(texts::Id::SudokuAllCorrect), sudoku::kAllCorrect);
    EXPECT_EQ(en(texts::Id::SudokuNothingEntered), sudoku::kNothingEntered);
    EXPECT_EQ(en(texts::Id::SudokuMarkedWrong), sudoku::kMarkedIncorrect);
    struct Won {
        wheel::Prize prize;
        texts::Id id;
        std::vector<std::string> args;
    };
    // A single hint has its own text without an argument, while two hints use the plural text with
    // the count filled in. Coins take the amount, so 500 is passed as "500".
    const Won won[] = {
        {{wheel::PrizeKind::Coins, 500}, texts::Id::WheelWonCoins, {"500"}},
        {{wheel::PrizeKind::Hint1, 1}, texts::Id::WheelWonRandomHint, {}},
        {{wheel::PrizeKind::Hint1, 2}, texts::Id::WheelWonRandomHints, {"2"}},
        {{wheel::PrizeKind::Hint2, 1}, texts::Id::WheelWonChosenHint, {}},
        {{wheel::PrizeKind::Hint2, 2}, texts::Id::WheelWonChosenHints, {"2"}},
    };
    for (const Won& w : won) {
        EXPECT_EQ(texts::format(en(w.id), w.args), wheel::resultText(w.prize, false));
        // With true as its second argument, resultText adds the doubling text on a new line after
        // the same result.
        EXPECT_EQ(texts::format(en(w.id), w.args) + "\n" + en(texts::Id::WheelDouble),
                  wheel::resultText(w.prize, true));
    }
}
