/*
 * Builds a one-frame animation from the stored file name and gives it to the target as a second
 * action, delayed by this action's duration. This action changes no image itself; it only fills
 * the same stretch of time in a sequence.
 */
#include "actions/ImageChange.h"

#include "engine/core/Actions.h"
#include "engine/nodes/Sprite.h"

ImageChange* ImageChange::create(const std::string& fileName, float duration) {
    return eng::createWith<ImageChange>(fileName, duration);
}

bool ImageChange::init(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    _fileName = fileName;
    return true;
}

bool ImageChange::init(const std::string& fileName) {
    _fileName = fileName;
    return true;
}

void ImageChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // With a duration of 0.5 the target waits half a second before the one-frame animation begins.
    eng::Animation* anim = eng::Animation::create();
    anim->setDelayPerUnit(0.1f);
    anim->addSpriteFrameWithFile(_fileName);
    // A separate action, so the swap happens even if this one is stopped early.
    target->runAction(eng::Sequence::create(eng::DelayTime::create(_duration), eng::Animate::create(anim)));
}

void ImageChange::stop() { eng::ActionInterval::stop(); }

ImageChange* ImageChange::clone() const { return create(_fileName, _duration); }
