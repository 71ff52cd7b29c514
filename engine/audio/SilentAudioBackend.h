// SilentAudioBackend: plays nothing, but keeps the record a real mixer would, so a
// headless run gets the same ids and the same answers to "is it playing".
//
// Without decoding there is no length, so a sound never ends on its own: an effect plays
// until it is stopped, unloaded or pushed out of its channel by a newer one (the same
// channel rule as the real mixer, which keeps the record bounded), and music plays until
// it is stopped or replaced. Any non-empty file loads.
//
// Owned by Audio; holds only names and bookkeeping.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <unordered_set>
#include <vector>

class SilentAudioBackend : public AudioBackend {
public:
    SilentAudioBackend();

    const char* getName() const override { return "silent"; }

    bool isEffectLoaded(const std::string& name) const override;
    bool loadEffect(const std::string& name, const std::vector<uint8_t>& data,
                    std::string& error) override;
    void unloadEffect(const std::string& name) override;
    unsigned playEffect(const std::string& name, const EffectParams& params) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    bool isEffectPlaying(unsigned id) const override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override { mEffectsVolume = volume; }

    bool playMusic(const std::string& name, std::vector<uint8_t> data, bool loop,
                   std::string& error) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override { mMusicVolume = volume; }
    MusicState getMusicState() const override { return mMusicState; }

    // What a test may want to read back.
    const std::string& getMusicName() const { return mMusicName; }
    float getMusicVolume() const { return mMusicVolume; }
    float getEffectsVolume() const { return mEffectsVolume; }
    // The params of a playing effect, or null.
    const EffectParams* findEffect(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

private:
    struct Channel {
        unsigned id = 0; // 0: free
        std::string name;
        EffectParams params;
        uint64_t started = 0;
        bool paused = false;
    };

    const Channel* findChannel(unsigned id) const;

    std::unordered_set<std::string> mLoaded;
    std::vector<Channel> mChannels;
    unsigned mNextId = 1;
    uint64_t mNextStart = 0;
    float mEffectsVolume = 1.0f;

    std::string mMusicName;
    MusicState mMusicState = MusicState::Stopped;
    float mMusicVolume = 1.0f;
};
