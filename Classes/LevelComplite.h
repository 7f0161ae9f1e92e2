#pragma once
// The level-complete screen. On entry it records the solved level (next level, and at
// a region's end the next region, unlocked; stage progress; leaderboard), pays a coin
// per extra word, fills the stage bar and the stage chest, and advances the selection;
// then it offers the next level, the level list, the world map and the shop.
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "ui/GameScreen.h"

class LevelComplite : public GameScreen {
public:
    // Chest tags: closed or open, and full and ready to open.
    static constexpr int kChestIdle = 0;
    static constexpr int kChestReady = 10;
    static constexpr int kChestCoins = 10;
    // When the next-level button comes in without extra words.
    static constexpr float kNextButtonDelay = 2.0f;

    static eng::Scene* createScene() { return sceneWith<LevelComplite>(); }
    ENG_CREATE_FUNC(LevelComplite)
    bool init() override;

    // Seconds until the next-level button comes in for k extra words: 2.0 + 0.1 k (k - 1), but
    // no later than half a second after the last coin has landed.
    static float nextButtonDelay(int extraWords);

    eng::Sprite* getNextButton() const { return btnNext; }
    eng::Sprite* getChest() const { return chest; }
    eng::Sprite* getBackButton() const { return btnBack; }
    eng::Sprite* getMapButton() const { return btnMap; }
    eng::Sprite* getShopButton() const { return btnShop; }
    eng::Sprite* getExtraButton() const { return btnExtra; }
    eng::Sprite* getHand() const { return hand; }
    eng::Label* getStageCounter() const { return stageCounter; }
    eng::Label* getStageName() const { return stageName; }
    eng::Sprite* getBanner() const { return banner; }
    eng::ProgressTimer* getProgressFill() const { return fill; }
    // True when this visit recorded a first completion (not a replay).
    bool isFirstCompletion() const { return firstCompletion; }

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;

private:
    void buildLayout();
    // Flies a coin per extra word to the shop button; returns when the next-level
    // button may come in.
    float payExtraWords();
    void showNextButton(float after);
    void readyChest();
    void openChest();
    void interstitialAfter(float seconds);
    void runCommonAnimations(int progress);
    void offerRating();
    void leaveTo(eng::Scene* scene, bool fade);

    eng::Sprite* banner = nullptr;
    eng::Label* stageName = nullptr;
    eng::Sprite* btnShop = nullptr;
    eng::Sprite* btnBack = nullptr;
    eng::Sprite* btnMap = nullptr;
    eng::Sprite* btnExtra = nullptr;
    eng::Label* extraCounter = nullptr;
    eng::Sprite* btnNext = nullptr;
    eng::Sprite* glow = nullptr;
    eng::Sprite* chest = nullptr;
    eng::Sprite* frame = nullptr;
    eng::ProgressTimer* fill = nullptr;
    eng::Label* stageCounter = nullptr;
    eng::Sprite* hand = nullptr;
    bool firstCompletion = false;
    bool leaving = false;
};
