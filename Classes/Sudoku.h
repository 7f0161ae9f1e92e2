#pragma once
// The daily letter sudoku: one puzzle a calendar day, written with the letters A to I.
// The day's puzzle is made on the first visit and kept in the store with every letter
// entered, so later visits that day restore it; a solved day pays once and then only
// shows the finished board.
#include <map>

#include "engine/nodes/Sprite.h"
#include "model/SudokuSave.h"
#include "platform/VideoAdHandler.h"
#include "rules/SudokuGenerator.h"
#include "ui/GameScreen.h"

class Sudoku : public GameScreen, public RewardedVideoHandler {
public:
    static constexpr int kFixedTag = 10;
    static constexpr int kEditableTag = 0;
    static constexpr int kEraserOnTag = 10;
    static constexpr const char* kNoticeName = "sudokuNotice";
    // Letters on the board's white and on the given cells' shade, each at least 4.5:1.
    static constexpr eng::Color3B kGivenColour{71, 0, 114};
    static constexpr eng::Color3B kEnteredColour{112, 34, 178};
    static constexpr eng::Color3B kWrongColour{192, 0, 0};

    static eng::Scene* createScene() { return sceneWith<Sudoku>(); }
    ENG_CREATE_FUNC(Sudoku)
    Sudoku();
    bool init() override;

    void printSudoku();
    void showHint();
    void gameDone();

    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // The day's grids: the solution, the givens (`mat`) and the player's board.
    sudoku::SudokuGenerator generator;

    // For tests and the bench.
    eng::Sprite* getBoard() const { return boardSprite; }
    eng::Sprite* getLetterButton(int value) const {
        return value >= 1 && value <= 9 ? letterBtn[value - 1] : nullptr;
    }
    eng::Sprite* getEraseButton() const { return btnErase; }
    eng::Sprite* getHintButton() const { return btnHint; }
    eng::Sprite* getCheckButton() const { return btnCheck; }
    eng::Sprite* getSettingsButton() const { return btnSetting; }
    eng::Sprite* getBackButton() const { return btnBack; }
    eng::Sprite* getMarker() const { return marker; }
    eng::Sprite* getCoinPanel() const { return coinBg; }
    eng::Label* getCellLabel(int row, int col) const { return cellLabel[row][col]; }
    eng::Sprite* getCellBox(int row, int col) const { return cellBox[row][col]; }
    bool isDone() const { return done; }
    // Told without colour: a wrong letter is ringed, a given one stands on a shaded cell.
    bool isMarkedWrong(int row, int col) const;
    bool isShadedGiven(int row, int col) const;

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;
    // The hint, a moment after the video closes.
    void onVideoReward() override;

private:
    SudokuSave save() const;  // the store's record of this day
    void leave();
    bool loadDay(bool finished);
    void makeDay(bool finished);
    void recordSolve();
    void showFinished();
    void completion();
    void tapCell(int row, int col);
    void runCheck();
    void showNotice(const std::string& text);
    void pulse(eng::Node* node, float to, float back);
    void pulse(eng::Node* node);  // to 1.1 of its rest scale and back
    void press(eng::Node* node);  // the click and the pulse
    void layOutTall(eng::Sprite* banner);
    eng::Vec2 completeBannerPlace() const;
    float completeBannerScale() const;
    void shadeGiven(int row, int col);
    void markWrong(int row, int col, bool on);

    int day = 1, monthNumber = 1, year = 1970, weekday = 0;
    eng::Sprite* boardSprite = nullptr;
    eng::Sprite* letterBtn[9] = {};
    eng::Sprite* btnErase = nullptr;
    eng::Sprite* btnHint = nullptr;
    eng::Sprite* btnBack = nullptr;
    eng::Sprite* coinBg = nullptr;
    eng::Sprite* btnSetting = nullptr;
    eng::Sprite* btnCheck = nullptr;
    eng::Sprite* marker = nullptr;
    eng::Label* cellLabel[9][9] = {};
    eng::Sprite* cellBox[9][9] = {};
    eng::Sprite* shade[9][9] = {};
    eng::Sprite* ring[9][9] = {};
    std::map<const eng::Node*, float> restScale;
    bool tall = false;
    bool done = false;
    bool solveRecorded = false;
};
