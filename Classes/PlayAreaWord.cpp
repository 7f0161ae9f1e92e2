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
#include "actions/FShake.h"
#include "actions/SoundAction.h"
#include "actions/StringChange.h"
#include "actions/ZorderChange.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/LevelData.h"
#include "model/PuzzleTables.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "rules/BoardPacking.h"
#include "rules/KeyboardTyping.h"
#include "rules/ProgressionRules.h"
#include "rules/PuzzleRules.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
const char* kFont = "CALIBRIB.TTF";
const char* kLetterSound = "letter_select_1.mp3";
const char* kLevelDataMessage =
    "This level could not be loaded: the game's level files are missing or damaged. Reinstalling the game "
    "restores them; your progress is kept.";

std::string fmt(const char* f, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

UserDefault* store() { return UserDefault::getInstance(); }

// A board box or a wheel letter carries its state in its tag.
constexpr int kHiddenTag = 0;  // box not yet shown, letter free for a swipe
constexpr int kShownTag = 10;  // box shown, letter in the current swipe

// The tutorial hand's endless swipe from `from` over `via` to `to`, starting where it stands.
Action* handLoop(const Vec2& from, const Vec2& via, const Vec2& to) {
    return RepeatForever::create(Sequence::create(
        DelayTime::create(1), FadeIn::create(0.1f), MoveTo::create(0.5f, via), MoveTo::create(0.5f, to),
        FadeOut::create(0.1f), Place::create(from), DelayTime::create(1), FadeIn::create(0.1f), nullptr));
}
}  // namespace

Scene* PlayAreaWord::createScene() { return sceneWith<PlayAreaWord>(); }

PlayAreaWord::~PlayAreaWord() = default;

bool PlayAreaWord::init() {
    // Skeleton, wallet, banner and ad listeners.
    if (!GameScreen::init()) return false;
    displayedCoins = BridgeClass::getCoin();
    BridgeClass::showAd(true);
    extraWordCount = 0;
    attachAdListeners();

    // The level to play, from the map's choice.
    whichLevel = store()->getIntegerForKey(keys::CurrentSelectedLevel, 0);
    subLavel = store()->getIntegerForKey(keys::CurrentSelectedSubLavel, 0);
    whichView = store()->getIntegerForKey(keys::CurrentSelectedWhichView, 0);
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
    createSprite(this, fmt("%d.jpg", backdrop), designPoint(384, 512), 0, 0)->setScale(vr);
    AddParticle(this, whichView == 0 ? "bgParticle1.plist" : "bgParticle.plist", designPoint(384, 1100),
                false, false, 0)
        ->setScale(hr);
    createSprite(this, "level_name_bg.png", designPoint(384, 985), 0, 0)->setScale(hr);
    Vec2 tp = designPoint(384, 990);
    createLabelWithBMFont(this, fmt("level %d", whichLevel), "font.fnt", tp.x, tp.y, 30, 0)->setScale(hr);

    // Word container and the overlay shown while a hint letter is picked.
    wordContainer = createSprite(this, "box 2.png", designPoint(384, 739), 0, 201);
    wordContainer->setScale(mr);
    hintOverlay = createSprite(this, "overlay.png", designPoint(384, 512), 0, 200);
    hintOverlay->setScale(mr);
    hintOverlay->setVisible(false);

    // Shop button with the coin counter.
    btnShop = createSprite(this, "btn_shop.png", designPoint(670, 139), 0, 0);
    btnShop->setScale(hr);
    coinCountLabel = createLabel(btnShop, fmt("%d", BridgeClass::getCoin()), "AmsiPro-Ultra.ttf", 52.28f,
                                 31.48f, 30, Color3B::WHITE, 0);
    coinCountLabel->setMaxLineWidth(105);

    // Rows of letter boxes, with the words already found restored.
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
                Platform::messageBox(kLevelDataMessage, "Letter Atlas");
                leaveScene();
                Director::getInstance()->replaceScene(MainScreen::createScene());
            },
            0, "levelDataMissing");
    }
    buildBoard(content.spell);

    // Letter wheel, word bubble and the buttons.
    wheelLetters = content.wheel;
    buildWheel();
    buildBubble();
    buildButtons();

    // The first level's tutorial, then the coin counter.
    if (!store()->getBoolForKey(keys::IsHintEnable, false)) {
        startTutorial();
        moveTutorialOn();
    }
    startCoinCounter(coinCountLabel);
    // Every word restored: the game stopped between the last word and the level-complete
    // screen. The level ends as it would have, instead of waiting on a full board.
    if (playable && !foundWords.empty() &&
        std::all_of(levelWords.begin(), levelWords.end(), [](const std::string& w) { return w.empty(); }))
        endLevel();
    return true;
}

void PlayAreaWord::buildBoard(const std::vector<std::string>& spell) {
    std::vector<int> lengths;
    for (const auto& w : spell) lengths.push_back(static_cast<int>(w.size()));
    board::RowPacking p = board::packRows(lengths);
    lineCount = p.lineCount;
    maxLineBlocks = p.maxLineBlocks;
    minBlock = p.minBlock;
    maxBlockPerLine = p.maxBlockPerLine;
    blockCount = 0;
    wordContainer->setScale(p.scale * meanRatio());

    const int n = static_cast<int>(spell.size());
    if (isCoinCollectLevel(whichLevel) && !store()->getBoolForKey(keys::isCoin(whichLevel), false) && n > 0)
        coinWordIndex = Random::randomInt(0, n - 1);

    std::vector<board::WordOrigin> origins = board::layoutWords(lengths, p);
    for (int i = 0; i < n; ++i) {
        const std::string& word = spell[i];
        levelWords.push_back(word);
        // A saved word is restored only where it is this level's word at that index, so
        // words saved while another level was open never show up here.
        const std::string saved = store()->getStringForKey(keys::cw(i), "");
        const bool restored = !saved.empty() && saved == word;
        float x = origins[i].x, y = origins[i].y;
        std::vector<Sprite*> boxes;
        for (std::size_t j = 0; j < word.size(); ++j) {
            ++blockCount;
            createSprite(wordContainer, "word_blank.png", Vec2(x, y), 0, 100);
            if (i == coinWordIndex)
                coinSprites.push_back(createSprite(wordContainer, "coin.png", Vec2(x, y), 0, 100));
            Sprite* box = createSprite(wordContainer, "word_box.png", Vec2(x, y), 0, 250);
            box->setColor(themeColour);
            box->setVisible(false);
            Size bs = box->getContentSize();
            createLabel(box, std::string(1, word[j]), kFont, bs.width / 2, bs.height / 2, 60, Color3B::WHITE,
                        0);
            boxes.push_back(box);
            x += 82;
            if (restored) {
                box->setTag(kShownTag);
                box->setVisible(true);
            }
        }
        if (restored) {
            if (std::find(foundWords.begin(), foundWords.end(), saved) == foundWords.end())
                foundWords.push_back(saved);
            levelWords[i].clear();
        }
        wordBoxes.push_back(boxes);
    }
    fitBoard(p.scale);
}

void PlayAreaWord::fitBoard(float ruleScale) {
    // The rows' own box in the container: the rule starts every row at one x, so with
    // rows of unequal width (and the gaps between words) the rows are not centred on
    // the container's art; the container is anchored on the rows instead.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const auto& word : wordBoxes)
        for (Sprite* b : word) {
            Vec2 at = b->getPosition();
            Size s = b->getContentSize();
            if (!any) minX = maxX = at.x, minY = maxY = at.y;
            minX = std::min(minX, at.x - s.width / 2), maxX = std::max(maxX, at.x + s.width / 2);
            minY = std::min(minY, at.y - s.height / 2), maxY = std::max(maxY, at.y + s.height / 2);
            any = true;
        }
    Size cs = wordContainer->getContentSize();
    if (!any || cs.width <= 0 || cs.height <= 0 || maxX <= minX || maxY <= minY) return;
    wordContainer->setAnchorPoint({(minX + maxX) / 2 / cs.width, (minY + maxY) / 2 / cs.height});
    // The free band: 24 points from the sides, below the top bar, above the word bubble;
    // the container stands at its middle (design y 739).
    const float bandW = 720 * horizontalRatio(),
                bandH = 2 * std::min(935 - 739.f, 739 - 540.f) * verticalRatio();
    const float base = ruleScale * meanRatio();
    const float fit = std::min(bandW / ((maxX - minX) * base), bandH / ((maxY - minY) * base));
    // Never larger than the rule lays a board out at its biggest (scale 1); a board the
    // window cannot hold shrinks until it can.
    boardFit = std::min(fit, std::max(1.f, 1 / ruleScale));
    wordContainer->setScale(base * boardFit);
}

void PlayAreaWord::buildWheel() {
    wheel = createSprite(this, "ellipse.png", designPoint(384, 272.62f), 0, 0);
    wheel->setScale(meanRatio());
    for (const auto& s : puzzle::letterSlots(static_cast<int>(wheelLetters.size())))
        letterSlots.push_back({s.x, s.y});
    for (std::size_t i = 0; i < wheelLetters.size() && i < letterSlots.size(); ++i) {
        Sprite* h = createSprite(wheel, "word_select.png", letterSlots[i], 0, 100);
        h->setScale(0.89f);
        h->setVisible(false);
        h->setColor(themeColour);
        letterHighlights.push_back(h);
        Label* l = createLabel(wheel, std::string(1, wheelLetters[i]), kFont, letterSlots[i].x,
                               letterSlots[i].y, 80, Color3B::BLACK, 0);
        l->setName(std::string(1, wheelLetters[i]));
        l->setScale(0.89f);
        l->setLocalZOrder(100);
        letterLabels.push_back(l);
        letterSlotOf.push_back(static_cast<int>(i));
    }
}

void PlayAreaWord::buildBubble() {
    wordBubble = Layer::create();
    wordBubble->setScale(meanRatio());
    addChild(wordBubble, 200);
    Vec2 c = designPoint(384, 496.5f);
    bubbleLeft = createSprite(wordBubble, "word_box1.png", c, 0, 0);
    bubbleLeft->setAnchorPoint({1, 0.5f});
    bubbleRight = createSprite(wordBubble, "word_box2.png", c, 0, 0);
    bubbleRight->setAnchorPoint({0, 0.5f});
    for (Sprite* cap : {bubbleLeft, bubbleRight}) {
        cap->setColor(themeColour);
        cap->setVisible(false);
    }
    bubbleStretch = createSprite(wordBubble, "word_box3.png", c, 0, 0);
    bubbleStretch->setColor(themeColour);
    bubbleStretch->setScaleX(0);
    Vec2 lp = designPoint(384.56f, 496.5f);
    wordLabel = createLabel(wordBubble, "", kFont, lp.x, lp.y, 30, Color3B::WHITE, 0);
}

void PlayAreaWord::buildButtons() {
    const float hr = horizontalRatio();
    auto button = [&](const char* file, float x, float y, int z) {
        Sprite* b = createSprite(this, file, designPoint(x, y), 0, z);
        b->setScale(hr);
        return b;
    };
    btnBack = button("btn_back.png", 42, 980, 0);
    btnLevel = button("btn_level.png", 115.5f, 980, 0);
    btnDictionary = button("btn_dictionary.png", 653.5f, 980, 0);
    btnSetting = button("btn_setting.png", 726.5f, 980, 0);
    btnShuffle = button("btn_safal.png", 53, 403.5f, 0);
    btnHint1 = button("btn_hint1.png", 715, 404.5f, 0);
    btnHint2 = button("btn_hint2.png", 715, 261.5f, 200);
    btnExtra = button("btn_extra.png", 53, 139.5f, 0);
    extraCountLabel =
        createLabel(btnExtra, fmt("%d", extraWordCount), kFont, 41.33f, 47.38f, 20, Color3B(170, 65, 233), 0);
}

void PlayAreaWord::startTutorial() {
    tutorialStep = 1;
    store()->setBoolForKey(keys::IsHintEnable, true);
    createSprite(this, "bg_1.png", designPoint(384, 512), 200, 0)->setScale(verticalRatio());
    tutorialHand = createSprite(this, "hand.png", designPoint(517, 277), 0, 1000);
    tutorialHand->setScale(horizontalRatio(), verticalRatio());
    tutorialHand->setOpacity(0);
    // Tie each point of the swipe to the letter it stands on.
    const Vec2 path[3] = {designPoint(517, 277), designPoint(319, 269), designPoint(419, 101)};
    const std::vector<int>& slotOf = letterSlotOf;
    for (int k = 0; k < 3; ++k) {
        float best = -1;
        for (std::size_t i = 0; i < letterLabels.size(); ++i) {
            Vec2 at = convertToNodeSpace(wheel->convertToWorldSpace(letterLabels[i]->getPosition()));
            float d = at.distance(path[k]);
            if (best < 0 || d < best) best = d, tutorialLetters[k] = static_cast<int>(i);
        }
        tutorialOffsets[k] = path[k] - (tutorialLetters[k] >= 0 ? tutorialPoint(k, slotOf) : Vec2::ZERO);
    }
    runTutorialHand(slotOf);
}

Vec2 PlayAreaWord::tutorialPoint(int k, const std::vector<int>& slotOf) const {
    const int letter = tutorialLetters[k];
    if (letter < 0 || letter >= static_cast<int>(slotOf.size())) return tutorialOffsets[k];
    const int slot = slotOf[letter];
    if (slot < 0 || slot >= static_cast<int>(letterSlots.size())) return tutorialOffsets[k];
    return convertToNodeSpace(wheel->convertToWorldSpace(letterSlots[slot]));
}

void PlayAreaWord::runTutorialHand(const std::vector<int>& slotOf) {
    if (!tutorialHand || tutorialStep == 0) return;
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) p[k] = tutorialPoint(k, slotOf) + tutorialOffsets[k];
    // Step 1 swipes from the first point to the last, step 2 back again.
    if (tutorialStep == 2) std::swap(p[0], p[2]);
    tutorialHand->stopAllActions();
    tutorialHand->setOpacity(0);
    tutorialHand->setPosition(p[0]);
    tutorialHand->runAction(handLoop(p[0], p[1], p[2]));
}

// ---- Swipes

Vec2 PlayAreaWord::wheelPoint(Touch* touch) const {
    return wheel->convertToNodeSpace(Director::getInstance()->convertToGL(touch->getLocationInView()));
}

Sprite* PlayAreaWord::newSegment(int letter) {
    Sprite* seg = createSprite(wheel, "line.png", letterHighlights[letter]->getPosition(), 0, 0);
    seg->setAnchorPoint({0.5f, 1});
    seg->setScaleY(0);
    seg->setColor(themeColour);
    selectionLines.push_back(seg);
    return seg;
}

void PlayAreaWord::aim(Sprite* segment, const Vec2& from, const Vec2& to) {
    puzzle::Aim a = puzzle::aimSegment({from.x, from.y}, {to.x, to.y});
    segment->setRotation(a.rotation);
    segment->setScaleY(a.scaleY);
}

bool PlayAreaWord::onTouchBegan(Touch* touch, Event*) {
    computeTouchPoint(touch);
    if (isPopupOpen() || levelDone) return true;
    if (typing) return true;  // the typed word holds the wheel until it is released

    // Buttons, in the order of their table; the guarded ones rest while a letter is being picked.
    const bool free = !hintTargetMode;
    if (hits(btnShop)) openShop();
    if (free && hits(btnBack)) {
        tapFeedback(btnBack);
        leaveScene();
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainScreen::createScene()));
    }
    if (free && hits(btnLevel)) {
        tapFeedback(btnLevel);
        detachAdListeners();
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MapSubView::createScene()));
    }
    if (free && hits(btnDictionary)) openDictionary();
    if (free && hits(btnSetting)) openSettings();
    if (free && hits(btnShuffle, true)) shuffle();
    if (free && hits(btnHint1)) useHint1();
    if (hits(btnHint2, true)) useHint2();
    if (free && hits(btnExtra)) openExtraWords();

    if (hintTargetMode) {
        pickHintLetter(touch);
        return true;
    }

    // Swipe start.
    selectionLines.clear();
    Vec2 wp = wheelPoint(touch);
    for (std::size_t i = 0; i < letterHighlights.size(); ++i) {
        Sprite* h = letterHighlights[i];
        if (!h->getBoundingBox().containsPoint(wp) || h->getTag() != kHiddenTag ||
            wordLabel->getNumberOfRunningActions() != 0)
            continue;
        if ((tutorialStep == 1 && i != 1) || (tutorialStep == 2 && i != 2)) return true;
        playEffect(kLetterSound);
        wordLabel->setString("");
        wordLabel->setVisible(true);
        h->setVisible(true);
        letterLabels[i]->setColor(Color3B::WHITE);
        h->setTag(kShownTag);
        Sprite* seg = newSegment(static_cast<int>(i));
        selectedLetters.push_back(static_cast<int>(i));
        aim(seg, seg->getPosition(), wp);
        lineStart = seg->getPosition();
        wordLabel->setString(wordLabel->getString() + letterLabels[i]->getString());
        bubbleLeft->setVisible(true);
        bubbleRight->setVisible(true);
        break;
    }
    return true;
}

void PlayAreaWord::onTouchMoved(Touch* touch, Event* event) {
    GameScreen::onTouchMoved(touch, event);
    if (isPopupOpen() || typing) return;
    Vec2 wp = wheelPoint(touch);
    if (!selectionLines.empty()) aim(selectionLines.back(), lineStart, wp);
    for (std::size_t i = 0; i < letterHighlights.size(); ++i) {
        Sprite* h = letterHighlights[i];
        if (!h->getBoundingBox().containsPoint(wp)) continue;
        const int li = static_cast<int>(i);
        if (h->getTag() == kShownTag && selectedLetters.size() >= 2 &&
            selectedLetters[selectedLetters.size() - 2] == li) {
            // Step back onto the letter before the last: the last one leaves the swipe.
            takeBackLastLetter();
        } else if (!selectionLines.empty() && h->getTag() == kHiddenTag) {
            playEffect(kLetterSound);
            h->setVisible(true);
            letterLabels[i]->setColor(Color3B::WHITE);
            aim(selectionLines.back(), lineStart, h->getPosition());
            h->setTag(kShownTag);
            Sprite* seg = newSegment(li);
            selectedLetters.push_back(li);
            lineStart = seg->getPosition();
            wordLabel->setString(wordLabel->getString() + letterLabels[i]->getString());
        }
    }
    layoutBubble();
}

void PlayAreaWord::layoutBubble() {
    puzzle::BubbleLayout b = puzzle::bubbleLayout(static_cast<int>(wordLabel->getString().size()));
    if (!b.change) return;
    float cx = designPoint(384, 0).x;
    bubbleLeft->setPositionX(cx + b.leftCapOffset);
    bubbleRight->setPositionX(cx + b.rightCapOffset);
    if (b.stretchScaleX == 0)
        bubbleStretch->setScaleX(0);
    else
        bubbleStretch->setScale(b.stretchScaleX, b.stretchScaleY);
}

void PlayAreaWord::clearBubble() {
    wordLabel->runAction(Sequence::create(DelayTime::create(0.5f), StringChange::create(""), nullptr));
    for (Sprite* cap : {bubbleLeft, bubbleRight})
        cap->runAction(Sequence::create(DelayTime::create(0.5f), Place::create(designPoint(384, 496.5f)),
                                        Hide::create(), nullptr));
    bubbleStretch->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0, 0), nullptr));
}

void PlayAreaWord::bubbleSuccess() {
    float mr = meanRatio();
    wordBubble->runAction(
        Sequence::create(ScaleTo::create(0.1f, 1.2f * mr), ScaleTo::create(0.1f, mr), nullptr));
    clearBubble();
}

void PlayAreaWord::hideBubble() {
    wordLabel->setVisible(false);
    for (Sprite* cap : {bubbleLeft, bubbleRight}) {
        cap->setPosition(designPoint(384, 496.5f));
        cap->setVisible(false);
    }
    bubbleStretch->setScale(0);
}

void PlayAreaWord::showNotice() {
    // The banner covers the bubble's place: an emptied bubble must not peek out behind it.
    hideBubble();
    Sprite* notice = createSprite(this, "same_word_bg.png", designPoint(375, 480), 0, 2000);
    float mr = meanRatio();
    notice->setScale(mr);
    Size s = notice->getContentSize();
    createLabel(notice, "You have already found this word!", kFont, s.width / 2, s.height / 2, 30,
                Color3B::WHITE, 0);
    notice->setColor(themeColour);
    notice->setScaleY(0);
    // Back to the notice's own scale: on large windows a plain 1.0 would shrink it.
    notice->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, mr)),
                                       DelayTime::create(0.5f), RemoveSelf::create(), nullptr));
}

// ---- Judging

void PlayAreaWord::onTouchEnded(Touch* touch, Event*) { judge(touch); }

void PlayAreaWord::onTouchCancelled(Touch* touch, Event*) {
    log("onTouchCancelled");
    judge(touch);
}

void PlayAreaWord::judge(Touch* touch) {
    computeTouchPoint(touch);
    if (isPopupOpen() || typing) return;
    judgeWord();
    log("Vec2(%2.0f,%2.0f)", touchPoint.x, touchPoint.y);
}

void PlayAreaWord::judgeWord() {
    const std::string word = wordLabel->getString();
    const LevelData& data = LevelData::shared();
    puzzle::Judgement j = puzzle::judge(
        word, levelWords, foundWords, foundExtraWords,
        [&data](const std::string& w) { return data.isExtraWord(w); }, minBlock);
    if (j.alreadyFound) {
        playEffect("word_already.mp3");
        showNotice();
    }
    if (j.levelIndex >= 0) foundLevelWord(j.levelIndex);
    if (j.extraRepeat) showNotice();
    if (j.extraNew) foundExtraWord(word);
    if (j.solved) endLevel();
    if (!selectionLines.empty()) endSwipe();
}

// ---- Keyboard

void PlayAreaWord::onKeyReleased(EventKeyboard::KeyCode key, Event* event) {
    if (!typeKey(key)) GameScreen::onKeyReleased(key, event);
}

// True when the key was the wheel's. Backspace and Escape are only while a typed word is
// in progress; otherwise they stay the back key.
bool PlayAreaWord::typeKey(EventKeyboard::KeyCode key) {
    using K = EventKeyboard::KeyCode;
    if (isPopupOpen() || levelDone || hintTargetMode) return false;
    const bool swiping = !typing && !selectionLines.empty();
    if (key >= K::KEY_A && key <= K::KEY_Z) {
        // A new word waits for the last one's clear-out, as a swipe does.
        if (swiping || (!typing && wordLabel->getNumberOfRunningActions() != 0)) return true;
        std::string wheelNow;
        std::vector<bool> taken;
        for (std::size_t i = 0; i < letterLabels.size(); ++i) {
            wheelNow += letterLabels[i]->getString();
            taken.push_back(letterHighlights[i]->getTag() == kShownTag);
        }
        const int required = typing ? -1 : tutorialStep == 1 ? 1 : tutorialStep == 2 ? 2 : -1;
        const char letter = static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(K::KEY_A)));
        const int i = puzzle::typedLetter(wheelNow, taken, letter, required);
        if (i >= 0) typeLetter(i);
        return true;
    }
    if (key == K::KEY_RETURN || key == K::KEY_ENTER) {
        if (typing) {
            typing = false;
            judgeWord();
        }
        return true;
    }
    if (key == K::KEY_SPACE) {
        if (!typing && !swiping && btnShuffle->getNumberOfRunningActions() == 0) shuffle();
        return true;
    }
    if (key == K::KEY_BACKSPACE && typing) {
        untypeLetter();
        return true;
    }
    if (key == kBackKey && typing) {
        dropTypedWord();
        return true;
    }
    return false;
}

// As a swipe's start and its steps forward; the dangling segment stays unseen (scale 0):
// there is no finger to follow.
void PlayAreaWord::typeLetter(int i) {
    Sprite* h = letterHighlights[i];
    playEffect(kLetterSound);
    if (!typing) {
        typing = true;
        selectionLines.clear();
        wordLabel->setString("");
        wordLabel->setVisible(true);
        bubbleLeft->setVisible(true);
        bubbleRight->setVisible(true);
    } else if (!selectionLines.empty()) {
        aim(selectionLines.back(), lineStart, h->getPosition());
    }
    h->setVisible(true);
    letterLabels[i]->setColor(Color3B::WHITE);
    h->setTag(kShownTag);
    lineStart = newSegment(i)->getPosition();
    selectedLetters.push_back(i);
    wordLabel->setString(wordLabel->getString() + letterLabels[i]->getString());
    layoutBubble();
}

// As sliding back; taking off the only letter ends the typed word unjudged.
void PlayAreaWord::untypeLetter() {
    if (selectedLetters.size() <= 1) {
        playEffect(kLetterSound);
        dropTypedWord();
        return;
    }
    takeBackLastLetter();
    layoutBubble();
}

// The last letter of a word of two or more leaves it; the line runs on from the one before.
void PlayAreaWord::takeBackLastLetter() {
    playEffect(kLetterSound);
    const int last = selectedLetters.back();
    letterHighlights[last]->setTag(kHiddenTag);
    letterLabels[last]->setColor(Color3B::BLACK);
    letterHighlights[last]->setVisible(false);
    selectedLetters.pop_back();
    for (int k = 0; k < 2 && !selectionLines.empty(); ++k) {
        selectionLines.back()->removeFromParent();
        selectionLines.pop_back();
    }
    lineStart = newSegment(selectedLetters.back())->getPosition();
    std::string text = wordLabel->getString();
    if (!text.empty()) text.pop_back();
    wordLabel->setString(text);
}

// Frees the letters and empties the bubble at once: nothing was judged.
void PlayAreaWord::dropTypedWord() {
    typing = false;
    for (Sprite* seg : selectionLines) seg->removeFromParent();
    selectionLines.clear();
    for (int i : selectedLetters) {
        letterHighlights[i]->setTag(kHiddenTag);
        letterHighlights[i]->setVisible(false);
        letterLabels[i]->setColor(Color3B::BLACK);
    }
    selectedLetters.clear();
    wordLabel->setString("");
    for (Sprite* cap : {bubbleLeft, bubbleRight}) {
        cap->setPosition(designPoint(384, 496.5f));
        cap->setVisible(false);
    }
    bubbleStretch->setScale(0);
}

void PlayAreaWord::nextTutorialStep() {
    if (tutorialStep == 1) {
        tutorialStep = 2;
        runTutorialHand(letterSlotOf);
    } else if (tutorialStep == 2) {
        tutorialStep = 0;
        tutorialHand->stopAllActions();
        tutorialHand->setOpacity(0);
    }
}

void PlayAreaWord::moveTutorialOn() {
    // On many levels no word starts on the letter the tutorial asks for: it must not lock them.
    const int reachable = puzzle::tutorialStepFor(tutorialStep, wheelLetters, levelWords);
    while (tutorialStep != 0 && tutorialStep != reachable) nextTutorialStep();
}

void PlayAreaWord::foundLevelWord(int index) {
    const std::string word = levelWords[index];
    nextTutorialStep();
    foundWords.push_back(word);
    store()->setStringForKey(keys::cw(index), word);
    store()->flush();
    levelWords[index].clear();
    moveTutorialOn();

    const bool coinWord = !coinSprites.empty() && index == coinWordIndex;
    auto& boxes = wordBoxes[index];
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        Sprite* box = boxes[j];
        box->setVisible(true);
        box->setScale(0);
        box->setTag(kShownTag);
        box->setOpacity(255);
        box->runAction(Sequence::create(DelayTime::create(0.05f * j),
                                        EaseBounceOut::create(ScaleTo::create(0.3f, 1.2f)),
                                        CallFunc::create([this, box] { addParticle(box->getPosition()); }),
                                        EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f)), nullptr));
        if (coinWord && j < coinSprites.size()) {
            store()->setBoolForKey(keys::isCoin(whichLevel), true);
            store()->flush();
            Vec2 start = wordContainer->convertToWorldSpace(coinSprites[j]->getPosition());
            Sprite* coin = createSprite(this, "coin.png", start, 0, 1000);
            BezierConfig path{btnShop->getPosition(), start, start + Vec2(0, 200)};
            coin->runAction(
                Sequence::create(DelayTime::create(0.05f * j), ScaleTo::create(0.1f, horizontalRatio()),
                                 Spawn::create(BezierTo::create(1.0f, path),
                                               SoundAction::create("collect_coin.mp3", 0.72f), nullptr),
                                 RemoveSelf::create(), nullptr));
            BridgeClass::AddCoin(1);
        }
    }
    if (index == coinWordIndex) coinSprites.clear();
    playEffect("word_valid.mp3");

    int r = Random::randomInt(1, 15);
    if (r < 5) {
        Sprite* praise = createSprite(this, fmt("amazing_%d_1.png", r), designPoint(384, 512), 0, 5000);
        praise->setAnchorPoint({0.5f, 0});
        praise->setScale(0);
        Animation* anim = Animation::create();
        for (int f = 1; f <= 7; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "amazing_%d_%d.png", r, f);
            anim->addSpriteFrameWithFile(name);
        }
        anim->setDelayPerUnit(0.05f);
        float mr = meanRatio();
        praise->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1.3f * mr)),
                                           EaseBackOut::create(ScaleTo::create(0.2f, 0.9f * mr)),
                                           Animate::create(anim), DelayTime::create(0.5f),
                                           FadeOut::create(0.3f), RemoveSelf::create(), nullptr));
    }
    bubbleSuccess();
}

void PlayAreaWord::foundExtraWord(const std::string& word) {
    playEffect("word_extra.mp3");
    ++extraWordCount;
    foundExtraWords.push_back(word);
    // Leaves from the bubble in the game's display font, white outlined in the theme colour,
    // at the bubble's scale on every window size.
    Vec2 from = designPoint(384, 496.5f);
    Label* flying = createLabel(this, word, "AmsiPro-Ultra.ttf", from.x, from.y, 44, Color3B::WHITE, 0);
    flying->enableOutline(Color4B(themeColour.r, themeColour.g, themeColour.b, 255), 3);
    flying->setScale(meanRatio());
    flying->setLocalZOrder(100);
    flying->setName("flyingExtraWord");
    flying->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(0.5f, btnExtra->getPosition())),
                                       ScaleTo::create(0.2f, 0), nullptr));
    extraCountLabel->runAction(
        Sequence::create(DelayTime::create(0.5f), StringChange::create(fmt("%d", extraWordCount)), nullptr));
    bubbleSuccess();
}

void PlayAreaWord::endSwipe() {
    for (Sprite* seg : selectionLines) seg->removeFromParent();
    selectionLines.clear();
    selectedLetters.clear();
    for (std::size_t i = 0; i < letterHighlights.size(); ++i) {
        letterHighlights[i]->setTag(kHiddenTag);
        letterHighlights[i]->stopAllActions();
        letterHighlights[i]->setVisible(false);
        letterLabels[i]->setColor(Color3B::BLACK);
    }
    if (wordBubble->getNumberOfRunningActions() == 0) {
        playEffect("word_invalid.mp3");
        wordBubble->runAction(FShake::create(0.25f, 5));
        clearBubble();
    }
}

void PlayAreaWord::addParticle(const Vec2& position) {
    AddParticle(wordContainer, "wordDone.plist", position, false, true, 1010);
}

// ---- Shuffle

void PlayAreaWord::shuffle() {
    tapFeedback(btnShuffle);
    const int n = static_cast<int>(letterHighlights.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // The generator is seeded once per run (from the clock, or the replay's seed): seeding it
    // again here from whole seconds gave two presses in one second the same arrangement.
    std::vector<int> current(n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < static_cast<int>(letterSlots.size()); ++k)
            if (letterHighlights[i]->getPosition().fuzzyEquals(letterSlots[k], 0.5f)) current[k] = i;
    for (int tries = 0; tries < 16; ++tries) {
        Random::shuffle(order.begin(), order.end());
        if (order != current) break;
    }
    if (n >= 2 && order == current) std::rotate(order.begin(), order.begin() + 1, order.end());
    std::vector<int> slotOf(n, -1);
    for (int k = 0; k < n && k < static_cast<int>(letterSlots.size()); ++k) {
        letterHighlights[order[k]]->runAction(MoveTo::create(0.3f, letterSlots[k]));
        letterLabels[order[k]]->runAction(MoveTo::create(0.3f, letterSlots[k]));
        slotOf[order[k]] = k;
    }
    letterSlotOf = slotOf;
    // The hand shows the swipe over the letters where they are going.
    runTutorialHand(letterSlotOf);
}

// ---- Hints

std::vector<Sprite*> PlayAreaWord::hiddenBoxes() const {
    std::vector<Sprite*> out;
    for (const auto& word : wordBoxes)
        for (Sprite* b : word)
            if (b->getTag() != kShownTag) out.push_back(b);
    return out;
}

// Takes what a hint of that kind (1 or 2) costs: one of the player's hints, else its price in
// coins; with neither nothing is taken and the answer says a video is due.
puzzle::HintPayment PlayAreaWord::chargeHint(int kind) {
    const bool first = kind == 1;
    const puzzle::HintPayment pay = first ? puzzle::payHint1(BridgeClass::getHint1(), BridgeClass::getCoin())
                                          : puzzle::payHint2(BridgeClass::getHint2(), BridgeClass::getCoin());
    if (pay == puzzle::HintPayment::Hint) {
        if (first)
            BridgeClass::deductHint1(1);
        else
            BridgeClass::deductHint2(1);
    } else if (pay == puzzle::HintPayment::Coins) {
        BridgeClass::DeductCoin(first ? puzzle::kHint1Price : puzzle::kHint2Price);
    }
    return pay;
}

void PlayAreaWord::useHint1() {
    std::vector<Sprite*> hidden = hiddenBoxes();
    if (!hidden.empty()) {
        playEffect("hint_jiggle.mp3");
        ScaleInOutEffectOnce(btnHint1);
        if (chargeHint(1) == puzzle::HintPayment::Video) {
            isAdComplite = false;
            hint1Pending = true;
            BridgeClass::showVideoButtonAds(1);
            return;
        }
        Sprite* box = hidden[Random::randomInt(0, static_cast<int>(hidden.size()) - 1)];
        box->setTag(kShownTag);
        Vec2 target = box->getPosition();
        box->setPosition(wordContainer->convertToNodeSpace(btnHint1->getPosition()));
        box->setLocalZOrder(1000);
        box->setOpacity(150);
        box->setVisible(true);
        box->runAction(
            Sequence::create(ScaleTo::create(0.1f, 1.2f),
                             Spawn::create(RotateBy::create(0.5f, 720), JumpTo::create(0.5f, target, 200, 1),
                                           ScaleTo::create(0.1f, 1.0f), nullptr),
                             ZorderChange::create(999u), nullptr));
    }
    updateHintData();
}

void PlayAreaWord::useHint2() {
    if (hiddenBoxes().empty()) return;
    tapFeedback(btnHint2);
    updateHintData();
    if (puzzle::payHint2(BridgeClass::getHint2(), BridgeClass::getCoin()) == puzzle::HintPayment::Video) {
        isAdComplite = false;
        hint2Pending = true;
        BridgeClass::showVideoButtonAds(1);
        return;
    }
    hintTargetMode = !hintTargetMode;
    ScaleInOutEffectOnce(btnHint2);
    hintOverlay->setVisible(hintTargetMode);
    updateHintData();
}

bool PlayAreaWord::pickHintLetter(Touch* touch) {
    Vec2 p = wordContainer->convertToNodeSpace(touch->getLocation());
    for (auto& word : wordBoxes)
        for (Sprite* box : word) {
            if (!box->getBoundingBox().containsPoint(p) || box->getTag() != kHiddenTag) continue;
            playEffect("hint_thunder.mp3");
            box->setVisible(true);
            box->setScale(0);
            box->setTag(kShownTag);
            box->setOpacity(150);
            box->runAction(
                Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), nullptr));
            hintTargetMode = false;
            hintOverlay->setVisible(false);
            // The hint was chosen while it could be paid; a wallet emptied since pays nothing.
            chargeHint(2);
            updateHintData();
            return true;
        }
    return false;
}

void PlayAreaWord::updateHintData() {
    Sprite* buttons[2] = {btnHint1, btnHint2};
    const int counts[2] = {BridgeClass::getHint1(), BridgeClass::getHint2()};
    const int prices[2] = {puzzle::kHint1Price, puzzle::kHint2Price};
    const char* plain[2] = {"btn_hint1.png", "btn_hint2.png"};
    const char* dim[2] = {"btn_hint1_2.png", "btn_hint2_2.png"};
    const int coins = BridgeClass::getCoin();
    for (int k = 0; k < 2; ++k) {
        Sprite* b = buttons[k];
        if (!b) continue;
        // State: the hint count when some are left, -1 for coins, -3 for the video badge.
        const int state = counts[k] >= 1 ? counts[k] : coins >= prices[k] ? -1 : -3;
        const std::string image = state == -1 ? plain[k] : dim[k];
        if (image != _hintImage[k]) {
            _hintImage[k] = image;
            // The image change runs at the next pass of the main thread, before the next frame is drawn.
            RefPtr<Sprite> keep(b);
            Director::getInstance()->postToMainThread([keep, image] { keep->setTexture(image); });
        }
        if (state == _hintShown[k]) continue;
        _hintShown[k] = state;
        b->removeAllChildrenWithCleanup(true);
        if (state >= 1) {
            Sprite* badge = createSprite(b, "hintcount.png", Vec2(66.5f, 86), 0, 0);
            Size s = badge->getContentSize();
            createLabel(badge, fmt("%d", state), kFont, s.width / 2, s.height / 2, 30, Color3B::WHITE, state);
        } else if (state == -3) {
            createSprite(b, "video_btn.png", Vec2(66.5f, 86), 0, 0);
        }
    }
}

void PlayAreaWord::payPendingHints() {
    if (hint1Pending) BridgeClass::addHint1(1);
    if (hint2Pending) BridgeClass::addHint2(1);
    hint1Pending = hint2Pending = false;
}

void PlayAreaWord::onAdMobVideoDismissed() {
    if (isAdComplite) payPendingHints();
    isAdComplite = false;
    updateHintData();
}

void PlayAreaWord::onChartboostVideoDismissed() {
    payPendingHints();
    updateHintData();
}

void PlayAreaWord::onUnityVideoFinished() {
    payPendingHints();
    updateHintData();
}

// ---- Frame, end of level, leaving

void PlayAreaWord::update(float) {
    updateCoinCounter();
    updateHintData();
}

// The found words stay saved until the level-complete screen records the completion (it
// deletes them in that same write): a quit in this last second keeps the solve.
void PlayAreaWord::endLevel() {
    levelDone = true;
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
    if (levelDone) return;
    leaveScene();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}

// ---- Popups

template <class Popup>
Popup* PlayAreaWord::openFrom(Node* button, float startY) {
    tapFeedback(button);
    Popup* popup = Popup::create();
    openPopup(popup, startY);
    return popup;
}

void PlayAreaWord::openShop() { openFrom<ShopScreen>(btnShop, 1024 * verticalRatio()); }

void PlayAreaWord::openDictionary() {
    if (auto* popup = openFrom<DictionaryClass>(btnDictionary, 1024 * verticalRatio()))
        popup->setWords(foundWords);
}

void PlayAreaWord::openSettings() { openFrom<SettingScreen>(btnSetting, 1024 * verticalRatio()); }

void PlayAreaWord::openExtraWords() {
    if (auto* popup = openFrom<ExtraWords>(btnExtra, -1024)) popup->setWords(foundExtraWords);
}

// ---- Registration

namespace {
std::vector<std::string> playAreaWordImages() {
    using namespace screenart;
    std::vector<std::string> out;
    const int stage = chosenStage();
    out.push_back(numbered("%d.jpg", stage >= 1 && stage <= 100 ? stage : 1));
    add(out,
        {"overlay.png",        "bg_1.png",        "hand.png",        "box 2.png",       "level_name_bg.png",
         "btn_hint1.png",      "btn_hint1_2.png", "btn_hint2.png",   "btn_hint2_2.png", "btn_extra.png",
         "btn_dictionary.png", "btn_level.png",   "btn_back.png",    "btn_setting.png", "btn_shop.png",
         "btn_safal.png",      "video_btn.png",   "word_box.png",    "word_box1.png",   "word_box2.png",
         "word_box3.png",      "word_blank.png",  "word_select.png", "ellipse.png",     "coin.png"});
    out.push_back(besideItsFile("particle_soft.png"));
    out.push_back(besideItsFile("particle_snow.png"));
    addFontPages(out);
    return out;
}
}  // namespace

LA_SCREEN(PlayAreaWord, PlayAreaWord::createScene(), playAreaWordImages, "LevelComplite", "ExtraWords",
          "DictionaryClass", "SettingScreen", "ShopScreen", "MapSubView")
