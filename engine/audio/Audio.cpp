/*
 * Stands between callers and a replaceable backend: it finds and reads sound files by name, passes
 * their bytes on, and keeps the volumes, music name and pause flags that the backend does not hold
 * for it. A name that fails goes into mFailed and is skipped without another read or warning until
 * unloadEffect or setBackend clears it. Pausing has two layers, the caller's own and the host's
 * pauseAll, and the flags keep resumeAll from restarting what the caller paused.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

const char* const kTag = "Audio";

float clampOr(float value, float lo, float hi, float neutral) {
    // NaN needs its own test because every comparison with it is false, so min and max would let
    // it through.
    if (std::isnan(value)) {
        return neutral;
    }
    return std::min(std::max(value, lo), hi);
}

} // namespace

Audio& Audio::getInstance() {
    static Audio audio(Files::getInstance());
    return audio;
}

Audio::Audio(Files& files, std::unique_ptr<AudioBackend> backend) : mFiles(files) {
    // Going through setBackend turns a null backend into the silent one, so the other methods use
    // mBackend without a null check.
    setBackend(std::move(backend));
}

Audio::~Audio() = default;

void Audio::setBackend(std::unique_ptr<AudioBackend> backend, bool carryMusic) {
    // Read before the old backend is stopped below, as the state would be lost afterwards.
    const MusicState carried = carryMusic && mBackend && !mMusicName.empty()
                                   ? mBackend->getMusicState()
                                   : MusicState::Stopped;
    // Stop through the old backend first, so no channel outlives the object that owns it.
    if (mBackend) {
        mBackend->stopAllEffects();
        mBackend->stopMusic();
    }
    mBackend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    mBackend->setMusicVolume(mMusicVolume);
    mBackend->setEffectsVolume(mEffectsVolume);
    // A sound the old backend refused may load in the new one, so each name gets another try.
    mFailed.clear();
    mEffectsPaused = false;
    // Must be cleared before playMusic below, which pauses a new track while this is set.
    mPausedAll = false;
    mMusicPausedByPauseAll = false;
    if (carried == MusicState::Stopped) {
        mMusicName.clear();
        return;
    }
    const std::string name = mMusicName;
    // Only the name, loop flag and paused state are carried over, not the position in the track.
    playMusic(name, mMusicLoop);
    if (carried == MusicState::Paused) {
        pauseMusic();
    }
}

bool Audio::readSound(const std::string& name, const char* what, std::vector<uint8_t>& data) {
    // Files warns when it refuses a name; a plain miss is silent there and warned here, so
    // a missing sound costs exactly one line.
    if (mFiles.fullPathForFilename(name).empty()) {
        fail(name, what, "the file is missing");
        return false;
    }
    data = mFiles.getDataFromFile(name);
    if (data.empty()) {
        fail(name, what, "the file is empty or unreadable");
        return false;
    }
    return true;
}

void Audio::fail(const std::string& name, const char* what, const std::string& why) {
    // The set is shared: a name that failed as music is also refused as an effect.
    mFailed.insert(name);
    LOG_WARNING(kTag, "%s \"%s\" skipped: %s", what, name.c_str(), why.c_str());
}

// --- Music -------------------------------------------------------------------------------

void Audio::playMusic(const std::string& name, bool loop) {
    if (mFailed.count(name)) {
        // A track that cannot be played still ends the one before it, so the old music does not
        // run on in its place.
        mBackend->stopMusic();
        return;
    }
    std::vector<uint8_t> data;
    if (!readSound(name, "music", data)) {
        mBackend->stopMusic();
        return;
    }
    std::string error;
    if (!mBackend->playMusic(name, std::move(data), loop, error)) {
        fail(name, "music", error);
        return;
    }
    mMusicName = name;
    mMusicLoop = loop;
    if (mPausedAll) {
        // Started while the host is in the background: it joins what resumeAll restarts.
        mBackend->pauseMusic();
        mMusicPausedByPauseAll = true;
    }
}

void Audio::pauseMusic() {
    if (mBackend->getMusicState() == MusicState::Playing) {
        mBackend->pauseMusic();
    }
    // A pause by the caller while the host is paused takes the music out of what resumeAll
    // restarts.
    mMusicPausedByPauseAll = false;
}

void Audio::resumeMusic() {
    if (mPausedAll) {
        // The host is in the background: resume when it comes back.
        mMusicPausedByPauseAll = mBackend->getMusicState() == MusicState::Paused;
        return;
    }
    if (mBackend->getMusicState() == MusicState::Paused) {
        mBackend->resumeMusic();
    }
}

void Audio::stopMusic() {
    mBackend->stopMusic();
    // With no name left, setBackend has no music to carry over.
    mMusicName.clear();
    mMusicPausedByPauseAll = false;
}

void Audio::setMusicVolume(float volume) {
    // NaN leaves the volume as it was.
    mMusicVolume = clampOr(volume, 0.0f, 1.0f, mMusicVolume);
    mBackend->setMusicVolume(mMusicVolume);
}

bool Audio::isMusicPlaying() const {
    return mBackend->getMusicState() == MusicState::Playing;
}

MusicState Audio::getMusicState() const {
    return mBackend->getMusicState();
}

// --- Effects -----------------------------------------------------------------------------

bool Audio::ensureEffect(const std::string& name) {
    if (mFailed.count(name)) {
        return false;
    }
    if (mBackend->isEffectLoaded(name)) {
        return true;
    }
    std::vector<uint8_t> data;
    if (!readSound(name, "sound effect", data)) {
        return false;
    }
    std::string error;
    if (!mBackend->loadEffect(name, data, error)) {
        fail(name, "sound effect", error);
        return false;
    }
    return true;
}

bool Audio::preloadEffect(const std::string& name) {
    if (mFailed.count(name)) {
        return false;
    }
    if (mBackend->isEffectLoaded(name)) {
        return true;
    }
    // Decoding waits for the first play (see the header); here the file is only looked at,
    // so that a missing one is reported while the game loads.
    const std::string path = mFiles.fullPathForFilename(name);
    if (path.empty()) {
        fail(name, "sound effect", "the file is missing");
        return false;
    }
    std::error_code error;
    // The error_code form does not throw; on failure it returns the largest value instead of 0, so
    // the error has to be tested as well.
    if (std::filesystem::file_size(path, error) == 0 || error) {
        fail(name, "sound effect", "the file is empty or unreadable");
        return false;
    }
    return true;
}

void Audio::unloadEffect(const std::string& name) {
    mBackend->unloadEffect(name);
    // Forgetting the failure lets the next play or preload look at the file again.
    mFailed.erase(name);
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (!ensureEffect(name)) {
        // 0 stands for no effect; stopEffect and isEffectPlaying accept it, so callers can keep
        // the result unchecked.
        return 0;
    }
    EffectParams params;
    params.loop = loop;
    // A pitch of 3 becomes 2, and NaN becomes the neutral 1.
    params.pitch = clampOr(pitch, 0.5f, 2.0f, 1.0f);
    params.pan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    params.gain = clampOr(gain, 0.0f, 1.0f, 1.0f);
    return mBackend->playEffect(name, params);
}

void Audio::stopEffect(unsigned id) {
    if (id != 0) {
        mBackend->stopEffect(id);
    }
}

void Audio::stopAllEffects() {
    mBackend->stopAllEffects();
}

bool Audio::isEffectPlaying(unsigned id) const {
    return id != 0 && mBackend->isEffectPlaying(id);
}

void Audio::pauseAllEffects() {
    mEffectsPaused = true;
    mBackend->pauseAllEffects();
}

void Audio::resumeAllEffects() {
    mEffectsPaused = false;
    // While the host is paused only the flag changes, and resumeAll then restarts the effects.
    if (!mPausedAll) {
        mBackend->resumeAllEffects();
    }
}

void Audio::setEffectsVolume(float volume) {
    mEffectsVolume = clampOr(volume, 0.0f, 1.0f, mEffectsVolume);
    mBackend->setEffectsVolume(mEffectsVolume);
}

// --- Host --------------------------------------------------------------------------------

void Audio::pauseAll() {
    // A second call would find the music already paused and set mMusicPausedByPauseAll to false,
    // so resumeAll would leave it silent.
    if (mPausedAll) {
        return;
    }
    mPausedAll = true;
    mMusicPausedByPauseAll = mBackend->getMusicState() == MusicState::Playing;
    if (mMusicPausedByPauseAll) {
        mBackend->pauseMusic();
    }
    mBackend->pauseAllEffects();
}

void Audio::resumeAll() {
    if (!mPausedAll) {
        return;
    }
    mPausedAll = false;
    // The state is checked too, since the flag can outlast the music: playMusic with a failed name
    // stops the track but leaves the flag set.
    if (mMusicPausedByPauseAll && mBackend->getMusicState() == MusicState::Paused) {
        mBackend->resumeMusic();
    }
    mMusicPausedByPauseAll = false;
    // Effects the caller paused with pauseAllEffects stay paused until resumeAllEffects.
    if (!mEffectsPaused) {
        mBackend->resumeAllEffects();
    }
}
