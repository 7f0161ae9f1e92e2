// The first visit's tutorial: the backdrop and a hand that shows the swipe the player
// must make, following its letters when the wheel is shuffled.
#include <algorithm>
#include <utility>

#include "PlayAreaWord.h"
#include "engine/core/Actions.h"
#include "model/Language.h"
#include "model/PuzzleSave.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
// The tutorial hand's endless swipe from `from` over `via` to `to`, starting where it stands.
Action* handLoop(const Vec2& from, const Vec2& via, const Vec2& to) {
    return RepeatForever::create(Sequence::create(
        DelayTime::create(1), FadeIn::create(0.1f), MoveTo::create(0.5f, via), MoveTo::create(0.5f, to),
        FadeOut::create(0.1f), Place::create(from), DelayTime::create(1), FadeIn::create(0.1f), nullptr));
}
}  // namespace

void PlayAreaWord::startTutorial() {
    session.startTutorial();
    PuzzleSave::markTutorialSeen();
    createSprite(this, "bg_1.png", designPoint(384, 512), 200, 0)->setScale(verticalRatio());
    tutorialHand = createSprite(this, "hand.png", designPoint(517, 277), 0, 1000);
    tutorialHand->setScale(horizontalRatio(), verticalRatio());
    tutorialHand->setOpacity(0);
    // Tie each point of the swipe to the letter it stands on.
    const Vec2 path[3] = {designPoint(517, 277), designPoint(319, 269), designPoint(419, 101)};
    const std::vector<int>& slotOf = session.slotOf();
    for (int k = 0; k < 3; ++k) {
        float best = -1;
        for (std::size_t i = 0; i < letterLabels.size(); ++i) {
            Vec2 at = convertToNodeSpace(wheel->convertToWorldSpace(letterLabels[i]->getPosition()));
            float d = at.distance(path[k]);
            if (best < 0 || d < best) best = d, tutorialLetters[k] = static_cast<int>(i);
        }
        tutorialOffsets[k] = path[k] - (tutorialLetters[k] >= 0 ? tutorialPoint(k, slotOf) : Vec2::ZERO);
    }
    showTutorialStep();
}

// Step 1 or 2 shows its swipe; step 0 is the end: the hand goes.
void PlayAreaWord::showTutorialStep() {
    if (!tutorialHand) return;
    if (session.tutorialStep() != 0) {
        runTutorialHand(session.slotOf());
        return;
    }
    tutorialHand->stopAllActions();
    tutorialHand->setOpacity(0);
}

Vec2 PlayAreaWord::tutorialPoint(int k, const std::vector<int>& slotOf) const {
    const int letter = tutorialLetters[k];
    if (letter < 0 || letter >= static_cast<int>(slotOf.size())) return tutorialOffsets[k];
    const int slot = slotOf[letter];
    if (slot < 0 || slot >= static_cast<int>(letterSlots.size())) return tutorialOffsets[k];
    return convertToNodeSpace(wheel->convertToWorldSpace(letterSlots[slot]));
}

void PlayAreaWord::runTutorialHand(const std::vector<int>& slotOf) {
    if (!tutorialHand || session.tutorialStep() == 0) return;
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) p[k] = tutorialPoint(k, slotOf) + tutorialOffsets[k];
    // Step 1 swipes from the first point to the last, step 2 back again.
    if (session.tutorialStep() == 2) std::swap(p[0], p[2]);
    tutorialHand->stopAllActions();
    tutorialHand->setOpacity(0);
    tutorialHand->setPosition(p[0]);
    tutorialHand->runAction(handLoop(p[0], p[1], p[2]));
}

// ---- The tutorial's lines

namespace {
constexpr int kTipZ = 1500;           // above the board, under the notice and popups
constexpr float kTipSeconds = 7.0f;   // a tip that waits on nothing goes by itself
constexpr float kTipTextWidth = 520;  // in the card's own units
constexpr float kTipMinWidth = 420;
const char* tipText(PuzzleSave::Tip tip) {
    switch (tip) {
        case PuzzleSave::Tip::Swipe:
            return language::tr(texts::Id::TipSwipe).c_str();
        case PuzzleSave::Tip::Extra:
            return language::tr(texts::Id::TipExtra).c_str();
        case PuzzleSave::Tip::Bulb:
            return language::tr(texts::Id::TipBulb).c_str();
        case PuzzleSave::Tip::Lettered:
            break;
    }
    return language::tr(texts::Id::TipLettered).c_str();
}
}  // namespace

void PlayAreaWord::showTip(PuzzleSave::Tip tip, const std::string& text) {
    if (tipPanel) hideTip(false);
    PuzzleSave::markTipDone(tip);
    tipShown = tip;
    // Over the bubble's place; while a box is picked the wheel rests, and the line stands on
    // it, clear of the boxes.
    const bool picking = tip == PuzzleSave::Tip::Lettered && session.hintMode();
    tipPanel = createSprite(this, "tip_bg.png", designPoint(384, picking ? 250 : 522), 0, kTipZ);
    tipPanel->setName("tutorialTip");
    const Size card = tipPanel->getContentSize();
    Label* line =
        createLabel(tipPanel, text.empty() ? tipText(tip) : text, kFont, 0, 0, 30, Color3B::WHITE, 0);
    line->setMaxLineWidth(kTipTextWidth - 90);
    line->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    Label* skip = createLabel(tipPanel, "Skip", kFont, 0, 0, 26, Color3B(255, 214, 92), 0);
    const Size ls = line->getContentSize(), ss = skip->getContentSize();
    // The card is stretched around its text: one line or two, the Skip at its right end.
    const float w = std::max(kTipMinWidth, ls.width + ss.width + 96);
    const float h = std::max(100.f, ls.height + 44);
    // At the width's scale: the line keeps clear of the side buttons on a tall window.
    tipPanel->setScale(horizontalRatio() * w / card.width, horizontalRatio() * h / card.height);
    // The labels undo the card's stretch, so the text keeps its shape.
    const float sx = card.width / w, sy = card.height / h;
    line->setScale(sx, sy);
    line->setAnchorPoint({0.5f, 0.5f});
    line->setPosition({(36 + ls.width / 2) * sx, card.height / 2});
    skip->setScale(sx, sy);
    skip->setAnchorPoint({1, 0.5f});
    skip->setPosition({(w - 28) * sx, card.height / 2});
    tipPanel->setOpacity(0);
    tipPanel->runAction(FadeIn::create(0.25f));
    if (tip != PuzzleSave::Tip::Swipe && !picking)
        scheduleOnce([this](float) { hideTip(false); }, kTipSeconds, "tipTimeout");
    updateTip();
}

void PlayAreaWord::hideTip(bool skipped) {
    if (!tipPanel) return;
    unschedule("tipTimeout");
    tipPanel->stopAllActions();
    tipPanel->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create(), nullptr));
    tipPanel = nullptr;
    if (skipped && tipShown == PuzzleSave::Tip::Swipe && session.tutorialStep() != 0) {
        session.endTutorial();
        showTutorialStep();
    }
}

void PlayAreaWord::updateTip() {
    if (!tipPanel) return;
    // The swipe's line stays until its tutorial is over; the pick's while a box is picked.
    if (tipShown == PuzzleSave::Tip::Swipe && session.tutorialStep() == 0) return hideTip(false);
    if (tipShown == PuzzleSave::Tip::Lettered && !isScheduled("tipTimeout") && !session.hintMode())
        return hideTip(false);
    const bool spelling = session.holder() != puzzle::Holder::Free || bubbleBusy();
    tipPanel->setVisible(!spelling);
}
