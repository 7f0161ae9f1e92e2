/*
 * Plays music and effects through SDL_mixer, whose functions are looked up at run time into one
 * global table. create loads that table and then opens the device; if either step fails the object
 * still works, but silently: it keeps volumes and music state, hands out effect ids and reports
 * missing files. Effects come from a cache of decoded sounds keyed by file and pitch, and each one
 * is tied to a mixer channel by its id. The summed output passes through a limiter on the audio
 * thread. Calls through the table after opening depend on _device being set.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace {
// The channel pool doubles when it is full: 16, 32, 64, 128, 256.
constexpr int kFirstChannels = 16, kMaxChannels = 256;

// SDL_mixer and its decoders (fluidsynth with glib, pulse and jack; modplug, FLAC, opus...)
// are some thirty libraries: opened with the device, so runs without sound never map them.
#define LA_MIX_FUNCTIONS(X) \
    X(Init)                 \
    X(Quit)                 \
    X(OpenAudio)            \
    X(CloseAudio)           \
    X(AllocateChannels)     \
    X(HaltChannel)          \
    X(HaltMusic)            \
    X(FreeMusic)            \
    X(FreeChunk)            \
    X(LoadMUS)              \
    X(LoadWAV)              \
    X(VolumeMusic)          \
    X(PlayMusic)            \
    X(PauseMusic)           \
    X(ResumeMusic)          \
    X(PlayingMusic)         \
    X(QuerySpec)            \
    X(PlayChannel)          \
    X(Volume)               \
    X(SetPanning)           \
    X(SetPostMix)           \
    X(Playing)

// One pointer per listed function, typed from the SDL_mixer header. decltype does not evaluate its
// operand, so this alone creates no link dependency.
struct MixApi {
#define LA_MIX_POINTER(fn) decltype(&::Mix_##fn) fn = nullptr;
    LA_MIX_FUNCTIONS(LA_MIX_POINTER)
#undef LA_MIX_POINTER
};

MixApi mix;
std::string g_mixLibrary = "libSDL2_mixer-2.0.so.0";
// Compared with g_mixLibrary, so naming another library makes the next load try again.
std::string g_mixLoadedFrom;  // empty until loaded

// Never unloaded: its decoders may keep state until exit. False with the reason in `why`.
bool loadMixer(std::string& why) {
    if (g_mixLoadedFrom == g_mixLibrary) return true;
#ifdef __EMSCRIPTEN__
    // A page has no libraries to open: the mixer is linked in.
    (void)why;
#define LA_MIX_LINKED(fn) mix.fn = &::Mix_##fn;
    LA_MIX_FUNCTIONS(LA_MIX_LINKED)
#undef LA_MIX_LINKED
    g_mixLoadedFrom = g_mixLibrary;
    return true;
#else
    void* lib = SDL_LoadObject(g_mixLibrary.c_str());
    if (!lib) {
        why = "cannot load " + g_mixLibrary + " (" + SDL_GetError() + ")";
        return false;
    }
    // Filled completely before it replaces the global table, so a library lacking one function
    // leaves the old table untouched.
    MixApi found;
// For Init this looks up "Mix_Init"; the return inside the macro leaves loadMixer at the first
// missing name.
#define LA_MIX_RESOLVE(fn)                                                              \
    found.fn = reinterpret_cast<decltype(found.fn)>(SDL_LoadFunction(lib, "Mix_" #fn)); \
    if (!found.fn) {                                                                    \
        why = g_mixLibrary + " lacks Mix_" #fn;                                         \
        return false;                                                                   \
    }
    LA_MIX_FUNCTIONS(LA_MIX_RESOLVE)
#undef LA_MIX_RESOLVE
    mix = found;
    g_mixLoadedFrom = g_mixLibrary;
    return true;
#endif
}

// NaN and infinities become 1, since clamp would let NaN through; 1.7 becomes 1 and -0.5 becomes
// 0.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }
// MIX_MAX_VOLUME is 128, so 0.5 gives 64.
int mixVolume(float v) { return int(std::lround(unit(v) * MIX_MAX_VOLUME)); }

// Coin words fire up to ten coin sounds in a burst; summed they go far past full scale.
// The mix is float (SDL sums floats without clamping), and this peak limiter on the sum
// keeps every sample below the ceiling: it drops the gain at once to fit a louder peak
// and lets it back up slowly, so one effect on its own passes untouched.
struct Limiter {
    static constexpr float kCeiling = 0.89f;  // -1 dBFS
    // env is the decaying peak level, release its factor per sample frame. Both carry over from
    // one buffer to the next, which keeps the gain from jumping at buffer edges.
    float env = 0, release = 0.9999f;
    int channels = 2;
};
// Handed to the mixer by address, so it must outlive the open device.
Limiter g_limiter;

// Called by the mixer on its audio thread for each finished buffer; len is in bytes. It must not
// block or allocate.
extern "C" void limitMix(void* udata, Uint8* stream, int len) {
    auto& l = *static_cast<Limiter*>(udata);
    auto* s = reinterpret_cast<float*>(stream);
    const int n = len / int(sizeof(float)), ch = std::max(1, l.channels);
    for (int i = 0; i + ch <= n; i += ch) {
        float peak = 0;
        for (int c = 0; c < ch; ++c) {
            float& v = s[i + c];
            // An infinity would stay in env for good, as multiplying by release never lowers it,
            // and would mute everything after it.
            if (!std::isfinite(v)) v = 0;
            peak = std::max(peak, std::fabs(v));
        }
        l.env = std::max(peak, l.env * l.release);
        if (l.env > Limiter::kCeiling) {
            // env is never below the current peak, so the result fits the ceiling: a peak of 1.78
            // gives a gain of 0.5 and comes out at 0.89. All channels share the gain, which keeps
            // the stereo balance.
            const float g = Limiter::kCeiling / l.env;
            for (int c = 0; c < ch; ++c) s[i + c] *= g;
        }
    }
}

// Has to match the variadic signature ALSA calls its error handler with.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a screen of its own errors when there is no sound card; the one line we log
// says it better. SDL loads the same library later, so its handler is the one set here.
void silenceAlsaErrors() {
#ifndef __EMSCRIPTEN__  // in the browser there is no ALSA to quieten
    static bool done = false;
    if (done) return;
    done = true;
    // The handle stays open on purpose: unloading the library would lose the handler set in it.
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(quietAlsa);
#endif
}
}  // namespace

// Never returns null; without a mixer or device the caller gets a silent object.
std::unique_ptr<AudioBackend> SdlAudio::create() {
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    std::string noMixer;
    if (!loadMixer(noMixer)) {
        logLevel(LogLevel::Warn, "audio", "no sound: %s; the game plays silently", noMixer.c_str());
        return a;
    }
    a->_device = a->open();
    if (!a->_device)
        logLevel(LogLevel::Warn, "audio", "no audio device; the game plays silently (%s)", SDL_GetError());
    return a;
}

// Only changes the name; the library is loaded at the next create.
void SdlAudio::setMixerLibraryForTesting(const std::string& name) { g_mixLibrary = name; }

bool SdlAudio::open() {
    // Must come before SDL starts audio, because that is when ALSA gets probed and prints.
    silenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Set before the device is opened, so the destructor shuts the subsystem down even if opening
    // fails.
    _audioInited = true;
    // Mix_Init returns the decoders it has ready; without MP3 the other formats can still play, so
    // this only warns.
    if ((mix.Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logLevel(LogLevel::Warn, "audio", "no MP3 decoder in SDL_mixer: %s", Mix_GetError());
    // Float, so overlapping effects sum past 1.0 instead of clipping before the limiter.
    if (mix.OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        // The destructor calls Quit only when _device is set, so a failed open has to do it here.
        mix.Quit();
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or channel count than requested, so the limiter is set up
    // from the real values.
    mix.QuerySpec(&freq, &format, &channels);
    if (format == AUDIO_F32SYS && freq > 0) {
        g_limiter = Limiter{};
        g_limiter.channels = channels;
        // At 44100 Hz that is 11025 frames, a factor of about 0.99991, after which env has fallen
        // to some 37 %.
        g_limiter.release = std::exp(-1.0f / (0.25f * float(freq)));  // back up over about 1/4 s
        mix.SetPostMix(limitMix, &g_limiter);
    } else {
        logLevel(LogLevel::Warn, "audio", "mixer format is not float: overlapping sounds may clip");
    }
    // The index in _channels is the mixer's channel number, so both must have the same size.
    _channels.resize(std::size_t(mix.AllocateChannels(kFirstChannels)));
    return true;
}

// Playback and the limiter callback stop before any sound is freed, because the audio thread reads
// that memory. The subsystem goes last, after the mixer has closed its device.
SdlAudio::~SdlAudio() {
    if (_device) {
        mix.HaltChannel(-1);
        mix.HaltMusic();
        mix.SetPostMix(nullptr, nullptr);
    }
    if (_music) mix.FreeMusic(_music);
    for (auto& [k, c] : _chunks)
        if (c) mix.FreeChunk(c);
    if (_device) {
        mix.CloseAudio();
        mix.Quit();
    }
    if (_audioInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Remembered by file alone: once a file has been reported, a different problem with it stays quiet
// too.
void SdlAudio::warnOnce(const std::string& file, const char* what) {
    if (_warned[file]) return;
    _warned[file] = true;
    logLevel(LogLevel::Warn, "audio", "%s: %s (%s)", what, file.c_str(),
             _device ? Mix_GetError() : "no device");
}

// ---- background music ----

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    // Frees the old piece before _music is overwritten. It also means that a missing file leaves
    // silence, not the previous music.
    stopBackgroundMusic();
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        warnOnce(file, "music not found");
        return;
    }
    _musicFile = file;
    // Without a device the block is skipped and the flags below still say the music is playing.
    if (_device) {
        _music = mix.LoadMUS(path.c_str());
        if (!_music) {
            warnOnce(file, "music unreadable");
            return;
        }
        mix.VolumeMusic(mixVolume(_musicVolume));
        // -1 repeats without end, 0 plays once. On failure _music stays loaded until the next stop
        // or the destructor frees it.
        if (mix.PlayMusic(_music, loop ? -1 : 0) != 0) {
            warnOnce(file, "music cannot play");
            return;
        }
    }
    _musicPlaying = true;
    _musicPaused = false;
}

void SdlAudio::stopBackgroundMusic() {
    if (_device) mix.HaltMusic();
    if (_music) mix.FreeMusic(_music);
    _music = nullptr;
    _musicPlaying = _musicPaused = false;
}

void SdlAudio::pauseBackgroundMusic() {
    if (!_musicPlaying) return;
    if (_device) mix.PauseMusic();
    _musicPaused = true;
}

void SdlAudio::resumeBackgroundMusic() {
    if (!_musicPlaying) return;
    if (_device) mix.ResumeMusic();
    _musicPaused = false;
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    _musicVolume = unit(volume);
    if (_device) mix.VolumeMusic(mixVolume(_musicVolume));
}

float SdlAudio::getBackgroundMusicVolume() const { return _musicVolume; }

bool SdlAudio::isBackgroundMusicPlaying() const {
    // _musicPlaying stays true after a piece runs out, so the mixer is asked as well. Without a
    // device, a piece played once counts as playing until it is stopped.
    if (!_musicPlaying || _musicPaused) return false;
    // A piece played once ends by itself.
    return !_device || mix.PlayingMusic() != 0;
}

// ---- effects ----

Mix_Chunk* SdlAudio::chunk(const std::string& file, float pitch) {
    // Pitch is cached in hundredths: 1.259 becomes 126, and 0.999 becomes 100, the unchanged
    // sound.
    int key = int(std::lround(pitch * 100));
    // A stored null is a hit too: a sound that failed once is not loaded again.
    if (auto it = _chunks.find({file, key}); it != _chunks.end()) return it->second;
    Mix_Chunk* out = nullptr;
    if (key == 100) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        if (path.empty())
            warnOnce(file, "sound not found");
        else if (!(out = mix.LoadWAV(path.c_str())))
            warnOnce(file, "sound unreadable");
    } else if (Mix_Chunk* base = chunk(file, 1.0f)) {
        // SDL_mixer cannot change pitch: resample the sound as if it had been recorded
        // at pitch × the device rate, so it plays faster and higher (or slower and lower).
        int freq = 0, channels = 0;
        Uint16 format = 0;
        mix.QuerySpec(&freq, &format, &channels);
        SDL_AudioCVT cvt;
        // The source rate is what sets the pitch: key 200 at 44100 Hz declares 88200, so
        // converting to 44100 halves the samples and the sound plays twice as fast.
        if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), int(std::lround(freq * key / 100.0)), format,
                              Uint8(channels), freq) > 0) {
            cvt.len = int(base->alen);
            // SDL converts in place and may need more room on the way, hence len_mult.
            cvt.buf = static_cast<Uint8*>(SDL_malloc(std::size_t(cvt.len) * std::size_t(cvt.len_mult)));
            if (cvt.buf) {
                std::memcpy(cvt.buf, base->abuf, base->alen);
                if (SDL_ConvertAudio(&cvt) == 0 && cvt.len_cvt > 0) {
                    // The leading 1 marks the samples as owned by the chunk, so FreeChunk releases
                    // both; that is why both come from SDL_malloc.
                    out = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
                    if (out) *out = Mix_Chunk{1, cvt.buf, Uint32(cvt.len_cvt), base->volume};
                }
                // Without a chunk to own it, the buffer must be freed here.
                if (!out) SDL_free(cvt.buf);
            }
        }
        if (!out) {
            logLevel(LogLevel::Warn, "audio", "cannot change the pitch of %s: %s", file.c_str(),
                     SDL_GetError());
            out = nullptr;
        }
    }
    _chunks[{file, key}] = out;
    return out;
}

// An id comes back even when nothing sounds, so callers need no special case; stopping such an id
// does nothing.
unsigned SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = _nextId++;
    // 0 marks a channel without an effect, so the counter skips it when it wraps.
    if (_nextId == 0) _nextId = 1;
    if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
    // Together with the rounding in chunk, this limits the cache keys to 25 through 400 per file.
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    pan = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    gain = unit(gain);
    if (!_device) {
        if (FileUtils::getInstance()->fullPathForFilename(file).empty()) warnOnce(file, "sound not found");
        return id;
    }
    Mix_Chunk* c = chunk(file, pitch);
    // If resampling fails, the sound plays at its normal pitch instead of being lost.
    if (!c && pitch != 1) c = chunk(file, 1);
    if (!c) return id;
    // -1 takes the first free channel; a negative result means all are busy, and then the pool
    // grows and the call is tried once more.
    int ch = mix.PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 && int(_channels.size()) < kMaxChannels) {
        _channels.resize(std::size_t(
            mix.AllocateChannels(int(std::min<std::size_t>(_channels.size() * 2, kMaxChannels)))));
        ch = mix.PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= int(_channels.size())) {
        logLevel(LogLevel::Warn, "audio", "no free channel for %s", file.c_str());
        return id;
    }
    // Overwrites the id of the effect that used this channel before, so the old id no longer
    // matches anything.
    _channels[std::size_t(ch)] = {id, gain};
    // A gain of 0.5 at effects volume 0.5 gives 32 of 128.
    mix.Volume(ch, mixVolume(gain * _effectsVolume));
    // Only the side away from the sound is lowered: pan 0.5 gives left 128 and right 255, pan -1
    // gives 255 and 0.
    Uint8 left = Uint8(std::lround(255 * (pan > 0 ? 1 - pan : 1.f)));
    Uint8 right = Uint8(std::lround(255 * (pan < 0 ? 1 + pan : 1.f)));
    mix.SetPanning(ch, left, right);
    return id;
}

// A finished effect keeps its id in _channels until the channel is reused, so the mixer has the
// last word.
bool SdlAudio::isEffectPlaying(unsigned id) const {
    if (!_device || id == 0) return false;
    for (std::size_t ch = 0; ch < _channels.size(); ++ch)
        if (_channels[ch].id == id) return mix.Playing(int(ch)) != 0;
    return false;
}

void SdlAudio::stopEffect(unsigned id) {
    if (!_device || id == 0) return;
    for (std::size_t ch = 0; ch < _channels.size(); ++ch)
        if (_channels[ch].id == id) {
            mix.HaltChannel(int(ch));
            // Cleared so that later volume changes and queries skip this channel.
            _channels[ch].id = 0;
        }
}

void SdlAudio::stopAllEffects() {
    if (!_device) return;
    mix.HaltChannel(-1);
    for (auto& c : _channels) c.id = 0;
}

void SdlAudio::setEffectsVolume(float volume) {
    _effectsVolume = unit(volume);
    if (!_device) return;
    // Starts from each effect's stored gain, so repeated volume changes do not build up.
    for (std::size_t ch = 0; ch < _channels.size(); ++ch)
        if (_channels[ch].id) mix.Volume(int(ch), mixVolume(_channels[ch].gain * _effectsVolume));
}

float SdlAudio::getEffectsVolume() const { return _effectsVolume; }

// Decodes at normal pitch only; other pitches are later resampled from this copy on first use.
void SdlAudio::preloadEffect(const std::string& file) {
    if (_device)
        chunk(file, 1);
    else if (FileUtils::getInstance()->fullPathForFilename(file).empty())
        warnOnce(file, "sound not found");
}

}  // namespace eng
