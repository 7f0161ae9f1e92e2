#pragma once
// A region's level list: its ten stages as banners in a scroll list, one stage open
// at a time with its levels as small oval buttons, five to a row. Each button shows
// its number and, once unlocked, the level's letters in the wheel's pattern; the
// current level is green. A level tap starts the puzzle on it.
#include <vector>

#include "engine/nodes/ImageButton.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "model/GameGlobals.h"
#include "ui/GameScreen.h"

class MapSubView : public GameScreen {
public:
    static constexpr float kOpenScale = 0.31f;
    // The lowest list y that holds content while stage k is open.
    static float contentBottom(int k);
    static constexpr float kBannerTapLock = 1.0f;

    static eng::Scene* createScene() { return sceneWith<MapSubView>(); }
    ENG_CREATE_FUNC(MapSubView)
    bool init() override;

    // The stage's open height below its banner, in design units: rows of 145 plus 130.
    static float stageDrop(int stage);
    // Letter positions in a level button (its own coordinates) for a wheel of n
    // letters; empty outside 3 to 8.
    static std::vector<eng::Vec2> letterPositions(int n);

    eng::ScrollView* getList() const { return list; }
    eng::ImageButton* getBanner(int stage) const {
        return stage >= 0 && stage < 10 ? banners[stage] : nullptr;
    }
    eng::Label* getStageName(int stage) const {
        return stage >= 0 && stage < 10 ? bannerNames[stage] : nullptr;
    }
    // The level buttons of a stage, in level order.
    const std::vector<eng::ImageButton*>& getLevelButtons(int stage) const { return levelButtons[stage]; }
    eng::ImageButton* getLevelButton(int level) const;
    eng::Sprite* getBackButton() const { return btnBack; }
    eng::Sprite* getShopButton() const { return btnShop; }

    void bannerTapped(int stage);
    void levelTapped(eng::ImageButton* button);

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;

private:
    void buildStage(int stage, int& level);
    // Open image, larger name, the banners below move down, its levels pop in.
    void openStage(int stage);
    bool isCurrent(const eng::ImageButton* button) const;

    eng::Sprite* btnBack = nullptr;
    eng::Sprite* btnShop = nullptr;
    eng::ScrollView* list = nullptr;
    eng::ImageButton* banners[kStagesPerRegion] = {};
    eng::Label* bannerNames[kStagesPerRegion] = {};
    std::vector<eng::ImageButton*> levelButtons[kStagesPerRegion];
    bool leaving = false;
};
