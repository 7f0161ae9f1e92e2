#include "Sudoku.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "MainScreen.h"
#include "SettingScreen.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "model/GameGlobals.h"
#include "model/Language.h"
#include "model/SudokuSave.h"
#include "platform/BridgeClass.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
constexpr const char* kFont = "AmsiPro-Ultra.ttf";
constexpr const char* kEnterSound = "button 2.mp3";
const Color3B kGivenColor = Sudoku::kGivenColour;
const Color3B kEnteredColor = Sudoku::kEnteredColour;
const Color3B kWrongColor = Sudoku::kWrongColour;
// A given letter stands on a shaded cell, an entry on the board's white: told apart without
// its colour. A wrong letter is also ringed.
const Color3B kGivenShade(208, 192, 236);
constexpr const char* kWrongRing = "sudoku_sel_1.png";
const Vec2 kOffScreen(5000, 5000);
// In the date banner's own space: the month on its upper band, the weekday on its plate.
constexpr float kMonthY = 78, kWeekdayY = 28;
constexpr const char* kWeekdayName = "weekday";
// The finished banner takes the letter buttons' row, clear of the coin counter below.
constexpr float kCompleteBannerY = 226;
// The notice shows this long, then goes.
constexpr float kNoticeSeconds = 1.8f;
// A cell's hidden box spans its share of the grid, gaps included, so a tap between two
// letters lands on one of them and no two boxes touch.
constexpr float kCellBoxScaleX = 1.075f, kCellBoxScaleY = 1.08f;

// The phone layout: on a window at least this much taller than wide, the top bar keeps to
// the top, the tools and a two-row keypad to the bottom, and the board fills the band
// between at the width's scale. A 3:4 window keeps the design's own places.
constexpr float kTallAspect = 1.72f;
// Buttons 46 CSS px wide when the game is shown 360 CSS px wide; the board's cells 36.
constexpr float kButtonCss = 46;
constexpr float kBoardScaleX = 1.12f, kBoardScaleY = 1.16f;
// In design units at the width's scale: from the bottom edge (tools, keypad rows, the
// board's lowest edge) and from the top edge (the board's highest edge).
constexpr float kToolsY = 100, kKeyRowY[2] = {370, 240}, kBoardLow = 450, kBoardHigh = 900;
constexpr float kKeyStep = 150;

float engineRandom01() { return Random::random01(); }
}  // namespace

Sudoku::Sudoku() : generator(&engineRandom01) { generator.n = sudoku::kSide; }

// Makes a new accessor for the date held by this screen, so day, monthNumber and year must be set
// first. They are read once in init, so play that runs past midnight still saves under the day
// that was opened.
SudokuSave Sudoku::save() const { return SudokuSave(day, monthNumber, year); }

bool Sudoku::init() {
    if (!GameScreen::init()) return false;
    BridgeClass::hideAd();
    displayedCoins = BridgeClass::getCoin();
    attachAdListeners();
    std::tm now = Clock::localTime();
    day = now.tm_mday;
    monthNumber = now.tm_mon + 1;
    year = now.tm_year + 1900;
    weekday = now.tm_wday;

    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    int background = takeDraw("Sudoku.background", 2, 100);
    // The backdrop covers windows taller than the design too.
    createSprite(this, formatInt("%d.jpg", background), designPoint(384, 512), 0, 0)
        ->setScale(std::max({r.mean, r.horizontal, r.vertical}));
    boardSprite = createSprite(this, "sudoku_bg.png", designPoint(385, 559.5f), 0, 0);
    boardSprite->setScale((r.horizontal + r.vertical) / 2.5f);
    btnBack = createSprite(this, "btn_back.png", designPoint(53, 968.5f), 0, 0);
    btnBack->setScale(r.horizontal);
    coinBg = createSprite(this, "coin_bg.png", designPoint(666.5f, 115.5f), 0, 0);
    coinBg->setScale(r.horizontal);
    Label* coins =
        createLabel(coinBg, std::to_string(displayedCoins), kFont, 60.07f, 30.7f, 30, Color3B::WHITE, 0);
    coins->setMaxLineWidth(125);
    // The month and weekday are the banner's own children, so they stay on its plates at
    // any window shape (the banner is scaled by the mean ratio, positions by the vertical).
    Sprite* banner = createSprite(this, "daily_challenge_bg.png", designPoint(384, 964), 0, 0);
    banner->setScale(r.mean);
    const float mid = banner->getContentSize().width / 2;
    int m = monthNumber >= 1 && monthNumber <= 12 ? monthNumber : 1;
    createLabelWithBMFont(banner, texts::monthName(m, language::current()), "font.fnt", mid, kMonthY, 30, 0);
    const std::string dayText =
        language::tr(texts::Id::SudokuDate,
                     {texts::weekdayName(weekday >= 0 && weekday < 7 ? weekday : 0, language::current()),
                      std::to_string(day)});
    createLabel(banner, dayText, kFont, mid, kWeekdayY, 30, kEnteredColor, 0)->setName(kWeekdayName);
    btnHint = createSprite(this, "btn_hint1_2.png", designPoint(64, 114), 0, 0);
    btnHint->setScale(r.horizontal);
    createSprite(btnHint, "video_btn.png", 66.5f, 71.5f);
    btnCheck = createSprite(this, "btn_hint3.png", designPoint(182, 114), 0, 0);
    btnCheck->setScale(r.horizontal);
    btnSetting = createSprite(this, "btn_setting.png", designPoint(714, 968.5f), 0, 0);
    btnSetting->setScale(r.mean);
    btnErase = createSprite(this, "erase.png", designPoint(384, 115.5f), 0, 0);
    btnErase->setScale(r.horizontal);
    marker = createSprite(this, "sudoku_sel_1.png", kOffScreen, 0, 0);
    marker->setScale(r.horizontal);

    generator.k = sudoku::kClearCount;
    generator.b = static_cast<int>(std::sqrt(static_cast<double>(generator.n)));
    bool finished = save().solved();
    if (!loadDay(finished)) makeDay(finished);
    printSudoku();

    // Scaled as they are spaced: by the mean ratio a tall window made neighbours overlap.
    for (int v = 1; v <= 9; ++v) {
        letterBtn[v - 1] =
            createSprite(this, formatInt("sudoku_%d.png", v), designPoint(53 + 82.0f * (v - 1), 226), 0, 0);
        letterBtn[v - 1]->setScale(r.horizontal);
    }
    // Every button rests at its own scale: the tap pulse returns to it.
    for (Node* n : {static_cast<Node*>(btnBack), static_cast<Node*>(btnCheck), static_cast<Node*>(btnErase),
                    static_cast<Node*>(btnHint), static_cast<Node*>(btnSetting)})
        restScale[n] = n->getScale();
    for (Sprite* b : letterBtn) restScale[b] = b->getScale();
    Size win = Director::getInstance()->getWinSize();
    if (win.height >= kTallAspect * win.width) layOutTall(banner);
    marker->setTag(1);
    marker->setPosition(letterBtn[0]->getPosition());

    if (finished) {
        solveRecorded = true;
        showFinished();
    }
    startCoinCounter(coins);
    setTapAreas([this](std::vector<TapArea>& out) {
        auto idle = [](const Node* n) { return n->getNumberOfRunningActions() == 0; };
        out.push_back({btnBack, idle(btnBack)});
        for (Node* b : {btnCheck, btnErase, btnHint, btnSetting}) out.push_back({b, !done && idle(b)});
        for (Sprite* b : letterBtn) out.push_back({b, !done && idle(b)});
        // The cells' boxes stay hidden: the board takes the tap where they lie.
        for (int i = 0; i < generator.n; ++i)
            for (int j = 0; j < generator.n; ++j)
                out.push_back(
                    {cellBox[i][j], !done && cellLabel[i][j]->getTag() == kEditableTag, boardSprite, true});
    });
    return true;
}

void Sudoku::layOutTall(Sprite* banner) {
    const Size win = Director::getInstance()->getWinSize();
    const float h = horizontalRatio();
    const float below = BridgeClass::bottomBannerHeight();
    auto top = [&](float y) { return win.height - (1024 - y) * h; };
    auto bottom = [&](float y) { return below + y * h; };
    auto sized = [&](Node* n, float x, float y) {
        n->setPosition(x * h, y);
        float w = n->getContentSize().width;
        float scale = w > 0 ? kButtonCss * 768.f / 360.f / w * h : h;
        n->setScale(scale);
        restScale[n] = scale;
    };
    sized(btnBack, 60, top(968.5f));
    sized(btnSetting, 708, top(968.5f));
    banner->setPosition(384 * h, top(964));
    banner->setScale(h);
    sized(btnHint, 84, bottom(kToolsY));
    sized(btnCheck, 234, bottom(kToolsY));
    coinBg->setPosition(620 * h, bottom(kToolsY));
    coinBg->setScale(1.1f * h);
    for (int v = 1; v <= 9; ++v) {
        int row = v <= 5 ? 0 : 1, col = v <= 5 ? v - 1 : v - 6;
        sized(letterBtn[v - 1], 84 + kKeyStep * static_cast<float>(col), bottom(kKeyRowY[row]));
    }
    // The eraser ends the keypad's second row.
    sized(btnErase, 84 + kKeyStep * 4, bottom(kKeyRowY[1]));
    float keyScale = restScale[letterBtn[0]];
    marker->setScale(keyScale * letterBtn[0]->getContentSize().width / 76.f);
    boardSprite->setPosition(384 * h, (bottom(kBoardLow) + top(kBoardHigh)) / 2);
    boardSprite->setScaleX(kBoardScaleX * h);
    boardSprite->setScaleY(kBoardScaleY * h);
    tall = true;
}

// Returns false when the store has no usable grids for this day. They are read straight into the
// generator before being tested, so after a false result it may hold rejected data and makeDay has
// to follow.
bool Sudoku::loadDay(bool finished) {
    SudokuSave saved = save();
    std::string today = saved.dayName();
    if (!saved.made()) return false;
    saved.readGrids(generator.solution, generator.board, generator.mat);
    if (!sudoku::isPlayable(generator.mat, generator.solution, generator.board)) {
        log("Sudoku: the stored puzzle of %s is damaged; making a new one", today.c_str());
        return false;
    }
    // Only one day's grids are kept: with the clock set back, the stored ones may be a
    // later day's. A store from before the grids named their day holds them unnamed; they
    // are taken as this day's unless a solved day's board is not solved.
    std::string madeFor = saved.gridsDay();
    // Compares the whole grids, so a single differing cell counts as not solved.
    bool solved = std::memcmp(generator.board, generator.solution, sizeof generator.board) == 0;
    if (madeFor.empty() ? finished && !solved : madeFor != today) {
        log("Sudoku: the stored grids are not those of %s; making them again", today.c_str());
        return false;
    }
    // Reached only by grids that passed the tests; once named, they are judged by their day on
    // later visits.
    if (madeFor.empty()) saved.nameGridsForThisDay();
    return true;
}

// For a finished day only board is overwritten with the solution. The givens in mat stay as
// generated, so printSudoku still colours them differently from the other digits.
void Sudoku::makeDay(bool finished) {
    generator.fillValues();
    if (finished) {
        // A solved day whose grids are gone: shown solved, and today's stored grids stay.
        std::memcpy(generator.board, generator.solution, sizeof generator.board);
        return;
    }
    save().saveDay(generator.solution, generator.board, generator.mat);
}

void Sudoku::printSudoku() {
    // No trace of the solution: every log (a terminal, the browser's console) is the player's to read.
    for (int i = 0; i < generator.n; ++i)
        for (int j = 0; j < generator.n; ++j) {
            sudoku::CellCentre c = sudoku::cellCentre(i, j);
            Sprite* box = createSprite(boardSprite, "sudoku_box.png", Vec2(c.x, c.y), 0, 0);
            box->setVisible(false);
            box->setScaleX(kCellBoxScaleX);
            box->setScaleY(kCellBoxScaleY);
            cellBox[i][j] = box;
            int given = generator.mat[i][j];
            int entered = generator.board[i][j];
            Label* l;
            if (given != 0) {
                l = createLabel(boardSprite, latter[given], kFont, c.x, c.y, 40, kGivenColor, kFixedTag);
            } else if (entered != 0)
                l = createLabel(boardSprite, latter[entered], kFont, c.x, c.y, 40, kEnteredColor,
                                kEditableTag);
            else
                l = createLabel(boardSprite, "", kFont, c.x, c.y, 40, kGivenColor, kEditableTag);
            l->setLocalZOrder(2);
            cellLabel[i][j] = l;
            if (given != 0) shadeGiven(i, j);
        }
}

// Under the letters (z 1 of the board's 2): the cell's art size, not its wider hidden box.
void Sudoku::shadeGiven(int row, int col) {
    if (shade[row][col]) return;
    Label* l = cellLabel[row][col];
    Sprite* s = createSprite(boardSprite, "sudoku_box.png", l->getPosition(), 0, 1);
    s->setColor(kGivenShade);
    shade[row][col] = s;
}

void Sudoku::markWrong(int row, int col, bool on) {
    Sprite*& r = ring[row][col];
    if (!on) {
        if (r) r->removeFromParent();
        r = nullptr;
        return;
    }
    if (r) return;
    Label* l = cellLabel[row][col];
    r = createSprite(boardSprite, kWrongRing, l->getPosition(), 0, 1);
    r->setColor(kWrongColor);
    r->setScale(cellBox[row][col]->getContentSize().width / r->getContentSize().width);
}

bool Sudoku::isMarkedWrong(int row, int col) const {
    return row >= 0 && row < 9 && col >= 0 && col < 9 && ring[row][col] != nullptr;
}

bool Sudoku::isShadedGiven(int row, int col) const {
    return row >= 0 && row < 9 && col >= 0 && col < 9 && shade[row][col] != nullptr;
}

void Sudoku::showFinished() {
    Vec2 place = completeBannerPlace();
    for (Sprite* s : letterBtn) s->setPosition(kOffScreen);
    btnErase->setPosition(kOffScreen);
    marker->setPosition(kOffScreen);
    done = true;
    for (Sprite* s : letterBtn) s->setScale(0);
    for (Node* s : {static_cast<Node*>(btnErase), static_cast<Node*>(btnHint), static_cast<Node*>(btnCheck)})
        s->setScale(0);
    float mean = completeBannerScale();
    Sprite* banner = createSprite(this, "sudoku_complt.png", place, 0, 0);
    banner->setScale(mean);
    banner->setScaleY(0);
    banner->runAction(EaseBackOut::create(ScaleTo::create(0.5f, mean)));
}

// Both values are absolute scales, so `back` must be the node's resting scale: the horizontal
// ratio for a button on the screen, 1 for a label inside the scaled board.
void Sudoku::pulse(Node* node, float to, float back) {
    node->runAction(Sequence::create(ScaleTo::create(0.25f, to), ScaleTo::create(0.25f, back)));
}

void Sudoku::pulse(Node* node) {
    auto it = restScale.find(node);
    float rest = it != restScale.end() ? it->second : horizontalRatio();
    pulse(node, 1.1f * rest, rest);
}

void Sudoku::press(Node* node) {
    playEffect(kClickSound);
    pulse(node);
}

void Sudoku::onTap(Touch*, Event*) {
    if (hits(btnBack, true)) {
        detachAdListeners();
        press(btnBack);
        leave();
        return;
    }
    if (done) return;
    if (hits(btnCheck, true)) {
        press(btnCheck);
        runCheck();
    }
    if (hits(btnErase, true)) {
        press(btnErase);
        if (btnErase->getTag() == kEraserOnTag) {
            btnErase->setTexture("erase.png");
            btnErase->setTag(0);
        } else {
            btnErase->setTexture("sudoku_sel_2.png");
            btnErase->setTag(kEraserOnTag);
        }
        marker->setTag(0);
        marker->setPosition(kOffScreen);
    }
    if (hits(btnHint, true)) {
        press(btnHint);
        isAdComplite = false;
        BridgeClass::showVideoButtonAds(1);
    }
    if (hits(btnSetting, true)) {
        press(btnSetting);
        openPopup(SettingScreen::create(), 1024);
    }
    // One letter per tap, even where a pulsing neighbour reaches over.
    for (int v = 1; v <= 9; ++v) {
        Sprite* button = letterBtn[v - 1];
        if (!hits(button, true)) continue;
        btnErase->setTexture("erase.png");
        btnErase->setTag(0);
        press(button);
        marker->setTag(v);
        marker->setPosition(button->getPosition());
        break;
    }
    Vec2 onBoard = boardSprite->convertToNodeSpace(convertToWorldSpace(touchPoint));
    for (int i = 0; i < generator.n; ++i)
        for (int j = 0; j < generator.n; ++j)
            if (cellBox[i][j]->getBoundingBox().containsPoint(onBoard) &&
                cellLabel[i][j]->getTag() == kEditableTag)
                tapCell(i, j);
}

void Sudoku::tapCell(int row, int col) {
    bool eraser = btnErase->getTag() == kEraserOnTag;
    if (!eraser || generator.board[row][col] != 0) playEffect(kEnterSound);
    Label* l = cellLabel[row][col];
    pulse(l, 1.1f, 1.0f);
    int value = sudoku::storedValue(marker->getTag(), 0);
    generator.board[row][col] = value;
    l->setString(latter[value]);
    l->setColor(kEnteredColor);
    markWrong(row, col, false);
    save().saveCell(row, col, value);
    // Paid the moment it is solved: leaving during the celebration must not lose the day.
    if (generator.isValid()) recordSolve();
}

namespace {
// The check's verdict, which the rules give in English, in the player's language.
std::string checkText(const std::string& english) {
    const std::pair<const char*, texts::Id> verdicts[] = {
        {sudoku::kAllCorrect, texts::Id::SudokuAllCorrect},
        {sudoku::kNothingEntered, texts::Id::SudokuNothingEntered},
        {sudoku::kMarkedIncorrect, texts::Id::SudokuMarkedWrong}};
    for (const auto& [text, id] : verdicts)
        if (english == text) return language::tr(id);
    return english;
}
}  // namespace

void Sudoku::runCheck() {
    bool fixed[9][9];
    for (int i = 0; i < generator.n; ++i)
        for (int j = 0; j < generator.n; ++j) fixed[i][j] = cellLabel[i][j]->getTag() != kEditableTag;
    sudoku::CheckResult result = sudoku::checkBoard(generator.board, generator.solution, fixed, generator.k);
    // Checking a board with none of the player's letters tells nothing, so it costs nothing.
    if (result.nothingEntered) {
        showNotice(checkText(result.message));
        return;
    }
    if (BridgeClass::getCoin() < sudoku::kCheckPrice) {
        showNotice(language::tr(texts::Id::SudokuNotEnoughCoins));
        return;
    }
    BridgeClass::DeductCoin(sudoku::kCheckPrice);
    for (int cell : result.wrongCells) {
        cellLabel[cell / 9][cell % 9]->setColor(kWrongColor);
        markWrong(cell / 9, cell % 9, true);
    }
    showNotice(checkText(result.message));
}

// The game's own notice over the board, as the puzzle shows one; never a system box, which
// would stop the game until dismissed.
void Sudoku::showNotice(const std::string& text) {
    removeChildByName(kNoticeName);
    float mean = meanRatio();
    Sprite* notice = createSprite(this, "same_word_bg.png", boardSprite->getPosition(), 0, 2000);
    notice->setName(kNoticeName);
    notice->setColor(kEnteredColor);
    Size size = notice->getContentSize();
    Label* label = createLabel(notice, text, kFont, size.width / 2, size.height / 2, 30, Color3B::WHITE, 0);
    label->setMaxLineWidth(size.width - 40);
    notice->setScale(mean);
    notice->setScaleY(0);
    notice->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, mean)),
                                       DelayTime::create(kNoticeSeconds), FadeOut::create(0.2f),
                                       RemoveSelf::create(), nullptr));
}

void Sudoku::onTouchEnded(Touch* touch, Event* event) {
    GameScreen::onTouchEnded(touch, event);
    // Runs after the base class has handled the end of the touch. An open popup postpones the
    // celebration, and `done` keeps a later touch from starting it again.
    if (!isPopupOpen() && !done && generator.isValid()) completion();
}

void Sudoku::completion() {
    recordSolve();
    done = true;
    for (Sprite* s : letterBtn) s->runAction(ScaleTo::create(0.5f, 0));
    marker->setPosition(kOffScreen);
    // The coin counter stays: the player sees the prize counted in.
    for (Node* s : {static_cast<Node*>(btnErase), static_cast<Node*>(btnHint), static_cast<Node*>(btnCheck)})
        s->runAction(ScaleTo::create(0.5f, 0));
    float mean = completeBannerScale();
    Sprite* banner = createSprite(this, "sudoku_complt.png", completeBannerPlace(), 0, 0);
    banner->setScale(mean);
    banner->setScaleY(0);
    banner->runAction(
        Sequence::create(DelayTime::create(0.5f), EaseBackOut::create(ScaleTo::create(0.5f, mean))));
    AddParticle(this, "coin_plist.plist", boardSprite->getPosition(), false, true, 1000);
    scheduleOnce([this](float) { gameDone(); }, 1.0f, "gameDone");
}

// Over the keypad it replaces.
Vec2 Sudoku::completeBannerPlace() const {
    if (!tall) return designPoint(384, kCompleteBannerY);
    return {384 * horizontalRatio(), (letterBtn[0]->getPositionY() + letterBtn[5]->getPositionY()) / 2};
}

float Sudoku::completeBannerScale() const { return tall ? horizontalRatio() : meanRatio(); }

// Called from tapCell, completion and gameDone. The flag is set before the coins are added, so
// whichever comes first pays and the others return.
void Sudoku::recordSolve() {
    if (solveRecorded) return;
    solveRecorded = true;
    BridgeClass::AddCoin(sudoku::kSolveReward);
    save().markSolved();
}

void Sudoku::gameDone() {
    recordSolve();
    playEffect(kEnterSound);
    AddParticle(this, "bling-hd.plist", boardSprite->getPosition(), false, true, 1000);
}

void Sudoku::showHint() {
    if (done) return;
    bool fixed[9][9];
    for (int i = 0; i < generator.n; ++i)
        for (int j = 0; j < generator.n; ++j) fixed[i][j] = cellLabel[i][j]->getTag() != kEditableTag;
    int cell = sudoku::hintCell(generator.board, generator.solution, fixed, [](int count) {
        return static_cast<int>(Random::below(static_cast<std::uint64_t>(count)));
    });
    if (cell < 0) return;
    int row = cell / 9, col = cell % 9;
    generator.board[row][col] = generator.solution[row][col];
    save().saveCell(row, col, generator.board[row][col]);
    Label* l = cellLabel[row][col];
    l->setString(latter[generator.board[row][col]]);
    l->setColor(kGivenColor);
    l->setTag(kFixedTag);
    markWrong(row, col, false);
    shadeGiven(row, col);
    AddParticle(boardSprite, "box.plist", l->getPosition(), false, true, 0);
    playEffect("hint_thunder.mp3");
    if (generator.isValid()) completion();
}

void Sudoku::onVideoReward() {
    // The timer belongs to this screen, so the hint is placed 0.2 s after the reward and not
    // inside the ad callback.
    scheduleOnce([this](float) { showHint(); }, 0.2f, "showHint");
}

// Takes the same way out as the back button, listeners first, but without its effect and sound.
void Sudoku::onBack() {
    detachAdListeners();
    leave();
}

void Sudoku::leave() { Director::getInstance()->replaceScene(MainScreen::createScene()); }

// ---- Registration

namespace {
std::vector<std::string> sudokuImages() {
    using namespace screenart;
    std::vector<std::string> out;
    out.push_back(formatInt("%d.jpg", drawAhead("Sudoku.background", 2, 100)));
    add(out, {"sudoku_bg.png", "daily_challenge_bg.png", "sudoku_box.png", "sudoku_sel_1.png", "erase.png",
              "btn_setting.png", "btn_hint3.png", "btn_hint1_2.png", "video_btn.png", "coin_bg.png",
              "btn_back.png", "same_word_bg.png", "sudoku_complt.png"});
    for (int i = 1; i <= 9; ++i) out.push_back(formatInt("sudoku_%d.png", i));
    return out;
}
}  // namespace

LA_SCREEN(Sudoku, Sudoku::createScene(), sudokuImages, "SettingScreen", "MainScreen")
