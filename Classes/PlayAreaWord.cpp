// The scene's build, its buttons and frame, the end of a level, leaving, and the popups.
#include "PlayAreaWord.h"

#include <algorithm>
#include <cstdio>

#include "DictionaryClass.h"
#include "ExtraWords.h"
#include "LevelComplite.h"
#include "MainScreen.h"
#include "MapSubView.h"
#include "SettingScreen.h"
#include "ShopScreen.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "model/BundledDictionary.h"
#include "model/GameGlobals.h"
#include "model/Language.h"
#include "model/LevelData.h"
#include "model/PuzzleSave.h"
#include "model/PuzzleTables.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "rules/ProgressionRules.h"
#include "ui/PhoneLayout.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

Scene* PlayAreaWord::createScene() { return sceneWith<PlayAreaWord>(); }

// Only this screen opens the dictionary: the rest of the game does without its definitions.
PlayAreaWord::~PlayAreaWord() { bundled::unload(); }

bool PlayAreaWord::init() {
    // Skeleton, wallet, banner and ad listeners.
    if (!GameScreen::init()) return false;
    displayedCoins = BridgeClass::getCoin();
    BridgeClass::showAd(true);
    extraWordCount = 0;
    attachAdListeners();

    // The level to play, from the map's choice.
    UserDefault* store = UserDefault::getInstance();
    whichLevel = store->getIntegerForKey(keys::CurrentSelectedLevel, 0);
    subLavel = store->getIntegerForKey(keys::CurrentSelectedSubLavel, 0);
    whichView = store->getIntegerForKey(keys::CurrentSelectedWhichView, 0);
    // A damaged or hand-edited store may hold any number here.
    const progression::Selection saved{whichLevel, subLavel, whichView};
    const progression::Selection resume = progression::nearestResumePoint(saved);
    if (!(resume == saved)) {
        logLevel(LogLevel::Warn, "puzzle",
                 "resume point level %d, stage %d, region %d is out of range; using %d, %d, %d", saved.level,
                 saved.stage, saved.region, resume.level, resume.stage, resume.region);
        whichLevel = resume.level;
        subLavel = resume.stage;
        whichView = resume.region;
    }
    const LevelData& data = LevelData::shared();
    stageNumber = whichView * 10 + subLavel + 1;
    themeColour = themeColourForStage(stageNumber);
    const float hr = horizontalRatio(), vr = verticalRatio(), mr = meanRatio();

    // Backdrop, its particles and the level name.
    int backdrop = (stageNumber >= 1 && stageNumber <= 100) ? stageNumber : 1;
    createSprite(this, formatInt("%d.jpg", backdrop), designPoint(384, 512), 0, 0)->setScale(vr);
    AddParticle(this, whichView == 0 ? "bgParticle1.plist" : "bgParticle.plist", designPoint(384, 1100),
                false, false, 0)
        ->setScale(hr);
    createSprite(this, "level_name_bg.png", topBarPoint(384, 985), 0, 0)->setScale(hr);
    Vec2 tp = topBarPoint(384, 990);
    createLabelWithBMFont(this, language::tr(texts::Id::LevelTitle, {std::to_string(whichLevel)}), "font.fnt",
                          tp.x, tp.y, 30, 0)
        ->setScale(hr);

    // Word container and the overlay shown while a hint letter is picked.
    boardGlow = createSprite(this, "box 2.png", designPoint(384, 739), 0, 199);
    wordContainer = Node::create();
    wordContainer->setContentSize(boardGlow->getContentSize());
    wordContainer->setAnchorPoint({0.5f, 0.5f});
    wordContainer->setPosition(designPoint(384, 739));
    wordContainer->setScale(mr);
    addChild(wordContainer, 201);
    hintOverlay = createSprite(this, "overlay.png", designPoint(384, 512), 0, 200);
    // The pick mode dims the whole window, whatever its shape.
    hintOverlay->setScale(hr, vr);
    hintOverlay->setVisible(false);

    // Shop button with the coin counter.
    // The side buttons and the shop change sides for a left thumb.
    btnShop = createSprite(this, "btn_shop.png", designPoint(phone::handedX(670), 139), 0, 0);
    btnShop->setScale(hr);
    coinCountLabel = createLabel(btnShop, formatInt("%d", BridgeClass::getCoin()), "AmsiPro-Ultra.ttf",
                                 52.28f, 31.48f, 30, Color3B::WHITE, 0);
    coinCountLabel->setMaxLineWidth(105);

    // The level, with the words already found restored.
    LevelContent content;
    // Missing or damaged level data cannot be played: the stand-in level fills the
    // screen for its one frame, then the player is told and taken back to the menu.
    const bool playable = data.level(whichLevel, content) && data.loaded();
    if (!playable) {
        logLevel(LogLevel::Error, "game",
                 "level %d cannot be played: the level files are missing or damaged; back to the main menu",
                 whichLevel);
        scheduleOnce(
            [this](float) {
                Platform::messageBox(language::tr(texts::Id::LevelDataMissing), "Letter Atlas");
                leaveScene();
                Director::getInstance()->replaceScene(MainScreen::createScene());
            },
            0, "levelDataMissing");
    }
    // Only the letters that have a place on the wheel can be played.
    const std::size_t onWheel = puzzle::letterSlots(static_cast<int>(content.wheel.size())).size();
    // The extra words are asked for at each judging, from the data loaded then.
    session.start(content.spell, content.wheel.substr(0, onWheel),
                  [](const std::string& w) { return LevelData::shared().isExtraWord(w); });
    const int n = static_cast<int>(content.spell.size());
    if (isCoinCollectLevel(whichLevel) && !PuzzleSave::coinsPaid(whichLevel) && n > 0)
        session.setCoinWord(Random::randomInt(0, n - 1));
    PuzzleSave::restore(session);
    extraWordCount = static_cast<int>(session.foundExtraWords().size());
    buildBoard();

    // Letter wheel, word bubble and the buttons.
    buildWheel();
    buildBubble();
    buildButtons();

    // The first level's tutorial, then the coin counter.
    // A line says what to do: the swipe on the first visit, then one more tip a visit.
    if (!PuzzleSave::tutorialSeen()) {
        startTutorial();
        showTip(PuzzleSave::Tip::Swipe);
    } else if (PuzzleSave::Tip tip; PuzzleSave::nextTip(tip)) {
        showTip(tip);
    }
    startCoinCounter(coinCountLabel);
    // Every word restored: the game stopped between the last word and the level-complete
    // screen. The level ends as it would have, instead of waiting on a full board.
    if (playable && session.solved()) endLevel();
    // What the way to the level complete would otherwise load inside a frame of its own, once
    // the screen's entrance and its uploads are over (no word is found within the first
    // second): the dictionary popup's shipped definitions (on a thread of their own), then the
    // sounds of a found word and of the level's end, each in a frame of its own (a sound
    // takes 2-3 ms to decode).
    scheduleOnce([](float) { bundled::loadAhead(); }, kLoadAheadDelay, "loadAhead");
    float at = kLoadAheadDelay;
    for (const char* sound : {"word_valid.mp3", "game_win.mp3"}) {
        at += 0.1f;
        scheduleOnce([sound](float) { SimpleAudioEngine::getInstance()->preloadEffect(sound); }, at,
                     std::string("loadAhead.") + sound);
    }
    setTapAreas([this](std::vector<TapArea>& out) {
        const bool live = !session.done() && session.holder() != puzzle::Holder::Keyboard;
        const bool free = live && !session.hintMode();
        if (tipPanel && tipPanel->isVisible()) out.push_back({tipPanel, true});
        out.push_back({pad(btnShop), live, nullptr, true});
        for (Node* b : {btnBack, btnLevel, btnDictionary, btnSetting, btnHint1, btnExtra})
            out.push_back({pad(b), free, nullptr, true});
        out.push_back({pad(btnShuffle), free && btnShuffle->getNumberOfRunningActions() == 0, nullptr, true});
        out.push_back({pad(btnHint2), live && btnHint2->getNumberOfRunningActions() == 0, nullptr, true});
        // A swipe starts on a letter; a picked hint goes to a box not yet shown.
        for (Sprite* h : letterHighlights) out.push_back({h, free, wheel, true});
        const std::vector<puzzle::BoxRef> hidden = session.hiddenBoxes();
        for (std::size_t w = 0; w < wordBoxes.size(); ++w)
            for (std::size_t j = 0; j < wordBoxes[w].size(); ++j) {
                const bool pickable = std::any_of(hidden.begin(), hidden.end(), [&](const puzzle::BoxRef& b) {
                    return b.word == int(w) && b.letter == int(j);
                });
                out.push_back({wordBoxes[w][j], live && session.hintMode() && pickable, wordContainer, true});
            }
    });
    return true;
}

namespace {
// The least side of a touch area: 44 CSS pixels of a phone 360 wide, and a little to spare.
constexpr float kThumbCss = 46;
// Design units from the top edge to the top bar's centre: its areas stay inside the window.
constexpr float kTopBarDrop = 52;
}  // namespace

Vec2 PlayAreaWord::topBarPoint(float x, float y) const {
    const Size win = Director::getInstance()->getWinSize();
    // The design's own places on a 3:4 window; on a taller one the bar stays at the top.
    return {x * horizontalRatio(), win.height - (1024 - y + (kTopBarDrop - 44)) * horizontalRatio()};
}

Node* PlayAreaWord::addPad(Sprite* button, const std::string& name) {
    const float side = kThumbCss * Director::getInstance()->getWinSize().width / 360;
    const Size art = button->getBoundingBox().size;
    Node* p = Node::create();
    p->setContentSize({std::max(art.width, side), std::max(art.height, side)});
    p->setAnchorPoint({0.5f, 0.5f});
    p->setPosition(button->getPosition());
    p->setVisible(false);
    p->setName(name);
    addChild(p, button->getLocalZOrder());
    _pads[button] = p;
    return p;
}

const Node* PlayAreaWord::pad(const Node* button) const {
    auto it = _pads.find(button);
    return it == _pads.end() ? button : it->second;
}

bool PlayAreaWord::hitsButton(const Node* button, bool idle) const {
    if (!button || (idle && button->getNumberOfRunningActions() != 0)) return false;
    return hits(pad(button));
}

void PlayAreaWord::buildButtons() {
    const float hr = horizontalRatio();
    auto button = [&](const char* file, Vec2 at, int z) {
        Sprite* b = createSprite(this, file, at, 0, z);
        b->setScale(hr);
        addPad(b, file);
        return b;
    };
    // The top bar's pairs stand a thumb's width apart, so their areas never overlap.
    btnBack = button("btn_back.png", topBarPoint(50, 980), 0);
    btnLevel = button("btn_level.png", topBarPoint(150, 980), 0);
    btnDictionary = button("btn_dictionary.png", topBarPoint(618, 980), 0);
    btnSetting = button("btn_setting.png", topBarPoint(718, 980), 0);
    using phone::handedX;
    btnShuffle = button("btn_safal.png", designPoint(handedX(53), 403.5f), 0);
    btnHint1 = button("btn_hint1.png", designPoint(handedX(715), 404.5f), 0);
    btnHint2 = button("btn_hint2.png", designPoint(handedX(715), 261.5f), 200);
    btnExtra = button("btn_extra.png", designPoint(handedX(53), 139.5f), 0);
    addPad(btnShop, "btn_shop.png");
    extraCountLabel = createLabel(btnExtra, formatInt("%d", extraWordCount), kFont, 41.33f, 47.38f, 28,
                                  Color3B(120, 40, 180), 0);
}

void PlayAreaWord::onTap(Touch* touch, Event*) {
    if (session.done()) return;
    // The typed word holds the wheel until it is released.
    if (session.holder() == puzzle::Holder::Keyboard) return;

    // A tap on the tutorial's line skips it, and does nothing else.
    if (tipPanel && tipPanel->isVisible() && hits(tipPanel)) {
        hideTip(true);
        return;
    }
    // Buttons, in the order of their table; the guarded ones rest while a letter is being picked.
    const bool free = !session.hintMode();
    if (hitsButton(btnShop)) openShop();
    if (free && hitsButton(btnBack)) {
        tapFeedback(btnBack);
        leaveScene();
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainScreen::createScene()));
        return;
    }
    if (free && hitsButton(btnLevel)) {
        tapFeedback(btnLevel);
        detachAdListeners();
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MapSubView::createScene()));
        return;
    }
    if (free && hitsButton(btnDictionary)) openDictionary();
    if (free && hitsButton(btnSetting)) openSettings();
    if (free && hitsButton(btnShuffle, true)) shuffle();
    if (free && hitsButton(btnHint1)) useHint1();
    if (hitsButton(btnHint2, true)) useHint2();
    if (free && hitsButton(btnExtra)) openExtraWords();

    if (session.hintMode() && !isBlocked()) pickHintLetter(touch);
}

// ---- Frame, end of level, leaving

void PlayAreaWord::update(float) {
    updateCoinCounter();
    updateHintData();
    updateTip();
}

// The found words stay saved until the level-complete screen records the completion (it
// deletes them in that same write): a quit in this last second keeps the solve.
void PlayAreaWord::endLevel() {
    session.finish();
    // A second release in the last second must not start the end again.
    if (!isScheduled("gameComplite")) scheduleOnce([this](float) { gameComplite(); }, 1.0f, "gameComplite");
}

void PlayAreaWord::gameComplite() {
    playEffect("game_win.mp3");
    detachAdListeners();
    AddParticle(this, "gameComplite.plist", designPoint(384, 512), false, true, 6000)
        ->setScale(horizontalRatio());
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, LevelComplite::createScene()));
}

void PlayAreaWord::leaveScene() {
    detachAdListeners();
    BridgeClass::hideAd();
}

void PlayAreaWord::onBack() {
    // The words are already cleared: leaving now would lose the solve.
    if (session.done()) return;
    leaveScene();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}

// ---- Popups

template <class Popup>
Popup* PlayAreaWord::openFrom(Node* button, float startY) {
    // One popup at a time: a tap after another popup's (the shop still waiting for its
    // images) opens nothing.
    if (isBlocked()) return nullptr;
    tapFeedback(button);
    Popup* popup = Popup::create();
    return openPopup(popup, startY) ? popup : nullptr;
}

void PlayAreaWord::openShop() {
    // The shop's images come late in this screen's list, past what the pixel cache keeps: it
    // opens once the worker has them (a few frames, the button's pulse playing), not by
    // decoding them in the tap.
    if (isBlocked()) return;
    tapFeedback(btnShop);
    ShopScreen::openOver(this, 1024 * verticalRatio());
}

void PlayAreaWord::openDictionary() {
    if (auto* popup = openFrom<DictionaryClass>(btnDictionary, 1024 * verticalRatio()))
        popup->setWords(session.foundWords());
}

void PlayAreaWord::openSettings() { openFrom<SettingScreen>(btnSetting, 1024 * verticalRatio()); }

void PlayAreaWord::openExtraWords() {
    if (auto* popup = openFrom<ExtraWords>(btnExtra, -1024)) popup->setWords(session.foundExtraWords());
}

// ---- Registration

namespace {
std::vector<std::string> playAreaWordImages() {
    using namespace screenart;
    std::vector<std::string> out;
    const int stage = chosenStage();
    out.push_back(formatInt("%d.jpg", stage >= 1 && stage <= 100 ? stage : 1));
    add(out,
        {"overlay.png",        "bg_1.png",        "hand.png",      "box 2.png",          "level_name_bg.png",
         "btn_hint1.png",      "btn_hint1_2.png", "btn_hint2.png", "btn_hint2_2.png",    "btn_extra.png",
         "btn_dictionary.png", "btn_level.png",   "btn_back.png",  "btn_setting.png",    "btn_shop.png",
         "btn_safal.png",      "video_btn.png",   "tip_bg.png",    "word_hint_mark.png", "word_box.png",
         "word_box1.png",      "word_box2.png",   "word_box3.png", "word_blank.png",     "word_select.png",
         "ellipse.png",        "coin.png"});
    // A found word's praise, drawn at random: seven frames decoded in that word's frame.
    for (int r = 1; r <= 4; ++r)
        for (int f = 1; f <= 7; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "amazing_%d_%d.png", r, f);
            out.emplace_back(name);
        }
    out.push_back(besideItsFile("particle_soft.png"));
    out.push_back(besideItsFile("particle_snow.png"));
    addFontPages(out);
    return out;
}
}  // namespace

LA_SCREEN(PlayAreaWord, PlayAreaWord::createScene(), playAreaWordImages, "LevelComplite", "ExtraWords",
          "DictionaryClass", "SettingScreen", "MainScreen", "ShopScreen", "MapSubView")
