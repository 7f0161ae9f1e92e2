#pragma once
// The picture-word side game: two pictures whose names, said one after the other,
// sound like a compound word. The player taps letter tiles into the answer slots;
// two video hints name the pictures. A solved puzzle pays a coin per letter and a
// fresh random puzzle follows. Nothing of it is saved.
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "platform/VideoAdHandler.h"
#include "rules/PicWordRules.h"
#include "ui/GameScreen.h"

class picwordGame : public GameScreen, public RewardedVideoHandler {
public:
    static constexpr int kHomeTag = 0;
    static constexpr int kPlacedTag = 10;
    static constexpr int kEmptySlotTag = -1;

    static eng::Scene* createScene() { return sceneWith<picwordGame>(); }
    ENG_CREATE_FUNC(picwordGame)
    bool init() override;

    static std::string getRandomAnswer(const std::string& answer);
    void checkWin();
    void nextLevel();
    void showHint(int kind);

    // For tests.
    int getPuzzleNumber() const { return puzzleNumber; }
    const std::string& getAnswer() const { return answer; }
    const std::string& getTileLetters() const { return tileLetters; }
    eng::Sprite* getTile(int k) const { return k >= 0 && k < picword::kTileCount ? tiles[k] : nullptr; }
    eng::Sprite* getSlot(int i) const { return i >= 0 && i < slotCount ? slots[i] : nullptr; }
    int getSlotCount() const { return slotCount; }
    eng::Sprite* getHintButton(int kind) const { return kind == 1 ? btnHint1 : btnHint2; }
    eng::Sprite* getBackButton() const { return btnBack; }
    eng::Label* getHintWord(int kind) const { return kind == 1 ? hintWord1 : hintWord2; }
    bool isSolved() const { return solved; }
    int getPendingHintKind() const { return pendingHintKind; }

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;
    // The pending hint word, a moment after the video closes.
    void onVideoReward() override;

private:
    void buildPuzzle(int puzzle);
    void requestHint(eng::Sprite* button, int kind);
    void moveTile(eng::Sprite* tile, const eng::Vec2& to, float scale);

    std::string answer;
    std::string tileLetters;
    eng::Sprite* tiles[picword::kTileCount] = {};
    eng::Sprite* slots[picword::kMaxSlots] = {};
    bool slotTaken[picword::kMaxSlots] = {};
    int slotCount = 0;
    int puzzleNumber = 1;
    eng::Label* hintWord1 = nullptr;
    eng::Label* hintWord2 = nullptr;
    eng::Sprite* btnBack = nullptr;
    eng::Sprite* coinBg = nullptr;
    eng::Sprite* btnHint1 = nullptr;
    eng::Sprite* btnHint2 = nullptr;
    int pendingHintKind = 1;
    bool solved = false;
};
