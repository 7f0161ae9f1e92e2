// The letter wheel and the word bubble: swipes, spelling with the keyboard, the release
// that has the word judged, and the shuffle.
#include "PlayAreaWord.h"
#include "actions/StringChange.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
const char* kLetterSound = "letter_select_1.mp3";
}  // namespace

void PlayAreaWord::buildWheel() {
    wheel = createSprite(this, "ellipse.png", designPoint(384, 272.62f), 0, 0);
    wheel->setScale(meanRatio());
    const std::string& letters = session.wheel();
    for (const auto& s : puzzle::letterSlots(static_cast<int>(letters.size())))
        letterSlots.push_back({s.x, s.y});
    for (std::size_t i = 0; i < letters.size() && i < letterSlots.size(); ++i) {
        Sprite* h = createSprite(wheel, "word_select.png", letterSlots[i], 0, 100);
        // A thumb's width even on a tablet's wheel; neighbouring letters still stand apart.
        h->setScale(1.0f);
        h->setVisible(false);
        h->setColor(themeColour);
        letterHighlights.push_back(h);
        Label* l = createLabel(wheel, std::string(1, letters[i]), kFont, letterSlots[i].x, letterSlots[i].y,
                               80, Color3B::BLACK, 0);
        l->setName(std::string(1, letters[i]));
        l->setScale(0.89f);
        l->setLocalZOrder(100);
        letterLabels.push_back(l);
    }
}

// The caps are anchored on their inner edges, the left one on its right side and the right one on
// its left. Both can therefore start at the same centre point, and layoutBubble only has to push
// them apart and scale the middle piece to fill the gap.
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

// ---- Swipes

Vec2 PlayAreaWord::wheelPoint(Touch* touch) const {
    // The touch has to end up in the wheel's space, because lettersAt and aim compare it with the
    // positions of the wheel's children.
    return wheel->convertToNodeSpace(Director::getInstance()->convertToGL(touch->getLocationInView()));
}

// The letters whose highlight holds the point, in letter order: a letter is hit where it stands.
std::vector<int> PlayAreaWord::lettersAt(const Vec2& point) const {
    // Hidden highlights count too: the test uses their boxes, not their visibility, so an
    // unselected letter can be hit.
    std::vector<int> out;
    for (std::size_t i = 0; i < letterHighlights.size(); ++i)
        if (letterHighlights[i]->getBoundingBox().containsPoint(point)) out.push_back(static_cast<int>(i));
    return out;
}

// Anchored at the top middle, the segment turns and stretches about its letter. It has no length
// until aim gives it one. The newest segment is the last in selectionLines, and that is the
// dangling one which onTouchMoved aims.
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

void PlayAreaWord::startSwipe(Touch* touch) {
    // A swipe whose release never came: its line and letters go before a new one starts.
    if (session.holder() == puzzle::Holder::Swipe) showWheelChange(session.drop());
    Vec2 wp = wheelPoint(touch);
    puzzle::WheelChange c = session.press(lettersAt(wp));
    if (c.kind == puzzle::WheelChange::Start) showWheelChange(c, &wp);
}

void PlayAreaWord::onPress(Touch* touch, Event*) {
    // A touch in the hint mode picks a box at its tap; it never starts a swipe.
    if (session.done() || session.holder() == puzzle::Holder::Keyboard || session.hintMode()) return;
    startSwipe(touch);
}

void PlayAreaWord::onDrag(Touch* touch, Event*) {
    if (isBlocked() || session.holder() != puzzle::Holder::Swipe) return;
    Vec2 wp = wheelPoint(touch);
    if (!selectionLines.empty()) aim(selectionLines.back(), lineStart, wp);
    for (const puzzle::WheelChange& c : session.slide(lettersAt(wp))) showWheelChange(c);
    layoutBubble();
}

void PlayAreaWord::lightLetter(int letter, bool on) {
    letterHighlights[letter]->setVisible(on);
    letterLabels[letter]->setColor(on ? Color3B::WHITE : Color3B::BLACK);
}

// A swipe's segment follows the finger (`wheelPoint`); a typed word's dangling segment
// stays unseen (scale 0): there is no finger to follow.
void PlayAreaWord::showWheelChange(const puzzle::WheelChange& c, const Vec2* point) {
    using K = puzzle::WheelChange;
    // The session has already changed when this runs, so session.word() and session.selection()
    // give the new state and the code here only brings the sprites into line with it.
    switch (c.kind) {
        case K::None:
            return;
        case K::Start: {
            playEffect(kLetterSound);
            selectionLines.clear();
            wordLabel->setString("");
            wordLabel->setVisible(true);
            lightLetter(c.letter, true);
            Sprite* seg = newSegment(c.letter);
            if (point) aim(seg, seg->getPosition(), *point);
            // lineStart is where the dangling segment begins. It has to be updated whenever a new
            // segment is made, or the next move would aim from the previous letter.
            lineStart = seg->getPosition();
            wordLabel->setString(session.word());
            bubbleLeft->setVisible(true);
            bubbleRight->setVisible(true);
            return;
        }
        case K::Add:
            playEffect(kLetterSound);
            lightLetter(c.letter, true);
            // The line before ends exactly on the letter.
            if (!selectionLines.empty())
                aim(selectionLines.back(), lineStart, letterHighlights[c.letter]->getPosition());
            lineStart = newSegment(c.letter)->getPosition();
            wordLabel->setString(session.word());
            return;
        case K::TakeBack:
            playEffect(kLetterSound);
            lightLetter(c.letter, false);
            takeBackSegments();
            wordLabel->setString(session.word());
            return;
        case K::Drop:
            // Nothing was judged: the letters are free and the bubble empty at once.
            for (Sprite* seg : selectionLines) seg->removeFromParent();
            selectionLines.clear();
            // The selection is already gone from the session, so the change itself carries the
            // letters to put out.
            for (int i : c.freed) lightLetter(i, false);
            wordLabel->setString("");
            for (Sprite* cap : {bubbleLeft, bubbleRight}) {
                cap->setPosition(designPoint(384, 496.5f));
                cap->setVisible(false);
            }
            bubbleStretch->setScale(0);
            return;
    }
}

// The dangling segment and the one that led to the letter taken back go; a new one runs
// on from the letter now last.
void PlayAreaWord::takeBackSegments() {
    // There is one segment for each selected letter. With three letters, two segments join them
    // and the third dangles; taking back the third letter removes the last two segments, and the
    // new one from the second letter makes two again. The new segment has no length until the next
    // move.
    for (int k = 0; k < 2 && !selectionLines.empty(); ++k) {
        selectionLines.back()->removeFromParent();
        selectionLines.pop_back();
    }
    if (!session.selection().empty()) lineStart = newSegment(session.selection().back())->getPosition();
}

// Works from the length of the shown text, so it must run after the label has changed. When the
// layout reports no change, the bubble stays as it is.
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

// The word stays readable for half a second. The text, caps and middle piece each run their own
// sequence with the same delay, so they vanish together, and the session hears of it only after
// the text is emptied.
void PlayAreaWord::clearBubble() {
    // Until the text is gone no new word starts.
    wordLabel->runAction(Sequence::create(DelayTime::create(0.5f), StringChange::create(""),
                                          CallFunc::create([this] { session.clearedOut(); }), nullptr));
    for (Sprite* cap : {bubbleLeft, bubbleRight})
        cap->runAction(Sequence::create(DelayTime::create(0.5f), Place::create(designPoint(384, 496.5f)),
                                        Hide::create(), nullptr));
    bubbleStretch->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0, 0), nullptr));
}

// Hides at once, without the delay of clearBubble and without telling the session. The text stays
// in the label, which the next Start empties and makes visible again.
void PlayAreaWord::hideBubble() {
    wordLabel->setVisible(false);
    for (Sprite* cap : {bubbleLeft, bubbleRight}) {
        cap->setPosition(designPoint(384, 496.5f));
        cap->setVisible(false);
    }
    bubbleStretch->setScale(0);
}

// The pulse ends at meanRatio, the scale buildBubble set, and not at 1, which would resize the
// bubble on other window sizes.
void PlayAreaWord::bubbleSuccess() {
    float mr = meanRatio();
    wordBubble->runAction(
        Sequence::create(ScaleTo::create(0.1f, 1.2f * mr), ScaleTo::create(0.1f, mr), nullptr));
    clearBubble();
}

// Counts actions on wordBubble itself: the pulse of bubbleSuccess or the shake of a rejected word.
// The delayed clearing runs on its children and does not count.
bool PlayAreaWord::bubbleBusy() const { return wordBubble->getNumberOfRunningActions() != 0; }

// ---- Release

// A cancelled touch (the system took it) is judged like a release.
void PlayAreaWord::onRelease(Touch*, Event*, bool cancelled) {
    if (cancelled) log("onTouchCancelled");
    if (session.holder() != puzzle::Holder::Swipe) return;
    // A popup came up over the swipe (a video's end, say): it is let go unjudged.
    if (isBlocked()) {
        showWheelChange(session.drop());
        return;
    }
    showRelease(session.release(bubbleBusy()));
}

void PlayAreaWord::endSwipe() {
    for (Sprite* seg : selectionLines) seg->removeFromParent();
    selectionLines.clear();
    // Goes through every letter, so it does not depend on what the session still holds as
    // selected.
    for (std::size_t i = 0; i < letterHighlights.size(); ++i) {
        letterHighlights[i]->stopAllActions();
        lightLetter(static_cast<int>(i), false);
    }
}

// ---- Keyboard

void PlayAreaWord::onKeyReleased(EventKeyboard::KeyCode key, Event* event) {
    // The base class sees only keys that typeKey did not use, so an Escape that drops a word does
    // not also act as the back key.
    if (!typeKey(key)) GameScreen::onKeyReleased(key, event);
}

// True when the key was the wheel's. Backspace and Escape are only while a typed word is
// in progress; otherwise they stay the back key.
bool PlayAreaWord::typeKey(EventKeyboard::KeyCode key) {
    using K = EventKeyboard::KeyCode;
    if (isBlocked() || session.done() || session.hintMode()) return false;
    const bool typing = session.holder() == puzzle::Holder::Keyboard;
    if (key >= K::KEY_A && key <= K::KEY_Z) {
        const char letter = static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(K::KEY_A)));
        puzzle::WheelChange c = session.type(letter);
        if (c.kind != puzzle::WheelChange::None) {
            showWheelChange(c);
            layoutBubble();
        }
        return true;
    }
    if (key == K::KEY_RETURN || key == K::KEY_ENTER) {
        puzzle::Release r;
        if (session.enter(bubbleBusy(), r)) showRelease(r);
        return true;
    }
    if (key == K::KEY_SPACE) {
        if (session.holder() == puzzle::Holder::Free && btnShuffle->getNumberOfRunningActions() == 0)
            shuffle();
        return true;
    }
    if (key == K::KEY_BACKSPACE && typing) {
        puzzle::WheelChange c = session.untype();
        if (c.kind == puzzle::WheelChange::Drop) playEffect(kLetterSound);
        showWheelChange(c);
        if (c.kind == puzzle::WheelChange::TakeBack) layoutBubble();
        return true;
    }
    if (key == kBackKey && typing) {
        showWheelChange(session.drop());
        return true;
    }
    return false;
}

// ---- Shuffle

void PlayAreaWord::shuffle() {
    tapFeedback(btnShuffle);
    // The generator is seeded once per run (from the clock, or the replay's seed): seeding it
    // again here from whole seconds gave two presses in one second the same arrangement.
    const std::vector<int> order =
        session.shuffle([](std::vector<int>& list) { Random::shuffle(list.begin(), list.end()); });
    // order[k] is the letter that goes to slot k: with 2, 0, 1, letter 2 moves to slot 0 and
    // letter 0 to slot 1. Highlight and label move alike, so the area that can be hit stays with
    // its letter.
    for (std::size_t k = 0; k < order.size() && k < letterSlots.size(); ++k) {
        letterHighlights[order[k]]->runAction(MoveTo::create(0.3f, letterSlots[k]));
        letterLabels[order[k]]->runAction(MoveTo::create(0.3f, letterSlots[k]));
    }
    // The hand shows the swipe over the letters where they are going.
    runTutorialHand(session.slotOf());
}
