/*
 * Writes the stored text to the target as soon as the action starts; a target that is not a label
 * keeps its state.
 */
#include "actions/StringChange.h"

#include "engine/nodes/Label.h"

StringChange* StringChange::create(const std::string& text) { return eng::createWith<StringChange>(text); }

bool StringChange::init(const std::string& text) {
    _text = text;
    return true;
}

void StringChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (auto* label = dynamic_cast<eng::Label*>(target)) label->setString(_text);
}
