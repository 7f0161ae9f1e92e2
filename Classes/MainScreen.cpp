#include "MainScreen.h"

#include <algorithm>

#include "SettingScreen.h"
#include "ShopScreen.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "plugins/GameServices.h"
#include "rules/MoreGames.h"
#include "ui/PhoneLayout.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {

constexpr int kTitleLetters = 11;
const Vec2 kTitleLetterAt[kTitleLetters] = {
    {219.5f, 244.5f}, {278.5f, 244.5f}, {327.5f, 244}, {377, 244.5f}, {408, 261},      {436, 244.5f},
    {129.5f, 122.5f}, {254, 122.5f},    {361.5f, 120}, {458, 122.5f}, {552.5f, 122.5f}};

// A button on the menu, scaled by the horizontal ratio; left-handed, on the other side.
Sprite* button(Node* parent, const char* file, float x, float y) {
    Sprite* s = createSprite(parent, file, designPoint(phone::handedX(x), y), 0, 0);
    s->setScale(horizontalRatio());
    return s;
}

// The endless wave of the title banner and the play button.
NodeGrid* waveGrid() {
    NodeGrid* grid = NodeGrid::create();
    grid->runAction(RepeatForever::create(Waves3D::create(30, Size(5, 5), 18, 15)));
    return grid;
}

// Pops a button in after `delay` (scale and a turn back from 30 degrees), then pulses
// it for ever from `pulseDelay`. Three actions, so only the pulse is left once it is in.
void popIn(Node* b, float delay, float pulseDelay) {
    float m = meanRatio();
    b->runAction(Sequence::create(DelayTime::create(delay),
                                  EaseOut::create(ScaleTo::create(0.3f, 1.3f * m), 1),
                                  EaseOut::create(ScaleTo::create(0.3f, m), 1)));
    b->runAction(
        Sequence::create(DelayTime::create(delay), RotateTo::create(0.3f, -50), RotateTo::create(0.2f, 0)));
    b->runAction(Sequence::create(DelayTime::create(pulseDelay), CallFuncN::create([m](Node* n) {
                                      n->runAction(RepeatForever::create(Sequence::create(
                                          ScaleTo::create(0.3f, m), ScaleTo::create(0.3f, 1.1f * m))));
                                  })));
}

void popLetter(Node* letter, float delay) {
    letter->runAction(Sequence::create(DelayTime::create(delay),
                                       EaseBounceOut::create(ScaleTo::create(0.1f, 2.2f)),
                                       EaseBounceOut::create(ScaleTo::create(0.1f, 1.0f))));
}

}  // namespace

bool MainScreen::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    displayedCoins = BridgeClass::getCoin();
    if (!plugin::PluginGameServices::isSignedIn()) plugin::PluginGameServices::signin();
    BridgeClass::hideAd();
    buildLayout();
    startAnimations();
    requestMoreGames();
    setTapAreas([this](std::vector<TapArea>& out) {
        for (Node* b : {btnSetting, btnWheel, btnLeaderboard, btnShop, btnMoreApps, btnGame})
            out.push_back({b});
        // Play and the daily puzzle wait until their entrance is over.
        out.push_back({btnPlay, btnPlay->getNumberOfRunningActions() == 1});
        out.push_back({btnDailyPuzzle, btnDailyPuzzle->getNumberOfRunningActions() == 1});
    });
    return true;
}

void MainScreen::buildLayout() {
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    Sprite* bg = createSprite(this, "default_bg.png", designPoint(384, 512), 0, 0);
    bg->setScaleX(r.horizontal);
    bg->setScaleY(r.vertical);

    // The banner is made now but its grid joins the scene after the wheel button.
    titleGrid = waveGrid();
    titleBanner = createSprite(titleGrid, "title_bg.png", designPoint(384.5f, 1303), 0, 0);
    // Never wider than the window: on a tall phone the mean ratio would cut its sides.
    titleBanner->setScale(std::min(r.mean, r.horizontal));

    btnMoreApps = button(this, "btn__default_more_apps.png", 54, 968.5f);
    btnSetting = button(this, "btn_default_setting.png", 714, 968.5f);
    // The side column spaced so that no two touch areas meet, even mid-pulse.
    btnLeaderboard = button(this, "btn_default_leaderbord.png", 714, 209);
    btnShop = button(this, "btn_shop.png", 656, 109);
    coinLabel = createLabel(btnShop, std::to_string(displayedCoins), "AmsiPro-Ultra.ttf", 52.28f, 31.48f, 30,
                            Color3B::WHITE, 0);
    coinLabel->setMaxLineWidth(105);

    btnDailyPuzzle = createSprite(this, "btn_daily_puzzle.png", designPoint(384, 333.5f), 0, 0);
    btnDailyPuzzle->setScale(0);
    btnDailyPuzzle->setRotation(30);
    btnGame = button(this, "btn_game.png", 81, 135);
    btnWheel = button(this, "btn_wheel.png", 714, 320);

    addChild(titleGrid, 0);
    playGrid = waveGrid();
    btnPlay = createSprite(playGrid, "btn_play.png", designPoint(384, 470.5f), 0, 0);
    btnPlay->setScale(0);
    btnPlay->setRotation(30);
    addChild(playGrid, 0);

    for (int i = 0; i < kTitleLetters; ++i) {
        titleLetters[i] =
            createSprite(titleBanner, formatInt("title_letter_%d.png", i + 1), kTitleLetterAt[i], 0, 0);
        titleLetters[i]->setScale(0);
    }
    titleWord = createSprite(titleBanner, "title_letter_puzzle.png", Vec2(327.5f, 42.5f), 0, 0);
    titleWord->setScale(0);
}

void MainScreen::startAnimations() {
    float h = horizontalRatio();
    moveIn(titleBanner, Vec2(0, -500 * verticalRatio()), 1.0f);
    popIn(btnDailyPuzzle, 0.6f, 1.5f);
    btnGame->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.1f * h), ScaleTo::create(0.3f, h))));
    popIn(btnPlay, 0.3f, 1.0f);
    for (int i = 0; i < kTitleLetters; ++i) popLetter(titleLetters[i], 1.0f + 0.1f * float(i + 1));
    popLetter(titleWord, 2.2f);
    for (Sprite* b : {btnMoreApps, btnSetting, btnWheel, btnLeaderboard}) {
        float wait = float(Random::randomInt(2, 5));
        b->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(wait), EaseSineOut::create(ScaleTo::create(0.2f, 1.1f * h)),
                             EaseSineOut::create(ScaleTo::create(0.2f, h)))));
    }
}

void MainScreen::requestMoreGames() {
    more_img_name.clear();
    more_game_url.clear();
    // An answer still on its way belongs to an earlier menu; it would fill the lists twice.
    HttpClient::getInstance()->cancel(kMoreGamesTag);
    std::string url =
        moregames::requestUrl(AppSettings::get("more_games_base_url"), AppSettings::get("package_id"));
    if (url.empty()) return;
    auto request = RefPtr<HttpRequest>::adopt(new HttpRequest());
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(url);
    request->setHeaders({moregames::kHeader});
    request->setTag(kMoreGamesTag);
    request->setResponseCallback(&MainScreen::onMoreGamesAnswer);
    HttpClient::getInstance()->send(request.get());
}

void MainScreen::onMoreGamesAnswer(HttpClient*, HttpResponse* response) {
    if (!response || !response->isSucceed()) {
        log("more games: no answer");
        return;
    }
    const std::vector<char>* data = response->getResponseData();
    std::string body = data ? std::string(data->begin(), data->end()) : std::string();
    // The server's text goes to the terminal with --verbose: no escape sequences of its own.
    log("concatenated : %s", printableText(body).c_str());
    std::optional<moregames::List> list = moregames::parseAnswer(body);
    if (!list) {
        log("more games: the answer is not a JSON object");
        return;
    }
    for (std::size_t i = 0; i < list->images.size(); ++i) {
        more_img_name.push_back(list->images[i]);
        more_game_url.push_back(list->packages[i]);
    }
}

void MainScreen::openScene(const char* name, float fade) {
    Scene* scene = createSceneByName(name);
    if (!scene) {
        logLevel(LogLevel::Warn, "menu", "no screen %s in this build", name);
        return;
    }
    Director* d = Director::getInstance();
    d->replaceScene(fade > 0 ? TransitionFade::create(fade, scene) : scene);
}

void MainScreen::openSceneWhenReady(const char* name, float fade) {
    // The wait is taken out of a fade: the screen is there as soon as before.
    openWhenReady(name, [name = std::string(name), fade](float waited) {
        openScene(name.c_str(), fade > 0 ? std::max(fade - waited, fade / 2) : 0.0f);
    });
}

void MainScreen::onTap(Touch*, Event*) {
    if (hits(btnSetting)) {
        tapFeedback(btnSetting);
        openPopup(SettingScreen::create(), 1024);
    }
    if (hits(btnWheel)) {
        tapFeedback(btnWheel);
        openSceneWhenReady("FortuneWheel", 0);
    }
    if (hits(btnLeaderboard)) {
        tapFeedback(btnLeaderboard);
        BridgeClass::showLeaderbord(kLeaderboardName);
    }
    if (hits(btnShop)) {
        tapFeedback(btnShop);
        ShopScreen::openOver(this, 1024);
    }
    if (hits(btnMoreApps)) {
        tapFeedback(btnMoreApps);
        // The only thing the menu knows of the studio's games is their store ids: the
        // button opens the first one's store page, once the list has come.
        std::string url =
            more_game_url.empty()
                ? std::string()
                : SettingScreen::storePageURL(AppSettings::get("store_page_url"), more_game_url.front());
        if (!url.empty()) Platform::openURL(url);
    }
    // Exactly one action: the entrance is over and only the pulse runs.
    if (hits(btnPlay) && btnPlay->getNumberOfRunningActions() == 1) {
        playEffect("playBtn.mp3");
        ScaleInOutEffectOnce(btnPlay);
        // A damaged store must not point the map outside its ten regions: the nearest
        // valid resume point, as the puzzle reads it.
        progression::setCurrentSelection(progression::nearestResumePoint(progression::savedSelection()));
        ScaleInOutEffectOnce(btnPlay);
        // The world map; a build without it opens the level list instead.
        openScene(isSceneName("MapView") ? "MapView" : "MapSubView", 0.2f);
    }
    if (hits(btnDailyPuzzle) && btnDailyPuzzle->getNumberOfRunningActions() == 1) {
        tapFeedback(btnDailyPuzzle);
        openSceneWhenReady("Sudoku", 0);
    }
    if (hits(btnGame)) {
        tapFeedback(btnGame);
        openSceneWhenReady("picwordGame", 1.0f);
    }
    scheduleUpdate();
}

void MainScreen::onBack() { BridgeClass::exitGame(); }

// ---- Registration

namespace {
std::vector<std::string> mainScreenImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"default_bg.png", "title_bg.png", "title_letter_puzzle.png", "btn_play.png", "btn_game.png",
              "btn_wheel.png", "btn_daily_puzzle.png", "btn_shop.png", "btn_default_leaderbord.png",
              "btn_default_setting.png", "btn__default_more_apps.png"});
    for (int i = 1; i <= 11; ++i) out.push_back(formatInt("title_letter_%d.png", i));
    return out;
}
}  // namespace

LA_SCREEN(MainScreen, MainScreen::createScene(), mainScreenImages, "MapView", "ShopScreen", "SettingScreen",
          "FortuneWheel", "Sudoku", "picwordGame")
