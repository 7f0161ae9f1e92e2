/*
 * Gives the target the stored tag as soon as the action starts; init sets no duration of its own.
 */
#include "actions/TagChange.h"

#include "engine/core/Node.h"

TagChange* TagChange::create(const unsigned int& tag) { return eng::createWith<TagChange>(tag); }

bool TagChange::init(const unsigned int& tag) {
    _tag = tag;
    return true;
}

void TagChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    target->setTag(static_cast<int>(_tag));
}
