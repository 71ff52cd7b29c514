// Audio: the game's sound, one music channel and any number of short effects.
//
// Design decisions a reader must know:
// - Audio is the only class the game talks to; it delegates the playing to an
//   AudioBackend. The desktop host installs the SDL_mixer backend (engine/audio/sdl), which
//   itself falls back to the silent one when no audio device opens; the headless host
//   keeps the silent backend, so a headless run makes no sound but keeps the same ids and
//   the same record of what is playing.
// - Sounds are named like every other resource, relative to the Files resource root, and
//   read through Files, never by the backend. A missing or undecodable file is skipped:
//   one warning naming it the first time, then silence; play calls on it return id 0.
// - Effects: ids are unsigned and never 0, so 0 means "nothing started". An effect is
//   decoded on its first play, never before: a short effect decodes in well under a
//   millisecond, and a start that decoded every effect would keep megabytes of samples
//   for sounds a screen never plays. Preloading only checks that the file is there (a
//   missing one is reported while the game loads). The effects volume scales every
//   effect's own gain, including the ones already playing.
// - Music: one track at a time; playing a new track (or the same one again) restarts
//   from its beginning. It is streamed from the file's bytes, not decoded up front.
// - Pitch: the SDL_mixer backend resamples the decoded effect once per distinct pitch
//   (a higher pitch is also shorter, as on a tape), and keeps the copy with the effect.
// - Out-of-range numbers are clamped rather than refused: volumes and gain to 0..1, pan
//   to -1 (left) .. 1 (right), pitch to 0.5..2; a NaN reads as the neutral value.
// - pauseAll/resumeAll are for the host going to the background: resumeAll brings back
//   only what pauseAll paused, so music the game had paused itself stays paused.
// - Main thread only (SDL_mixer's own thread never calls back into us).
//
// Usage:
//   Audio& audio = Audio::getInstance();
//   audio.playMusic("music/menu.ogg", true);
//   unsigned id = audio.playEffect("sound/pop.mp3");
//   audio.stopEffect(id);
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_set>

class Files;

class Audio {
public:
    // The engine's instance, reading through Files::getInstance(); tests make their own.
    static Audio& getInstance();

    // Reads sounds through `files`, which must outlive this object. A null backend means a
    // silent one.
    explicit Audio(Files& files, std::unique_ptr<AudioBackend> backend = nullptr);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Takes `backend` over (null: a new silent one). What the old backend played stops,
    // and names that failed before get a new chance with the new backend. With
    // `carryMusic`, the track the old one played or held paused starts again on the new
    // one, in the same state (a device that opens after the game began).
    void setBackend(std::unique_ptr<AudioBackend> backend, bool carryMusic = false);
    AudioBackend& getBackend() { return *mBackend; }

    // --- Music -------------------------------------------------------------------------
    void playMusic(const std::string& name, bool loop = true);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    void setMusicVolume(float volume);
    float getMusicVolume() const { return mMusicVolume; }
    // True while music plays (not paused, not stopped, not played out).
    bool isMusicPlaying() const;
    MusicState getMusicState() const;
    // The track last started, until it is stopped; empty for none.
    const std::string& getMusicName() const { return mMusicName; }

    // --- Effects -----------------------------------------------------------------------
    // Checks that the effect's file is there and not empty; false (warned once) when it is
    // missing or empty. Decoding waits for the first play.
    bool preloadEffect(const std::string& name);
    void unloadEffect(const std::string& name);
    // Starts an effect; returns its id, or 0 when nothing started.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return mEffectsVolume; }

    // --- Host ---------------------------------------------------------------------------
    // Pauses music and effects for the background; resumeAll undoes only that.
    void pauseAll();
    void resumeAll();

private:
    // Reads `name` through Files; empty (after one warning) when it is missing.
    bool readSound(const std::string& name, const char* what, std::vector<uint8_t>& data);
    // Records a failure and prints its one warning.
    void fail(const std::string& name, const char* what, const std::string& why);
    bool ensureEffect(const std::string& name);

    Files& mFiles;
    std::unique_ptr<AudioBackend> mBackend;
    std::unordered_set<std::string> mFailed; // names warned about, skipped from now on
    float mMusicVolume = 1.0f;
    float mEffectsVolume = 1.0f;
    bool mEffectsPaused = false; // by the game
    bool mPausedAll = false;     // by the host
    bool mMusicPausedByPauseAll = false;
    std::string mMusicName; // the track last started, until it is stopped
    bool mMusicLoop = true;
};
