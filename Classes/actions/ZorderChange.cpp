/*
 * Gives the target the stored z-order as soon as the action starts, casting the unsigned value to
 * the int the node takes.
 */
#include "actions/ZorderChange.h"

#include "engine/core/Node.h"

ZorderChange* ZorderChange::create(const unsigned int& zOrder) {
    return eng::createWith<ZorderChange>(zOrder);
}

bool ZorderChange::init(const unsigned int& zOrder) {
    _zOrder = zOrder;
    return true;
}

void ZorderChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    target->setLocalZOrder(static_cast<int>(_zOrder));
}
