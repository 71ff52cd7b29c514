// OpenAlBackend: plays sound through OpenAL, the browser build's audio (emscripten's
// OpenAL runs on the page's Web Audio).
//
// Decisions a reader must know:
// - Formats: Ogg Vorbis, decoded with stb_vorbis (the browser build has no MP3 decoder;
//   its asset tree holds the effects as Ogg Vorbis under the names the game knows them by,
//   the content deciding as everywhere). Another file is refused with a reason.
// - Effects are decoded whole at their first play into an OpenAL buffer each; they play
//   on CHANNELS sources, a new one taking a free source or the one that started longest
//   ago. Pitch is OpenAL's own; pan places the source left or right of the listener.
// - Music streams: a few short buffers queued on one source and refilled by update(),
//   which the host calls every frame; a looping track starts again at its end.
// - Browsers start a page's audio suspended until the player touches it: resume() (the
//   host calls it on the first input) wakes it; until then sounds play silently.
//
// Ownership: the backend owns its sources, buffers, the decoder of the music and the
// music's bytes; Audio owns the backend. open() returns the silent backend, after one
// line, when OpenAL has no device.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stb_vorbis;

class OpenAlBackend : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> open();

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    const char* getName() const override { return "OpenAL"; }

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

    // Refills the music's queue; the host calls it every frame.
    void update();
    // Wakes the page's audio (call it from an input event).
    static void resume();

private:
    static constexpr int MUSIC_BUFFERS = 4;

    struct Channel {
        unsigned source = 0;
        unsigned id = 0;
        float gain = 1.0f;
        unsigned long started = 0; // order of starting, for taking the oldest
    };

    OpenAlBackend() = default;
    int channelOf(unsigned id) const;
    // Decodes the next stretch of music into `buffer`; false at the end of a track that
    // does not loop.
    bool fillMusic(unsigned buffer);

    void* mDevice = nullptr;                            // ALCdevice
    void* mContext = nullptr;                           // ALCcontext
    std::unordered_map<std::string, unsigned> mEffects; // name → buffer
    std::vector<Channel> mChannels;
    unsigned mNextId = 1;
    unsigned long mStarts = 0;
    float mEffectsVolume = 1.0f;

    unsigned mMusicSource = 0;
    unsigned mMusicBuffers[MUSIC_BUFFERS] = {};
    std::vector<uint8_t> mMusicData; // the decoder reads from these
    stb_vorbis* mMusic = nullptr;
    bool mMusicLoop = false;
    bool mMusicPaused = false;
    bool mMusicEnded = false;
    int mMusicChannels = 2;
    int mMusicRate = 44100;
};
