#pragma once
// Sets a label's text when a sequence reaches it. The target must be a label.
#include <string>

#include "engine/core/Action.h"

class StringChange : public eng::ActionInterval {
public:
    static StringChange* create(const std::string& text);
    void startWithTarget(eng::Node* target) override;
    virtual const std::string& getFileName() const { return _text; }
    virtual bool init(const std::string& text);

private:
    std::string _text;
};
