// The first visit's tutorial: the backdrop and a hand that shows the swipe the player
// must make, following its letters when the wheel is shuffled.
#include <utility>

#include "PlayAreaWord.h"
#include "engine/core/Actions.h"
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
