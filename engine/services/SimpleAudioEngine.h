#pragma once

#include <memory>
#include <string>

#include "engine/services/AudioBackend.h"

namespace eng {

// The game's audio entry point; forwards to the installed backend (headless
// recorder until a host installs another). Main thread only.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    static void destroyInstance();

    // nullptr puts a fresh headless recorder back.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* backend();

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Volumes are clamped to [0, 1].
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    bool isBackgroundMusicPlaying() const;

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    void preloadEffect(const std::string& file);

private:
    SimpleAudioEngine() = default;
};

}  // namespace eng
