#include "actions/StringChange.h"

#include "engine/nodes/Label.h"

StringChange* StringChange::create(const std::string& text) {
    auto* a = new (std::nothrow) StringChange();
    if (a && a->init(text)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

bool StringChange::init(const std::string& text) {
    _text = text;
    return true;
}

void StringChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (auto* label = dynamic_cast<eng::Label*>(target)) label->setString(_text);
}
