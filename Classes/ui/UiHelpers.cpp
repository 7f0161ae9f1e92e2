/*
 * Turns design coordinates into window points and builds the sprites, labels, scroll lists,
 * particles and short animations that screens share. The sizing helpers go through `ratiosFor`
 * with the director's current window size, so nothing is cached between calls. The node builders
 * attach what they make to the given parent and return it for further setup. The popup, entrance
 * and flight helpers read the reduced-motion option when called, so a change affects only later
 * animations.
 */
#include "ui/UiHelpers.h"

#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/services/Random.h"
#include "engine/services/SimpleAudioEngine.h"
#include "model/Options.h"

// A square window takes the 1024 divisor on both axes, through `<` for the width and `<=` for the
// height, so both ratios agree. A 1536 x 2048 window gives 2 and 2.
Ratios ratiosFor(const eng::Size& w) {
    Ratios r;
    r.horizontal = w.width < w.height ? w.width / 768.f : w.width / 1024.f;
    r.vertical = w.width <= w.height ? w.height / 1024.f : w.height / 768.f;
    r.mean = (r.horizontal + r.vertical) / 2;
    return r;
}

float horizontalRatio() { return ratiosFor(eng::Director::getInstance()->getWinSize()).horizontal; }
float verticalRatio() { return ratiosFor(eng::Director::getInstance()->getWinSize()).vertical; }
float meanRatio() { return ratiosFor(eng::Director::getInstance()->getWinSize()).mean; }

eng::Vec2 designPoint(float x, float y) {
    Ratios r = ratiosFor(eng::Director::getInstance()->getWinSize());
    return {x * r.horizontal, y * r.vertical};
}

// The position is used as passed, with no ratio applied, and the sprite is not scaled.
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, const eng::Vec2& position, int tag,
                          int zOrder) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(position);
    parent->addChild(s, zOrder, tag);
    return s;
}

// Sets no tag, and z-order 0 keeps the sprite below the labels built here, which go in at 1.
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(x, y);
    parent->addChild(s, 0);
    return s;
}

eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& font, float x, float y,
                        float fontSize, const eng::Color3B& color, int tag) {
    eng::Label* l = eng::Label::createWithTTF(text, font, fontSize, eng::Size::ZERO,
                                              eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    l->setPosition(x, y);
    l->setColor(color);  // the node colour, so a screen can recolour the label later
    l->setTag(tag);
    parent->addChild(l, 1);
    return l;
}

eng::Label* createLabelWithBMFont(eng::Node* parent, const std::string& text, const std::string& fnt, float x,
                                  float y, float fontSize, int tag) {
    // The font file comes before the text here, the reverse of `createWithTTF`.
    eng::Label* l = eng::Label::createWithBMFont(fnt, text, eng::TextHAlignment::LEFT, 0, eng::Vec2::ZERO);
    l->setPosition(x, y);
    l->setBMFontSize(fontSize);
    l->setTag(tag);
    parent->addChild(l, 1);
    return l;
}

// `format` must hold one int conversion. Results longer than 63 characters are cut to fit the
// buffer.
std::string formatInt(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

eng::ScrollView* createScrollList(eng::Node* parent, float visibleHeight, float innerHeight) {
    Ratios r = ratiosFor(eng::Director::getInstance()->getWinSize());
    eng::ScrollView* list = eng::ScrollView::create();
    list->setDirection(eng::ScrollView::Direction::VERTICAL);
    // Anchored at its bottom centre, hence the x of 384, half the design width.
    list->setAnchorPoint(eng::Vec2(0.5f, 0));
    list->setPosition(designPoint(384, 0));
    list->setContentSize(eng::Size(768 * r.horizontal, visibleHeight * r.vertical));
    list->setInnerContainerSize(eng::Size(768 * r.horizontal, innerHeight * r.vertical));
    parent->addChild(list);
    return list;
}

void fitOnOneLine(eng::Label* label, float minShare) {
    if (!label || !label->isBMFont()) return;
    const float full = label->getBMFontSize();
    // Small steps keep the size as near the original as the text allows.
    for (float size = full; label->getStringNumLines() > 1 && size * 0.97f >= full * minShare;) {
        size *= 0.97f;
        label->setBMFontSize(size);
    }
}

eng::Node* AddParticle(eng::Node* parent, const std::string& plist, const eng::Vec2& position, bool stop,
                       bool removeWhenFinished, int zOrder) {
    if (eng::ParticleSystem* p = eng::ParticleSystem::create(plist)) {
        p->setPosition(position);
        parent->addChild(p, zOrder);
        p->setAutoRemoveOnFinish(removeWhenFinished);
        if (stop) p->stopSystem();
        return p;
    }
    // A particle file that cannot be read: an empty stand-in keeps the caller's layout code working.
    eng::Node* n = eng::Node::create();
    n->setPosition(position);
    parent->addChild(n, zOrder);
    return n;
}

// The scales are absolute, so the node ends at the horizontal ratio whatever its scale was before.
// At a ratio of 2 it goes to 2.2, then 2.0.
void ScaleInOutEffectOnce(eng::Node* node) {
    float r = horizontalRatio();
    node->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.25f, 1.1f * r), eng::ScaleTo::create(0.25f, 1.0f * r)));
}

eng::Action* popupExit(float y, bool easeIn) {
    if (options::reducedMotion())
        return eng::Sequence::create(eng::FadeOut::create(0.25f), eng::RemoveSelf::create(true));
    eng::ActionInterval* move = eng::MoveTo::create(0.5f, eng::Vec2(0, y));
    // The casts give both branches one type, which the conditional needs.
    eng::ActionInterval* eased = easeIn ? static_cast<eng::ActionInterval*>(eng::EaseBackIn::create(move))
                                        : static_cast<eng::ActionInterval*>(eng::EaseBackOut::create(move));
    return eng::Sequence::create(eased, eng::RemoveSelf::create(true));
}

// The move is relative, so the caller first places the node at its target minus `by`: from (0,
// 1024), a `by` of (0, -1024) ends at (0, 0) in both modes.
void moveIn(eng::Node* node, const eng::Vec2& by, float seconds) {
    if (!node) return;
    if (options::reducedMotion()) {
        node->setPosition(node->getPosition() + by);
        node->setOpacity(0);
        node->runAction(eng::FadeIn::create(seconds));
        return;
    }
    node->runAction(eng::EaseBackOut::create(eng::MoveBy::create(seconds, by)));
}

// The two half-length fades keep the total at `seconds`, so actions sequenced after the flight
// start on time in both modes.
eng::ActionInterval* flight(float seconds, const eng::BezierConfig& curve) {
    if (options::reducedMotion())
        return eng::Sequence::create(eng::Place::create(curve.endPosition), eng::FadeIn::create(seconds / 2),
                                     eng::FadeOut::create(seconds / 2));
    return eng::BezierTo::create(seconds, curve);
}

float fgRangeRand(float min, float max) {
    // The divisor is 2 to the power 31: a draw of 536870912 gives 0.25, which between 10 and 20
    // returns 12.5.
    float r = static_cast<float>(eng::Random::rand()) / 2147483648.0f;
    return min + (max - min) * r;
}

unsigned playEffect(const std::string& file) {
    return eng::SimpleAudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
