#pragma once
// Asks the player to rate the game on the store. The level-complete screen opens it
// every seventh level until "isRate" is set; rate-now sets it and opens the store
// page, later closes the popup. The opener scales the popup and its two buttons.
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/nodes/Sprite.h"
#include "ui/GameScreen.h"

class RattingPopup : public GameScreen {
public:
    ENG_CREATE_FUNC(RattingPopup)
    // The popup alone on a scene, at the resting scale an opener leaves it in.
    static eng::Scene* createScene();
    bool init() override;

    eng::Sprite* getPanel() const { return panel; }
    eng::Sprite* getRateNowButton() const { return rateNowButton; }
    eng::Sprite* getLaterButton() const { return laterButton; }

protected:
    // Its buttons act on release, as every screen's (GameScreen).
    void onTap(eng::Touch* touch, eng::Event* event) override;

private:
    eng::Sprite* panel = nullptr;
    eng::Sprite* rateNowButton = nullptr;
    eng::Sprite* laterButton = nullptr;
};
