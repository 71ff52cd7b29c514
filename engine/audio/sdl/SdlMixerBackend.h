// SdlMixerBackend: plays sound through SDL_mixer (WAV, Ogg Vorbis and MP3 files).
//
// Effects are decoded whole when loaded (they are short and replayed often); music is
// streamed from the file's bytes, which the backend keeps while the track plays. The
// device is opened as 44.1 kHz 16-bit stereo with no format change allowed, so every
// decoded effect has that layout and can be resampled for pitch without asking SDL what
// it got. A pitch other than 1 plays a resampled copy, made once per pitch in steps of
// 0.01 and kept with the effect until it is unloaded.
//
// Only one instance can hold the device at a time; `open` is the way to make one.
//
// Ownership: the backend owns every decoded effect, their pitched copies and the music
// with its bytes; Audio owns the backend. Destroying it stops all sound and closes the
// device, so a host replaces it (Audio::setBackend(nullptr)) before it calls SDL_Quit.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device. When that fails (no sound card, no driver, the device
    // already taken) it logs one line saying so and returns a silent backend instead.
    static std::unique_ptr<AudioBackend> open();

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    const char* getName() const override { return "SDL_mixer"; }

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
    void setEffectsVolume(float volume) override;

    bool playMusic(const std::string& name, std::vector<uint8_t> data, bool loop,
                   std::string& error) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    MusicState getMusicState() const override;

private:
    struct Pitched {
        std::vector<uint8_t> samples; // the chunk points into these
        Mix_Chunk* chunk = nullptr;
    };
    struct Effect {
        Mix_Chunk* chunk = nullptr;
        std::map<int, Pitched> pitched; // by pitch in hundredths
    };
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };

    SdlMixerBackend() = default;
    // The chunk to play `effect` at `pitch`, making the resampled copy on first use.
    Mix_Chunk* chunkForPitch(Effect& effect, float pitch);
    // The channel `id` plays on, or -1 once it has ended.
    int channelOf(unsigned id) const;
    void applyVolume(int channel);
    static void freeEffect(Effect& effect);

    std::unordered_map<std::string, Effect> mEffects;
    std::vector<Channel> mChannels;
    unsigned mNextId = 1;
    float mEffectsVolume = 1.0f;

    Mix_Music* mMusic = nullptr;
    std::vector<uint8_t> mMusicData; // streamed from while mMusic lives
};
