#pragma once
// Sets the target's tag when a sequence reaches it.
#include "engine/core/Action.h"

class TagChange : public eng::ActionInterval {
public:
    static TagChange* create(const unsigned int& tag);
    void startWithTarget(eng::Node* target) override;
    virtual bool init(const unsigned int& tag);

private:
    unsigned int _tag = 0;
};
