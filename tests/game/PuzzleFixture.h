#pragma once
// The puzzle scene on level files of the test's own.
#include <string>

#include "GameFixture.h"
#include "PlayAreaWord.h"
#include "engine/services/FileUtils.h"
#include "model/LevelData.h"
#include "model/StoreKeys.h"

class PuzzleFixture : public GameFixture {
protected:
    void TearDown() override {
        LevelData::reset();
        eng::FileUtils::getInstance()->setSearchPaths({});
        GameFixture::TearDown();
    }
    // The game's art, with these level and extra-word files in place of the shipped ones.
    void useLevels(const std::string& levels, const std::string& extra) {
        eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
        LevelData::setForTests(levels, extra);
    }
    // Builds the puzzle for `level` and steps one frame; null when it did not open.
    PlayAreaWord* openPuzzle(int level) {
        store()->setIntegerForKey(keys::CurrentSelectedLevel, level);
        driver->runScene(PlayAreaWord::createScene());
        driver->step();
        auto all = driver->findAll<PlayAreaWord>();
        play = all.empty() ? nullptr : all.front();
        return play;
    }
    // Design point of wheel letter i.
    eng::Vec2 letter(int i) const {
        eng::Vec2 gl = play->wheel->convertToWorldSpace(play->letterHighlights[i]->getPosition());
        return {gl.x / driver->horizontalRatio(), gl.y / driver->verticalRatio()};
    }
    // The state the scene once kept in tags: 10 for a shown box or a letter in the word, else 0.
    int boxTag(int w, int j) const { return play->session.box({w, j}) == puzzle::BoxState::Hidden ? 0 : 10; }
    int letterTag(int i) const { return play->session.taken(i) ? 10 : 0; }

    PlayAreaWord* play = nullptr;
};
