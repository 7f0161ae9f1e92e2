/*
 * Opens the extra-words, shop and settings popups over a plain host screen and checks what taps,
 * the back key and ad notifications do to labels, coins, switches and stored options. openHost()
 * has to run first, as it starts the engine and sets ads and coins; openPopup() then lets a popup
 * come in and waits until it rests. Shop and host share the ad networks: the open shop takes the
 * notifications and gives them back as it leaves, and the host's counter shows which ones reached
 * it. The random choice of a network is steered through the seed. Sound, music and app settings
 * are global, so they are reset around each test.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ExtraWords.h"
#include "GameFixture.h"
#include "SettingScreen.h"
#include "ShopScreen.h"
#include "app/AppDelegate.h"
#include "app/NativeCallbacks.h"
#include "engine/services/AppSettings.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SimpleAudioEngine.h"
#include "host/HostMethods.h"
#include "model/Options.h"
#include "platform/BridgeClass.h"
#include "plugins/DesktopAdNetwork.h"
#include "ui/GameScreen.h"

namespace {

// The scene underneath: a plain screen that also takes the ad notifications.
class HostScreen : public GameScreen, public VideoAdHandler {
public:
    ENG_CREATE_FUNC(HostScreen)
    bool init() override {
        if (!GameScreen::init()) return false;
        // Attached only after the base class is ready. The host then holds the notifications until
        // a shop opens over it.
        attachAdListeners();
        return true;
    }
    // Counts the notifications that reach the host. It has to stay 0 while the shop is open.
    int paid = 0;

protected:
    void onChartboostVideoDismissed() override { ++paid; }
    void onUnityVideoFinished() override { ++paid; }
};

// The node's box in window points, from two opposite corners taken through all its parents.
// Minimum and absolute difference keep it valid when a flip swaps the corners: (30, 80) and (10,
// 20) give a box at (10, 20), 20 wide and 60 high. A node without a size gives an empty box.
eng::Rect worldBox(const eng::Node* n) {
    eng::Size s = n->getContentSize();
    eng::Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool inside(const eng::Rect& in, const eng::Rect& out) {
    // Half a point of slack on every side, so rounding in the scaling does not fail a box that
    // just touches the edge.
    const float e = 0.5f;
    return in.getMinX() >= out.getMinX() - e && in.getMaxX() <= out.getMaxX() + e &&
           in.getMinY() >= out.getMinY() - e && in.getMaxY() <= out.getMaxY() + e;
}

}  // namespace

class Popups : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        // The generated resources beside the test binary (build/tests/game -> build/Resources),
        // so sizes of images and text are real.
        std::error_code ec;
        // The error code keeps a failed read from throwing; the path is then empty and
        // haveResources stays false.
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        auto res = exe.parent_path().parent_path().parent_path() / "Resources";
        // One image stands for the whole generated set. Tests that measure text or rows demand
        // this flag; the others give unsized buttons a size of their own.
        haveResources = !ec && std::filesystem::exists(res / "extra_bg.png");
        if (haveResources) eng::FileUtils::getInstance()->addSearchPath(res.string() + "/", true);
        isSound = isMusic = true;
        eng::AppSettings::clear();
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        eng::AppSettings::clear();
        isSound = isMusic = true;
        GameFixture::TearDown();
    }
    // A fresh engine, network and store with ads on and 100 coins.
    void openHost(eng::Size window = {768, 1024}) {
        // Starts over completely, so pointers to an earlier host or popup are void after this
        // call. Flag and coins are written after start() and before the host exists.
        start(window);
        store()->setBoolForKey("isAdsEnable", true);
        BridgeClass::setCoin(100);
        host = HostScreen::create();
        auto* scene = eng::Scene::create();
        scene->addChild(host);
        driver->runScene(scene);
    }
    // Opened as the puzzle does, then settled.
    template <class T>
    T* openPopup(float startY) {
        // The popup starts startY away from its resting place: 1024 brings it from above, -1024
        // from below. The 0.6 s cover the whole entrance, so tests see it at rest.
        T* p = T::create();
        host->openPopup(p, startY);
        driver->stepSeconds(0.6f);
        return p;
    }
    bool popupOpen() const { return host->isPopupOpen(); }
    // Taps a button at its design point. Without the generated images (a build tree
    // without Resources) a button has no size, so it gets a small stand-in one.
    void tapOn(eng::Node* button, eng::Vec2 design) {
        standInSize(button);
        driver->tap(design);
    }
    static void standInSize(eng::Node* button) {
        // Only a node without a width is changed, so with real images the tap is judged against
        // the real size.
        if (button->getContentSize().width <= 0) button->setContentSize({50, 50});
    }

    std::vector<std::string> savedPaths;
    bool haveResources = false;
    // Owned by the running scene and replaced by each openHost().
    HostScreen* host = nullptr;
};

// ---- Extra words

TEST_F(Popups, ExtraWordsEveryLabelInsideThePanel) {
    ASSERT_TRUE(haveResources) << "the generated images and font are missing (the build makes them)";
    // Long words and wide letters put the most strain on the columns. With 25 entries drawn from 8
    // words the list repeats itself from index 8 on, so equal words must each get a label of their
    // own.
    std::vector<std::string> pool = {"WIZARDRY", "SWALLOWS", "MOWN", "AXE",
                                     "QUIZZES",  "WOMBAT",   "JAZZ", "MUMMY"};
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}}) {
        // No word, a single one, enough for a second column, and more than the panel shows at
        // once, which is the only count here that gets a scroll view.
        for (std::size_t count : {0u, 1u, 7u, 25u}) {
            openHost(window);
            std::vector<std::string> words;
            for (std::size_t k = 0; k < count; ++k) words.push_back(pool[k % pool.size()]);
            auto* popup = openPopup<ExtraWords>(-1024);
            popup->setWords(words);
            driver->step();
            SCOPED_TRACE(testing::Message() << window.width << "x" << window.height << " " << count);
            ASSERT_EQ(popup->getWordLabels().size(), count);
            EXPECT_EQ(popup->getWords(), words);
            eng::Rect panel = worldBox(popup->getPanel());
            EXPECT_NEAR(panel.size.width, 620 * driver->horizontalRatio(), 1);
            eng::ScrollView* scroll = popup->getWordScroll();
            EXPECT_EQ(scroll != nullptr, count == 25);
            // The dark well the white words sit on (drawn in the panel's art).
            eng::Vec2 wellLow = driver->designToGL({88.5f, 152.5f}),
                      wellHigh = driver->designToGL({680.5f, 452.5f});
            // In design units the well is 592 wide and 300 high. Converting both corners fits it
            // to each window.
            eng::Rect well(wellLow, eng::Size(wellHigh.x - wellLow.x, wellHigh.y - wellLow.y));
            if (scroll) {
                EXPECT_TRUE(inside(worldBox(scroll), panel));
                EXPECT_TRUE(inside(worldBox(scroll), well)) << "scrolled words are clipped to the well";
            }
            for (std::size_t k = 0; k < count; ++k) {
                eng::Label* l = popup->getWordLabels()[k];
                EXPECT_EQ(l->getString(), words[k]);
                eng::Rect box = worldBox(l);
                EXPECT_GT(box.size.width, 0);
                // In the scroll area a word stays within the scrolled content, which
                // the clipped view keeps inside the panel.
                eng::Rect frame = scroll ? worldBox(scroll->getInnerContainer()) : panel;
                if (scroll) {
                    // Only left and right are compared with the panel. Scrolled content may reach
                    // above and below the view, which clips it.
                    EXPECT_GE(box.getMinX(), panel.getMinX()) << k;
                    EXPECT_LE(box.getMaxX(), panel.getMaxX()) << k;
                }
                EXPECT_TRUE(inside(box, frame)) << k << " " << words[k];
                // Without a scroll view nothing clips the words, so each one has to fit into the
                // well by itself.
                if (!scroll) {
                    EXPECT_TRUE(inside(box, well)) << k << " " << words[k] << " leaves the well";
                }
            }
            auto at = [&](std::size_t k, eng::Vec2 design) {
                return popup->getWordLabels()[k]->getPosition().fuzzyEquals(driver->designToGL(design),
                                                                            0.01f);
            };
            // From the panel's top centre: one word alone stands in the middle, not in a corner.
            if (count == 1) {
                EXPECT_TRUE(at(0, {384.5f, 423}));
            }
            if (count == 7) {
                // Two columns centred together; the sixth and seventh words open the second.
                EXPECT_TRUE(at(0, {309.5f, 423}));
                // 309.5 and 459.5 lie 75 to either side of 384.5, the place of a single word. Five
                // words fill a column, so index 5 is back at the top row and index 6 stands one
                // row of 40 lower.
                EXPECT_TRUE(at(5, {459.5f, 423}));
                EXPECT_TRUE(at(6, {459.5f, 383}));
            }
            if (scroll) {
                // The first word shows at the top, the last once scrolled to the bottom.
                EXPECT_TRUE(inside(worldBox(popup->getWordLabels().front()), worldBox(scroll)));
                // Comes after the check of the first word, which leaves the view with this jump.
                // The jump takes effect at once, so no frame is needed before the last word is
                // measured.
                scroll->jumpToBottom();
                EXPECT_TRUE(inside(worldBox(popup->getWordLabels().back()), worldBox(scroll)));
            }
        }
    }
}

TEST_F(Popups, ExtraWordsCloseTakesOneTapAndLeavesDownward) {
    openHost();
    auto* popup = openPopup<ExtraWords>(-1024);
    popup->setWords({"ONE", "TWO"});
    // The first list stands. Two labels remain, where replacing would leave one and adding would
    // give three.
    popup->setWords({"THREE"});
    EXPECT_EQ(popup->getWordLabels().size(), 2u) << "a second list is not stacked on the first";
    driver->clearRecords();
    tapOn(popup->getCloseButton(), {645.5f, 494.5f});
    // The second tap meets a popup that is already leaving. A second click in the list would mean
    // that it had started to close again.
    tapOn(popup->getCloseButton(), {645.5f, 494.5f});
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"btn_click.mp3"});
    // Halfway out: the popup is on its way down but still there. It is gone only after the second
    // 0.3 s.
    driver->stepSeconds(0.3f);
    EXPECT_LT(popup->getPositionY(), 0);
    driver->stepSeconds(0.3f);
    EXPECT_FALSE(popupOpen());
    driver->pressBack();  // nothing left to close: the host's own back
}

// ---- Shop

TEST_F(Popups, ShopPaysFiftyWithBurstAndCounterClimbs) {
    openHost();
    auto* shop = openPopup<ShopScreen>(1024);
    // An assertion, since without the notifications none of the payments below could happen.
    ASSERT_TRUE(shop->isAttachedToAds());
    EXPECT_FALSE(host->isAttachedToAds()) << "the shop took the notifications";
    EXPECT_EQ(shop->getCoinLabel()->getString(), "100");
    auto* video = driver->findByTag(ShopScreen::kVideoButtonTag, shop);
    ASSERT_EQ(video, shop->getVideoButton());
    ads->setUnityReady("rewardedVideo", true);
    // The draw is the low bit plus one, so 0 leads to Unity and 1 to AppLovin. The seed is set
    // just before the tap, so that nothing else uses up the draw.
    seedForLowBit(0);  // r = 1: Unity
    driver->clearRecords();
    tapOn(video, {515.3f, 1825 - 1270});  // the container shows its top: y 1270 at the view's bottom
    EXPECT_EQ(ads->calls(), std::vector<std::string>{"unity.show rewardedVideo"});
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"btn_click.mp3"});
    EXPECT_GT(video->getNumberOfRunningActions(), 0) << "tap effect";
    EXPECT_EQ(BridgeClass::getCoin(), 100) << "nothing before the video ends";

    ads->fireUnityFinished("rewardedVideo", 1);  // closed early: nothing
    EXPECT_EQ(BridgeClass::getCoin(), 100);
    EXPECT_TRUE(driver->logged("unityads finish 1 rewardedVideo"));
    // Only the result 2 pays; the same video with result 1 left the balance at 100.
    ads->fireUnityFinished("rewardedVideo", 2);
    EXPECT_EQ(BridgeClass::getCoin(), 150);
    std::vector<eng::Node*> bursts;
    // The burst is added to the scroll area beside the button, so both positions are in the same
    // coordinates and can be compared directly.
    for (eng::Node* n : shop->getScrollArea()->getChildren())
        if (n->getLocalZOrder() == ShopScreen::kBurstZOrder) bursts.push_back(n);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->getPosition().fuzzyEquals(video->getPosition(), 0.001f));
    EXPECT_FLOAT_EQ(bursts[0]->getScale(), driver->horizontalRatio());

    // The balance is 150 at once, while the label follows by 10 each frame. A sixth reading is
    // taken to show that it stops at 150 and does not run on.
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        driver->step();
        shown.push_back(shop->getCoinLabel()->getString());
        if (i == 0) {
            EXPECT_GT(shop->getCoinLabel()->getNumberOfRunningActions(), 0) << "pulses while it climbs";
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"110", "120", "130", "140", "150", "150"}));
}

TEST_F(Popups, ShopNotificationsPayByNetwork) {
    // The flag matters to AdMob alone: its dismissal says nothing about the video having been
    // watched, so it pays only with the flag set. The other two networks pay on their own notice.
    struct Case {
        const char* name;
        bool flag;
        int fire;  // 0 AdMob dismissed, 1 Chartboost dismissed, 2 Unity finished
        int coins;
    };
    const Case cases[] = {
        {"admob with the flag", true, 0, 150},
        {"admob without the flag", false, 0, 100},
        {"chartboost ignores the flag", false, 1, 150},
        {"unity ignores the flag", false, 2, 150},
    };
    for (const auto& c : cases) {
        // Every row gets a new engine and 100 coins, so no payment carries over to the next.
        openHost();
        openPopup<ShopScreen>(1024);
        // Set after the shop has opened and right before the notice, so the row's value is the one
        // the shop finds.
        isAdComplite = c.flag;
        if (c.fire == 0) ads->fireAdMobDismissed();
        if (c.fire == 1) ads->fireChartboostDismissed();
        if (c.fire == 2) ads->fireUnityFinished("rewardedVideo", 2);
        EXPECT_EQ(BridgeClass::getCoin(), c.coins) << c.name;
        if (c.fire == 0) {
            EXPECT_FALSE(isAdComplite) << c.name << ": cleared in any case";
        }
        // While the shop is open it holds the notifications, so the host's counter must not move
        // even for the networks it listens to.
        EXPECT_EQ(host->paid, 0) << c.name;
    }
}

TEST_F(Popups, ShopAppLovinVideoPaysOnceWatchedAndOnce) {
    openHost();
    auto* shop = openPopup<ShopScreen>(1024);
    std::vector<std::string> host_calls;
    // Registered after openHost(), so it belongs to the engine that the shop runs in.
    eng::JniHelper::registerStaticMethod(AppActivityClassName, "showApplovin", "()V", [&](auto&) {
        host_calls.push_back("applovin");
        return eng::JniValue{};
    });
    seedForLowBit(1);  // r = 2: AppLovin through the host
    // Calls the button's handler directly: where the button lies and how large it is plays no part
    // in this test.
    shop->callBackFun(shop->getVideoButton());
    EXPECT_EQ(host_calls, std::vector<std::string>{"applovin"});
    EXPECT_EQ(BridgeClass::getCoin(), 100) << "nothing before the video is seen";
    EXPECT_TRUE(driver->logged("showVideoButtonAds rand 2"));
    giveVideoReward("AppLovin");
    // The reward is given outside the frame loop and booked by the next frame.
    driver->step();
    EXPECT_EQ(BridgeClass::getCoin(), 150);
    EXPECT_FALSE(isAdComplite);
    // An AdMob dismissal pays whenever the flag is set, so an unchanged balance proves that the
    // first payment cleared it.
    ads->fireAdMobDismissed();
    EXPECT_EQ(BridgeClass::getCoin(), 150) << "the flag was used up";
}

TEST_F(Popups, ShopVideoWithAdsOffOnlyClicks) {
    openHost();
    // Switched off before the shop is created, so the shop never sees ads as enabled.
    store()->setBoolForKey("isAdsEnable", false);
    auto* shop = openPopup<ShopScreen>(1024);
    driver->clearRecords();
    // Both draws are tried, because each leads to a different network and the switch has to stop
    // both.
    for (int bit : {0, 1}) {
        seedForLowBit(bit);
        shop->callBackFun(shop->getVideoButton());
    }
    EXPECT_TRUE(ads->calls().empty());
    EXPECT_EQ(BridgeClass::getCoin(), 100);
    EXPECT_EQ(driver->audio().effectFiles(), (std::vector<std::string>{"btn_click.mp3", "btn_click.mp3"}));
    EXPECT_GT(shop->getVideoButton()->getNumberOfRunningActions(), 0);
}

// The desktop with ads off: the host's stand-in has no video to give, says so for a moment,
// and what the draw pays stays as it is (AppLovin's 50 coins, nothing for the other path).
TEST_F(Popups, ShopVideoWithDesktopAdsOffSaysNoVideoAndPaysNothing) {
    // Draw 1 takes the ad network's path and draw 2 goes through the host's methods, so each has
    // to end in the same notice.
    for (int bit : {0, 1}) {
        openHost();
        plugin::DesktopAdNetwork::Options o;
        o.mode = plugin::DesktopAdNetwork::Mode::Off;
        // Takes the place of the recording network that openHost() has set up. Ownership moves
        // with the call, so the pointer is fetched back afterwards to ask about notice and video.
        plugin::AdPlugin::setNetwork(std::make_unique<plugin::DesktopAdNetwork>(o));
        auto* net = static_cast<plugin::DesktopAdNetwork*>(plugin::AdPlugin::network());
        HostContext ctx;
        ctx.cacheDir = dir + "/cache";
        registerDesktopHostMethods(ctx);
        auto* shop = openPopup<ShopScreen>(1024);
        seedForLowBit(bit);
        shop->callBackFun(shop->getVideoButton());
        driver->step();
        EXPECT_TRUE(net->isNoticeShowing()) << "draw " << bit + 1;
        EXPECT_FALSE(net->isVideoShowing());
        driver->stepSeconds(1.0f);
        // The first request used up the seeded draw; without a new seed the second one might take
        // the other path.
        seedForLowBit(bit);
        shop->callBackFun(shop->getVideoButton());  // a second ask restarts the one note
        driver->step();
        auto* root = driver->director()->getNotificationNode();
        int notes = 0;
        // The notes are counted by name among all children, since other nodes may hang there too.
        // Two would mean that the second request stacked a new note on the old one.
        for (eng::Node* c : root->getChildren())
            notes += c->getName() == plugin::DesktopAdNetwork::kNoticeNodeName;
        EXPECT_EQ(notes, 1);
        // Measured from the second request, which restarted the note's time.
        driver->stepSeconds(3.0f);
        EXPECT_FALSE(net->isNoticeShowing()) << "the note goes by itself";
        EXPECT_EQ(BridgeClass::getCoin(), 100) << "draw " << bit + 1 << ": no video, no coins";
        EXPECT_TRUE(popupOpen()) << "the shop stays usable";
    }
}

TEST_F(Popups, ShopClosedLosesPendingRewardAndHandsTheNetworksBack) {
    for (bool byBackKey : {false, true}) {
        openHost();
        auto* shop = openPopup<ShopScreen>(1024);
        ads->setUnityReady("rewardedVideo", true);
        seedForLowBit(0);
        shop->callBackFun(shop->getVideoButton());
        // Makes sure that a video is really running when the shop closes; otherwise there would be
        // no reward to lose.
        ASSERT_EQ(ads->count("unity.show rewardedVideo"), 1);
        driver->clearRecords();
        if (byBackKey) {
            // The back key removes the popup at once, while the button lets it fly out first. In
            // both cases the networks have to be back with the host before the late notices come
            // in.
            driver->pressBack();
            EXPECT_FALSE(popupOpen());
        } else {
            tapOn(shop->getBackButton(), {54, 968.5f});
            EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"btn_click.mp3"});
            EXPECT_TRUE(host->isAttachedToAds()) << "handed back at the tap";
            EXPECT_TRUE(popupOpen()) << "still leaving";
            driver->stepSeconds(0.6f);
            EXPECT_FALSE(popupOpen());
        }
        // The scene underneath hears its own videos again; the shop's reward is lost.
        EXPECT_TRUE(host->isAttachedToAds());
        // The late end of the shop's own video now goes to the host. With the Chartboost notice
        // that makes 2 on its counter, while the balance stays at 100.
        ads->fireUnityFinished("rewardedVideo", 2);
        ads->fireChartboostDismissed();
        EXPECT_EQ(BridgeClass::getCoin(), 100) << "the reward is lost";
        EXPECT_EQ(host->paid, 2);
    }
}

TEST_F(Popups, ShopOfferVisibleOnATallPhone) {
    openHost({1080, 1920});
    // The start offset grows with the window; a fixed 1024 would start the popup inside a window
    // 1920 high.
    auto* shop = openPopup<ShopScreen>(1024 * driver->verticalRatio());
    standInSize(shop->getVideoButton());
    eng::Rect box = worldBox(shop->getVideoButton());
    // The centre has to lie in the visible part of the scroll area. A button that can only be
    // reached by scrolling would fail here.
    EXPECT_TRUE(shop->getScrollArea()->containsWorldPoint({box.getMidX(), box.getMidY()}));
    ads->setUnityReady("rewardedVideo", true);
    seedForLowBit(0);
    eng::Vec2 centre{box.getMidX(), box.getMidY()};
    // The box was measured in window points, so the GL variants are used; tap() would scale the
    // point a second time.
    driver->touchBeganGL(centre);
    driver->touchEndedGL(centre);
    EXPECT_EQ(ads->calls(), std::vector<std::string>{"unity.show rewardedVideo"});
}

// ---- Settings

namespace {
// The switch rows, top to bottom, with what each one switches.
const int kSwitchRows[] = {SettingScreen::kSound,      SettingScreen::kMusic,
                           SettingScreen::kLargerText, SettingScreen::kReducedMotion,
                           SettingScreen::kColourSafe, SettingScreen::kHaptics,
                           SettingScreen::kLeftHanded};
}  // namespace

// Works in window points throughout, because the rows are found through worldBox() and the windows
// differ in shape.
class Settings : public Popups {
protected:
    // A press and a release at a world point (window points), a frame after each.
    void tapAt(eng::Vec2 gl) {
        driver->touchBeganGL(gl);
        driver->step();
        driver->touchEndedGL(gl);
        driver->step();
    }
    void tapButton(SettingScreen* s, int tag) {
        // Aims at the middle of the button as it stands now, so the popup should have come to rest
        // before this is called.
        eng::Rect b = worldBox(s->getButton(tag));
        tapAt({b.getMidX(), b.getMidY()});
    }
};

TEST_F(Settings, SoundAndMusicFlipStateVolumeAndImage) {
    openHost();
    auto* s = openPopup<SettingScreen>(1024);
    auto& audio = driver->audio();
    // The steps build on each other: every row starts from the state that the row before it has
    // left.
    struct Step {
        int tag;
        bool sound, music;
        float effects, musicVolume;
        const char *soundImage, *musicImage;
    };
    const Step steps[] = {
        {SettingScreen::kSound, false, true, 0.0f, 1.0f, "off.png", "on.png"},
        {SettingScreen::kMusic, false, false, 0.0f, 0.0f, "off.png", "off.png"},
        {SettingScreen::kMusic, false, true, 0.0f, 0.1f, "off.png", "on.png"},
        {SettingScreen::kSound, true, true, 1.0f, 0.1f, "on.png", "on.png"},
    };
    for (const auto& st : steps) {
        driver->clearRecords();
        tapButton(s, st.tag);
        // The click is recorded for each tap, also for the one that turns the sound off.
        EXPECT_EQ(audio.effectFiles(), std::vector<std::string>{"btn_click.mp3"});
        EXPECT_EQ(isSound, st.sound);
        EXPECT_EQ(isMusic, st.music);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), st.effects);
        // The music volume is 1.0 until the music switch is first touched. Off sets it to 0 and on
        // again gives 0.1, not the 1.0 from before.
        EXPECT_FLOAT_EQ(audio.music().volume, st.musicVolume);
        EXPECT_EQ(s->getSwitchImage(SettingScreen::kSound), st.soundImage);
        EXPECT_EQ(s->getSwitchImage(SettingScreen::kMusic), st.musicImage);
    }
}

// A row takes its tap anywhere across it, on release: a thumb that slides off to another
// row or out of the panel switches nothing.
TEST_F(Settings, RowActsOnReleaseInsideWhatWasPressed) {
    // Needs the real images, since the tap at the left end depends on how wide a row is.
    ASSERT_TRUE(haveResources);
    openHost({1080, 2400});
    auto* s = openPopup<SettingScreen>(1024 * 2400.f / 1024);
    eng::Rect row = worldBox(s->getButton(SettingScreen::kReducedMotion));
    // Near the row's left end, on its name, far from the switch.
    tapAt({row.getMinX() + 10, row.getMidY()});
    EXPECT_TRUE(options::reducedMotion());
    eng::Rect next = worldBox(s->getButton(SettingScreen::kColourSafe));
    // Pressed on one row and released on the next: the first keeps the value it got from the tap
    // before, and the second stays off.
    driver->touchBeganGL({row.getMidX(), row.getMidY()});
    driver->step();
    driver->touchEndedGL({next.getMidX(), next.getMidY()});
    driver->step();
    EXPECT_TRUE(options::reducedMotion());
    EXPECT_FALSE(options::colourSafe());
    // Nothing was pressed: a release alone does nothing either.
    driver->touchEndedGL({row.getMidX(), row.getMidY()});
    driver->step();
    EXPECT_TRUE(options::reducedMotion());
}

TEST_F(Settings, RebuiltShowTheCurrentState) {
    struct Case {
        bool sound, music, option;
    };
    // Sound and music differ in two of the rows, so an image taken from the wrong one of them
    // would be noticed.
    for (auto c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        openHost();
        // Set after openHost() and before the popup is created, because this test is about the
        // images chosen while it is built.
        isSound = c.sound;
        isMusic = c.music;
        for (options::Option o : options::kAll) options::set(o, c.option);
        auto* s = openPopup<SettingScreen>(1024);
        EXPECT_EQ(s->getSwitchImage(SettingScreen::kSound), c.sound ? "on.png" : "off.png");
        EXPECT_EQ(s->getSwitchImage(SettingScreen::kMusic), c.music ? "on.png" : "off.png");
        for (int tag : kSwitchRows)
            if (tag != SettingScreen::kSound && tag != SettingScreen::kMusic) {
                EXPECT_EQ(s->getSwitchImage(tag), c.option ? "on.png" : "off.png") << tag;
            }
    }
}

// Every switch is remembered: the next start (a new process, launched as the game is) begins
// with them as they were left; a store from before they were kept starts with sound and
// music on and every other option off.
TEST_F(Settings, SwitchesAreRememberedAcrossStarts) {
    using options::Option;
    // "on" lists the options expected to be on after the restart. Any option not named there must
    // be off, so a key shared by two options would show up.
    struct Case {
        std::vector<int> taps;
        bool sound, music;
        std::vector<Option> on;
    };
    // The rows with the same switch twice have to end where they began, which shows that the last
    // state is the one kept and not merely that a switch was used.
    const Case cases[] = {
        {{}, true, true, {}},
        {{SettingScreen::kSound}, false, true, {}},
        {{SettingScreen::kMusic}, true, false, {}},
        {{SettingScreen::kSound, SettingScreen::kMusic}, false, false, {}},
        {{SettingScreen::kMusic, SettingScreen::kMusic}, true, true, {}},
        {{SettingScreen::kLargerText, SettingScreen::kHaptics},
         true,
         true,
         {Option::LargerText, Option::Haptics}},
        {{SettingScreen::kReducedMotion, SettingScreen::kColourSafe, SettingScreen::kLeftHanded},
         true,
         true,
         {Option::ReducedMotion, Option::ColourSafe, Option::LeftHanded}},
        {{SettingScreen::kLeftHanded, SettingScreen::kLeftHanded}, true, true, {}},
    };
    for (const Case& c : cases) {
        // Every row starts from a store without keys, as on a first start; switches left by the
        // row before would be flipped back by its taps.
        std::filesystem::remove(dir + "/store.json");
        isSound = isMusic = true;
        openHost();
        auto* s = openPopup<SettingScreen>(1024);
        // Presses the switches without touches, so this test depends on neither layout nor image
        // sizes.
        for (int tag : c.taps) s->press(tag);
        // The process ends; a new one starts with the globals' defaults.
        isSound = isMusic = true;
        // Only start() and not openHost(), so that what the launch finds comes from the store and
        // not from this fixture.
        start({768, 1024});
        AppDelegate launch;
        launch.applicationDidFinishLaunching();
        EXPECT_EQ(isSound, c.sound) << c.taps.size();
        EXPECT_EQ(isMusic, c.music) << c.taps.size();
        EXPECT_FLOAT_EQ(driver->audio().effectsVolume(), c.sound ? 1.0f : 0.0f);
        // The launch itself sets the music to 0.1 or 0, the same values the switch gives.
        EXPECT_FLOAT_EQ(driver->audio().music().volume, c.music ? 0.1f : 0.0f);
        for (Option o : options::kAll)
            EXPECT_EQ(options::isOn(o), std::find(c.on.begin(), c.on.end(), o) != c.on.end())
                << options::keyOf(o) << " after " << c.taps.size() << " taps";
        // This popup is never added to a scene, so the reference here is what keeps it alive for
        // the two checks.
        eng::RefPtr<SettingScreen> again(SettingScreen::create());
        EXPECT_EQ(again->getSwitchImage(SettingScreen::kSound), c.sound ? "on.png" : "off.png");
        EXPECT_EQ(again->getSwitchImage(SettingScreen::kMusic), c.music ? "on.png" : "off.png");
    }
}

// Haptics: the switch itself gives a taste once on; nothing vibrates with it off, and
// a host is never asked for a vibration outside 1..1000 ms.
TEST_F(Settings, VibrationOnlyWithHapticsAndInBounds) {
    openHost();
    auto* s = openPopup<SettingScreen>(1024);
    // With haptics still off the request is dropped and the host hears nothing.
    options::buzz(30);
    EXPECT_TRUE(driver->platform().vibrations().empty());
    s->press(SettingScreen::kHaptics);
    EXPECT_EQ(driver->platform().vibrations(), std::vector<int>{40});
    // 0 and -5 are dropped, 30 passes unchanged and 5000 is cut to 1000. The 40 at the head of the
    // list is the taste from the switch.
    for (int ms : {0, -5, 30, 5000}) options::buzz(ms);
    EXPECT_EQ(driver->platform().vibrations(), (std::vector<int>{40, 30, 1000}));
}

TEST_F(Settings, ShareRateAndClose) {
    openHost();
    int shared = 0;
    eng::JniHelper::registerStaticMethod(AppActivityClassName, "ShareAppLinkAndroidJNI", "()V", [&](auto&) {
        ++shared;
        return eng::JniValue{};
    });
    eng::AppSettings::set("store_page_url", "https://play.google.com/store/apps/details");
    eng::AppSettings::set("package_id", "org.letteratlas.game");
    auto* s = openPopup<SettingScreen>(1024);
    // tapButton() aims at the middle of the box, and a button without a size could not take the
    // tap.
    for (int tag : {SettingScreen::kShare, SettingScreen::kRate, SettingScreen::kClose})
        standInSize(s->getButton(tag));
    tapButton(s, SettingScreen::kShare);
    EXPECT_EQ(shared, 1);
    tapButton(s, SettingScreen::kRate);
    EXPECT_EQ(driver->platform().urls(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.letteratlas.game"});
    tapButton(s, SettingScreen::kClose);
    // The close flight is longer than 0.3 s and over by 0.6 s, so the popup is checked once on the
    // way and once after it.
    driver->stepSeconds(0.3f);
    EXPECT_TRUE(popupOpen());
    driver->stepSeconds(0.3f);
    EXPECT_FALSE(popupOpen());
}

// With reduced motion the popup fades in and out where it stands.
TEST_F(Settings, ReducedMotionFadesInsteadOfFlying) {
    openHost();
    options::set(options::Option::ReducedMotion, true);
    // Opened by hand, because the fixture's openPopup() waits 0.6 s and the first frame of the
    // fade would be missed.
    SettingScreen* s = SettingScreen::create();
    host->openPopup(s, 1024);
    // The start offset of 1024 is not used here: the popup is in place from the beginning and only
    // its opacity, still 0, has to change.
    EXPECT_EQ(s->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(s->getOpacity(), 0);
    driver->stepSeconds(0.3f);
    EXPECT_EQ(s->getOpacity(), 255);
    s->press(SettingScreen::kClose);
    // In the middle of the fade-out: the opacity has dropped, but the popup has not moved.
    driver->stepSeconds(0.1f);
    EXPECT_EQ(s->getPosition(), eng::Vec2(0, 0));
    EXPECT_LT(s->getOpacity(), 255);
    driver->stepSeconds(0.3f);
    EXPECT_FALSE(popupOpen());
}

TEST(SettingsStorePage, IdIsOneQueryValue) {
    struct Case {
        const char *base, *id, *url;
    };
    for (auto c :
         {Case{"https://s.example/details", "org.a.b", "https://s.example/details?id=org.a.b"},
          Case{"https://s.example/details?hl=en", "org.a", "https://s.example/details?hl=en&id=org.a"},
          Case{"https://s.example/d", "x&id=evil#y", "https://s.example/d?id=x%26id%3Devil%23y"},
          Case{"", "org.a", ""}}) {
        // The id joins with "?" or, when the base already has a query, with "&". "&", "=" and "#"
        // inside it are escaped: a bare "#" would cut off the rest as a fragment, and a bare "&"
        // would start a second parameter. An empty base gives an empty address.
        EXPECT_EQ(SettingScreen::storePageURL(c.base, c.id), c.url) << c.id;
    }
}

TEST_F(Settings, RateWithoutStorePageOpensNothing) {
    // SetUp() has cleared the settings, so there is no store page to open. The tap is still
    // accepted, as the click shows.
    openHost();
    auto* s = openPopup<SettingScreen>(1024);
    standInSize(s->getButton(SettingScreen::kRate));
    tapButton(s, SettingScreen::kRate);
    EXPECT_TRUE(driver->platform().urls().empty());
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"btn_click.mp3"});
}
