/*
 * Ties a sound effect to the life of an action: startWithTarget plays the file and keeps the id it
 * gets back, and stop passes that id on to end the same sound.
 */
#include "actions/SoundAction.h"

#include "engine/services/SimpleAudioEngine.h"
#include "ui/UiHelpers.h"

SoundAction* SoundAction::create(const std::string& fileName, float duration) {
    return eng::createWith<SoundAction>(fileName, duration);
}

bool SoundAction::init(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    _fileName = fileName;
    return true;
}

void SoundAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    _soundId = playEffect(_fileName);
}

void SoundAction::stop() {
    eng::ActionInterval::stop();
    eng::SimpleAudioEngine::getInstance()->stopEffect(_soundId);
}

// The sound id is not copied; the copy gets its own when it starts.
SoundAction* SoundAction::clone() const { return create(_fileName, _duration); }
// A sound has no reverse.
SoundAction* SoundAction::reverse() const { return create(_fileName, _duration); }
