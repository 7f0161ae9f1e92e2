// The board: rows of letter boxes, and how a judged word shows on it (boxes, coins,
// praise, the flying extra word and the already-found notice).
#include <algorithm>
#include <cstdio>

#include "PlayAreaWord.h"
#include "actions/FShake.h"
#include "actions/SoundAction.h"
#include "actions/StringChange.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Random.h"
#include "model/GameGlobals.h"
#include "model/Language.h"
#include "model/Options.h"
#include "model/PuzzleSave.h"
#include "platform/BridgeClass.h"
#include "ui/UiHelpers.h"

using namespace eng;

void PlayAreaWord::buildBoard() {
    const board::RowPacking& p = session.packing();
    wordContainer->setScale(p.scale * meanRatio());
    const std::vector<std::string>& spell = session.spell();
    std::vector<int> lengths;
    for (const auto& w : spell) lengths.push_back(static_cast<int>(w.size()));
    std::vector<board::WordOrigin> origins = board::layoutWords(lengths, p);
    const int coinWord = session.coinsUnpaid() ? session.coinWordIndex() : -1;
    for (int i = 0; i < static_cast<int>(spell.size()); ++i) {
        const std::string& word = spell[i];
        float x = origins[i].x, y = origins[i].y;
        std::vector<Sprite*> boxes;
        for (std::size_t j = 0; j < word.size(); ++j) {
            createSprite(wordContainer, "word_blank.png", Vec2(x, y), 0, 100);
            if (i == coinWord)
                coinSprites.push_back(createSprite(wordContainer, "coin.png", Vec2(x, y), 0, 100));
            Sprite* box = createSprite(wordContainer, "word_box.png", Vec2(x, y), 0, 250);
            box->setColor(themeColour);
            // A word found or a letter a hint showed in an earlier visit shows from the start.
            const puzzle::BoxState state = session.box({i, static_cast<int>(j)});
            box->setVisible(state != puzzle::BoxState::Hidden);
            Size bs = box->getContentSize();
            createLabel(box, std::string(1, word[j]), kFont, bs.width / 2, bs.height / 2, 60, Color3B::WHITE,
                        0);
            if (state == puzzle::BoxState::Hinted) markHinted(box);
            boxes.push_back(box);
            x += 82;
        }
        wordBoxes.push_back(boxes);
    }
    fitBoard(p.scale);
}

void PlayAreaWord::fitBoard(float ruleScale) {
    _boardRuleScale = ruleScale;
    placeBoard(topBarPoint(0, 935).y, 540 * verticalRatio());
}

void PlayAreaWord::placeBoard(float top, float bottom) {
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
    // The free band: 24 points from the sides, below the top bar, above the word bubble.
    const float bandW = 720 * horizontalRatio(), bandH = top - bottom;
    wordContainer->setPositionY((top + bottom) / 2);
    const float base = _boardRuleScale * meanRatio();
    const float fit = std::min(bandW / ((maxX - minX) * base), bandH / ((maxY - minY) * base));
    // Never larger than the rule lays a board out at its biggest (scale 1); a board the
    // window cannot hold shrinks until it can.
    boardFit = std::min(fit, std::max(1.f, 1 / _boardRuleScale));
    wordContainer->setScale(base * boardFit);
    // The glow: the rows and a margin, no wider than the window.
    const float scale = base * boardFit, winW = Director::getInstance()->getWinSize().width;
    const Size art = boardGlow->getContentSize();
    const float w = std::min((maxX - minX) * scale + 60 * horizontalRatio(), winW - 2),
                h = std::min((maxY - minY) * scale + 60 * horizontalRatio(), bandH + 40 * verticalRatio());
    boardGlow->setPosition(wordContainer->getPosition());
    boardGlow->setScale(w / art.width, h / art.height);
}

void PlayAreaWord::zoomBoardForPick(bool on) {
    // Over the resting wheel, clear of the hint buttons' column and the bottom row.
    const float pickBottom = (261.5f + 52) * verticalRatio();
    placeBoard(topBarPoint(0, 935).y,
               on ? std::min(pickBottom, 540 * verticalRatio()) : 540 * verticalRatio());
}

// What a judged word does, in the order the player sees and hears it.
void PlayAreaWord::showRelease(const puzzle::Release& r) {
    const puzzle::Judgement& j = r.judgement;
    if (j.alreadyFound) {
        playEffect("word_already.mp3");
        showNotice();
    }
    if (j.levelIndex >= 0) {
        // The coin word's coins are in the wallet before the flush that marks them paid.
        if (r.coins > 0) BridgeClass::AddCoin(r.coins);
        PuzzleSave::saveFoundWord(j.levelIndex, r.word, r.coins > 0 ? whichLevel : 0);
        if (r.tutorialMoved) showTutorialStep();
        showFoundLevelWord(j.levelIndex, r.coins);
    }
    if (j.extraRepeat) showNotice();
    if (j.extraNew) showFoundExtraWord(r.word);
    if (j.solved) endLevel();
    if (r.endedSelection) endSwipe();
    if (r.rejected) {
        playEffect("word_invalid.mp3");
        options::buzz(60);
        wordBubble->runAction(FShake::create(0.25f, 5));
        clearBubble();
    }
}

void PlayAreaWord::showFoundLevelWord(int index, int coins) {
    auto& boxes = wordBoxes[index];
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        Sprite* box = boxes[j];
        box->setVisible(true);
        box->setScale(0);
        // A box a hint showed half-transparent becomes opaque, its mark gone.
        box->setOpacity(255);
        box->removeChildByName("hintMark");
        box->runAction(Sequence::create(DelayTime::create(0.05f * j),
                                        EaseBounceOut::create(ScaleTo::create(0.3f, 1.2f)),
                                        CallFunc::create([this, box] { addParticle(box->getPosition()); }),
                                        EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f)), nullptr));
        if (static_cast<int>(j) < coins && j < coinSprites.size()) {
            Vec2 start = wordContainer->convertToWorldSpace(coinSprites[j]->getPosition());
            Sprite* coin = createSprite(this, "coin.png", start, 0, 1000);
            BezierConfig path{btnShop->getPosition(), start, start + Vec2(0, 200)};
            coin->runAction(Sequence::create(
                DelayTime::create(0.05f * j), ScaleTo::create(0.1f, horizontalRatio()),
                Spawn::create(flight(1.0f, path), SoundAction::create("collect_coin.mp3", 0.72f), nullptr),
                RemoveSelf::create(), nullptr));
        }
    }
    // The markers stay in the container, covered by the boxes.
    if (coins > 0) coinSprites.clear();
    playEffect("word_valid.mp3");
    options::buzz(25);

    int r = Random::randomInt(1, 15);
    if (r < 5) {
        Sprite* praise = createSprite(this, formatInt("amazing_%d_1.png", r), designPoint(384, 512), 0, 5000);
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
        if (options::reducedMotion()) {
            // No burst: the praise fades in at its size and out again.
            praise->setScale(0.9f * mr);
            praise->setOpacity(0);
            praise->runAction(Sequence::create(FadeIn::create(0.3f), Animate::create(anim),
                                               DelayTime::create(0.5f), FadeOut::create(0.3f),
                                               RemoveSelf::create(), nullptr));
            bubbleSuccess();
            return;
        }
        praise->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1.3f * mr)),
                                           EaseBackOut::create(ScaleTo::create(0.2f, 0.9f * mr)),
                                           Animate::create(anim), DelayTime::create(0.5f),
                                           FadeOut::create(0.3f), RemoveSelf::create(), nullptr));
    }
    bubbleSuccess();
}

void PlayAreaWord::showFoundExtraWord(const std::string& word) {
    PuzzleSave::saveExtraWords(session);
    playEffect("word_extra.mp3");
    if (!PuzzleSave::tipDone(PuzzleSave::Tip::Extra)) showTip(PuzzleSave::Tip::Extra);
    extraWordCount = static_cast<int>(session.foundExtraWords().size());
    // Leaves from the bubble in the game's display font, white outlined in the theme colour,
    // at the bubble's scale on every window size.
    Vec2 from = designPoint(384, 496.5f);
    Label* flying = createLabel(this, word, "AmsiPro-Ultra.ttf", from.x, from.y, 44, Color3B::WHITE, 0);
    flying->enableOutline(Color4B(themeColour.r, themeColour.g, themeColour.b, 255), 3);
    flying->setScale(meanRatio());
    flying->setLocalZOrder(100);
    flying->setName("flyingExtraWord");
    if (options::reducedMotion())
        // Fades where it was spelled instead of flying to the meter.
        flying->runAction(Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.5f), nullptr));
    else
        flying->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(0.5f, btnExtra->getPosition())),
                                           ScaleTo::create(0.2f, 0), nullptr));
    extraCountLabel->runAction(Sequence::create(
        DelayTime::create(0.5f), StringChange::create(formatInt("%d", extraWordCount)), nullptr));
    bubbleSuccess();
}

void PlayAreaWord::showNotice() {
    // The banner covers the bubble's place: an emptied bubble must not peek out behind it.
    hideBubble();
    Sprite* notice = createSprite(this, "same_word_bg.png", designPoint(375, 480), 0, 2000);
    float mr = meanRatio();
    notice->setScale(mr);
    Size s = notice->getContentSize();
    createLabel(notice, language::tr(texts::Id::AlreadyFound), kFont, s.width / 2, s.height / 2, 30,
                Color3B::WHITE, 0);
    notice->setColor(themeColour);
    notice->setScaleY(0);
    // Back to the notice's own scale: on large windows a plain 1.0 would shrink it.
    notice->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, mr)),
                                       DelayTime::create(0.5f), RemoveSelf::create(), nullptr));
}

void PlayAreaWord::markHinted(Sprite* box) {
    box->setOpacity(150);
    if (box->getChildByName("hintMark")) return;
    const Size bs = box->getContentSize();
    Sprite* mark = createSprite(box, "word_hint_mark.png", Vec2(bs.width - 13, bs.height - 13), 0, 2);
    mark->setName("hintMark");
}

void PlayAreaWord::addParticle(const Vec2& position) {
    // A burst across the board is motion a player asked to be spared.
    if (options::reducedMotion()) return;
    AddParticle(wordContainer, "wordDone.plist", position, false, true, 1010);
}
