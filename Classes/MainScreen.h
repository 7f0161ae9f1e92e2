#pragma once
// The main menu: the title drops in and spells itself, Play opens the world map at the
// resume point, and the side games, shop, settings, leaderboard and more-apps buttons
// sit around it. Each build asks the studio's web service for its other games.
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/NodeGrid.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/HttpClient.h"
#include "ui/GameScreen.h"

class MainScreen : public GameScreen {
public:
    static constexpr const char* kMoreGamesTag = "moregames";

    static eng::Scene* createScene() { return sceneWith<MainScreen>(); }
    ENG_CREATE_FUNC(MainScreen)
    bool init() override;

    // The more-games answer: fills `more_img_name` and `more_game_url`.
    static void onMoreGamesAnswer(eng::HttpClient* client, eng::HttpResponse* response);

    eng::Sprite* getPlayButton() const { return btnPlay; }
    eng::Sprite* getDailyPuzzleButton() const { return btnDailyPuzzle; }
    eng::Sprite* getPictureGameButton() const { return btnGame; }
    eng::Sprite* getWheelButton() const { return btnWheel; }
    eng::Sprite* getShopButton() const { return btnShop; }
    eng::Sprite* getSettingsButton() const { return btnSetting; }
    eng::Sprite* getLeaderboardButton() const { return btnLeaderboard; }
    eng::Sprite* getMoreAppsButton() const { return btnMoreApps; }
    eng::Sprite* getTitleBanner() const { return titleBanner; }
    eng::Label* getCoinLabel() const { return coinLabel; }

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;

private:
    void buildLayout();
    void startAnimations();
    void requestMoreGames();
    // Goes to a screen known by name; a missing one leaves the menu as it is.
    static void openScene(const char* name, float fade);
    // The same once the screen's images are ready (openWhenReady).
    void openSceneWhenReady(const char* name, float fade);

    eng::Sprite* btnMoreApps = nullptr;
    eng::Sprite* btnSetting = nullptr;
    eng::Sprite* btnLeaderboard = nullptr;
    eng::Sprite* btnShop = nullptr;
    eng::Sprite* btnDailyPuzzle = nullptr;
    eng::Sprite* btnGame = nullptr;
    eng::Sprite* btnWheel = nullptr;
    eng::Sprite* btnPlay = nullptr;
    eng::Sprite* titleBanner = nullptr;
    eng::NodeGrid* titleGrid = nullptr;
    eng::NodeGrid* playGrid = nullptr;
    eng::Sprite* titleLetters[11] = {};
    eng::Sprite* titleWord = nullptr;
};
