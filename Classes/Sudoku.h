#pragma once
// The daily letter sudoku: one puzzle a calendar day, written with the letters A to I.
#include "ui/GameScreen.h"

class Sudoku : public GameScreen {
public:
    static eng::Scene* createScene() { return sceneWith<Sudoku>(); }
    ENG_CREATE_FUNC(Sudoku)
    bool init() override;

protected:
    void onBack() override;
};
