// Every screen that offers a rewarded video, on each of the three ways a video can be
// played (Unity Ads, or the host's Smaato and AppLovin videos): the reward offered comes
// once the video has been watched, never at its start, never for a video closed early.
#include <functional>

#include "FortuneWheel.h"
#include "GameFixture.h"
#include "PlayAreaWord.h"
#include "ShopScreen.h"
#include "Sudoku.h"
#include "app/AppDelegate.h"
#include "engine/services/FileUtils.h"
#include "host/HostMethods.h"
#include "model/StoreKeys.h"
#include "picwordGame.h"
#include "platform/BridgeClass.h"
#include "rules/WheelRules.h"

namespace {

enum class Path { Unity, Smaato, AppLovin };
const char* name(Path p) {
    return p == Path::Unity ? "Unity Ads" : p == Path::Smaato ? "Smaato" : "AppLovin";
}

// One screen's offer: `open` builds it, `ask` taps its video button, `reward` reads what
// the player holds of the reward offered.
struct Offer {
    const char* what;
    std::function<void()> open;
    std::function<void()> ask;
    std::function<int()> reward;  // how much of the offered reward the player holds
    bool once = false;            // the screen keeps what it asked for, so a stray report pays nothing
};

}  // namespace

class RewardedVideo : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        begin();
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths({});
        GameFixture::TearDown();
    }
    // A fresh engine with the desktop host's video methods and the game's reward callback.
    void begin() {
        start({768, 1024}, "2026-03-10T09:00:00");
        eng::FileUtils::getInstance()->setSearchPaths({resourcesDir()});
        ctx.cacheDir = dir + "/cache";
        registerDesktopHostMethods(ctx);
        AppDelegate registersNatives;
        store()->setBoolForKey(keys::IsAdsEnable, true);
        store()->setBoolForKey(keys::IsHintEnable, true);
    }
    // The next request goes down `p`.
    void route(Path p) {
        ads->setUnityReady("rewardedVideo", p == Path::Unity);
        seedForLowBit(p == Path::AppLovin ? 1 : 0);
    }
    // The video ends, watched or closed early, and the screen has had time to pay.
    void finish(Path p, bool watched) {
        if (p == Path::Unity) {
            ads->fireUnityFinished("rewardedVideo", watched ? plugin::kUnityAdsFinishStateCompleted
                                                            : plugin::kUnityAdsFinishStateSkipped);
        } else if (watched) {
            ASSERT_TRUE(ads->payHostVideo());
        }
        driver->stepSeconds(0.5f);
    }
    void tapOn(eng::Node* n) { driver->tap(design(n)); }

    // The wheel stopped on a coin prize, its popup up.
    FortuneWheel* wheelOnCoins() {
        for (std::uint64_t seed = 1; seed < 100; ++seed) {
            begin();
            driver->runScene(FortuneWheel::createScene());
            driver->step();
            auto* w = running<FortuneWheel>(*driver);
            eng::Random::seed(seed);
            tapOn(w->getSpinButton());
            for (int i = 0; i < 60 * 30 && !w->isStopped(); ++i) driver->step();
            driver->stepSeconds(1.6f);
            if (wheel::prizeFor(wheel::wholeDegrees(w->getWheel()->getRotation())).kind ==
                wheel::PrizeKind::Coins)
                return w;
            std::filesystem::remove(dir + "/store.json");
        }
        ADD_FAILURE() << "no seed stopped on coins";
        return nullptr;
    }

    std::vector<Offer> offers() {
        return {
            {"puzzle hint 1",
             [this] {
                 BridgeClass::setCoin(0);
                 store()->setIntegerForKey(keys::CurrentSelectedLevel, 1);
                 driver->runScene(PlayAreaWord::createScene());
                 driver->stepSeconds(0.6f);
             },
             [this] {
                 driver->tap({715, 404.5f});
             },
             [] { return BridgeClass::getHint1(); }, true},
            {"picture-word hint",
             [this] {
                 driver->runScene(picwordGame::createScene());
                 driver->step();
             },
             [this] { tapOn(running<picwordGame>(*driver)->getHintButton(1)); },
             [this] { return running<picwordGame>(*driver)->getHintWord(1)->isVisible() ? 1 : 0; }},
            {"sudoku hint",
             [this] {
                 driver->runScene(Sudoku::createScene());
                 driver->step();
             },
             [this] { tapOn(running<Sudoku>(*driver)->getHintButton()); },
             [this] {
                 auto* s = running<Sudoku>(*driver);
                 int filled = 0;
                 for (auto& row : s->generator.board)
                     for (int v : row) filled += v != 0;
                 return filled - (81 - sudoku::kClearCount);
             }},
            {"wheel doubling",
             [this] {
                 FortuneWheel* w = wheelOnCoins();
                 ASSERT_NE(w, nullptr);
                 wheelPrize = wheel::prizeFor(wheel::wholeDegrees(w->getWheel()->getRotation())).amount;
                 coinsAtStop = BridgeClass::getCoin();
             },
             [this] { tapOn(running<FortuneWheel>(*driver)->getWatchButton()); },
             [this] { return (BridgeClass::getCoin() - coinsAtStop) / wheelPrize; }, true},
            {"shop coins",
             [this] {
                 driver->runScene(eng::Scene::create());
                 shop = ShopScreen::create();
                 driver->scene()->addChild(shop);
                 driver->step();
                 coinsAtStop = BridgeClass::getCoin();
             },
             [this] { shop->callBackFun(shop->getVideoButton()); },
             [this] { return (BridgeClass::getCoin() - coinsAtStop) / ShopScreen::kVideoReward; }},
        };
    }

    HostContext ctx;
    int wheelPrize = 1, coinsAtStop = 0;
    ShopScreen* shop = nullptr;
};

TEST_F(RewardedVideo, EveryOfferPaysOnceWatchedOnEveryPathAndNothingWhenClosedEarly) {
    for (bool watched : {true, false})
        for (Path p : {Path::Unity, Path::Smaato, Path::AppLovin})
            for (size_t i = 0; i < offers().size(); ++i) {
                begin();
                Offer o = offers()[i];
                const std::string what =
                    std::string(o.what) + " by " + name(p) + (watched ? "" : ", closed early");
                o.open();
                const int before = o.reward();
                const int coins = BridgeClass::getCoin();
                route(p);
                o.ask();
                EXPECT_TRUE(driver->logged(p == Path::AppLovin ? "showVideoButtonAds rand 2"
                                                               : "showVideoButtonAds rand 1"))
                    << what;
                driver->stepSeconds(0.5f);
                EXPECT_EQ(o.reward(), before) << what << ": nothing at the start";
                EXPECT_EQ(BridgeClass::getCoin(), coins) << what << ": no coins at the start";
                finish(p, watched);
                EXPECT_EQ(o.reward(), before + (watched ? 1 : 0)) << what;
                if (!watched || !o.once) continue;
                // A stray second report pays nothing more: the offer was paid.
                ads->fireUnityFinished("rewardedVideo", plugin::kUnityAdsFinishStateCompleted);
                isAdComplite = true;
                ads->fireAdMobDismissed();
                driver->stepSeconds(0.5f);
                EXPECT_EQ(o.reward(), before + 1) << what << ": once";
            }
}
