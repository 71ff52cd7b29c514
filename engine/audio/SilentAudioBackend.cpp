/*
 * Keeps the bookkeeping of a mixer without producing sound: a set of loaded names, a fixed row of
 * channels and one music state. A name must pass loadEffect before playEffect will give it a
 * channel and an id. Later calls look that id up through findChannel, so an effect counts as
 * playing for as long as some channel still holds its id. Stopping, unloading or reusing the
 * channel removes the id.
 */
#include "engine/audio/SilentAudioBackend.h"

SilentAudioBackend::SilentAudioBackend() : mChannels(CHANNELS) {}

bool SilentAudioBackend::isEffectLoaded(const std::string& name) const {
    return mLoaded.count(name) != 0;
}

bool SilentAudioBackend::loadEffect(const std::string& name, const std::vector<uint8_t>& data,
                                    std::string& error) {
    if (data.empty()) {
        error = "the file is empty";
        return false;
    }
    mLoaded.insert(name);
    return true;
}

// Channels go back to their default state before the name is forgotten, so no id keeps reporting
// an effect that is no longer loaded.
void SilentAudioBackend::unloadEffect(const std::string& name) {
    for (Channel& channel : mChannels) {
        if (channel.id != 0 && channel.name == name) {
            channel = Channel();
        }
    }
    mLoaded.erase(name);
}

unsigned SilentAudioBackend::playEffect(const std::string& name, const EffectParams& params) {
    if (!isEffectLoaded(name)) {
        return 0;
    }
    // The scan stops at the first free channel; otherwise it ends on the smallest start number.
    // With 32 channels busy from starts 0 to 31, the next effect takes the channel of start 0, and
    // that older id stops being found.
    Channel* chosen = &mChannels.front();
    for (Channel& channel : mChannels) {
        if (channel.id == 0) {
            chosen = &channel;
            break;
        }
        if (channel.started < chosen->started) {
            chosen = &channel;
        }
    }
    chosen->id = mNextId++;
    // Id 0 marks a free channel and a failed start, so the counter skips it when it wraps.
    if (mNextId == 0) {
        mNextId = 1;
    }
    chosen->name = name;
    chosen->params = params;
    chosen->started = mNextStart++;
    chosen->paused = false;
    return chosen->id;
}

const SilentAudioBackend::Channel* SilentAudioBackend::findChannel(unsigned id) const {
    if (id == 0) {
        return nullptr;
    }
    for (const Channel& channel : mChannels) {
        if (channel.id == id) {
            return &channel;
        }
    }
    return nullptr;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    if (const Channel* channel = findChannel(id)) {
        // findChannel returns a const pointer, so its offset from the start of the vector gives
        // the index of the writable channel.
        mChannels[static_cast<size_t>(channel - mChannels.data())] = Channel();
    }
}

void SilentAudioBackend::stopAllEffects() {
    for (Channel& channel : mChannels) {
        channel = Channel();
    }
}

bool SilentAudioBackend::isEffectPlaying(unsigned id) const {
    return findChannel(id) != nullptr;
}

const EffectParams* SilentAudioBackend::findEffect(unsigned id) const {
    const Channel* channel = findChannel(id);
    return channel ? &channel->params : nullptr;
}

bool SilentAudioBackend::isEffectPaused(unsigned id) const {
    const Channel* channel = findChannel(id);
    return channel && channel->paused;
}

void SilentAudioBackend::pauseAllEffects() {
    for (Channel& channel : mChannels) {
        // Free channels stay unpaused. An effect started after this call is not paused either,
        // because playEffect clears the flag.
        channel.paused = channel.id != 0;
    }
}

void SilentAudioBackend::resumeAllEffects() {
    for (Channel& channel : mChannels) {
        channel.paused = false;
    }
}

bool SilentAudioBackend::playMusic(const std::string& name, std::vector<uint8_t> data, bool,
                                   std::string& error) {
    if (data.empty()) {
        // A failed start also ends the previous track, as the interface asks.
        stopMusic();
        error = "the file is empty";
        return false;
    }
    mMusicName = name;
    mMusicState = MusicState::Playing;
    return true;
}

void SilentAudioBackend::pauseMusic() {
    if (mMusicState == MusicState::Playing) {
        mMusicState = MusicState::Paused;
    }
}

void SilentAudioBackend::resumeMusic() {
    if (mMusicState == MusicState::Paused) {
        mMusicState = MusicState::Playing;
    }
}

void SilentAudioBackend::stopMusic() {
    mMusicName.clear();
    mMusicState = MusicState::Stopped;
}
