/*
 * Routes music and effect calls to one audio backend shared by the whole process. The backend sits
 * in a static slot apart from the singleton, so destroying the instance leaves it installed, and a
 * default is made on first use when none was set. Volumes are limited before they are passed on,
 * while pitch, pan and gain go through as given.
 */
#include "engine/services/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

SimpleAudioEngine* g_instance = nullptr;

std::unique_ptr<AudioBackend>& slot() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

// std::clamp would let NaN through, so non-finite input is turned into 0 first; infinity therefore
// means silence, not full volume.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!g_instance) g_instance = new SimpleAudioEngine();
    return g_instance;
}

// Pointers from getInstance() dangle after this, and the next getInstance() makes a new object.
void SimpleAudioEngine::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// Destroys the previous backend at once, so a pointer from backend() must not be kept across this
// call.
void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) { slot() = std::move(backend); }

AudioBackend* SimpleAudioEngine::backend() {
    if (!slot()) slot() = makeDefaultAudioBackend();
    return slot().get();
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    backend()->playBackgroundMusic(file, loop);
}
void SimpleAudioEngine::stopBackgroundMusic() { backend()->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { backend()->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { backend()->resumeBackgroundMusic(); }
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    backend()->setBackgroundMusicVolume(clampVolume(volume));
}
float SimpleAudioEngine::getBackgroundMusicVolume() const { return backend()->getBackgroundMusicVolume(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() const { return backend()->isBackgroundMusicPlaying(); }

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                       float gain) {
    return backend()->playEffect(file, loop, pitch, pan, gain);
}
void SimpleAudioEngine::stopEffect(unsigned id) { backend()->stopEffect(id); }
void SimpleAudioEngine::stopAllEffects() { backend()->stopAllEffects(); }
void SimpleAudioEngine::setEffectsVolume(float volume) { backend()->setEffectsVolume(clampVolume(volume)); }
float SimpleAudioEngine::getEffectsVolume() const { return backend()->getEffectsVolume(); }
void SimpleAudioEngine::preloadEffect(const std::string& file) { backend()->preloadEffect(file); }

}  // namespace eng
