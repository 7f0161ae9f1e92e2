#pragma once
// The shop popup: the wallet with its coin counter and a scroll area with the
// rewarded-video offer. While open it holds the three ad networks' notifications;
// each paying one adds 50 coins with a coin burst at the video button.
#include "engine/nodes/ImageButton.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "platform/VideoAdHandler.h"
#include "ui/GameScreen.h"

class ShopScreen : public GameScreen, public RewardedVideoHandler {
public:
    static constexpr int kVideoButtonTag = 13;
    static constexpr int kVideoReward = 50;
    static constexpr int kBurstZOrder = 500;

    ENG_CREATE_FUNC(ShopScreen)
    static eng::Scene* createScene() { return sceneWith<ShopScreen>(); }
    // Opens the shop as a popup over `screen`, sliding in from `startY`, once its images
    // are ready (a few frames), not decoded and uploaded in the tap.
    static void openOver(GameScreen* screen, float startY);
    bool init() override;
    // Click handler of the video button.
    void callBackFun(eng::Ref* sender);

    eng::Sprite* getBackButton() const { return btnBack; }
    eng::ImageButton* getVideoButton() const { return btnVideo; }
    eng::ScrollView* getScrollArea() const { return scroll; }
    eng::Label* getCoinLabel() const { return coinLabel; }

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    // 50 coins and the burst.
    void onVideoReward() override;

private:
    eng::Sprite* btnBack = nullptr;
    eng::Sprite* coinBg = nullptr;
    eng::ImageButton* btnVideo = nullptr;
    eng::ScrollView* scroll = nullptr;
};
