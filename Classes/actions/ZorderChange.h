#pragma once
// Sets the target's local z-order when a sequence reaches it.
#include "engine/core/Action.h"

class ZorderChange : public eng::ActionInterval {
public:
    static ZorderChange* create(const unsigned int& zOrder);
    void startWithTarget(eng::Node* target) override;
    virtual bool init(const unsigned int& zOrder);

private:
    unsigned int _zOrder = 0;
};
