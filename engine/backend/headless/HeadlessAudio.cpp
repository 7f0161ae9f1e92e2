/*
 * Keeps the state a sound backend would have without making any sound. Music calls overwrite one
 * state record, while effect, stop and preload calls append to lists or raise a counter that can
 * be read back later. File names go through FileUtils on the way, so a missing sound shows up as a
 * warning in the log, yet the call is recorded all the same.
 */
#include "engine/backend/headless/HeadlessAudio.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

// Returns an empty path for a missing file, after the warning; callers carry on regardless.
std::string resolve(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) logLevel(LogLevel::Warn, "audio", "sound file not found: \"%s\"", file.c_str());
    return path;
}

}  // namespace

void HeadlessAudio::playBackgroundMusic(const std::string& file, bool loop) {
    resolve(file);
    m_music.file = file;
    m_music.loop = loop;
    m_music.playing = true;
    m_music.paused = false;
}

void HeadlessAudio::stopBackgroundMusic() {
    m_music.playing = false;
    m_music.paused = false;
}

void HeadlessAudio::pauseBackgroundMusic() {
    // Without this check, stopped music could be left marked as paused.
    if (m_music.playing) m_music.paused = true;
}

void HeadlessAudio::resumeBackgroundMusic() { m_music.paused = false; }

void HeadlessAudio::setBackgroundMusicVolume(float volume) { m_music.volume = volume; }

float HeadlessAudio::getBackgroundMusicVolume() const { return m_music.volume; }

bool HeadlessAudio::isBackgroundMusicPlaying() const { return m_music.playing && !m_music.paused; }

unsigned HeadlessAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = m_nextId++;
    m_effects.push_back({file, loop, pitch, pan, gain, id, resolve(file)});
    return id;
}

void HeadlessAudio::stopEffect(unsigned id) { m_stopped.push_back(id); }

void HeadlessAudio::stopAllEffects() { ++m_stopAllCount; }

void HeadlessAudio::setEffectsVolume(float volume) { m_effectsVolume = volume; }

float HeadlessAudio::getEffectsVolume() const { return m_effectsVolume; }

void HeadlessAudio::preloadEffect(const std::string& file) {
    resolve(file);
    m_preloaded.push_back(file);
}

std::vector<std::string> HeadlessAudio::effectFiles() const {
    std::vector<std::string> out;
    out.reserve(m_effects.size());
    for (const auto& e : m_effects) out.push_back(e.file);
    return out;
}

void HeadlessAudio::clear() {
    // Music state, volumes and the id counter survive: after ids 1 and 2, the next effect gets 3
    // even though the list is empty again.
    m_effects.clear();
    m_stopped.clear();
    m_preloaded.clear();
    m_stopAllCount = 0;
}

std::unique_ptr<AudioBackend> makeDefaultAudioBackend() { return std::make_unique<HeadlessAudio>(); }

}  // namespace eng
