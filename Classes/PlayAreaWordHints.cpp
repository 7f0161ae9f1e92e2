// The two hint buttons: a random letter, a chosen letter, how each is paid, and the
// rewarded video that pays a hint when neither hints nor coins are left.
#include "PlayAreaWord.h"
#include "actions/ZorderChange.h"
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
    const std::vector<puzzle::BoxRef> hidden = session.hiddenBoxes();
    if (!hidden.empty()) {
        playEffect("hint_jiggle.mp3");
        ScaleInOutEffectOnce(btnHint1);
        if (chargeHint(1) == puzzle::HintPayment::Video) {
            isAdComplite = false;
            session.awaitVideo(1);
            BridgeClass::showVideoButtonAds(1);
            return;
        }
        const puzzle::BoxRef pick = hidden[Random::randomInt(0, static_cast<int>(hidden.size()) - 1)];
        session.reveal(pick);
        // With the hint or the coins it cost, in one flush.
        PuzzleSave::saveHintedBoxes(session, pick.word);
        Sprite* box = wordBoxes[pick.word][pick.letter];
        if (options::reducedMotion()) {
            // The letter fades in where it belongs instead of flying from the button.
            markHinted(box);
            box->setVisible(true);
            box->setOpacity(0);
            box->runAction(FadeTo::create(0.3f, 150));
            updateHintData();
            return;
        }
        Vec2 target = box->getPosition();
        box->setPosition(wordContainer->convertToNodeSpace(btnHint1->getPosition()));
        box->setLocalZOrder(1000);
        markHinted(box);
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
    if (session.hiddenBoxes().empty()) return;
    tapFeedback(btnHint2);
    updateHintData();
    if (puzzle::payHint2(BridgeClass::getHint2(), BridgeClass::getCoin()) == puzzle::HintPayment::Video) {
        isAdComplite = false;
        session.awaitVideo(2);
        BridgeClass::showVideoButtonAds(1);
        return;
    }
    session.toggleHintMode();
    ScaleInOutEffectOnce(btnHint2);
    hintOverlay->setVisible(session.hintMode());
    zoomBoardForPick(session.hintMode());
    // The dimming alone does not say what to do.
    if (session.hintMode() && !PuzzleSave::tipDone(PuzzleSave::Tip::Lettered))
        showTip(PuzzleSave::Tip::Lettered, language::tr(texts::Id::TipRevealBox).c_str());
    updateHintData();
}

bool PlayAreaWord::pickHintLetter(Touch* touch) {
    Vec2 p = wordContainer->convertToNodeSpace(touch->getLocation());
    std::vector<puzzle::BoxRef> under;
    for (std::size_t w = 0; w < wordBoxes.size(); ++w)
        for (std::size_t j = 0; j < wordBoxes[w].size(); ++j)
            if (hits(wordBoxes[w][j], p)) under.push_back({static_cast<int>(w), static_cast<int>(j)});
    const puzzle::BoxRef picked = session.pick(under);
    if (!picked.valid()) return false;
    Sprite* box = wordBoxes[picked.word][picked.letter];
    playEffect("hint_thunder.mp3");
    box->setVisible(true);
    box->setScale(0);
    markHinted(box);
    box->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), nullptr));
    hintOverlay->setVisible(false);
    zoomBoardForPick(false);
    if (tipPanel && tipShown == PuzzleSave::Tip::Lettered) hideTip(false);
    // The hint was chosen while it could be paid; a wallet emptied since pays nothing.
    chargeHint(2);
    PuzzleSave::saveHintedBoxes(session, picked.word);
    updateHintData();
    return true;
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
            createLabel(badge, formatInt("%d", state), kFont, s.width / 2, s.height / 2, 30, Color3B::WHITE,
                        state);
        } else if (state == -3) {
            createSprite(b, "video_btn.png", Vec2(66.5f, 86), 0, 0);
        }
    }
}

void PlayAreaWord::payPendingHints() {
    const puzzle::PuzzleSession::Paid paid = session.videoPaid();
    if (paid.hint1) BridgeClass::addHint1(1);
    if (paid.hint2) BridgeClass::addHint2(1);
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
