// Around the puzzle: its buttons and their guard, the back key, the dictionary's words,
// leaving and coming back, and the end of a level.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "DictionaryClass.h"
#include "ExtraWords.h"
#include "LevelComplite.h"
#include "MainScreen.h"
#include "MapSubView.h"
#include "MapView.h"
#include "PlayAreaWord.h"
#include "PuzzleFixture.h"
#include "SettingScreen.h"
#include "ShopScreen.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"

namespace {
namespace fs = std::filesystem;

const char* kLevels = R"({"LEVEL_1": {"SPELL": ["SAW", "WAS"], "WORDS": "ASW"},
                          "LEVEL_2": {"SPELL": ["ART", "RAT", "TAR"], "WORDS": "RTA"},
                          "LEVEL_3": {"SPELL": ["GOD", "DOG"], "WORDS": "DOG"},
                          "LEVEL_4": {"SPELL": ["SAP", "SPA"], "WORDS": "SAP"},
                          "LEVEL_5": {"SPELL": ["DOG", "GOD"], "WORDS": "DGO"},
                          "LEVEL_1000": {"SPELL": ["END", "DEN"], "WORDS": "NED"}})";
const char* kExtra = R"({"extra": ["saw", "was", "art", "rat", "tar"]})";

}  // namespace

class Controls : public PuzzleFixture {
protected:
    PlayAreaWord* open(int level, bool tutorialSeen = true) {
        useLevels(kLevels, kExtra);
        store()->setBoolForKey(keys::IsHintEnable, tutorialSeen);
        store()->setBoolForKey(keys::IsAdsEnable, true);
        return openPuzzle(level);
    }
    // Swipes the wheel letters of `word` in order.
    void spell(const std::string& word) {
        std::vector<eng::Vec2> pts;
        for (char c : word)
            for (std::size_t i = 0; i < play->session.wheel().size(); ++i)
                if (play->session.wheel()[i] == c &&
                    std::none_of(pts.begin(), pts.end(),
                                 [&](const eng::Vec2& p) { return p == letter(int(i)); })) {
                    pts.push_back(letter(int(i)));
                    break;
                }
        driver->swipe(pts);
        driver->stepSeconds(0.6f);  // the bubble clears
    }
    int clicks() const {
        auto files = driver->audio().effectFiles();
        return int(std::count(files.begin(), files.end(), "btn_click.mp3"));
    }
};

TEST_F(Controls, BackKeyLeavesForTheMainMenuAtOnceAndHidesTheBanner) {
    open(1);
    EXPECT_EQ(ads->visibleBanners().count("home"), 1u);
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(runningIs<MainScreen>(*driver));
    EXPECT_EQ(ads->visibleBanners().count("home"), 0u);
}

TEST_F(Controls, BackAndLevelButtonsFadeToTheirScreens) {
    struct Case {
        const char* what;
        eng::Vec2 button;
        bool mainMenu;
        bool bannerStays;
    };
    for (const Case& c :
         {Case{"back", {42, 980}, true, false}, Case{"level map", {115.5f, 980}, false, true}}) {
        open(1);
        driver->tap(c.button);
        EXPECT_EQ(clicks(), 1) << c.what;
        driver->stepSeconds(0.7f);
        EXPECT_TRUE(c.mainMenu ? runningIs<MainScreen>(*driver) : runningIs<MapSubView>(*driver)) << c.what;
        EXPECT_EQ(ads->visibleBanners().count("home") == 1, c.bannerStays) << c.what;
        // The puzzle no longer hears the ad networks.
        EXPECT_EQ(plugin::PluginUnityAds::getListener(), nullptr) << c.what;
        driver->clearRecords();
    }
}

TEST_F(Controls, GuardedButtonsRestWhileALetterIsBeingPicked) {
    open(1);
    eng::UserDefault::getInstance()->setIntegerForKey(keys::TotalCoin, 500);
    driver->tap(design(play->btnHint2));
    ASSERT_TRUE(play->session.hintMode());
    driver->stepSeconds(0.6f);
    driver->clearRecords();
    for (eng::Node* b :
         {(eng::Node*)play->btnBack, (eng::Node*)play->btnLevel, (eng::Node*)play->btnDictionary,
          (eng::Node*)play->btnSetting, (eng::Node*)play->btnShuffle, (eng::Node*)play->btnHint1,
          (eng::Node*)play->btnExtra}) {
        driver->tap(design(b));
        driver->stepSeconds(0.6f);
    }
    EXPECT_TRUE(runningIs<PlayAreaWord>(*driver));
    EXPECT_EQ(clicks(), 0);
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_TRUE(play->session.hintMode());
    EXPECT_EQ(BridgeClass::getCoin(), 500);  // hint 1 did not pay either
}

TEST_F(Controls, DictionaryListsTheFoundWordsRestoredFirst) {
    store()->setStringForKey(keys::cw(1), "RAT");
    open(2);
    spell("TAR");
    spell("ART");  // the last word: the level ends, so read the popup before that
    ASSERT_TRUE(play->session.done());
    // Start over with one restored word and one found now (the words of the solve are
    // deleted by the level-complete screen, which this test does not reach).
    progression::clearFoundWords();
    store()->setStringForKey(keys::cw(1), "RAT");
    open(2);
    spell("TAR");
    driver->tap(design(play->btnDictionary));
    driver->stepSeconds(0.6f);
    auto dicts = driver->findAll<DictionaryClass>();
    ASSERT_EQ(dicts.size(), 1u);
    EXPECT_EQ(dicts[0]->getTag(), 5000);
    EXPECT_EQ(dicts[0]->getWords(), (std::vector<std::string>{"rat", "tar"}));  // it pages in lower case
    // With the popup open the back key closes only the popup; a second press leaves.
    driver->pressBack();
    driver->step();
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_TRUE(runningIs<PlayAreaWord>(*driver));
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(runningIs<MainScreen>(*driver));
}

TEST_F(Controls, LeavingAndComingBackKeepsTheFoundWords) {
    open(2);
    spell("RAT");
    driver->tap({42, 980});
    driver->stepSeconds(0.7f);
    ASSERT_TRUE(runningIs<MainScreen>(*driver));
    open(2);
    EXPECT_EQ(play->session.foundWords(), std::vector<std::string>{"RAT"});
    EXPECT_EQ(boxTag(1, 0), 10);
    EXPECT_TRUE(play->wordBoxes[1][0]->isVisible());
}

TEST_F(Controls, CompletionSoundsAfterOneSecondThenFadesToLevelComplete) {
    open(1);
    spell("SAW");
    driver->clearRecords();
    driver->swipe({letter(2), letter(0), letter(1)});  // WAS, the last word
    ASSERT_TRUE(play->session.done());
    auto wins = [&] {
        auto f = driver->audio().effectFiles();
        return std::count(f.begin(), f.end(), "game_win.mp3");
    };
    driver->stepSeconds(0.8f);
    EXPECT_EQ(wins(), 0);
    // A touch in between starts nothing.
    driver->touchBegan(letter(1));
    EXPECT_TRUE(play->session.selection().empty());
    driver->touchEnded(letter(1));
    driver->stepSeconds(0.3f);
    EXPECT_EQ(wins(), 1);
    driver->stepSeconds(1.2f);
    EXPECT_TRUE(runningIs<LevelComplite>(*driver));
    EXPECT_EQ(whichLevel, 2) << "the level-complete screen moves the selection on";
    reopenStore();  // what is on disk: the solve recorded and its words gone, together
    EXPECT_TRUE(store()->getBoolForKey(keys::isLevelUnlock(2)));
    for (int i = 0; i < keys::kFoundWordSlots; ++i) EXPECT_FALSE(store()->hasKey(keys::cw(i)));
}

// A game closed (or killed) in the second after the last word: the words are on disk and
// the solve is not yet recorded. The next start of the level ends it as the last word would.
TEST_F(Controls, ABoardThatOpensWithEveryWordFoundEndsTheLevel) {
    open(2);
    spell("ART");
    spell("RAT");
    driver->swipe({letter(1), letter(2), letter(0)});  // TAR, the last word
    ASSERT_TRUE(play->session.done());
    driver->stepSeconds(0.3f);
    store()->flush();  // a clean quit flushes what is in memory
    reopenStore();
    for (int i = 0; i < 3; ++i) EXPECT_NE(store()->getStringForKey(keys::cw(i), ""), "") << i;
    EXPECT_FALSE(store()->getBoolForKey(keys::isLevelUnlock(3)));

    open(2);
    EXPECT_TRUE(play->session.done()) << "no swipe, no button, no tutorial in the last second";
    EXPECT_EQ(play->session.foundWords().size(), 3u);
    driver->touchBegan(letter(0));
    EXPECT_TRUE(play->session.selection().empty());
    driver->touchEnded(letter(0));
    auto wins = [&] {
        auto f = driver->audio().effectFiles();
        return std::count(f.begin(), f.end(), "game_win.mp3");
    };
    driver->stepSeconds(0.8f);
    EXPECT_EQ(wins(), 0);
    driver->stepSeconds(0.3f);
    EXPECT_EQ(wins(), 1);
    driver->stepSeconds(1.2f);
    EXPECT_TRUE(runningIs<LevelComplite>(*driver));
    reopenStore();
    EXPECT_TRUE(store()->getBoolForKey(keys::isLevelUnlock(3)));
    for (int i = 0; i < keys::kFoundWordSlots; ++i) EXPECT_FALSE(store()->hasKey(keys::cw(i)));

    // A board with a word still to find waits for it, as always.
    store()->setStringForKey(keys::cw(0), "ART");
    store()->setStringForKey(keys::cw(1), "RAT");
    open(2);
    EXPECT_FALSE(play->session.done());
    driver->stepSeconds(1.5f);
    EXPECT_TRUE(runningIs<PlayAreaWord>(*driver));
}

TEST_F(Controls, EachPopupOpensFromItsButtonWithItsEntrance) {
    struct Case {
        const char* what;
        eng::Vec2 button;
        float startY;  // in window points
        std::function<bool(eng::Node*)> is;
    };
    const float vr = 1.0f;  // 768 × 1024
    const std::vector<Case> cases = {
        {"shop", {670, 139}, 1024 * vr, [](eng::Node* n) { return dynamic_cast<ShopScreen*>(n) != nullptr; }},
        {"settings",
         {726.5f, 980},
         1024 * vr,
         [](eng::Node* n) { return dynamic_cast<SettingScreen*>(n) != nullptr; }},
        {"extra words",
         {53, 139.5f},
         -1024,
         [](eng::Node* n) { return dynamic_cast<ExtraWords*>(n) != nullptr; }},
        {"dictionary",
         {653.5f, 980},
         1024 * vr,
         [](eng::Node* n) { return dynamic_cast<DictionaryClass*>(n) != nullptr; }},
    };
    for (const auto& c : cases) {
        open(1);
        driver->touchBegan(c.button);
        driver->step();
        EXPECT_FALSE(play->isBlocked()) << c.what << ": a button acts on release";
        driver->touchEnded(c.button);
        // The shop waits for its images (half a second at most); the others open at once.
        eng::Node* popup = play->getChildByTag(5000);
        for (int frame = 0; !popup && frame < 40; ++frame) {
            driver->step();
            popup = play->getChildByTag(5000);
        }
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_TRUE(c.is(popup)) << c.what;
        EXPECT_EQ(popup->getLocalZOrder(), 5000) << c.what;
        EXPECT_FLOAT_EQ(popup->getPositionY(), c.startY) << c.what;
        driver->stepSeconds(0.6f);
        EXPECT_TRUE(popup->getPosition().fuzzyEquals({0, 0}, 0.5f)) << c.what;
        // While it is open the puzzle takes no tap, even on one of its buttons the popup leaves visible.
        driver->tap({53, 139.5f});
        driver->stepSeconds(0.7f);
        ASSERT_TRUE(runningIs<PlayAreaWord>(*driver)) << c.what;
        EXPECT_EQ(play->getChildByTag(5000), popup) << c.what;
        EXPECT_EQ(driver->findAll<ExtraWords>().size(), c.startY < 0 ? 1u : 0u) << c.what;
        // The back key closes the popup only; a second press leaves the scene.
        driver->pressBack();
        driver->step();
        ASSERT_TRUE(runningIs<PlayAreaWord>(*driver)) << c.what;
        EXPECT_EQ(play->getChildByTag(5000), nullptr) << c.what;
        driver->pressBack();
        driver->step();
        EXPECT_TRUE(runningIs<MainScreen>(*driver)) << c.what;
    }
}

// The shop waits a few frames for its images: in that wait the puzzle takes no tap, no
// swipe and no typing, so the dictionary tapped then never opens beside it.
TEST_F(Controls, WhileTheShopOpensThePuzzleTakesNothingElse) {
    open(1);
    driver->tap(design(play->btnShop));
    ASSERT_TRUE(play->isBlocked());
    ASSERT_FALSE(play->isPopupOpen()) << "the shop waits for its images";
    driver->tap(design(play->btnDictionary));
    driver->swipe({letter(1), letter(0), letter(2)});  // SAW
    driver->director()->handleKey(static_cast<int>(eng::EventKeyboard::KeyCode::KEY_W), false);
    for (int i = 0; i < 60 && !play->isPopupOpen(); ++i) driver->step();
    ASSERT_NE(dynamic_cast<ShopScreen*>(play->getChildByTag(5000)), nullptr);
    EXPECT_TRUE(driver->findAll<DictionaryClass>().empty());
    EXPECT_TRUE(play->session.foundWords().empty()) << "the swipe in the wait was not judged";
    EXPECT_TRUE(play->session.selection().empty());
    EXPECT_EQ(play->session.holder(), puzzle::Holder::Free);
    // One back key closes it; the puzzle is as it was.
    driver->pressBack();
    driver->step();
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_TRUE(runningIs<PlayAreaWord>(*driver));
    spell("SAW");
    EXPECT_EQ(play->session.foundWords(), std::vector<std::string>{"SAW"});
}

// The first finger owns the wheel: a second one (on shuffle, on a letter, anywhere) is not
// heard until the first lifts; no line or lit letter is left behind.
TEST_F(Controls, ASecondFingerIsIgnoredUntilTheFirstLifts) {
    for (int k = 0; k < 3; ++k) {
        progression::clearFoundWords();
        open(1);
        const eng::Vec2 second = k == 0 ? design(play->btnShuffle) : k == 1 ? letter(2) : eng::Vec2{384, 700};
        const std::vector<int> slots = play->session.slotOf();
        driver->touchBegan(letter(1));  // S
        driver->step();
        driver->touchMoved(letter(0));  // A
        driver->step();
        driver->touchBegan(second, 1);
        driver->step();
        driver->touchMoved(letter(2), 1);
        driver->step();
        driver->touchEnded(letter(2), 1);
        driver->step();
        EXPECT_EQ(play->session.slotOf(), slots) << "no shuffle";
        EXPECT_EQ(play->session.selection(), (std::vector<int>{1, 0})) << "the swipe goes on";
        driver->touchMoved(letter(2));  // W
        driver->step();
        driver->touchEnded(letter(2));
        driver->stepSeconds(0.6f);
        EXPECT_EQ(play->session.foundWords(), std::vector<std::string>{"SAW"});
        int lines = 0;
        for (auto* n : play->wheel->getChildren())
            if (auto* sp = dynamic_cast<eng::Sprite*>(n);
                sp && fs::path(sp->getFileName()).filename() == "line.png")
                ++lines;
        EXPECT_EQ(lines, 0) << "no line left";
        for (std::size_t i = 0; i < play->letterHighlights.size(); ++i)
            EXPECT_FALSE(play->letterHighlights[i]->isVisible()) << i;
        EXPECT_EQ(play->wordLabel->getString(), "") << "the bubble cleared";
        // The next word plays as usual.
        spell("WAS");
        EXPECT_TRUE(play->session.done());
    }
}

TEST_F(Controls, TheShopStillOpensWhileALetterIsBeingPicked) {
    open(1);
    store()->setIntegerForKey(keys::TotalCoin, 500);
    driver->tap(design(play->btnHint2));
    ASSERT_TRUE(play->session.hintMode());
    driver->tap(design(play->btnShop));
    driver->stepSeconds(0.6f);  // the longest wait for the shop's images
    EXPECT_NE(dynamic_cast<ShopScreen*>(play->getChildByTag(5000)), nullptr);
}

TEST_F(Controls, ExtraWordsPopupGetsTheExtraWordsFoundInThisVisit) {
    open(1);
    LevelData::setForTests(kLevels, R"({"extra": ["saw", "was", "aws"]})");
    spell("AWS");
    ASSERT_EQ(play->session.foundExtraWords(), std::vector<std::string>{"AWS"});
    driver->tap(design(play->btnExtra));
    auto* popup = dynamic_cast<ExtraWords*>(play->getChildByTag(5000));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getWords(), std::vector<std::string>{"AWS"});
}

TEST_F(Controls, BackKeysLeadFromLevelCompleteToTheLevelListToTheMapToTheMainMenu) {
    driver->runScene(LevelComplite::createScene());
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(runningIs<MapSubView>(*driver));
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(runningIs<MapView>(*driver));
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(runningIs<MainScreen>(*driver));
}

TEST_F(Controls, AHintVideoStillPaysAfterAPopupWasClosed) {
    struct Case {
        const char* what;
        eng::Vec2 button;
        bool byBackKey;
    };
    for (const Case& c : {Case{"settings", {726.5f, 980}, true}, Case{"dictionary", {653.5f, 980}, true},
                          Case{"extra words", {53, 139.5f}, true}, Case{"shop", {670, 139}, true},
                          Case{"shop by its own button", {670, 139}, false}}) {
        open(1);
        BridgeClass::setCoin(0);
        driver->tap(c.button);
        driver->stepSeconds(1.2f);  // the shop's wait for its images, then its entrance
        auto* popup = play->getChildByTag(5000);
        ASSERT_NE(popup, nullptr) << c.what;
        if (c.byBackKey) {
            driver->pressBack();
        } else {
            auto* shop = dynamic_cast<ShopScreen*>(popup);
            ASSERT_NE(shop, nullptr);
            driver->tap(design(shop->getBackButton()));
            driver->stepSeconds(0.6f);
        }
        driver->step();
        ASSERT_FALSE(play->isPopupOpen()) << c.what;
        ads->setUnityReady("rewardedVideo", true);
        const int shown = ads->count("unity.show rewardedVideo");
        // The button acts on release: the draw of the ad network is made then.
        driver->touchBegan(design(play->btnHint1));
        driver->step();
        seedForLowBit(0);  // Unity
        driver->touchEnded(design(play->btnHint1));
        driver->step();
        ASSERT_EQ(ads->count("unity.show rewardedVideo"), shown + 1) << c.what;
        ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateCompleted);
        EXPECT_EQ(BridgeClass::getHint1(), 1) << c.what;
        store()->setIntegerForKey(keys::Hint1, 0);
        driver->stepSeconds(0.6f);
    }
}

TEST_F(Controls, TheBackKeyDuringTheCompletionIsIgnored) {
    open(1);
    spell("SAW");
    driver->swipe({letter(2), letter(0), letter(1)});  // WAS, the last word
    ASSERT_TRUE(play->session.done());
    driver->pressBack();
    driver->step();
    EXPECT_TRUE(runningIs<PlayAreaWord>(*driver));
    driver->stepSeconds(2.5f);
    EXPECT_TRUE(runningIs<LevelComplite>(*driver)) << "the level-complete screen always runs";
}

TEST_F(Controls, EveryShufflePressGivesANewArrangement) {
    open(5);
    eng::Random::seed(3);
    auto arrangement = [&] {
        std::vector<eng::Vec2> at;
        for (auto* h : play->letterHighlights) at.push_back(h->getPosition());
        return at;
    };
    auto before = arrangement();
    // Presses 0.6 s apart: several fall within one clock second.
    for (int press = 0; press < 8; ++press) {
        driver->tap(design(play->btnShuffle));
        driver->stepSeconds(0.6f);
        auto after = arrangement();
        EXPECT_NE(after, before) << "press " << press;
        before = after;
    }
}

TEST_F(Controls, TheTutorialPassesOverALetterThatBeginsNoWord) {
    // Level 3: wheel DOG; no word starts with O (letter 1), GOD starts with G (letter 2).
    open(3, false);
    EXPECT_EQ(play->session.tutorialStep(), 2);
    spell("GOD");
    EXPECT_EQ(play->session.tutorialStep(), 0);
    spell("DOG");
    EXPECT_TRUE(play->session.done());
    // Level 4: wheel SAP; neither A nor P begins a word: the tutorial ends at once.
    store()->setBoolForKey(keys::IsHintEnable, false);
    open(4, false);
    EXPECT_EQ(play->session.tutorialStep(), 0);
    EXPECT_EQ(play->tutorialHand->getOpacity(), 0);
    spell("SPA");
    EXPECT_EQ(play->session.foundWords(), std::vector<std::string>{"SPA"});
    // Level 5: wheel DGO; step 1 wants G (GOD), and after it no word starts with O.
    store()->setBoolForKey(keys::IsHintEnable, false);
    open(5, false);
    EXPECT_EQ(play->session.tutorialStep(), 1);
    spell("GOD");
    EXPECT_EQ(play->session.tutorialStep(), 0);
}

TEST_F(Controls, OutOfRangeResumeKeysOpenTheNearestValidLevel) {
    struct Case {
        int level, stage, region;
        int wantLevel, wantStage, wantRegion;
    };
    const Case cases[] = {
        {-5, 0, 0, 1, 0, 0},         {0, 0, 0, 1, 0, 0},  {99999, 0, 0, 1000, 9, 9},
        {2, 0, 2147483647, 2, 0, 9}, {2, -3, 0, 2, 0, 0}, {2, 12, -1, 2, 9, 0},
    };
    for (const auto& c : cases) {
        store()->setIntegerForKey(keys::CurrentSelectedSubLavel, c.stage);
        store()->setIntegerForKey(keys::CurrentSelectedWhichView, c.region);
        driver->clearRecords();
        open(c.level);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(whichLevel, c.wantLevel) << c.level;
        EXPECT_EQ(subLavel, c.wantStage) << c.level;
        EXPECT_EQ(whichView, c.wantRegion) << c.level;
        EXPECT_TRUE(driver->logged("is out of range")) << c.level;
        auto labels = driver->findAll<eng::Label>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](eng::Label* l) {
            return l->getString() == "level " + std::to_string(c.wantLevel);
        })) << c.level;
    }
}

TEST_F(Controls, TheTutorialHandFollowsTheLettersAfterAShuffle) {
    // Level 5 (wheel DGO): step 1 asks for letter 1 (G), step 2 would ask for letter 2.
    open(5, false);
    ASSERT_EQ(play->session.tutorialStep(), 1);
    eng::Random::seed(3);
    auto world = [&](int i) {
        return play->wheel->convertToWorldSpace(play->letterHighlights[i]->getPosition());
    };
    // Where the hand starts its swipe, and the first letter it lies on.
    ASSERT_EQ(play->tutorialLetters[0], 1) << "the swipe starts on the letter step 1 asks for";
    eng::Vec2 start = play->tutorialHand->getPosition(), offset = start - world(1);
    int moved = 0;
    for (int press = 0; press < 3; ++press) {
        eng::Vec2 before = world(1);
        driver->tap(design(play->btnShuffle));
        driver->stepSeconds(0.4f);  // the letters have moved
        if (!world(1).fuzzyEquals(before, 0.5f)) ++moved;
        eng::Vec2 now = world(1) + offset;
        // The loop restarts from its first point: wait for the hand to be back there.
        bool seen = false;
        for (int f = 0; f < 240 && !seen; ++f) {
            seen = play->tutorialHand->getPosition().fuzzyEquals(now, 0.5f) &&
                   play->tutorialHand->getOpacity() > 0;
            driver->step();
        }
        EXPECT_TRUE(seen) << "press " << press << ": the hand never starts at the letter's new place";
    }
    EXPECT_GT(moved, 0) << "no press moved the letter: the test shows nothing";
}
