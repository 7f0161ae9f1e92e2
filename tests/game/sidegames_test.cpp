// The three side games reached from the main menu: picture-word, daily sudoku, bonus wheel.
#include <algorithm>
#include <cstring>

#include "FortuneWheel.h"
#include "GameFixture.h"
#include "MainScreen.h"
#include "Sudoku.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "model/StoreKeys.h"
#include "picwordGame.h"
#include "platform/BridgeClass.h"
#include "rules/SudokuGenerator.h"
#include "rules/WheelRules.h"
#include "ui/ScreenRegistry.h"

// Sprites may report a whole path for their file, so the tests compare the last part alone.
inline std::string baseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

class SideGames : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The game's own art and fonts are used here, so button sizes and text boxes are the real
        // ones. TearDown clears the paths again for the tests that follow.
        eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths({});
        GameFixture::TearDown();
    }
    void tapOn(eng::Node* n) { driver->tap(design(n)); }
    int boxes() const { return static_cast<int>(driver->platform().boxes().size()); }
    std::string lastBox() const {
        auto& b = driver->platform().boxes();
        return b.empty() ? "" : b.back().title + "|" + b.back().msg;
    }
};

TEST_F(SideGames, EachOpensByNameAndItsBackKeyLeadsToTheMainMenu) {
    for (const char* name : {"picwordGame", "Sudoku", "FortuneWheel"}) {
        ASSERT_TRUE(isSceneName(name)) << name;
        driver->runScene(createSceneByName(name));
        driver->step();
        driver->pressBack();
        // The press asks for the new scene; the two frames let the change take place before the
        // running scene is looked at.
        driver->step(2);
        EXPECT_NE(running<MainScreen>(*driver), nullptr) << name;
    }
}

// ---- picture-word ----------------------------------------------------------

class PicWord : public SideGames {
protected:
    // Taps the tiles that spell the answer, in order; returns the tiles used.
    std::vector<eng::Sprite*> spell(picwordGame* g) {
        std::vector<eng::Sprite*> used;
        // Marks tiles already used, so a letter that occurs twice in the answer takes two
        // different tiles. A letter with no tile is passed over and makes the result shorter than
        // the answer, which callers can check.
        std::vector<bool> taken(14, false);
        for (char c : g->getAnswer())
            for (int k = 0; k < 14; ++k)
                if (!taken[k] && g->getTileLetters()[k] == c) {
                    taken[k] = true;
                    tapOn(g->getTile(k));
                    used.push_back(g->getTile(k));
                    break;
                }
        return used;
    }
};

TEST_F(PicWord, SpellingTheAnswerPaysACoinPerLetterAndANewPuzzleFollows) {
    picwordGame* g = open<picwordGame>();
    ASSERT_NE(g, nullptr);
    int coins = BridgeClass::getCoin();
    auto used = spell(g);
    ASSERT_EQ(used.size(), g->getAnswer().size());
    // A filled slot carries its letter's character code as its tag, so this checks that the tiles
    // went in by the order of the answer.
    for (int i = 0; i < g->getSlotCount(); ++i)
        EXPECT_EQ(g->getSlot(i)->getTag(), static_cast<unsigned char>(g->getAnswer()[i]));
    // The check comes some time after the last tile, between 0.6 and 0.8 seconds. The tests below
    // use that gap to take a letter back.
    driver->stepSeconds(0.6f);
    EXPECT_FALSE(g->isSolved());
    driver->stepSeconds(0.2f);
    EXPECT_TRUE(g->isSolved());
    // One coin per letter: a five-letter answer pays 5.
    EXPECT_EQ(BridgeClass::getCoin(), coins + static_cast<int>(g->getAnswer().size()));
    tapOn(used.front());  // solved: taps do nothing
    EXPECT_EQ(used.front()->getTag(), picwordGame::kPlacedTag);
    // The next puzzle is a new scene, so from here g may be compared as a pointer but not used.
    driver->stepSeconds(4.5f);
    picwordGame* next = running<picwordGame>(*driver);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, g);
    EXPECT_FALSE(next->isSolved());
}

TEST_F(PicWord, TakingALetterBackBeforeTheCheckLeavesThePuzzleOpen) {
    picwordGame* g = open<picwordGame>();
    int coins = BridgeClass::getCoin();
    auto used = spell(g);
    // Long enough for the tile to accept a tap, yet short of the 0.6 seconds at which the puzzle
    // is still known to be unsolved. Changing it could let the check run first.
    driver->stepSeconds(0.55f);  // the last tile has landed
    eng::Sprite* last = used.back();
    tapOn(last);
    EXPECT_EQ(last->getTag(), picwordGame::kHomeTag);
    EXPECT_EQ(g->getSlot(g->getSlotCount() - 1)->getTag(), picwordGame::kEmptySlotTag);
    // Well past the moment of the check, which must find the row incomplete and pay nothing.
    driver->stepSeconds(1.5f);
    EXPECT_FALSE(g->isSolved());
    EXPECT_EQ(BridgeClass::getCoin(), coins);
    // Put back, it fills the lowest free slot again and solves.
    driver->stepSeconds(0.1f);
    tapOn(last);
    driver->stepSeconds(1.0f);
    EXPECT_TRUE(g->isSolved());
}

TEST_F(PicWord, TilesFillTheLowestFreeSlotAndAFullRowTakesNoMore) {
    picwordGame* g = open<picwordGame>();
    int n = g->getSlotCount();
    // All fourteen tiles are tapped in turn, more than there are slots. The first n go into slots
    // 0 to n - 1 and carry the slot's number as their name; tile n is the first one turned away
    // and stays home.
    for (int k = 0; k < 14; ++k) tapOn(g->getTile(k));
    int placed = 0;
    for (int k = 0; k < 14; ++k) placed += g->getTile(k)->getTag() == picwordGame::kPlacedTag;
    EXPECT_EQ(placed, n);
    EXPECT_EQ(g->getTile(0)->getName(), "0");
    EXPECT_EQ(g->getTile(n - 1)->getName(), std::to_string(n - 1));
    EXPECT_EQ(g->getTile(n)->getTag(), picwordGame::kHomeTag);
}

TEST_F(PicWord, EachVideoRevealsItsPictureNameOnce) {
    picwordGame* g = open<picwordGame>();
    int n = g->getPuzzleNumber();
    tapOn(g->getHintButton(2));
    // The tap records which picture the video is for. The reports that follow do not say it, so
    // the pending kind decides which name is shown.
    EXPECT_EQ(g->getPendingHintKind(), 2);
    g->unityAdsDidFinish("rewardedVideo", 2);
    // The name appears a little after the report, not at it: still hidden at 0.1 seconds, shown by
    // 0.3.
    driver->stepSeconds(0.1f);
    EXPECT_FALSE(g->getHintWord(2)->isVisible());
    driver->stepSeconds(0.2f);
    EXPECT_TRUE(g->getHintWord(2)->isVisible());
    // Puzzle numbers start at 1 and the name tables at 0, hence n - 1.
    EXPECT_EQ(g->getHintWord(2)->getString(), strHint2[n - 1]);
    EXPECT_EQ(g->getHintButton(2)->getScale(), 0);
    EXPECT_FALSE(g->getHintWord(1)->isVisible());

    driver->stepSeconds(0.6f);
    tapOn(g->getHintButton(1));
    EXPECT_EQ(g->getPendingHintKind(), 1);
    g->adViewDidDismissScreen("rewardedVideo");  // AdMob without a reward pays nothing
    driver->stepSeconds(0.5f);
    EXPECT_FALSE(g->getHintWord(1)->isVisible());
    // The dismissal alone does not tell whether the video was watched; this flag does. Paying for
    // it clears the flag, so it cannot pay for a later dismissal.
    isAdComplite = true;
    g->adViewDidDismissScreen("rewardedVideo");
    driver->stepSeconds(0.3f);
    EXPECT_TRUE(g->getHintWord(1)->isVisible());
    EXPECT_EQ(g->getHintWord(1)->getString(), strHint1[n - 1]);
    EXPECT_FALSE(isAdComplite);
}

// ---- daily sudoku --------------------------------------------------------------

class DailySudoku : public SideGames {
protected:
    // Starts the engine again at the given time while the stored data stays, which is how the
    // tests move from day to day. The Sudoku returned earlier belongs to the engine before, so
    // callers take the new pointer.
    Sudoku* openOn(const std::string& now) {
        start({768, 1024}, now);
        return open<Sudoku>();
    }
    // The 81 givens row by row, 0 for a hole. It is a copy, so it can still be compared after the
    // board it came from is gone.
    static std::vector<int> givens(Sudoku* s) {
        std::vector<int> out;
        for (auto& row : s->generator.mat)
            for (int v : row) out.push_back(v);
        return out;
    }
    // The text of the notice over the board, "" with none.
    static std::string notice(Sudoku* s) {
        eng::Node* n = s->getChildByName(Sudoku::kNoticeName);
        if (!n) return "";
        for (eng::Node* c : n->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) return l->getString();
        return "";
    }
    // Cells are numbered along the rows: cell 40 is row 4, column 4. Returns -1 if there is no
    // hole, which callers must not use as a cell.
    static int firstHole(Sudoku* s) {
        for (int c = 0; c < 81; ++c)
            if (s->generator.mat[c / 9][c % 9] == 0) return c;
        return -1;
    }
    void tapCell(Sudoku* s, int cell) { tapOn(s->getCellBox(cell / 9, cell % 9)); }
    // Letter v into a cell through the letter buttons.
    // (A pulsing button takes no tap, so each letter waits for the last one's pulse.)
    void write(Sudoku* s, int cell, int v) {
        driver->stepSeconds(0.55f);
        tapOn(s->getLetterButton(v));
        tapCell(s, cell);
    }
    // Right letters into every hole but `leave`, one letter button at a time.
    void solveAllBut(Sudoku* s, int leave) {
        // Going letter by letter takes nine button taps instead of one for every hole. Holes are
        // found in the givens, not in the entries, so a cell already filled is written again. A
        // leave of -1 matches no cell and finishes the puzzle.
        for (int v = 1; v <= 9; ++v) {
            driver->stepSeconds(0.55f);
            tapOn(s->getLetterButton(v));
            for (int c = 0; c < 81; ++c)
                if (s->generator.mat[c / 9][c % 9] == 0 && c != leave &&
                    s->generator.solution[c / 9][c % 9] == v)
                    tapCell(s, c);
        }
    }
};

TEST_F(DailySudoku, OnePuzzleADayKeptWithItsLettersAndANewOneTheNextDay) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(running<Sudoku>(*driver), s);
    // The day's key is day-month-year without leading zeros, so other tests can build it by hand.
    EXPECT_TRUE(store()->getBoolForKey("10-3-2026"));
    auto first = givens(s);
    int hole = firstHole(s);
    // Always a letter from 1 to 9 that differs from the right one: 4 becomes 5 and 9 wraps to 1.
    int wrong = s->generator.solution[hole / 9][hole % 9] % 9 + 1;
    write(s, hole, wrong);
    EXPECT_EQ(store()->getIntegerForKey(keys::sudokuGrid(hole / 9, hole % 9)), wrong);

    // Fourteen hours later but the same date, so the same puzzle comes back with the wrong letter
    // still in it, drawn as an entry that can be changed.
    s = openOn("2026-03-10T23:59:00");
    EXPECT_EQ(givens(s), first);
    eng::Label* l = s->getCellLabel(hole / 9, hole % 9);
    EXPECT_EQ(l->getString(), latter[wrong]);
    EXPECT_EQ(l->getColor(), Sudoku::kEnteredColour);
    EXPECT_FALSE(s->isShadedGiven(hole / 9, hole % 9)) << "an entry stands on the white";
    EXPECT_EQ(l->getTag(), Sudoku::kEditableTag);

    // One second past midnight is enough for a new puzzle. Yesterday's key stays beside today's.
    s = openOn("2026-03-11T00:00:01");
    EXPECT_NE(givens(s), first);
    EXPECT_TRUE(store()->getBoolForKey("11-3-2026"));
    EXPECT_TRUE(store()->getBoolForKey("10-3-2026"));
}

TEST_F(DailySudoku, ADamagedStoredDayIsMadeAgain) {
    store()->setBoolForKey("10-3-2026", true);  // the day's key without its grids
    // No cell can hold 99, so what is stored cannot be taken for a puzzle even though the day's
    // key says there is one.
    store()->setIntegerForKey(keys::sudokuGrid(0, 0), 99);
    store()->flush();
    Sudoku* s = openOn("2026-03-10T09:00:00");
    int zeros = 0;
    for (int v : givens(s)) zeros += v == 0;
    // A newly made puzzle has 40 holes; the damaged store would have given another count.
    EXPECT_EQ(zeros, 40);
    EXPECT_FALSE(s->generator.isValid());
}

// The weekday stays on the banner's plate and the month clear of its top edge, whatever the
// window's shape.
TEST_F(DailySudoku, TheDateBannerKeepsMonthAndWeekdayOnTheirPlatesAtEveryShape) {
    for (eng::Size window :
         {eng::Size(768, 1024), eng::Size(1080, 2400), eng::Size(390, 844), eng::Size(1024, 768)}) {
        start(window, "2026-03-10T09:00:00");
        Sudoku* s = open<Sudoku>();
        eng::Sprite* banner = nullptr;
        // The banner has no getter, so it is found by its image file.
        for (auto* sp : driver->findAll<eng::Sprite>(s))
            if (baseName(sp->getFileName()) == "daily_challenge_bg.png") banner = sp;
        ASSERT_NE(banner, nullptr);
        eng::Label *monthLabel = nullptr, *dayLabel = nullptr;
        for (auto* l : driver->findAll<eng::Label>(s)) {
            // The texts follow from the start date: 10 March 2026 is a Tuesday.
            if (l->getString() == "March") monthLabel = l;
            if (l->getString() == "Tuesday,10") dayLabel = l;
        }
        ASSERT_NE(monthLabel, nullptr);
        ASSERT_NE(dayLabel, nullptr);
        // Both in the banner's own space (110 high: the plate spans about 10 to 47).
        auto box = [&](eng::Node* n) {
            // A bounding box is in its parent's space, so both corners go through world space into
            // the banner's. There the window's scale cancels out and the same limits serve every
            // shape. Two corners are enough while nothing is rotated.
            eng::Rect r = n->getBoundingBox();
            eng::Vec2 lo = banner->convertToNodeSpace(n->getParent()->convertToWorldSpace(r.origin));
            eng::Vec2 hi = banner->convertToNodeSpace(
                n->getParent()->convertToWorldSpace(r.origin + eng::Vec2(r.size.width, r.size.height)));
            return eng::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        };
        const std::string at = std::to_string(int(window.width)) + "x" + std::to_string(int(window.height));
        eng::Rect day = box(dayLabel), mon = box(monthLabel);
        // The limits leave 2 units of slack around the plate: the weekday may reach from 8 to 49,
        // and the month has to start where that ends.
        EXPECT_GE(day.getMinY(), 8) << at;
        EXPECT_LE(day.getMaxY(), 49) << at;
        EXPECT_GE(mon.getMinY(), 49) << at;
        EXPECT_LE(mon.getMaxY(), 100) << at;
        for (const eng::Rect& r : {day, mon}) {
            EXPECT_GE(r.getMinX(), 0) << at;
            EXPECT_LE(r.getMaxX(), banner->getContentSize().width) << at;
        }
    }
}

TEST_F(DailySudoku, GivensStayAndTheEraserEmptiesCells) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    // The search has no upper limit and relies on the board having at least one given.
    int given = 0;
    while (s->generator.mat[given / 9][given % 9] == 0) ++given;
    std::string before = s->getCellLabel(given / 9, given % 9)->getString();
    write(s, given, 1);
    EXPECT_EQ(s->getCellLabel(given / 9, given % 9)->getString(), before);
    EXPECT_EQ(s->generator.board[given / 9][given % 9], s->generator.mat[given / 9][given % 9]);

    int hole = firstHole(s);
    driver->stepSeconds(0.6f);
    write(s, hole, 4);
    // Letters stand for numbers, A for 1, so 4 is shown as D. The marker carries the chosen number
    // as its tag.
    EXPECT_EQ(s->getCellLabel(hole / 9, hole % 9)->getString(), "D");
    EXPECT_EQ(s->getMarker()->getTag(), 4);

    driver->stepSeconds(0.6f);
    // Forgets the sounds made so far, so the counts below see the eraser's alone.
    driver->clearRecords();
    tapOn(s->getEraseButton());
    EXPECT_EQ(s->getEraseButton()->getTag(), Sudoku::kEraserOnTag);
    // Turning the eraser on drops the chosen letter, so the two modes are never on together.
    EXPECT_EQ(s->getMarker()->getTag(), 0);
    driver->stepSeconds(0.6f);
    tapCell(s, hole);
    EXPECT_EQ(s->getCellLabel(hole / 9, hole % 9)->getString(), "");
    EXPECT_EQ(store()->getIntegerForKey(keys::sudokuGrid(hole / 9, hole % 9)), 0);
    auto sounds = driver->audio().effectFiles();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "button 2.mp3"), 1);
    driver->stepSeconds(0.6f);
    tapCell(s, hole);  // erasing an empty cell is silent
    sounds = driver->audio().effectFiles();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "button 2.mp3"), 1);

    // Eraser off again: still no letter selected, so a tap empties the cell.
    driver->stepSeconds(0.6f);
    tapOn(s->getEraseButton());
    EXPECT_EQ(s->getEraseButton()->getTag(), 0);
    EXPECT_EQ(s->getMarker()->getTag(), 0);
    driver->stepSeconds(0.6f);
    // Picking a letter, then turning the eraser on and off, must not bring that letter back: with
    // nothing chosen, the last tap empties the cell.
    write(s, hole, 2);
    driver->stepSeconds(0.6f);
    tapOn(s->getEraseButton());
    driver->stepSeconds(0.6f);
    tapOn(s->getEraseButton());
    driver->stepSeconds(0.6f);
    tapCell(s, hole);
    EXPECT_EQ(s->generator.board[hole / 9][hole % 9], 0);
}

TEST_F(DailySudoku, ThePaidCheckCostsTwoHundredAndSaysWhatItFoundInTheGamesOwnNotice) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    // Exactly the price, so a wrong charge would show. The same answer must come with no coins at
    // all: whether anything was entered is looked at before the purse.
    BridgeClass::setCoin(200);
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "You haven't entered any letters yet");
    EXPECT_EQ(BridgeClass::getCoin(), 200) << "checking nothing costs nothing";
    BridgeClass::setCoin(0);
    driver->stepSeconds(0.6f);
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "You haven't entered any letters yet");
    driver->stepSeconds(2.5f);
    EXPECT_EQ(s->getChildByName(Sudoku::kNoticeName), nullptr) << "the notice goes by itself";

    int hole = firstHole(s);
    int right = s->generator.solution[hole / 9][hole % 9];
    write(s, hole, right);  // right, with 39 cells still empty
    // One coin short of the price: the check is refused and nothing is taken.
    BridgeClass::setCoin(199);
    driver->stepSeconds(0.6f);
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "Not enough coins: a check costs 200");
    EXPECT_EQ(BridgeClass::getCoin(), 199);

    // Enough for four checks at 200. The balance is compared after the first two: 800 to 600 to
    // 400.
    BridgeClass::setCoin(800);
    driver->stepSeconds(0.6f);
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "All your letters are correct!");
    EXPECT_EQ(BridgeClass::getCoin(), 600);
    for (int c = 0; c < 81; ++c)
        EXPECT_NE(s->getCellLabel(c / 9, c % 9)->getColor(), Sudoku::kWrongColour) << "cell " << c;
    // The shading must mark the givens and nothing else, also after a check has gone over the
    // whole board.
    for (int c = 0; c < 81; ++c)
        EXPECT_EQ(s->isShadedGiven(c / 9, c % 9), s->generator.mat[c / 9][c % 9] != 0) << "cell " << c;

    driver->stepSeconds(0.6f);
    // A letter sure to be wrong, made from the right one as above: 9 becomes 1.
    write(s, hole, right % 9 + 1);
    driver->stepSeconds(0.6f);
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "The marked letters are wrong");
    EXPECT_EQ(s->getCellLabel(hole / 9, hole % 9)->getColor(), Sudoku::kWrongColour);
    EXPECT_TRUE(s->isMarkedWrong(hole / 9, hole % 9)) << "told by a ring, not the colour alone";
    EXPECT_EQ(BridgeClass::getCoin(), 400);

    // Fills the other holes and leaves the wrong letter in place, so the board is full but not
    // solved.
    solveAllBut(s, hole);
    driver->stepSeconds(0.6f);
    write(s, hole, right % 9 + 1);  // all filled, one wrong
    driver->stepSeconds(0.6f);
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "The marked letters are wrong");
    EXPECT_FALSE(s->isDone());
    EXPECT_EQ(boxes(), 0) << "no system message box, ever";
    driver->stepSeconds(0.6f);
    // Writing the right letter clears the ring at once, without another check.
    write(s, hole, right);
    EXPECT_FALSE(s->isMarkedWrong(hole / 9, hole % 9)) << "a new letter loses the old one's ring";
    EXPECT_EQ(s->getCellLabel(hole / 9, hole % 9)->getColor(), Sudoku::kEnteredColour);
}

TEST_F(DailySudoku, ATallPhoneKeepsEveryTapAndTheButtonsTheirSize) {
    start({1080, 2400}, "2026-03-10T09:00:00");
    Sudoku* s = open<Sudoku>();
    ASSERT_NE(s, nullptr);
    // The keypad's two rows: F to I under A to E, the eraser ending the second.
    EXPECT_LT(s->getLetterButton(6)->getPositionY(), s->getLetterButton(1)->getPositionY());
    EXPECT_FLOAT_EQ(s->getEraseButton()->getPositionY(), s->getLetterButton(6)->getPositionY());
    // The button's own scale in this window is kept to compare with, since here it need not be the
    // plain horizontal ratio that the tap effect could return to.
    float rest = s->getCheckButton()->getScale();
    tapOn(s->getCheckButton());
    EXPECT_EQ(notice(s), "You haven't entered any letters yet");
    driver->stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(s->getCheckButton()->getScale(), rest) << "the pulse returns to the button's own size";
    int coins = BridgeClass::getCoin();
    // Tapping every hole at its real position shows that none is covered or out of reach in this
    // tall shape.
    solveAllBut(s, -1);
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
}

TEST_F(DailySudoku, SolvingPaysFiveHundredOnceAndTheDayStaysFinished) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    int coins = BridgeClass::getCoin();
    solveAllBut(s, -1);
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
    EXPECT_TRUE(store()->getBoolForKey("10-3-2026_isDone"));
    // Time enough for the finishing effects to run; the prize was paid with the last letter and
    // must not be paid again by them.
    driver->stepSeconds(1.1f);
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
    // The coin counter stays in sight and counts the prize in.
    EXPECT_GT(s->getCoinPanel()->getScale(), 0);
    for (auto* sp : driver->findAll<eng::Sprite>(s))
        if (baseName(sp->getFileName()) == "sudoku_complt.png") {
            // The completion art must not hide the coin panel, or the prize could not be seen
            // being counted in.
            EXPECT_FALSE(sp->getBoundingBox().intersectsRect(s->getCoinPanel()->getBoundingBox()));
        }
    EXPECT_EQ(s->getDisplayedCoins(), coins + 500);

    s = openOn("2026-03-10T18:00:00");
    EXPECT_TRUE(s->isDone());
    // On a finished day the letter and check buttons are scaled to 0, and a button at that scale
    // takes no taps.
    EXPECT_EQ(s->getLetterButton(1)->getScale(), 0);
    EXPECT_EQ(s->getCheckButton()->getScale(), 0);
    // A hole in the givens, so what its label shows must come from the solution.
    int cell = firstHole(s);
    EXPECT_EQ(s->getCellLabel(cell / 9, cell % 9)->getString(),
              latter[s->generator.solution[cell / 9][cell % 9]]);
    driver->stepSeconds(2);
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
    // The settings button opens nothing on a finished day, while the back button below still has
    // to work.
    tapOn(s->getSettingsButton());
    EXPECT_FALSE(s->isPopupOpen());
    tapOn(s->getBackButton());
    driver->step(2);
    EXPECT_NE(running<MainScreen>(*driver), nullptr);
}

TEST_F(DailySudoku, LeavingRightAfterTheLastLetterKeepsTheSolve) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    int coins = BridgeClass::getCoin();
    int last = firstHole(s);
    solveAllBut(s, last);
    // The last letter is written and the back key follows with no frame asked for between them, so
    // the prize and the finished mark cannot depend on a delayed action.
    write(s, last, s->generator.solution[last / 9][last % 9]);
    driver->pressBack();
    driver->step(2);
    ASSERT_NE(running<MainScreen>(*driver), nullptr);
    // Reads the store again from disk, so what was held in memory alone would be lost here.
    reopenStore();  // and the process ends too
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
    EXPECT_TRUE(store()->getBoolForKey("10-3-2026_isDone"));
    s = openOn("2026-03-10T09:01:00");
    EXPECT_TRUE(s->isDone());
    driver->stepSeconds(2);
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
}

// One day's grids are kept; a clock set back must not show them as another day's.
TEST_F(DailySudoku, AClockSetBackNeverShowsAnotherDaysGrids) {
    Sudoku* s = openOn("2027-03-05T09:00:00");
    solveAllBut(s, -1);
    ASSERT_TRUE(s->isDone());
    // Opening the sixth replaces the stored grids of the fifth. Its givens and one letter are kept
    // here to compare with later.
    s = openOn("2027-03-06T09:00:00");
    auto sixth = givens(s);
    int hole = firstHole(s);
    write(s, hole, s->generator.solution[hole / 9][hole % 9]);

    s = openOn("2027-03-05T10:00:00");  // solved: a solved board, whatever is stored
    EXPECT_TRUE(s->isDone());
    // The fifth is marked done but its grids are gone. It must show some solved board, neither the
    // sixth's nor an empty one, and must leave the stored sixth as it is.
    EXPECT_NE(givens(s), sixth);
    for (int c = 0; c < 81; ++c)
        EXPECT_EQ(s->getCellLabel(c / 9, c % 9)->getString(), latter[s->generator.solution[c / 9][c % 9]])
            << c;

    s = openOn("2027-03-06T10:00:00");  // and the sixth's grids and letter are still there
    EXPECT_EQ(givens(s), sixth);
    EXPECT_EQ(s->generator.board[hole / 9][hole % 9], s->generator.solution[hole / 9][hole % 9]);

    // The seventh now takes the place of the sixth in the store, which is what makes the next step
    // different from the one before.
    s = openOn("2027-03-07T09:00:00");
    auto seventh = givens(s);
    s = openOn("2027-03-06T11:00:00");  // unfinished, its grids gone: made again
    EXPECT_FALSE(s->isDone());
    EXPECT_NE(givens(s), seventh);
    // The puzzle is new, so it is judged by whether it can be played and not by comparing it with
    // the sixth seen earlier.
    EXPECT_TRUE(sudoku::isPlayable(s->generator.mat, s->generator.solution, s->generator.board));
    EXPECT_EQ(store()->getStringForKey("sudoku_day"), "6-3-2027");
    s = openOn("2027-03-07T10:00:00");
    EXPECT_EQ(store()->getStringForKey("sudoku_day"), "7-3-2027");
    // The grid's rows lie one after another in memory, so it is counted as one run of 81. Forty
    // empty cells mean a fresh board with no entries.
    EXPECT_EQ(std::count(s->generator.board[0], s->generator.board[0] + 81, 0), 40);
}

TEST_F(DailySudoku, StoredGridsWithoutTheirDayAreTakenAsTodaysOnce) {
    Sudoku* s = openOn("2027-03-05T09:00:00");
    auto fifth = givens(s);
    int hole = firstHole(s);
    write(s, hole, 3);
    // Without this key the grids no longer say which day they belong to. Today's date key still
    // exists, so they are taken as today's and the name is written back.
    store()->deleteValueForKey("sudoku_day");  // a store from before the grids named their day
    store()->flush();
    s = openOn("2027-03-05T10:00:00");
    EXPECT_EQ(givens(s), fifth);
    EXPECT_EQ(s->generator.board[hole / 9][hole % 9], 3);
    EXPECT_EQ(store()->getStringForKey("sudoku_day"), "5-3-2027");
}

// Rows and columns complete is not enough: a stored solution with broken boxes could
// never be finished by the rules.
TEST_F(DailySudoku, AStoredSolutionWithBrokenBoxesIsMadeAgain) {
    sudoku::Grid latin;
    // Each row is the one above moved by one: 1 2 3, then 2 3 4, then 3 4 5 in the first box. Rows
    // and columns hold nine different numbers, but that box has 3 three times.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) latin[i][j] = (i + j) % 9 + 1;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            // Cells with an odd number are givens, which leaves 41 holes. A generated puzzle has
            // 40, so the count at the end also tells the two apart.
            int given = (i * 9 + j) % 2 ? latin[i][j] : 0;
            store()->setIntegerForKey(keys::sudokuAnswer(i, j), latin[i][j]);
            store()->setIntegerForKey(keys::sudokuGrid(i, j), given);
            store()->setIntegerForKey(keys::sudokuMask(i, j), given);
        }
    // The date key and the day's name are both right, so the broken boxes are the one reason left
    // to refuse the grids.
    store()->setBoolForKey("10-3-2026", true);
    store()->setStringForKey("sudoku_day", "10-3-2026");
    store()->flush();
    Sudoku* s = openOn("2026-03-10T09:00:00");
    EXPECT_TRUE(sudoku::isCompleteSolution(s->generator.solution));
    EXPECT_NE(std::memcmp(s->generator.solution, latin, sizeof latin), 0);
    EXPECT_EQ(std::count(s->generator.mat[0], s->generator.mat[0] + 81, 0), 40);
}

// The letter row is scaled as it is spaced, so each tap selects the button under it.
TEST_F(DailySudoku, LetterButtonsNeverOverlapAtAnyWindowSize) {
    for (eng::Size size :
         {eng::Size(768, 1024), eng::Size(1080, 1920), eng::Size(720, 1280), eng::Size(1024, 768)}) {
        start(size, "2026-03-10T09:00:00");
        Sudoku* s = open<Sudoku>();
        for (int v = 1; v <= 9; ++v) {
            eng::Rect box = s->getLetterButton(v)->getBoundingBox();
            EXPECT_GT(box.size.width, 0);
            // The ninth letter has no next one to compare with.
            if (v < 9) {
                EXPECT_FALSE(box.intersectsRect(s->getLetterButton(v + 1)->getBoundingBox()))
                    << size.width << "x" << size.height << " letters " << v << " and " << v + 1;
            }
            // Waits out the pulse of the letter before, then taps the middle; the marker's tag
            // tells which button really took the tap.
            driver->stepSeconds(0.55f);
            tapOn(s->getLetterButton(v));
            EXPECT_EQ(s->getMarker()->getTag(), v) << size.width << "x" << size.height;
        }
        // On the seam between two letters, at most one is chosen and pulses.
        driver->stepSeconds(0.55f);
        eng::Vec2 a = design(s->getLetterButton(1)), b = design(s->getLetterButton(2));
        // Halfway between A and B. Hitting neither is fine, hitting both is not.
        driver->tap({(a.x + b.x) / 2, a.y});
        int pulsing = 0;
        for (int v = 1; v <= 9; ++v) pulsing += s->getLetterButton(v)->getNumberOfRunningActions() != 0;
        EXPECT_LE(pulsing, 1) << size.width << "x" << size.height;
    }
}

TEST_F(DailySudoku, AVideoHintFillsACellAndTheLastOneCompletesThePuzzle) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    int coins = BridgeClass::getCoin();
    int last = -1;
    // Searches from the end, so the hole left open is the last one on the board. As the only empty
    // cell, it is the one the hint has to fill.
    for (int c = 80; c >= 0 && last < 0; --c)
        if (s->generator.mat[c / 9][c % 9] == 0) last = c;
    solveAllBut(s, last);
    EXPECT_FALSE(s->isDone());
    // Stands for a finished video from one of the networks. The hint follows shortly after, hence
    // the 0.3 seconds.
    s->onChartboostDismiss("Default");
    driver->stepSeconds(0.3f);
    eng::Label* l = s->getCellLabel(last / 9, last % 9);
    EXPECT_EQ(l->getString(), latter[s->generator.solution[last / 9][last % 9]]);
    EXPECT_EQ(l->getTag(), Sudoku::kFixedTag);
    EXPECT_EQ(l->getColor(), Sudoku::kGivenColour);
    EXPECT_TRUE(s->isShadedGiven(last / 9, last % 9)) << "a hinted letter is fixed like a given";
    // A cell filled by a hint counts towards the finish like one filled by hand, and the prize is
    // the same 500.
    EXPECT_TRUE(s->isDone());
    driver->stepSeconds(1.1f);
    EXPECT_EQ(BridgeClass::getCoin(), coins + 500);
}

TEST_F(DailySudoku, AHintOnAFullBoardCorrectsAWrongLetter) {
    Sudoku* s = openOn("2026-03-10T09:00:00");
    int hole = firstHole(s);
    solveAllBut(s, hole);
    // The board is full and this is its single wrong cell, so the hint has no empty cell to fill
    // and just one it can correct.
    write(s, hole, s->generator.solution[hole / 9][hole % 9] % 9 + 1);
    s->unityAdsDidFinish("rewardedVideo", 2);
    driver->stepSeconds(0.3f);
    EXPECT_EQ(s->generator.board[hole / 9][hole % 9], s->generator.solution[hole / 9][hole % 9]);
    EXPECT_TRUE(s->isDone());
}

// ---- bonus wheel ---------------------------------------------------------------

class BonusWheel : public SideGames {
protected:
    // Uses the window member, so a test can set another size before it opens or spins. As with the
    // sudoku, the wheel returned earlier is stale after this call.
    FortuneWheel* openOn(const std::string& now) {
        start(window, now);
        return open<FortuneWheel>();
    }
    eng::Size window{768, 1024};
    // Stores the moment of a past spin field by field, as the game keeps it, and flushes it so
    // that the wheel opened next can find it.
    void saveSpin(int y, int mo, int d, int h, int mi, int s) {
        store()->setIntegerForKey(keys::Year, y);
        store()->setIntegerForKey(keys::Month, mo);
        store()->setIntegerForKey(keys::Day, d);
        store()->setIntegerForKey(keys::Hour, h);
        store()->setIntegerForKey(keys::Minute, mi);
        store()->setIntegerForKey(keys::Secound, s);
        store()->flush();
    }
    // Spins and runs frames until the wheel stops and its popup is up.
    void spinToStop(FortuneWheel* w) {
        tapOn(w->getSpinButton());
        ASSERT_TRUE(w->isSpinning());
        // At most 1800 frames, 30 seconds at 60 a second, so a wheel that never stops fails
        // instead of hanging. A failed ASSERT leaves this helper alone; the caller goes on.
        for (int i = 0; i < 60 * 30 && !w->isStopped(); ++i) driver->step();
        ASSERT_TRUE(w->isStopped());
        driver->stepSeconds(1.6f);
    }
    // A spin whose final angle satisfies `want`, trying seeds in order.
    FortuneWheel* spinUntil(const std::function<bool(int)>& want) {
        for (std::uint64_t seed = 1; seed < 200; ++seed) {
            FortuneWheel* w = openOn("2026-03-10T09:00:00");
            // Seeded after the screen is built, so draws made while building it do not shift the
            // spin.
            eng::Random::seed(seed);
            spinToStop(w);
            if (want(wheel::wholeDegrees(w->getWheel()->getRotation()))) return w;
            // A spin stores its time and its prize. Without removing the file, the next try would
            // find the wheel locked and the balances changed.
            std::filesystem::remove(dir + "/store.json");
        }
        ADD_FAILURE() << "no seed gave the wanted angle";
        return nullptr;
    }
    eng::Vec2 designInPopup(FortuneWheel*, eng::Node* button) { return design(button); }
};

TEST_F(BonusWheel, ASpinSavesItsMomentAndTheCooldownRunsAcrossVisits) {
    FortuneWheel* w = openOn("2026-03-10T09:15:30");
    EXPECT_EQ(w->getTimerLabel()->getString(), "00:00:00");
    EXPECT_EQ(w->getSpinButton()->getOpacity(), FortuneWheel::kActive);
    spinToStop(w);
    EXPECT_EQ(store()->getIntegerForKey(keys::Year), 2026);
    EXPECT_EQ(store()->getIntegerForKey(keys::Month), 3);
    EXPECT_EQ(store()->getIntegerForKey(keys::Day), 10);
    EXPECT_EQ(store()->getIntegerForKey(keys::Hour), 9);
    EXPECT_EQ(store()->getIntegerForKey(keys::Minute), 15);
    EXPECT_EQ(store()->getIntegerForKey(keys::Secound), 30);
    // The timer starts at 28800 seconds, eight hours, and has already run for the length of the
    // spin by now.
    EXPECT_LT(store()->getIntegerForKey(keys::Timer), 28800);
    EXPECT_GT(store()->getIntegerForKey(keys::Timer), 28700);

    w = openOn("2026-03-10T10:15:30");
    // An hour later seven hours are left, and the first second is already taken off when the
    // screen opens: 06:59:59.
    EXPECT_EQ(w->getTimerLabel()->getString(), "06:59:59");
    EXPECT_EQ(w->getSpinButton()->getOpacity(), FortuneWheel::kDimmed);
    tapOn(w->getSpinButton());
    EXPECT_FALSE(w->isSpinning());
    driver->stepSeconds(1.01f);
    EXPECT_EQ(w->getTimerLabel()->getString(), "06:59:58");

    // The spin at 09:15:30 frees the wheel at 17:15:30. Five seconds before that the label shows
    // 4, and it may run out while the screen stays open.
    w = openOn("2026-03-10T17:15:25");
    EXPECT_EQ(w->getTimerLabel()->getString(), "00:00:04");
    driver->stepSeconds(4.1f);
    EXPECT_EQ(w->getTimerLabel()->getString(), "00:00:00");
    EXPECT_EQ(w->getSpinButton()->getOpacity(), FortuneWheel::kActive);

    // Exactly eight hours after the spin counts as over.
    w = openOn("2026-03-10T17:15:30");
    EXPECT_EQ(w->getTimerLabel()->getString(), "00:00:00");
    EXPECT_EQ(w->getSpinButton()->getOpacity(), FortuneWheel::kActive);
}

TEST_F(BonusWheel, ASavedTimeInTheFutureLeavesTheWheelFree) {
    // Three hours ahead of the clock below, as after a clock set back. Counting from it would lock
    // the wheel for eleven hours.
    saveSpin(2026, 3, 10, 12, 0, 0);
    FortuneWheel* w = openOn("2026-03-10T09:00:00");
    EXPECT_EQ(w->getSpinButton()->getOpacity(), FortuneWheel::kActive);
    EXPECT_EQ(w->getTimerLabel()->getString(), "00:00:00");
}

TEST_F(BonusWheel, FiveSecondsLeftReadsWithTwoDigits) {
    // Eight hours on from 01:00:06 is 09:00:06. Six seconds are left, less the one taken at
    // opening.
    saveSpin(2026, 3, 10, 1, 0, 6);
    FortuneWheel* w = openOn("2026-03-10T09:00:00");
    EXPECT_EQ(w->getTimerLabel()->getString(), "00:00:05");
}

TEST_F(BonusWheel, BackIsLockedFromTheSpinUntilTheCollect) {
    FortuneWheel* w = openOn("2026-03-10T09:00:00");
    tapOn(w->getSpinButton());
    // The wheel is still turning here. Leaving now would lose a prize not yet paid, so the key has
    // to be ignored.
    driver->stepSeconds(0.5f);
    driver->pressBack();
    driver->step(2);
    EXPECT_EQ(running<FortuneWheel>(*driver), w);
    for (int i = 0; i < 60 * 30 && !w->isStopped(); ++i) driver->step();
    driver->stepSeconds(1.6f);
    // The button in the popup's background is locked as well, even though the wheel has stopped.
    tapOn(w->getBackButton());
    driver->step(2);
    EXPECT_EQ(running<FortuneWheel>(*driver), w);
    tapOn(w->getCollectButton());
    EXPECT_FALSE(w->isSpinning());
    driver->pressBack();
    driver->step(2);
    EXPECT_NE(running<MainScreen>(*driver), nullptr);
}

TEST_F(BonusWheel, TheStopPaysAndSavesThePrizeAndCollectOnlyCloses) {
    // Read before the spins. They stay valid for whichever try succeeds, since spinUntil removes
    // the store after each failed one.
    int coins = BridgeClass::getCoin(), h1 = BridgeClass::getHint1(), h2 = BridgeClass::getHint2();
    FortuneWheel* w = spinUntil([](int r) { return !wheel::isEmptySegment(r); });
    ASSERT_NE(w, nullptr);
    int r = wheel::wholeDegrees(w->getWheel()->getRotation());
    wheel::Prize p = wheel::prizeFor(r, 1);
    const int paidCoins = coins + (p.kind == wheel::PrizeKind::Coins ? p.amount : 0);
    EXPECT_EQ(BridgeClass::getCoin(), paidCoins);
    EXPECT_EQ(BridgeClass::getHint1(), h1 + (p.kind == wheel::PrizeKind::Hint1 ? 1 : 0));
    EXPECT_EQ(BridgeClass::getHint2(), h2 + (p.kind == wheel::PrizeKind::Hint2 ? 1 : 0));
    EXPECT_EQ(w->getPopupText()->getString(), wheel::resultText(p, true));
    EXPECT_NE(w->getPopupText()->getString().find("You won"), std::string::npos);
    // The game dies before Collect: what is on disk has the prize.
    reopenStore();
    EXPECT_EQ(BridgeClass::getCoin(), paidCoins);
    // A prize is coins or one hint of either kind, so the two hint counts together grow by one or
    // not at all.
    EXPECT_EQ(BridgeClass::getHint1() + BridgeClass::getHint2(),
              h1 + h2 + (p.kind == wheel::PrizeKind::Coins ? 0 : 1));
    tapOn(w->getCollectButton());
    // The second tap lands on a popup that is already closing and must not pay either.
    tapOn(w->getCollectButton());
    EXPECT_EQ(BridgeClass::getCoin(), paidCoins) << "Collect pays nothing more";
    driver->stepSeconds(4);
    EXPECT_EQ(w->getResultLayer()->getScale(), 0);
}

TEST_F(BonusWheel, AWatchedVideoDoublesThePrizeOncePerResult) {
    // Angles from 45 to 89 are the 1000-coin segment, so the texts and sums below can be written
    // out. The coins are read after the stop and include the first 1000.
    FortuneWheel* w = spinUntil([](int r) { return r >= 45 && r <= 89; });
    ASSERT_NE(w, nullptr);
    int coins = BridgeClass::getCoin();
    EXPECT_EQ(w->getPopupText()->getString(), "You won 1000 coins!\nWatch to double it!");
    tapOn(w->getWatchButton());
    EXPECT_EQ(BridgeClass::getCoin(), coins) << "nothing at the video's start";
    w->unityAdsDidFinish("rewardedVideo", plugin::kUnityAdsFinishStateSkipped);
    EXPECT_EQ(BridgeClass::getCoin(), coins) << "a video closed early gives nothing";
    // A skipped video leaves the button active, so the player can ask again for the same result.
    EXPECT_EQ(w->getWatchButton()->getOpacity(), FortuneWheel::kActive);
    w->unityAdsDidFinish("rewardedVideo", plugin::kUnityAdsFinishStateCompleted);
    EXPECT_EQ(BridgeClass::getCoin(), coins + 1000);
    EXPECT_EQ(w->getPopupText()->getString(), "You won 2000 coins!");
    EXPECT_EQ(w->getWatchButton()->getOpacity(), FortuneWheel::kDimmed);
    EXPECT_FALSE(isAdComplite);
    // Every later report of this result pays nothing.
    w->onChartboostDismiss("Default");
    w->reward("rewardedVideo", "coins", 1);
    isAdComplite = true;
    // Plays through the host's own video path as well: a video is expected, then reported paid,
    // and this result must not take it.
    VideoAdHandler::expectHostVideo();
    VideoAdHandler::hostVideoPaid();
    driver->stepSeconds(0.6f);
    // Clears the sounds, so the silence after the next tap shows that the dimmed button ignored
    // it.
    driver->clearRecords();
    tapOn(w->getWatchButton());
    EXPECT_TRUE(driver->audio().effectFiles().empty());
    tapOn(w->getCollectButton());
    EXPECT_EQ(BridgeClass::getCoin(), coins + 1000);
}

TEST_F(BonusWheel, EachNetworksVideoDoublesThePrize) {
    // Each network reports a watched video by its own calls. AdMob needs two, the reward and then
    // the dismissal; the others report it in one.
    struct Network {
        const char* name;
        std::function<void(FortuneWheel*)> pays;
    };
    const Network networks[] = {
        {"AdMob",
         [](FortuneWheel* w) {
             w->reward("rewardedVideo", "coins", 1);
             w->adViewDidDismissScreen("rewardedVideo");
         }},
        {"Unity Ads", [](FortuneWheel* w) { w->unityAdsDidFinish("rewardedVideo", 2); }},
        {"Chartboost", [](FortuneWheel* w) { w->onChartboostDismiss("Default"); }},
    };
    for (const Network& n : networks) {
        // Removes the spin stored for the network before, which would otherwise lock the wheel for
        // the next one.
        std::filesystem::remove(dir + "/store.json");
        FortuneWheel* w = spinUntil([](int r) { return r >= 45 && r <= 89; });
        ASSERT_NE(w, nullptr) << n.name;
        int coins = BridgeClass::getCoin();
        tapOn(w->getWatchButton());
        EXPECT_FALSE(isAdComplite) << n.name;
        n.pays(w);
        EXPECT_EQ(w->getWatchButton()->getOpacity(), FortuneWheel::kDimmed) << n.name;
        EXPECT_EQ(BridgeClass::getCoin(), coins + 1000) << n.name;
        driver->stepSeconds(0.6f);
        tapOn(w->getCollectButton());
        EXPECT_EQ(BridgeClass::getCoin(), coins + 1000) << n.name;
    }
}

TEST_F(BonusWheel, TheEmptySegmentSaysBetterLuckAndPaysNothing) {
    FortuneWheel* w = spinUntil([](int r) { return wheel::isEmptySegment(r); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getPopupText()->getString(), "Better luck next time");
    // With no prize there is nothing to double: the watch button is put far outside the popup, and
    // Collect moves to stand alone.
    EXPECT_EQ(w->getWatchButton()->getPosition(), eng::Vec2(5000, 5000));
    EXPECT_FLOAT_EQ(w->getCollectButton()->getPositionX(), 290);
    int coins = BridgeClass::getCoin(), h1 = BridgeClass::getHint1(), h2 = BridgeClass::getHint2();
    tapOn(w->getCollectButton());
    EXPECT_FALSE(w->isSpinning());
    EXPECT_EQ(BridgeClass::getCoin(), coins);
    EXPECT_EQ(BridgeClass::getHint1(), h1);
    EXPECT_EQ(BridgeClass::getHint2(), h2);
}

// What the popup says stays inside it, above its buttons, at every window shape: one line
// for no prize, two at most for a prize and its offer.
TEST_F(BonusWheel, TheResultTextFitsThePopup) {
    for (eng::Size size : {eng::Size(540, 960), eng::Size(1024, 768), eng::Size(1080, 2400)}) {
        window = size;
        // Both are wrapped in the same std::function type, because a braced list needs one type.
        // The second range is a coin segment, whose text has the extra line with the offer.
        for (auto want : {std::function<bool(int)>(wheel::isEmptySegment),
                          std::function<bool(int)>([](int r) { return r >= 90 && r <= 179; })}) {
            FortuneWheel* w = spinUntil(want);
            ASSERT_NE(w, nullptr);
            eng::Label* text = w->getPopupText();
            const bool empty = text->getString() == "Better luck next time";
            EXPECT_LE(text->getStringNumLines(), empty ? 1 : 2) << text->getString();
            const eng::Rect box = text->getBoundingBox();
            const eng::Size popup = w->getPopup()->getContentSize();
            EXPECT_GE(box.getMinX(), 0) << text->getString();
            EXPECT_LE(box.getMaxX(), popup.width) << text->getString();
            // y grows upwards, so the text's lower edge must be at or above the top of the Collect
            // button. All the boxes are in the popup's own space.
            EXPECT_GE(box.getMinY(), w->getCollectButton()->getBoundingBox().getMaxY()) << text->getString();
            EXPECT_LE(box.getMaxY(), popup.height) << text->getString();
        }
    }
}

TEST_F(BonusWheel, ThePointerTicksOnTheRimDots) {
    FortuneWheel* w = openOn("2026-03-10T09:00:00");
    eng::Random::seed(1);
    tapOn(w->getSpinButton());
    int swings = 0;
    bool swinging = false;
    for (int i = 0; i < 120; ++i) {
        driver->step();
        bool now = w->getPointer()->getNumberOfRunningActions() != 0;
        // Counts the start of each swing, not the frames it lasts. Dots that pass during a swing
        // may not start another, so the limit below is far under the number of dots.
        swings += now && !swinging;
        swinging = now;
    }
    // About 700 degrees in two seconds pass some fifteen dots; a swing lasts 0.2 s.
    EXPECT_GE(swings, 5);
    int marked = 0;
    for (int k = 0; k < FortuneWheel::kDotCount; ++k)
        marked += w->getDot(k)->getTag() == FortuneWheel::kDotUnderPointerTag;
    EXPECT_GE(marked, 1);
}

// No log line (a terminal, the browser's console) gives the day's solution or the picture word away.
TEST_F(SideGames, NoLogLineGivesAnAnswerAway) {
    // Started before the screens are built, because the puzzles are made, and could be logged,
    // while they open.
    eng::Log::Capture cap;
    auto* s = open<Sudoku>();
    ASSERT_NE(s, nullptr);
    std::string firstRow, spaced;
    for (int j = 0; j < 9; ++j) {
        // The row is tried both run together and with spaces between the numbers, the two ways a
        // grid is likely to be printed.
        firstRow += std::to_string(s->generator.solution[0][j]);
        spaced += std::to_string(s->generator.solution[0][j]) + " ";
    }
    auto* g = open<picwordGame>();
    ASSERT_NE(g, nullptr);
    for (const std::string& secret : {firstRow, spaced, g->getAnswer(), g->getTileLetters()}) {
        EXPECT_FALSE(cap.contains(secret)) << secret;
        for (const std::string& line : driver->logLines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}
