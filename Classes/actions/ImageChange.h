#pragma once
// Shows another image on a sprite once its own duration has passed (the new image
// stays). The target must be a sprite.
#include <string>

#include "engine/core/Action.h"

class ImageChange : public eng::ActionInterval {
public:
    static ImageChange* create(const std::string& fileName, float duration);
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    virtual const std::string& getFileName() const { return _fileName; }
    virtual bool init(const std::string& fileName, float duration);
    virtual bool init(const std::string& fileName);
    ImageChange* clone() const override;

private:
    std::string _fileName;
};
