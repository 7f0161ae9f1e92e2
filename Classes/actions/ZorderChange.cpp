#include "actions/ZorderChange.h"

#include <new>

#include "engine/core/Node.h"

ZorderChange* ZorderChange::create(const unsigned int& zOrder) {
    auto* a = new (std::nothrow) ZorderChange();
    if (a && a->init(zOrder)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

bool ZorderChange::init(const unsigned int& zOrder) {
    _zOrder = zOrder;
    return true;
}

void ZorderChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    target->setLocalZOrder(static_cast<int>(_zOrder));
}
