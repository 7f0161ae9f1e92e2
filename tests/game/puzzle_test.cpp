// The puzzle scene on a small level file: board layout, swipes, judging and hints,
// driven through the headless driver at design coordinates.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "PlayAreaWord.h"
#include "PuzzleFixture.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"

namespace {

namespace fs = std::filesystem;

// The i-th word of a board of `len`-letter words on the wheel "ABCDEFGH": a different
// run of the wheel for each, so no word repeats (a board that repeats one is refused).
std::string word(int len, std::size_t i) {
    // The wheel is written out twice so that a run can wrap past its end: word(4, 5) takes four
    // letters from F and gives "FGHA". Lengths up to 8 fit from any start, since the last start is
    // 7 and the string has 16 letters.
    const std::string twice = "ABCDEFGHABCDEFGH";
    std::string w = twice.substr(i % 8, static_cast<std::size_t>(len));
    // From the ninth word the eight starts come round again, so these runs are turned over:
    // word(4, 0) is "ABCD" and word(4, 8) is "DCBA". With 16 or more words of one length the first
    // would come back, which is the bound on how long a packing case may get.
    if (i / 8 % 2) std::reverse(w.begin(), w.end());
    return w;
}

struct Origin {
    float x, y;
};
// One expected board. The lengths go into the level file through levelsJson, and the remaining
// fields are what the scene and its session must report for that level, so a new case needs no
// other change than its entry in the list.
struct PackCase {
    const char* what;
    std::vector<int> lengths;
    std::vector<Origin> origins;  // first box of each word, in wordContainer
    float scale;                  // times the mean ratio
    // The row width is 7 boxes unless two words that share a row need more: two 4s make 8 and two
    // 5s make 10, and the scale then shrinks to 7/8 or 7/10. The smallest block is the length of
    // the shortest word on the board.
    int lineCount, maxBlockPerLine, minBlock;
};
const std::vector<PackCase>& packCases() {
    // In the origins below, boxes are 82 apart and rows 101. Where two words share a row, the left
    // one's last box is at 298.5 (134.5 + 2 * 82 for a 3, 52.5 + 3 * 82 for a 4) and the right one
    // starts at 421.5, so the middle of the pair stays at 360 whatever the lengths.
    static const std::vector<PackCase> cases = {
        {"five rows 3,3,4,4,5",
         {3, 3, 4, 4, 5},
         {{278, 405}, {278, 304}, {236, 203}, {236, 102}, {196, 1}},
         0.8f,
         5,
         7,
         3},
        {"six words 3,3,3,3,4,4 share rows",
         {3, 3, 3, 3, 4, 4},
         {{134.5f, 354.5f},
          {421.5f, 354.5f},
          {134.5f, 253.5f},
          {421.5f, 253.5f},
          {134.5f, 152.5f},
          {134.5f, 51.5f}},
         1.0f,
         4,
         7,
         3},
        {"two rows", {3, 3}, {{278, 253.5f}, {278, 152.5f}}, 1.2f, 2, 7, 3},
        {"three rows", {3, 3, 4}, {{278, 253.5f}, {278, 152.5f}, {236, 51.5f}}, 1.0f, 3, 7, 3},
        {"one row", {3}, {{278, 152.5f}}, 1.0f, 1, 7, 3},
        {"seven 4s repack to 8, scale 7/8",
         {4, 4, 4, 4, 4, 4, 4},
         {{52.5f, 354.5f},
          {421.5f, 354.5f},
          {52.5f, 253.5f},
          {421.5f, 253.5f},
          {52.5f, 152.5f},
          {421.5f, 152.5f},
          {52.5f, 51.5f}},
         0.875f,
         4,
         8,
         4},
        {"eight 5s repack to 10, scale 7/10",
         {5, 5, 5, 5, 5, 5, 5, 5},
         {{-29.5f, 354.5f},
          {421.5f, 354.5f},
          {-29.5f, 253.5f},
          {421.5f, 253.5f},
          {-29.5f, 152.5f},
          {421.5f, 152.5f},
          {-29.5f, 51.5f},
          {421.5f, 51.5f}},
         0.7f,
         4,
         10,
         5},
        {"nine 4s repack to 8 in five rows, scale 4/5",
         {4, 4, 4, 4, 4, 4, 4, 4, 4},
         {{52.5f, 405},
          {421.5f, 405},
          {52.5f, 304},
          {421.5f, 304},
          {52.5f, 203},
          {421.5f, 203},
          {52.5f, 102},
          {421.5f, 102},
          {52.5f, 1}},
         0.8f,
         5,
         8,
         4},
    };
    return cases;
}
// Must stay one above the number of levels written by hand in levelsJson. The tests count up from
// here while they walk packCases in order, so the eight cases are levels 4 to 11, and a level
// added in front without raising this would pair each case with the wrong board.
constexpr int kFirstPackLevel = 4;

// Level 1: two words on a three-letter wheel; 2: three words; 3: a coin level;
// from 4: the packing cases.
std::string levelsJson() {
    std::ostringstream o;
    o << R"({"LEVEL_1": {"SPELL": ["SAW", "WAS"], "WORDS": "ASW"},)"
      << R"("LEVEL_2": {"SPELL": ["ART", "RAT", "TAR"], "WORDS": "RTA"},)"
      << R"("LEVEL_3": {"SPELL": ["RAW", "WAR"], "WORDS": "AWR"})";
    // The hand-written part ends without a comma after level 3, so each packing level brings its
    // own leading one and the closing brace can follow whichever level comes last.
    int n = kFirstPackLevel;
    for (const auto& c : packCases()) {
        o << ", \"LEVEL_" << n++ << "\": {\"SPELL\": [";
        // The index of the word picks its run of the wheel as well as its place: the lengths 3, 3,
        // 4, 4, 5 become ABC, BCD, CDEF, DEFG and EFGHA. These words are there for their lengths;
        // the tests that swipe use levels 1 to 3.
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            o << (i ? ", " : "") << '"' << word(c.lengths[i], i) << '"';
        o << "], \"WORDS\": \"ABCDEFGH\"}";
    }
    o << "}";
    return o.str();
}
// Lower case on purpose; "saw" is also a level word and must count only as one.
const char* kExtraJson = R"({"extra": ["aws", "sa", "saw"]})";

// Drops the directories, so a check on a sprite's image does not depend on where the resources
// were loaded from.
std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

// Helpers shared by the tests below. Input goes to the driver in design coordinates while nodes
// answer in window points, so positions read from the scene pass through toDesign before they are
// tapped or compared. The scene is read through `play`, which is replaced when a level is opened
// again.
class Puzzle : public PuzzleFixture {
protected:
    // Builds the scene for the level; `tutorialSeen` false gives the first visit.
    PlayAreaWord* open(int level, bool tutorialSeen = true) {
        // The level file, the random seed and the tutorial flag are in place before the scene is
        // built, because building it reads the level and the saved state. The fixed seed makes a
        // run repeatable; the tests still look up which box or word was picked instead of assuming
        // one.
        useLevels(levelsJson(), kExtraJson);
        eng::Random::seed(1);
        // With false the flag is left as it is, not cleared, so a first visit also needs a store
        // in which no earlier visit has set it.
        if (tutorialSeen) store()->setBoolForKey(keys::IsHintEnable, true);
        return openPuzzle(level);
    }
    // The two axes have their own ratios, so x and y are divided separately; one common factor
    // would miss the boxes on a window of another shape than the design.
    eng::Vec2 toDesign(const eng::Vec2& gl) const {
        return {gl.x / driver->horizontalRatio(), gl.y / driver->verticalRatio()};
    }
    // Goes through the container's own transform, so the board's scale and place are included and
    // the result can be handed straight to tap. It must be asked for again after the level is
    // reopened.
    eng::Vec2 box(int w, int j) const {
        return toDesign(play->wordContainer->convertToWorldSpace(play->wordBoxes[w][j]->getPosition()));
    }
    std::vector<eng::Vec2> path(const std::string& w) const {
        std::vector<eng::Vec2> pts;
        // Takes the first wheel slot that carries the letter, so a word here may use only letters
        // of the wheel, each at most once. On the wheel "ASW" the word "SWA" becomes the slots 1,
        // 2, 0. Letters that occur twice need explicit slot numbers.
        for (char c : w) pts.push_back(letter(static_cast<int>(play->session.wheel().find(c))));
        return pts;
    }
    void swipe(const std::string& w) { driver->swipe(path(w)); }
    // Swipes and waits out the bubble's clear-out, so the next swipe can start.
    void solve(const std::string& w) {
        swipe(w);
        // Longer than the half second for which the judged word holds the wheel. A test that looks
        // at the state during that time calls swipe instead and steps on its own.
        driver->stepSeconds(0.6f);
    }
    // The judging sounds in the order they were played, without letter, button or coin sounds.
    // Comparing the whole list checks that nothing else was judged as well; clearRecords starts it
    // afresh.
    std::vector<std::string> wordSounds() const {
        std::vector<std::string> out;
        for (const auto& f : driver->audio().effectFiles())
            if (f.rfind("word_", 0) == 0) out.push_back(f);
        return out;
    }
    int count(const std::string& sound) const {
        auto all = driver->audio().effectFiles();
        return static_cast<int>(std::count(all.begin(), all.end(), sound));
    }
    // Searches the whole subtree under the root, so the choice of root matters: coins under the
    // scene's parent minus coins under the word container leaves those in flight.
    int spritesOf(const std::string& file, eng::Node* root) const {
        int n = 0;
        for (auto* s : driver->findAll<eng::Sprite>(root)) n += baseName(s->getFileName()) == file;
        return n;
    }
    // Includes the loose piece that runs from the last letter to the finger, so the number equals
    // the letters held: three letters have two joins and one loose end.
    int segments() const { return spritesOf("line.png", play->wheel); }
    int shownBoxes() const {
        int n = 0;
        for (std::size_t w = 0; w < play->wordBoxes.size(); ++w)
            for (std::size_t j = 0; j < play->wordBoxes[w].size(); ++j) n += boxTag(int(w), int(j)) == 10;
        // Tag 10 marks a box that shows its letter, by a hint or as part of a found word, and 0 a
        // hidden one. The comparison adds 1 or 0.
        return n;
    }
    // The hint count on a hint button, "video" for the video badge, "" for none.
    static std::string badge(eng::Sprite* button) {
        // Looks at the button's direct children and, for the count, one level deeper at the label
        // on the count's sprite. The text is returned as shown, so a test compares "1" and not a
        // number.
        for (auto* child : button->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(child);
            if (!s) continue;
            if (baseName(s->getFileName()) == "video_btn.png") return "video";
            if (baseName(s->getFileName()) == "hintcount.png")
                for (auto* c : s->getChildren())
                    if (auto* l = dynamic_cast<eng::Label*>(c)) return l->getString();
        }
        return "";
    }
    // Can be called before a level is opened or while one is open. It sets all three amounts, so
    // nothing a previous case left in the store leaks into the next.
    void wallet(int coins, int hint1, int hint2) {
        BridgeClass::setCoin(coins);
        store()->setIntegerForKey(keys::Hint1, hint1);
        store()->setIntegerForKey(keys::Hint2, hint2);
    }
};

TEST_F(Puzzle, BoardsSitCentredBetweenTheTopBarAndTheBubble) {
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}, eng::Size{720, 1280}}) {
        start(window);
        int level = kFirstPackLevel;
        for (const auto& c : packCases()) {
            // Opens the levels in the same order as the cases, from 4 up. A failed open stops the
            // test here, before the box loops use the scene.
            ASSERT_TRUE(open(level++)) << c.what;
            // The limits start far outside the window and inverted, so the first box replaces all
            // four and the rest can only widen the frame.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (std::size_t w = 0; w < play->wordBoxes.size(); ++w)
                for (std::size_t j = 0; j < play->wordBoxes[w].size(); ++j) {
                    // Measured by the corners of each box and not its position, with the
                    // container's scale applied on the way to the window. The margins below are
                    // therefore those of the drawn edges, which the smaller boards would otherwise
                    // get wrong.
                    eng::Rect r = play->wordBoxes[w][j]->getBoundingBox();
                    eng::Vec2 lo =
                        toDesign(play->wordContainer->convertToWorldSpace({r.getMinX(), r.getMinY()}));
                    eng::Vec2 hi =
                        toDesign(play->wordContainer->convertToWorldSpace({r.getMaxX(), r.getMaxY()}));
                    minX = std::min(minX, lo.x), maxX = std::max(maxX, hi.x);
                    minY = std::min(minY, lo.y), maxY = std::max(maxY, hi.y);
                }
            SCOPED_TRACE(testing::Message() << window.width << "x" << window.height << " " << c.what);
            // 384 is the middle of the 768 wide design, so this asks for equal margins left and
            // right.
            EXPECT_NEAR((minX + maxX) / 2, 384, 0.5) << "margins " << minX << " and " << 768 - maxX;
            // The top bar keeps its distance from the window's top: the band's top follows it.
            const float hr = driver->horizontalRatio(), vr = driver->verticalRatio();
            // The bar's distance from the window's top scales with the width ratio, and the result
            // is then turned into design units with the height ratio. In a 1024 high window with
            // both ratios at 1 this is 1024 - 97 = 927; where the ratios differ, the band's top
            // moves and the board's middle must move with it.
            const float top = (window.height - (1024 - 935 + 8) * hr) / vr;
            // The band reaches from 540 to the top just worked out. With a top of 927 the middle
            // of the board has to be at 733.5, within half a unit.
            EXPECT_NEAR((minY + maxY) / 2, (top + 540) / 2, 0.5);
            // The side margin is 24 design units, 24 to 744, with a tenth allowed for rounding.
            // The two limits after it do the same for the band from 540 to its top.
            EXPECT_GE(minX, 23.9f);
            EXPECT_LE(maxX, 744.1f);
            EXPECT_GE(minY, 539.9f) << "clear of the word bubble";
            EXPECT_LE(maxY, top + 0.1f) << "clear of the top bar";
            // A board grows at most to the rule's largest size.
            EXPECT_LE(
                play->wordContainer->getScale(),
                std::max(c.scale, 1.f) * (driver->horizontalRatio() + driver->verticalRatio()) / 2 + 1e-4f);
        }
    }
}

TEST_F(Puzzle, RowPackingPlacesTheBoxes) {
    start({1080, 1920});  // a mean ratio other than 1 shows which ratio the container takes
    int level = kFirstPackLevel;
    for (const auto& c : packCases()) {
        ASSERT_TRUE(open(level++)) << c.what;
        EXPECT_EQ(play->session.packing().lineCount, c.lineCount) << c.what;
        EXPECT_EQ(play->session.packing().maxBlockPerLine, c.maxBlockPerLine) << c.what;
        EXPECT_EQ(play->session.minBlock(), c.minBlock) << c.what;
        const float mean = (driver->horizontalRatio() + driver->verticalRatio()) / 2;
        // Three factors multiply: the size the packing asks for, the mean of the window's ratios
        // and the scene's own fit to the band. The fit is taken from the scene here, so this line
        // does not judge it; the band test above limits its result.
        EXPECT_FLOAT_EQ(play->wordContainer->getScale(), c.scale * mean * play->boardFit) << c.what;
        ASSERT_EQ(play->wordBoxes.size(), c.origins.size()) << c.what;
        for (std::size_t i = 0; i < c.origins.size(); ++i) {
            ASSERT_EQ(play->wordBoxes[i].size(), static_cast<std::size_t>(c.lengths[i]));
            for (std::size_t j = 0; j < play->wordBoxes[i].size(); ++j) {
                eng::Vec2 p = play->wordBoxes[i][j]->getPosition();
                // Box positions are in the container's own coordinates, so neither ratio nor scale
                // enters them. In the first case word 2 starts at 236 and its fourth box must be
                // at 236 + 3 * 82 = 482. The boxes must be laid out even while they are hidden.
                EXPECT_FLOAT_EQ(p.x, c.origins[i].x + 82.f * j) << c.what << " word " << i << " box " << j;
                EXPECT_FLOAT_EQ(p.y, c.origins[i].y) << c.what << " word " << i << " box " << j;
                EXPECT_EQ(boxTag(int(i), int(j)), 0);
                EXPECT_FALSE(play->wordBoxes[i][j]->isVisible());
            }
        }
    }
}

TEST_F(Puzzle, ThreeLetterWheelSlots) {
    ASSERT_TRUE(open(1));
    // Two slots side by side at the top and the third below, halfway between them: (91.5 + 321.5)
    // / 2 = 206.5. The highlight and the label of a letter share a slot, so they must not drift
    // apart.
    const eng::Vec2 slots[] = {{91.5f, 287.5f}, {321.5f, 287.5f}, {206.5f, 64.5f}};
    ASSERT_EQ(play->letterHighlights.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(play->letterHighlights[i]->getPosition().fuzzyEquals(slots[i], 1e-3f)) << i;
        EXPECT_TRUE(play->letterLabels[i]->getPosition().fuzzyEquals(slots[i], 1e-3f)) << i;
        EXPECT_EQ(play->letterLabels[i]->getString(), std::string(1, "ASW"[i]));
    }
}

TEST_F(Puzzle, SavedWordsRestoreOnlyWhereTheyMatchTheLevel) {
    // Written before the scene is opened, since that is when saved words are restored. The index
    // is the word's place in the level: "WAS" is word 1 of level 1 and fits, while "RAW" is not
    // its word 0, "SAW".
    store()->setStringForKey(keys::cw(1), "WAS");
    store()->setStringForKey(keys::cw(0), "RAW");  // saved while another level was open
    ASSERT_TRUE(open(1));
    EXPECT_EQ(play->session.foundWords(), std::vector<std::string>{"WAS"});
    // A found word leaves an empty string in its place instead of being removed, so the other
    // words keep the indices that the boxes and store keys use.
    EXPECT_EQ(play->session.levelWords(), (std::vector<std::string>{"SAW", ""}));
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(boxTag(1, j), 10);
        EXPECT_TRUE(play->wordBoxes[1][j]->isVisible());
    }
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(boxTag(0, j), 0);
        EXPECT_FALSE(play->wordBoxes[0][j]->isVisible());
    }
    swipe("WAS");
    // A restored word counts as found, so swiping it again gives the two sounds of a repeat and
    // not the one for a valid word.
    EXPECT_EQ(wordSounds(), (std::vector<std::string>{"word_already.mp3", "word_invalid.mp3"}));
}

TEST_F(Puzzle, CoinWordOnlyWhileUnpaid) {
    struct Case {
        int level;
        bool paid;
        bool coins;
    };
    for (auto c : {Case{3, false, true}, Case{3, true, false}, Case{1, false, false}}) {
        start({768, 1024});
        // Written for both values, because what was flushed to the store outlives start: the first
        // case ends with level 3 marked as paid.
        store()->setBoolForKey(keys::isCoin(c.level), c.paid);
        ASSERT_TRUE(open(c.level));
        if (!c.coins) {
            // -1 stands for no coin word, be it that the level has none or that its coins were
            // paid out before.
            EXPECT_EQ(play->session.coinWordIndex(), -1) << c.level << c.paid;
            EXPECT_TRUE(play->coinSprites.empty());
            EXPECT_EQ(spritesOf("coin.png", play->wordContainer), 0);
            continue;
        }
        ASSERT_GE(play->session.coinWordIndex(), 0);
        ASSERT_LT(play->session.coinWordIndex(), 2);
        ASSERT_EQ(play->coinSprites.size(), 3u);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(play->coinSprites[j]->getPosition(),
                      play->wordBoxes[play->session.coinWordIndex()][j]->getPosition());

        // Solving the other word pays nothing; the coin word pays one coin per letter at once.
        BridgeClass::setCoin(40);
        // Both words are copied before anything is swiped, because a solved word turns into an
        // empty string in levelWords. With two words on the board, 1 minus the coin word's index
        // is the other one.
        const std::string coinWord = play->session.levelWords()[play->session.coinWordIndex()];
        const std::string other = play->session.levelWords()[1 - play->session.coinWordIndex()];
        solve(other);
        EXPECT_EQ(BridgeClass::getCoin(), 40);
        swipe(coinWord);
        EXPECT_EQ(BridgeClass::getCoin(), 43);
        // The coins on the board are taken off the count of the whole scene, so what remains are
        // the flying ones, one for each of the three letters. The wallet is already at 40 + 3 = 43
        // while they fly.
        EXPECT_EQ(spritesOf("coin.png", play->getParent()) - spritesOf("coin.png", play->wordContainer), 3)
            << "three coins fly";
        EXPECT_TRUE(play->coinSprites.empty());
        reopenStore();  // the process dies at once, before the wallet's own save
        EXPECT_TRUE(store()->getBoolForKey(keys::isCoin(3), false)) << "flushed";
        EXPECT_EQ(BridgeClass::getCoin(), 43) << "the coins go in the flush that marks them paid";
    }
}

TEST_F(Puzzle, SwipeStartsOnlyOnALetter) {
    ASSERT_TRUE(open(1));
    driver->touchBegan({384, 272.62f});  // wheel centre, between the letters
    // The finger crosses each of the three letters after a start in the empty middle. Had a move
    // been able to begin a selection, one of these would have done it.
    for (int i = 0; i < 3; ++i) {
        driver->touchMoved(letter(i));
        driver->step();
    }
    EXPECT_TRUE(play->session.selection().empty());
    EXPECT_EQ(segments(), 0);
    driver->touchEnded(letter(2));
    driver->step();
    EXPECT_TRUE(driver->audio().effectFiles().empty()) << "nothing selected, nothing judged";
}

TEST_F(Puzzle, TutorialLetsOnlyItsLetterStart) {
    ASSERT_TRUE(open(1, false));
    EXPECT_EQ(play->session.tutorialStep(), 1);
    // The flag is stored as soon as the tutorial is shown, not when it is finished, so leaving
    // halfway does not bring it back.
    EXPECT_TRUE(store()->getBoolForKey(keys::IsHintEnable, false));
    struct Step {
        int step;
        std::string word;  // starts on wheel letter `step`
    };
    // The step number doubles as the wheel slot that may start. On "ASW" step 1 is the S of "SAW"
    // and step 2 the W of "WAS"; the assertion further down holds the table to that.
    for (auto s : {Step{1, "SAW"}, Step{2, "WAS"}}) {
        ASSERT_EQ(play->session.tutorialStep(), s.step);
        for (int i = 0; i < 3; ++i) {
            if (i == s.step) continue;
            driver->touchBegan(letter(i));
            EXPECT_TRUE(play->session.selection().empty()) << "step " << s.step << " letter " << i;
            driver->touchEnded(letter(i));
            driver->step();
        }
        ASSERT_EQ(play->session.wheel().find(s.word[0]), static_cast<std::size_t>(s.step));
        solve(s.word);
    }
    // After the second word the step goes to 0, which means no tutorial, and these two words are
    // also the whole level.
    EXPECT_EQ(play->session.tutorialStep(), 0);
    EXPECT_TRUE(play->session.done());
}

TEST_F(Puzzle, NoSwipeWhileTheJudgedWordClears) {
    ASSERT_TRUE(open(1));
    swipe("SWA");
    // "SWA" is no word, so this shows that a wrong word holds the wheel as well. Halfway through,
    // at 0.3 s, a touch on a letter is refused; after 0.6 s the same touch selects it.
    driver->stepSeconds(0.3f);
    driver->touchBegan(letter(0));
    EXPECT_TRUE(play->session.selection().empty());
    driver->touchEnded(letter(0));
    driver->stepSeconds(0.3f);
    driver->touchBegan(letter(0));
    EXPECT_EQ(play->session.selection(), std::vector<int>{0});
}

TEST_F(Puzzle, StepBackOnlyOntoTheLetterBeforeTheLast) {
    ASSERT_TRUE(open(1));
    // Moves the finger and lets one frame pass, so the lines and highlights are up to date when
    // expect reads them.
    auto at = [&](int i) {
        driver->touchMoved(letter(i));
        driver->step();
    };
    struct State {
        std::vector<int> letters;
        const char* text;
    };
    // Checks the selection, the text, the lines and the highlights together, since a step back has
    // to undo all four. A letter dropped from the selection must lose both its tag and its
    // highlight, or it could not be taken again.
    auto expect = [&](State s, const char* what) {
        EXPECT_EQ(play->session.selection(), s.letters) << what;
        EXPECT_EQ(play->wordLabel->getString(), s.text) << what;
        EXPECT_EQ(segments(), static_cast<int>(s.letters.size())) << what << ": one segment per letter";
        for (int i = 0; i < 3; ++i) {
            bool in = std::find(s.letters.begin(), s.letters.end(), i) != s.letters.end();
            EXPECT_EQ(letterTag(i), in ? 10 : 0) << what << " letter " << i;
            EXPECT_EQ(play->letterHighlights[i]->isVisible(), in) << what << " letter " << i;
        }
    };
    driver->touchBegan(letter(0));
    at(1);
    at(2);
    expect({{0, 1, 2}, "ASW"}, "P Q R");
    // Three letters: caps 38 either side of the centre, the middle stretched to 2.
    EXPECT_FLOAT_EQ(play->bubbleLeft->getPositionX(), 384 - 38);
    // The bubble grows with the letters after the first: two more give an offset of 38 and a
    // stretch of 2. A single letter, checked further down, leaves both caps at 384 and a stretch
    // of 0.
    EXPECT_FLOAT_EQ(play->bubbleRight->getPositionX(), 384 + 38);
    EXPECT_FLOAT_EQ(play->bubbleStretch->getScaleX(), 2);
    EXPECT_FLOAT_EQ(play->bubbleStretch->getScaleY(), 1);
    // With 0, 1, 2 held, only slot 1 steps back. Slot 0 is held but is not the one before the
    // last, so the move is ignored and does not cut the word down to its start.
    at(0);
    expect({{0, 1, 2}, "ASW"}, "onto P, not the second-to-last");
    at(1);
    expect({{0, 1}, "AS"}, "back onto Q");
    at(0);
    expect({{0}, "A"}, "back onto P");
    EXPECT_FLOAT_EQ(play->bubbleLeft->getPositionX(), 384);
    EXPECT_FLOAT_EQ(play->bubbleRight->getPositionX(), 384);
    EXPECT_FLOAT_EQ(play->bubbleStretch->getScaleX(), 0);
    // One letter has none before it, so staying on it changes nothing. The selection becomes empty
    // by letting go, not by stepping back.
    at(0);
    expect({{0}, "A"}, "never below the first");
    // Three letters taken and two steps back make five sounds. The moves that were ignored, onto
    // slot 0 with three letters held and again with one, are silent.
    EXPECT_EQ(count("letter_select_1.mp3"), 5);
    driver->touchEnded(letter(0));
    driver->step();
    expect({{}, "A"}, "released: every letter free, the text clears later");
}

TEST_F(Puzzle, JudgingBranches) {
    // `before` is solved first and then forgotten by the records, so `sounds` and `notice`
    // describe the last word alone. `found` and `extra` are totals after it and include what
    // `before` brought.
    struct Case {
        const char* what;
        int level;
        std::vector<std::string> before;
        std::string word;
        std::vector<std::string> sounds;
        bool notice;
        std::vector<std::string> found;
        int extra;
        bool cancel = false;
    };
    // On level 1 the shortest word has 3 letters, so "SA" is refused although it is in the extra
    // list. A repeated level word plays two sounds and a repeated extra word one, yet both show
    // the notice; an unknown word gets the same sound as the latter but no notice.
    const Case cases[] = {
        {"level word", 1, {}, "SAW", {"word_valid.mp3"}, false, {"SAW"}, 0},
        {"repeat of a level word",
         1,
         {"SAW"},
         "SAW",
         {"word_already.mp3", "word_invalid.mp3"},
         true,
         {"SAW"},
         0},
        {"extra word", 1, {}, "AWS", {"word_extra.mp3"}, false, {}, 1},
        {"repeat of an extra word", 1, {"AWS"}, "AWS", {"word_invalid.mp3"}, true, {}, 1},
        {"extra word shorter than minBlock", 1, {}, "SA", {"word_invalid.mp3"}, false, {}, 0},
        {"unknown word", 1, {}, "SWA", {"word_invalid.mp3"}, false, {}, 0},
        {"cancelled touch judged like a release", 1, {}, "WAS", {"word_valid.mp3"}, false, {"WAS"}, 0, true},
    };
    for (const auto& c : cases) {
        start({768, 1024});
        progression::clearFoundWords();  // each case starts unsolved
        ASSERT_TRUE(open(c.level)) << c.what;
        for (const auto& w : c.before) solve(w);
        driver->stepSeconds(1.1f);  // earlier notices are gone
        driver->clearRecords();
        const std::string countBefore = play->extraCountLabel->getString();
        // driver->swipe ends with a release, so the cancelled case is driven touch by touch. The
        // log check proves that the cancel reached the scene, without which the case would pass or
        // fail for the wrong reason.
        if (c.cancel) {
            auto pts = path(c.word);
            driver->touchBegan(pts[0]);
            for (std::size_t i = 1; i < pts.size(); ++i) {
                driver->touchMoved(pts[i]);
                driver->step();
            }
            driver->touchCancelled(pts.back());
            driver->step();
            EXPECT_TRUE(driver->logged("onTouchCancelled"));
        } else {
            swipe(c.word);
        }
        EXPECT_EQ(wordSounds(), c.sounds) << c.what;
        EXPECT_EQ(spritesOf("same_word_bg.png", play), c.notice ? 1 : 0) << c.what;
        if (c.notice) {
            // Nothing of the bubble shows behind the banner.
            EXPECT_FALSE(play->wordLabel->isVisible()) << c.what;
            EXPECT_FALSE(play->bubbleLeft->isVisible()) << c.what;
            EXPECT_FALSE(play->bubbleRight->isVisible()) << c.what;
            EXPECT_EQ(play->bubbleStretch->getScaleX(), 0.f) << c.what;
        }
        if (c.sounds == std::vector<std::string>{"word_extra.mp3"}) {
            // Found by its node name, because several labels are on the screen at that moment. The
            // search looks at direct children of the play area, so the label has to be attached
            // there.
            auto* flying = dynamic_cast<eng::Label*>(play->getChildByName("flyingExtraWord"));
            ASSERT_NE(flying, nullptr) << c.what;
            // In the game's display font and colours, not plain black text.
            EXPECT_EQ(flying->getString(), c.word);
            EXPECT_EQ(flying->getFontFile(), "AmsiPro-Ultra.ttf");
            EXPECT_EQ(flying->getColor(), eng::Color3B::WHITE);
        }
        EXPECT_EQ(play->session.foundWords(), c.found) << c.what;
        EXPECT_EQ(extraWordCount, c.extra) << c.what;
        EXPECT_TRUE(play->session.selection().empty());
        EXPECT_EQ(segments(), 0);
        EXPECT_EQ(play->wordLabel->getString(), c.word) << c.what << ": kept for the clear-out";
        EXPECT_GT(play->wordBubble->getNumberOfRunningActions(), 0) << c.what << ": bounce or shake";
        // The label still shows the old number here although extraWordCount has changed already.
        // It catches up with the clear-out, which the last check below waits for.
        EXPECT_EQ(play->extraCountLabel->getString(), countBefore) << c.what << ": the count waits";
        driver->stepSeconds(0.6f);
        EXPECT_EQ(play->wordLabel->getString(), "") << c.what;
        EXPECT_EQ(play->extraCountLabel->getString(), std::to_string(c.extra)) << c.what;
    }
}

// Within the half second the found word stays in the bubble, a tap anywhere (sky, board,
// shuffle, a wheel letter let go at once) holds no letters: nothing is judged again.
TEST_F(Puzzle, ATapAfterAFoundWordJudgesNothing) {
    for (int k = 0; k < 4; ++k) {
        start({768, 1024});
        progression::clearFoundWords();
        ASSERT_TRUE(open(2));
        // Chosen after the level is open, because the place of a wheel letter is read from the
        // scene. The fixed points are given in design coordinates.
        const eng::Vec2 at = k == 0   ? eng::Vec2{384, 920}
                             : k == 1 ? eng::Vec2{384, 740}
                             : k == 2 ? eng::Vec2{53, 403.5f}
                                      : letter(0);
        swipe("RAT");
        driver->stepSeconds(0.1f);
        // Forgets the valid word's own sound, so a sound found after the tap can only come from a
        // second judging. The tap falls about 0.1 s into the half second.
        driver->clearRecords();
        driver->tap(at);
        driver->stepSeconds(0.1f);
        EXPECT_TRUE(wordSounds().empty()) << at.x << "," << at.y;
        EXPECT_EQ(spritesOf("same_word_bg.png", play), 0) << at.x << "," << at.y;
        EXPECT_EQ(play->session.foundWords(), std::vector<std::string>{"RAT"});
    }
}

TEST_F(Puzzle, FoundWordPopsInAndIsSavedAtOnce) {
    ASSERT_TRUE(open(2));
    swipe("RAT");
    driver->step(2);
    // "RAT" is the second word of level 2, so its boxes are row 1. All three count as shown at
    // once, while their scale grows one after the other.
    auto& boxes = play->wordBoxes[1];
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        EXPECT_EQ(boxTag(1, int(j)), 10);
        EXPECT_TRUE(boxes[j]->isVisible());
    }
    EXPECT_GT(boxes[0]->getScale(), 0.f);
    EXPECT_EQ(boxes[2]->getScale(), 0.f) << "0.1 s behind the first";
    EXPECT_EQ(play->session.levelWords(), (std::vector<std::string>{"ART", "", "TAR"}));
    driver->stepSeconds(0.35f);
    // Looked for while the boxes are still popping in, about 0.35 s after the word. Half a second
    // later the boxes must have settled at full size and full opacity.
    EXPECT_FALSE(driver->findAll<eng::ParticleSystem>(play->wordContainer).empty());
    driver->stepSeconds(0.5f);
    for (auto* b : boxes) {
        EXPECT_FLOAT_EQ(b->getScale(), 1.f);
        EXPECT_EQ(b->getOpacity(), 255);
    }
    reopenStore();  // a process that died now still has the word
    EXPECT_EQ(store()->getStringForKey(keys::cw(1), ""), "RAT");
}

TEST_F(Puzzle, LastWordEndsTheLevelOnce) {
    store()->setStringForKey(keys::cw(7), "LEFT");
    ASSERT_TRUE(open(1));
    solve("SAW");
    swipe("WAS");
    EXPECT_TRUE(play->session.done());
    // Until the level-complete screen records the solve, the words stay saved.
    reopenStore();
    EXPECT_EQ(store()->getStringForKey(keys::cw(0), ""), "SAW");
    EXPECT_EQ(store()->getStringForKey(keys::cw(1), ""), "WAS");
    driver->clearRecords();
    // A tap in the clear-out holds no letters and judges nothing; a touch on a letter starts nothing.
    driver->tap({384, 600});
    EXPECT_TRUE(wordSounds().empty());
    EXPECT_EQ(spritesOf("same_word_bg.png", play), 0);
    driver->touchBegan(letter(0));
    EXPECT_TRUE(play->session.selection().empty());
    driver->touchEnded(letter(0));
    // The win sound has to come between 0.7 s and 1.1 s after these steps begin, and the further
    // half second shows that it is not played again. The taps above fall into this wait and must
    // neither start nor repeat it.
    driver->stepSeconds(0.7f);
    EXPECT_EQ(count("game_win.mp3"), 0);
    driver->stepSeconds(0.4f);
    EXPECT_EQ(count("game_win.mp3"), 1);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(count("game_win.mp3"), 1);
}

// What a hint showed and the extra words found are kept like found words: a process that
// dies (a restart, a reloaded page, the scene left and entered again) finds them as they were.
TEST_F(Puzzle, HintLettersAndExtraWordsOutliveTheVisit) {
    // Exactly enough for both hints, 100 + 200, so a balance of 0 later proves that each was
    // charged once at its price.
    wallet(300, 0, 0);
    ASSERT_TRUE(open(1));
    solve("AWS");
    driver->tap({715, 404.5f});  // a random letter, 100 coins
    driver->stepSeconds(0.7f);
    std::vector<puzzle::BoxRef> hinted;
    for (int w = 0; w < 2; ++w)
        for (int j = 0; j < 3; ++j)
            if (play->session.box({w, j}) == puzzle::BoxState::Hinted) hinted.push_back({w, j});
    ASSERT_EQ(hinted.size(), 1u);
    // A box of the other word, so it can be neither the one the random hint opened nor shown
    // already; picking a shown box would leave the mode on and charge nothing.
    const puzzle::BoxRef picked{1 - hinted[0].word, 2};
    driver->tap({715, 261.5f});  // a chosen letter, 200 coins
    driver->tap(box(picked.word, picked.letter));
    hinted.push_back(picked);
    ASSERT_EQ(BridgeClass::getCoin(), 0);

    start({768, 1024});  // nothing unflushed survives
    ASSERT_TRUE(open(1));
    EXPECT_EQ(BridgeClass::getCoin(), 0);
    int shown = 0;
    for (int w = 0; w < 2; ++w)
        for (int j = 0; j < 3; ++j) {
            // Goes through all six boxes and not just the two hinted ones, so a hint restored in
            // the wrong place or an extra one is noticed too. Hinted boxes come back at the
            // half-transparent opacity of 150, which tells them from found ones.
            const bool was = std::find(hinted.begin(), hinted.end(), puzzle::BoxRef{w, j}) != hinted.end();
            EXPECT_EQ(play->session.box({w, j}) == puzzle::BoxState::Hinted, was) << w << "," << j;
            EXPECT_EQ(play->wordBoxes[w][j]->isVisible(), was) << w << "," << j;
            if (was) {
                EXPECT_EQ(play->wordBoxes[w][j]->getOpacity(), 150);
            }
            shown += was;
        }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(play->session.foundExtraWords(), std::vector<std::string>{"AWS"});
    EXPECT_EQ(extraWordCount, 1);
    EXPECT_EQ(play->extraCountLabel->getString(), "1");
    driver->clearRecords();
    swipe("AWS");
    EXPECT_EQ(wordSounds(), std::vector<std::string>{"word_invalid.mp3"}) << "found before: the notice";
    driver->stepSeconds(0.6f);
    // The level solved, the next visit of it starts bare.
    solve(play->session.spell()[0]);
    solve(play->session.spell()[1]);
    ASSERT_TRUE(play->session.done());
    // Stands in for the level-complete screen. Recording the solve is what drops the saved words,
    // hints and extra words, so the next visit has 2 * 3 = 6 hidden boxes.
    progression::recordFirstCompletion(1);
    start({768, 1024});
    ASSERT_TRUE(open(1));
    EXPECT_EQ(play->session.hiddenBoxes().size(), 6u);
    EXPECT_TRUE(play->session.foundExtraWords().empty());
}

// A level whose words changed since its progress was saved (a new version of the game),
// or a store edited by hand: what does not fit is left out and the level starts afresh.
TEST_F(Puzzle, SavedProgressThatDoesNotFitTheLevelIsLeftOut) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> saved;
        std::vector<std::string> found, extra;
        int hinted;
    };
    const std::string huge(200000, 'S');
    // A saved hint has one character for each box, a dot where nothing was shown: ".A." fits "SAW"
    // and opens its middle box, "R.." does not fit. Extra words are joined by commas; empty
    // entries, repeats and words outside the extra list are dropped, so ",,AWS,,AWS," leaves one.
    const Case cases[] = {
        {"saved for other words",
         {{"cw_0", "RAW"},
          {"cw_1", "WAR"},
          {"cw_hint_0", "R.."},
          {"cw_hint_1", "..R"},
          {"cw_extra", "AWR,RAW"}},
         {},
         {},
         0},
        {"what fits stays",
         {{"cw_1", "WAS"}, {"cw_hint_0", ".A."}, {"cw_extra", "AWS,ZZZ"}},
         {"WAS"},
         {"AWS"},
         1},
        {"damaged values",
         {{"cw_hint_0", huge},
          {"cw_hint_1", "W\x00S"},
          {"cw_hint_19", "S.."},
          {"cw_extra", ",,AWS,,AWS," + huge}},
         {},
         {"AWS"},
         0},
    };
    for (const auto& c : cases) {
        start({768, 1024});
        progression::clearFoundWords();
        // Goes straight into the store before the level is opened, past the game's own saving,
        // which would not write values like these.
        for (const auto& [key, value] : c.saved) store()->setStringForKey(key, value);
        ASSERT_TRUE(open(1)) << c.what;
        EXPECT_EQ(play->session.foundWords(), c.found) << c.what;
        EXPECT_EQ(play->session.foundExtraWords(), c.extra) << c.what;
        EXPECT_EQ(extraWordCount, static_cast<int>(c.extra.size())) << c.what;
        // The boxes shown are the six of the level less the hidden ones, and must be one for each
        // hint plus three for each found word. In the second case that is 1 + 3 = 4.
        EXPECT_EQ(6 - static_cast<int>(play->session.hiddenBoxes().size()),
                  c.hinted + 3 * int(c.found.size()))
            << c.what;
        // Covers indices far past the level's two words, such as the 19 saved above, so leftovers
        // of a longer level must be gone as well. Index 0 is let off because one case keeps a
        // fitting hint there.
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(i == 0 || !store()->hasKey(keys::cwHint(i)))
                << c.what << ": only a fitting one is kept";
        swipe("SAW");
        EXPECT_EQ(play->session.foundWords().back(), "SAW") << c.what << ": the level plays";
    }
}

TEST_F(Puzzle, HintCosts) {
    struct Case {
        int kind;
        int coins, hints;
        int coinsAfter, hintsAfter;
        bool video;
    };
    // A hint in hand is used before coins. Otherwise hint 1 costs 100 and hint 2 costs 200, and
    // one coin too few offers the video and takes nothing. The rows sit on both sides of each
    // price: 99 and 100, 199 and 200.
    const Case cases[] = {
        {1, 0, 2, 0, 1, false},    {1, 99, 0, 99, 0, true},   {1, 100, 0, 0, 0, false},
        {1, 150, 0, 50, 0, false}, {1, 199, 0, 99, 0, false}, {1, 200, 0, 100, 0, false},
        {2, 0, 1, 0, 0, false},    {2, 99, 0, 99, 0, true},   {2, 100, 0, 100, 0, true},
        {2, 150, 0, 150, 0, true}, {2, 199, 0, 199, 0, true}, {2, 200, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        start({768, 1024});
        progression::clearFoundWords();
        wallet(c.coins, c.kind == 1 ? c.hints : 0, c.kind == 2 ? c.hints : 0);
        ASSERT_TRUE(open(1));
        // The places are noted before the hint, because the revealed box flies in from elsewhere
        // and has to end where it belongs.
        std::vector<eng::Vec2> places;
        for (auto& w : play->wordBoxes)
            for (auto* b : w) places.push_back(b->getPosition());
        std::ostringstream what;
        what << "hint " << c.kind << " with " << c.coins << " coins and " << c.hints << " hints";
        if (c.kind == 1) {
            driver->tap({715, 404.5f});
        } else {
            driver->tap({715, 261.5f});
            // Hint 2 asks for payment up front but takes it at the pick: a full purse opens the
            // mode with the coins untouched, a short one goes to the video without entering it.
            EXPECT_EQ(play->session.hintMode(), !c.video) << what.str();
            EXPECT_EQ(play->hintOverlay->isVisible(), !c.video) << what.str();
            EXPECT_EQ(BridgeClass::getCoin(), c.coins) << what.str() << ": nothing paid before the pick";
            if (!c.video) driver->tap(box(1, 2));
            EXPECT_FALSE(play->session.hintMode()) << what.str();
        }
        EXPECT_EQ(BridgeClass::getCoin(), c.coinsAfter) << what.str();
        EXPECT_EQ(c.kind == 1 ? BridgeClass::getHint1() : BridgeClass::getHint2(), c.hintsAfter)
            << what.str();
        EXPECT_EQ(c.kind == 1 ? play->session.hintPending(1) : play->session.hintPending(2), c.video)
            << what.str();
        EXPECT_EQ(shownBoxes(), c.video ? 0 : 1) << what.str();
        if (c.kind == 2 && !c.video) {
            EXPECT_EQ(boxTag(1, 2), 10) << what.str();
        }
        driver->stepSeconds(0.7f);
        // Counts along with the order in which the places were noted, so it has to advance for
        // hidden boxes too.
        int k = 0;
        for (std::size_t w = 0; w < play->wordBoxes.size(); ++w)
            for (std::size_t j = 0; j < play->wordBoxes[w].size(); ++j) {
                eng::Sprite* b = play->wordBoxes[w][j];
                if (boxTag(int(w), int(j)) == 10) {
                    EXPECT_TRUE(b->getPosition().fuzzyEquals(places[k], 0.01f)) << what.str() << ": landed";
                    EXPECT_EQ(b->getOpacity(), 150) << what.str() << ": half-transparent";
                    EXPECT_TRUE(b->isVisible());
                }
                ++k;
            }
        if (c.hints == 2) {
            EXPECT_EQ(badge(play->btnHint1), "1");
        }
    }
}

TEST_F(Puzzle, HintTwoTogglesFreeAndIgnoresShownBoxes) {
    wallet(200, 1, 1);
    ASSERT_TRUE(open(1));
    driver->tap({715, 261.5f});
    EXPECT_TRUE(play->session.hintMode());
    driver->stepSeconds(0.6f);
    // The second tap on the button leaves the mode again. Both the coins and the hint must be as
    // they were, as nothing had been picked.
    driver->tap({715, 261.5f});
    EXPECT_FALSE(play->session.hintMode());
    EXPECT_FALSE(play->hintOverlay->isVisible());
    EXPECT_EQ(BridgeClass::getCoin(), 200);
    EXPECT_EQ(BridgeClass::getHint2(), 1);

    driver->tap({715, 404.5f});  // hint 1 reveals one box
    driver->stepSeconds(0.7f);
    int w = -1, j = -1;
    for (std::size_t a = 0; a < play->wordBoxes.size(); ++a)
        for (std::size_t b = 0; b < play->wordBoxes[a].size(); ++b)
            if (boxTag(int(a), int(b)) == 10) w = static_cast<int>(a), j = static_cast<int>(b);
    ASSERT_GE(w, 0);
    driver->tap({715, 261.5f});
    ASSERT_TRUE(play->session.hintMode());
    driver->clearRecords();
    // None of the three taps may end the mode or cost anything. The last is on a wheel letter,
    // which would start a swipe at any other time.
    for (eng::Vec2 p : {box(w, j), eng::Vec2{384, 600}, letter(0)}) {
        driver->tap(p);
        EXPECT_TRUE(play->session.hintMode()) << "a shown box, no box or a letter: the mode stays";
        EXPECT_TRUE(play->hintOverlay->isVisible());
    }
    EXPECT_EQ(count("hint_thunder.mp3"), 0);
    EXPECT_EQ(count("letter_select_1.mp3"), 0) << "no swipe starts in this mode";
    EXPECT_EQ(BridgeClass::getHint2(), 1);
    EXPECT_TRUE(play->session.selection().empty());
    // The random hint opened a box of word w, so the other word is still hidden whole and its
    // first box is a valid pick. The hint in hand pays for it and its count drops from 1 to 0.
    driver->tap(box(1 - w, 0));
    EXPECT_FALSE(play->session.hintMode());
    EXPECT_EQ(BridgeClass::getHint2(), 0);
    EXPECT_EQ(shownBoxes(), 2);
    driver->stepSeconds(0.6f);
    // A revealed letter does not make the word found, so its text is still in levelWords and can
    // be swiped. The half-transparent box must then turn opaque with the rest.
    solve(play->session.levelWords()[w]);
    for (auto* b : play->wordBoxes[w]) EXPECT_EQ(b->getOpacity(), 255) << "a found word is opaque";
}

TEST_F(Puzzle, VideoPaysThePendingHint) {
    enum class Fire { Chartboost, Unity, AdMobUnpaid, AdMobPaid };
    struct Case {
        const char* what;
        Fire fire;
        bool pays;
    };
    const Case cases[] = {{"chartboost dismissed", Fire::Chartboost, true},
                          {"unity finished", Fire::Unity, true},
                          {"admob dismissed without a reward", Fire::AdMobUnpaid, false},
                          {"admob dismissed after a reward", Fire::AdMobPaid, true}};
    for (const auto& c : cases) {
        start({768, 1024});
        progression::clearFoundWords();
        // One coin short of the price and no hint in hand, so the tap leaves the hint waiting for
        // a video instead of buying it.
        wallet(99, 0, 0);
        ASSERT_TRUE(open(1));
        driver->tap({715, 404.5f});
        ASSERT_TRUE(play->session.hintPending(1)) << c.what;
        EXPECT_EQ(shownBoxes(), 0);
        switch (c.fire) {
            case Fire::Chartboost:
                ads->fireChartboostDismissed();
                break;
            case Fire::Unity:
                ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateCompleted);
                break;
            case Fire::AdMobUnpaid:
                ads->fireAdMobDismissed();
                break;
            case Fire::AdMobPaid:
                // The reward and the closing of the ad are two separate events, and the reward
                // comes first. Closing alone, as in the case above, must pay nothing.
                ads->fireAdMobReward();
                ads->fireAdMobDismissed();
                break;
        }
        EXPECT_EQ(BridgeClass::getHint1(), c.pays ? 1 : 0) << c.what;
        EXPECT_EQ(BridgeClass::getHint2(), 0) << c.what;
        // An unpaid video leaves no hint to show or spend, so the rest applies to the paying
        // cases.
        if (!c.pays) continue;
        EXPECT_FALSE(play->session.hintPending(1));
        driver->step();
        EXPECT_EQ(badge(play->btnHint1), "1") << c.what;
        driver->stepSeconds(0.6f);
        // The earned hint pays for this tap: 99 coins would not be enough, and they are still
        // there afterwards. The video gives a hint to use and does not reveal a box by itself.
        driver->tap({715, 404.5f});
        EXPECT_EQ(shownBoxes(), 1) << c.what;
        EXPECT_EQ(BridgeClass::getHint1(), 0);
        EXPECT_EQ(BridgeClass::getCoin(), 99);
    }
}

TEST_F(Puzzle, HintButtonsFollowTheWallet) {
    struct Case {
        int coins, hint1, hint2;
        const char *image1, *badge1, *image2, *badge2;
    };
    // The plain image without a badge appears when no hint is in hand and the coins cover the
    // price. A hint in hand shows its count even beside 500 coins, as it is used first. The last
    // row repeats the first, to see the buttons go back.
    const Case cases[] = {
        {0, 0, 0, "btn_hint1_2.png", "video", "btn_hint2_2.png", "video"},
        {150, 0, 0, "btn_hint1.png", "", "btn_hint2_2.png", "video"},
        {200, 0, 0, "btn_hint1.png", "", "btn_hint2.png", ""},
        {0, 3, 2, "btn_hint1_2.png", "3", "btn_hint2_2.png", "2"},
        {500, 1, 0, "btn_hint1_2.png", "1", "btn_hint2.png", ""},
        {0, 0, 0, "btn_hint1_2.png", "video", "btn_hint2_2.png", "video"},
    };
    // Opened once for the whole table, so the buttons have to follow changes made while the scene
    // is running.
    ASSERT_TRUE(open(1));
    for (const auto& c : cases) {
        wallet(c.coins, c.hint1, c.hint2);
        driver->step(2);  // the image change is posted to the next pass of the main thread
        std::ostringstream what;
        what << c.coins << " coins, hints " << c.hint1 << "/" << c.hint2;
        EXPECT_EQ(baseName(play->btnHint1->getFileName()), c.image1) << what.str();
        EXPECT_EQ(badge(play->btnHint1), c.badge1) << what.str();
        EXPECT_EQ(baseName(play->btnHint2->getFileName()), c.image2) << what.str();
        EXPECT_EQ(badge(play->btnHint2), c.badge2) << what.str();
    }
}

// The tutorial's lines: each once, in its order, a tap on it skips it, and the store keeps
// what was shown across visits.
TEST_F(Puzzle, TipsShowOnceEachAndATapSkipsThem) {
    ASSERT_TRUE(open(1, false));
    ASSERT_TRUE(play->tipPanel);
    EXPECT_EQ(play->tipShown, PuzzleSave::Tip::Swipe);
    // Stored when the tip appears and not when it goes, so a tip cut short by leaving does not
    // return.
    EXPECT_TRUE(store()->getBoolForKey(keys::TipSwipe, false));
    // A tap on the line skips it and the hand's tutorial with it: any letter starts now.
    const eng::Vec2 at = toDesign(play->tipPanel->getPosition());
    driver->tap(at);
    driver->step();
    EXPECT_FALSE(play->tipPanel);
    EXPECT_EQ(play->session.tutorialStep(), 0);
    EXPECT_TRUE(play->session.selection().empty()) << "the skip's tap starts nothing";

    // Next visits: one tip each, in order, then none.
    const PuzzleSave::Tip order[] = {PuzzleSave::Tip::Extra, PuzzleSave::Tip::Bulb,
                                     PuzzleSave::Tip::Lettered};
    for (PuzzleSave::Tip tip : order) {
        // Calls openPuzzle and not open, which would mark the hand's tutorial as seen on top; here
        // the order has to follow from what the earlier visits stored themselves.
        ASSERT_TRUE(openPuzzle(1));
        ASSERT_TRUE(play->tipPanel);
        EXPECT_EQ(play->tipShown, tip);
    }
    ASSERT_TRUE(openPuzzle(1));
    EXPECT_FALSE(play->tipPanel);
}

TEST_F(Puzzle, TipsThatWaitOnTheirMoment) {
    // A player from before the tips (the hand seen) is not told how to swipe.
    ASSERT_TRUE(open(1));
    // open marks the hand's tutorial as seen, so the swipe tip is passed over although its own key
    // was never set, and the next in the order comes first.
    EXPECT_EQ(play->tipShown, PuzzleSave::Tip::Extra);
    store()->setBoolForKey(keys::TipExtra, true);
    store()->setBoolForKey(keys::TipBulb, true);
    ASSERT_TRUE(openPuzzle(1));
    EXPECT_EQ(play->tipShown, PuzzleSave::Tip::Lettered);
    // The start's lettered tip goes by itself; the pick mode brings its own line until a box is picked.
    store()->setBoolForKey(keys::TipLettered, false);
    driver->stepSeconds(8);
    EXPECT_FALSE(play->tipPanel);
    wallet(500, 1, 1);
    // The button's place is read from the scene and turned into design coordinates, since its
    // position is in window points.
    driver->tap(toDesign(play->btnHint2->getPosition()));
    driver->step();
    ASSERT_TRUE(play->session.hintMode());
    ASSERT_TRUE(play->tipPanel);
    // The same 8 s that were enough for the tip at the start to leave. This one is tied to the
    // pick mode and goes with it.
    driver->stepSeconds(8);
    EXPECT_TRUE(play->tipPanel) << "stays while a box is picked";
    driver->tap(box(0, 0));
    driver->step();
    EXPECT_FALSE(play->session.hintMode());
    EXPECT_FALSE(play->tipPanel);
    EXPECT_TRUE(play->wordBoxes[0][0]->getChildByName("hintMark")) << "a hinted box carries its mark";
}

// The player's options on the puzzle: a buzz on a found and on a wrong word, no bursts or
// flights with reduced motion, and the side buttons on the left for a left thumb.
TEST_F(Puzzle, OptionsReachThePuzzle) {
    store()->setBoolForKey(keys::OptHaptics, true);
    store()->setBoolForKey(keys::OptReducedMotion, true);
    store()->setBoolForKey(keys::OptLeftHanded, true);
    ASSERT_TRUE(open(2));
    // Half the window's width in the same units as the buttons' positions, so neither side is
    // converted.
    const float mid = driver->director()->getWinSize().width / 2;
    for (eng::Sprite* side : {play->btnHint1, play->btnHint2, play->btnShop})
        EXPECT_LT(side->getPosition().x, mid);
    for (eng::Sprite* side : {play->btnShuffle, play->btnExtra}) EXPECT_GT(side->getPosition().x, mid);
    swipe("RAT");
    driver->stepSeconds(0.4f);
    // Without the option a found word has its particles on the board at about this time, as the
    // test of the pop-in shows, so an empty list here means that they were held back.
    EXPECT_TRUE(driver->findAll<eng::ParticleSystem>(play->wordContainer).empty());
    EXPECT_EQ(driver->platform().vibrations().size(), 1u);
    // Together with the 0.4 s above this passes the clear-out; sooner, the next swipe would be
    // refused and no second buzz could come.
    driver->stepSeconds(0.3f);
    swipe("TRA");
    driver->step(2);
    EXPECT_EQ(driver->platform().vibrations().size(), 2u) << "a wrong word buzzes too";
}
