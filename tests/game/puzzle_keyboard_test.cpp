// Spelling with the keyboard in the puzzle: typing mirrors a swipe, Return judges like a
// release, Backspace and Escape take back or stay the back key, and every swipe guard holds.
#include <algorithm>
#include <functional>

#include "MainScreen.h"
#include "PlayAreaWord.h"
#include "PuzzleFixture.h"
#include "SettingScreen.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "model/StoreKeys.h"

using Key = eng::EventKeyboard::KeyCode;

namespace {

const char* kLevels = R"({"LEVEL_1": {"SPELL": ["SAW", "WAS"], "WORDS": "ASW"},
                          "LEVEL_2": {"SPELL": ["ART", "RAT", "TAR"], "WORDS": "RTA"},
                          "LEVEL_3": {"SPELL": ["EEL", "LEE"], "WORDS": "ELE"}})";
const char* kExtra = R"({"extra": ["saw", "was", "art", "rat", "tar", "eel", "lee"]})";

}  // namespace

class Keyboard : public PuzzleFixture {
protected:
    PlayAreaWord* open(int level, bool tutorialSeen = true) {
        useLevels(kLevels, kExtra);
        store()->setBoolForKey(keys::IsHintEnable, tutorialSeen);
        openPuzzle(level);
        driver->clearRecords();
        return play;
    }
    void press(Key k) {
        driver->pressKey(k);
        driver->step();
    }
    void type(const std::string& letters) {
        for (char c : letters) press(static_cast<Key>(static_cast<int>(Key::KEY_A) + (c - 'A')));
    }
    int sounds(const std::string& file) const {
        auto f = driver->audio().effectFiles();
        return static_cast<int>(std::count(f.begin(), f.end(), file));
    }
    std::vector<int> lit() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < play->letterHighlights.size(); ++i)
            if (letterTag(static_cast<int>(i)) == 10 && play->letterHighlights[i]->isVisible())
                out.push_back(static_cast<int>(i));
        return out;
    }
    bool inPuzzle() const { return !driver->findAll<PlayAreaWord>().empty(); }
};

TEST_F(Keyboard, TypingSelectsAsASwipeDoes) {
    open(3);  // ELE
    type("E");
    EXPECT_EQ(play->session.selection(), std::vector<int>{0});
    EXPECT_TRUE((play->session.holder() == puzzle::Holder::Keyboard));
    EXPECT_EQ(play->wordLabel->getString(), "E");
    EXPECT_TRUE(play->bubbleLeft->isVisible());
    type("E");  // the next free E
    type("L");
    EXPECT_EQ(play->session.selection(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(lit(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(play->wordLabel->getString(), "EEL");
    EXPECT_EQ(play->selectionLines.size(), 3u);  // two drawn, one dangling
    EXPECT_FLOAT_EQ(play->bubbleStretch->getScaleX(), 2);
    EXPECT_EQ(sounds("letter_select_1.mp3"), 3);
    // Letters that match no free wheel letter do nothing at all.
    type("EZ");
    EXPECT_EQ(play->wordLabel->getString(), "EEL");
    EXPECT_EQ(sounds("letter_select_1.mp3"), 3);
    EXPECT_EQ(sounds("word_invalid.mp3"), 0);
}

TEST_F(Keyboard, ReturnJudgesLikeARelease) {
    open(2);  // RTA: ART RAT TAR
    type("ART");
    press(Key::KEY_RETURN);
    EXPECT_FALSE((play->session.holder() == puzzle::Holder::Keyboard));
    EXPECT_EQ(store()->getStringForKey(keys::cw(0)), "ART");
    EXPECT_EQ(sounds("word_invalid.mp3"), 0);
    EXPECT_TRUE(lit().empty());
    driver->stepSeconds(0.6f);  // the clear-out

    type("TRA");            // no word
    press(Key::KEY_ENTER);  // keypad Enter
    EXPECT_EQ(sounds("word_invalid.mp3"), 1);
    EXPECT_GT(play->wordBubble->getNumberOfRunningActions(), 0);  // the shake
    EXPECT_TRUE(play->selectionLines.empty());
    driver->stepSeconds(0.6f);

    // Return with nothing typed judges nothing.
    press(Key::KEY_RETURN);
    EXPECT_EQ(sounds("word_invalid.mp3"), 1);
    EXPECT_EQ(sounds("word_already.mp3"), 0);
}

TEST_F(Keyboard, BackspaceAndEscapeTakeBackOnlyWhileTyping) {
    open(2);
    type("RA");
    press(Key::KEY_BACKSPACE);
    EXPECT_EQ(play->wordLabel->getString(), "R");
    EXPECT_EQ(lit(), std::vector<int>{0});
    EXPECT_EQ(sounds("letter_select_1.mp3"), 3);
    press(Key::KEY_BACKSPACE);  // the only letter: the word is gone, unjudged
    EXPECT_FALSE((play->session.holder() == puzzle::Holder::Keyboard));
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(play->selectionLines.empty());
    EXPECT_EQ(play->wordLabel->getString(), "");
    EXPECT_FALSE(play->bubbleLeft->isVisible());
    EXPECT_EQ(sounds("word_invalid.mp3"), 0);
    EXPECT_TRUE(inPuzzle());

    type("TAR");
    press(Key::KEY_ESCAPE);  // drops the whole word
    EXPECT_FALSE((play->session.holder() == puzzle::Holder::Keyboard));
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(store()->getStringForKey(keys::cw(2)), "");
    EXPECT_TRUE(inPuzzle());
    type("TAR");  // no clear-out to wait for: nothing was judged
    EXPECT_EQ(play->wordLabel->getString(), "TAR");
    press(Key::KEY_ESCAPE);

    // With no typed word they are the back key.
    for (Key k : {Key::KEY_BACKSPACE, Key::KEY_ESCAPE}) {
        open(2);
        press(k);
        driver->step();
        EXPECT_FALSE(inPuzzle()) << static_cast<int>(k);
        EXPECT_FALSE(driver->findAll<MainScreen>().empty());
    }
}

TEST_F(Keyboard, GuardsOfASwipeHold) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool shuffles;  // Space is the shuffle button, which the clear-out does not hold
    };
    const std::vector<Case> cases = {
        {"popup open",
         [this] {
             driver->tap({726.5f, 980});
         },
         false},
        {"hint-2 target mode", [this] { play->session.toggleHintMode(); }, false},
        {"clear-out after a word",
         [this] {
             type("ART");
             press(Key::KEY_RETURN);
             driver->clearRecords();
         },
         true},
        {"the last second of the level", [this] { play->session.finish(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(2);
        c.setUp();
        const std::vector<int> before = play->session.selection();
        type("RAT");
        press(Key::KEY_RETURN);
        press(Key::KEY_SPACE);
        EXPECT_EQ(play->session.selection(), before);
        EXPECT_FALSE((play->session.holder() == puzzle::Holder::Keyboard));
        EXPECT_EQ(sounds("letter_select_1.mp3"), 0);
        EXPECT_EQ(store()->getStringForKey(keys::cw(1)), "");
        EXPECT_EQ(play->btnShuffle->getNumberOfRunningActions() > 0, c.shuffles);
    }
    // A popup: Backspace still closes it, as the back key.
    open(2);
    driver->tap({726.5f, 980});
    ASSERT_TRUE(play->isPopupOpen());
    press(Key::KEY_BACKSPACE);
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_TRUE(inPuzzle());
    // After the clear-out typing starts again.
    type("ART");
    press(Key::KEY_RETURN);
    driver->stepSeconds(0.6f);
    type("RAT");
    EXPECT_EQ(play->wordLabel->getString(), "RAT");
}

TEST_F(Keyboard, TutorialStartLetterOnly) {
    open(1, false);  // ASW, the first word starts on letter 1
    ASSERT_EQ(play->session.tutorialStep(), 1);
    type("A");
    EXPECT_TRUE(play->session.selection().empty());
    EXPECT_EQ(sounds("letter_select_1.mp3"), 0);
    type("SAW");
    EXPECT_EQ(play->session.selection(), (std::vector<int>{1, 0, 2}));
    press(Key::KEY_RETURN);
    EXPECT_EQ(play->session.tutorialStep(), 2);
}

TEST_F(Keyboard, SwipeAndTypingDoNotMix) {
    open(2);
    // A swipe in progress: keys do not type, and Return does not judge.
    driver->touchBegan(letter(0));
    driver->step();
    type("AT");
    press(Key::KEY_RETURN);
    EXPECT_EQ(play->session.selection(), std::vector<int>{0});
    EXPECT_FALSE((play->session.holder() == puzzle::Holder::Keyboard));
    driver->touchEnded(letter(0));
    driver->step();
    driver->stepSeconds(0.6f);

    // A typed word in progress: touches neither start a swipe nor release the word.
    type("RA");
    driver->touchBegan(letter(1));
    driver->step();
    driver->touchMoved(letter(1));
    driver->step();
    driver->touchEnded(letter(1));
    driver->step();
    EXPECT_EQ(play->session.selection(), (std::vector<int>{0, 2}));
    EXPECT_TRUE((play->session.holder() == puzzle::Holder::Keyboard));
    EXPECT_EQ(sounds("word_invalid.mp3"), 1);  // only the swipe's lone R
    type("T");
    press(Key::KEY_RETURN);
    EXPECT_EQ(store()->getStringForKey(keys::cw(1)), "RAT");
}

TEST_F(Keyboard, SpaceShuffles) {
    open(2);
    std::vector<eng::Vec2> before;
    for (auto* h : play->letterHighlights) before.push_back(h->getPosition());
    press(Key::KEY_SPACE);
    EXPECT_EQ(sounds("btn_click.mp3"), 1);
    driver->stepSeconds(0.6f);
    std::vector<eng::Vec2> after;
    for (auto* h : play->letterHighlights) after.push_back(h->getPosition());
    EXPECT_NE(after, before);
    // Not while a typed word holds the wheel: its lines would point at empty slots.
    type("A");
    press(Key::KEY_SPACE);
    EXPECT_EQ(sounds("btn_click.mp3"), 1);
}
