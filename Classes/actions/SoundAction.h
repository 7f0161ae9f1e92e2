#pragma once
// Plays a sound effect when it starts and cuts it off when it stops, so its
// duration is how much of the sound is heard.
#include <string>

#include "engine/core/Action.h"

class SoundAction : public eng::ActionInterval {
public:
    static SoundAction* create(const std::string& fileName, float duration);
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    virtual const std::string& getFileName() const { return _fileName; }
    virtual unsigned getID() const { return _soundId; }
    virtual bool init(const std::string& fileName, float duration);
    SoundAction* clone() const override;
    SoundAction* reverse() const override;

private:
    std::string _fileName;
    unsigned _soundId = 0;
};
