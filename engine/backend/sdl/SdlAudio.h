#pragma once
// Sound through SDL_mixer: looping background music and cached effects on
// dynamically allocated channels. Without an audio device, or without SDL_mixer
// (opened at create(), not linked), it plays nothing but keeps the same state and
// ids, so the game behaves the same.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudio : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> create();
    // Tests only: the library later create() calls open instead of SDL_mixer's.
    static void setMixerLibraryForTesting(const std::string& name);
    ~SdlAudio() override;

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

    // False when no device could be opened: everything is silent.
    bool hasDevice() const { return _device; }
    // Whether the effect with this id is still sounding (always false when silent).
    bool isEffectPlaying(unsigned id) const;

private:
    SdlAudio() = default;
    bool open();
    Mix_Chunk* chunk(const std::string& file, float pitch);
    void warnOnce(const std::string& file, const char* what);

    bool _device = false;
    bool _audioInited = false;
    Mix_Music* _music = nullptr;
    std::string _musicFile;
    bool _musicPlaying = false, _musicPaused = false;
    float _musicVolume = 1.0f, _effectsVolume = 1.0f;
    std::map<std::pair<std::string, int>, Mix_Chunk*> _chunks;  // (file, pitch in hundredths)
    std::map<std::string, bool> _warned;
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };
    std::vector<Channel> _channels;
    unsigned _nextId = 1;
};

}  // namespace eng
