/*
 * Declares a silent audio backend whose calls leave a trail for tests to read. Effects, stopped
 * ids and preloaded files pile up in call order until clear(), whereas music is one current state
 * changed in place. Nothing ends by itself: no playback runs, so an unlooped track still counts as
 * playing until it is stopped.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

namespace eng {

// Plays nothing; records every call for assertions.
class HeadlessAudio : public AudioBackend {
public:
    struct Effect {
        std::string file;  // as the game named it
        bool loop;
        float pitch, pan, gain;
        unsigned id;
        std::string path;  // resolved through FileUtils; "" when missing
    };
    struct Music {
        std::string file;
        bool loop = false;
        bool playing = false;
        // Set only while playing is true; starting or stopping music resets it.
        bool paused = false;
        float volume = 1.0f;
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;
    bool isBackgroundMusicPlaying() const override;

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;
    void preloadEffect(const std::string& file) override;

    // A live reference: a later playEffect can move the elements, so don't hold a pointer to one
    // across calls.
    const std::vector<Effect>& effects() const { return m_effects; }
    std::vector<std::string> effectFiles() const;
    // Ids as passed to stopEffect, duplicates and unknown ones included; the effect itself stays
    // in effects().
    const std::vector<unsigned>& stoppedIds() const { return m_stopped; }
    int stopAllCount() const { return m_stopAllCount; }
    const Music& music() const { return m_music; }
    const std::vector<std::string>& preloaded() const { return m_preloaded; }
    float effectsVolume() const { return m_effectsVolume; }
    void clear();

private:
    std::vector<Effect> m_effects;
    std::vector<unsigned> m_stopped;
    std::vector<std::string> m_preloaded;
    Music m_music;
    int m_stopAllCount = 0;
    float m_effectsVolume = 1.0f;
    unsigned m_nextId = 1;
};

}  // namespace eng
