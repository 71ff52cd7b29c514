// AudioBackend: what plays the sound Audio asks for (SDL_mixer on the desktop, nothing in
// the headless host). See engine/audio/Audio.h for the module's design.
//
// A backend never reads files: Audio reads the bytes through Files and hands them over,
// so that name checks, missing-file warnings and the once-only rule live in one place.
// Arguments arrive already clamped by Audio (volumes and gain 0..1, pan -1..1, pitch
// 0.5..2).
//
// Effects play on CHANNELS channels. A new effect takes a free channel; when all are busy
// it takes the one that started longest ago, whose effect ends. Ids are unique for the
// life of the backend and never 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MusicState { Stopped, Playing, Paused };

struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

class AudioBackend {
public:
    static constexpr int CHANNELS = 32;

    virtual ~AudioBackend() = default;

    // A short name for log lines ("silent", "SDL_mixer").
    virtual const char* getName() const = 0;

    // --- Effects -----------------------------------------------------------------------
    virtual bool isEffectLoaded(const std::string& name) const = 0;
    // Decodes `data` and keeps it under `name`; on failure returns false and says why in
    // `error`, keeping nothing.
    virtual bool loadEffect(const std::string& name, const std::vector<uint8_t>& data,
                            std::string& error) = 0;
    // Stops what plays the effect and frees it; an unknown name is ignored.
    virtual void unloadEffect(const std::string& name) = 0;
    // Starts a loaded effect; returns its id, or 0 when it is not loaded.
    virtual unsigned playEffect(const std::string& name, const EffectParams& params) = 0;
    // Stopping an id that ended or never was is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Scales every effect's own gain, those playing included.
    virtual void setEffectsVolume(float volume) = 0;

    // --- Music -------------------------------------------------------------------------
    // Replaces the music with `data` (an .ogg or .mp3 file's bytes, which the backend keeps
    // while it plays); on failure the music is stopped, `error` says why, returns false.
    virtual bool playMusic(const std::string& name, std::vector<uint8_t> data, bool loop,
                           std::string& error) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Music that was not looping is Stopped once it has played to its end.
    virtual MusicState getMusicState() const = 0;
};
