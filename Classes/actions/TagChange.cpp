#include "actions/TagChange.h"

#include <new>

#include "engine/core/Node.h"

TagChange* TagChange::create(const unsigned int& tag) {
    auto* a = new (std::nothrow) TagChange();
    if (a && a->init(tag)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

bool TagChange::init(const unsigned int& tag) {
    _tag = tag;
    return true;
}

void TagChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    target->setTag(static_cast<int>(_tag));
}
