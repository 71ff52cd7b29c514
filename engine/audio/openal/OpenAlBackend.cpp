/*
 * Plays effects from fully decoded OpenAL buffers and music from a small queue of buffers refilled
 * while it plays. loadEffect turns a file into one buffer, and playEffect attaches that buffer to
 * a source and hands out an id; whether the id is still alive is read from the source's own state.
 * playMusic opens a decoder over the kept bytes and fills the queue through fillMusic, then update
 * must be called regularly to recycle played buffers. stopMusic undoes all of that, and also runs
 * before each new track and on destruction.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// In OpenAlBackend.js.
extern "C" void tavronaResumeWebAudio();

namespace {

const char* const kTag = "Audio";
// About a quarter of a second of stereo at 44.1 kHz a buffer.
constexpr int kMusicFrames = 11025;

// Tests the content, not the file name. It recognises just the Ogg container, so the decoder may
// still refuse the data; the size test keeps the compare within short files.
bool looksLikeOgg(const std::vector<uint8_t>& data) {
    return data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0;
}

} // namespace

std::unique_ptr<AudioBackend> OpenAlBackend::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    // Either step can fail with the device already open, so the cleanup below releases whatever
    // was obtained, the context before its device.
    if (!context || !alcMakeContextCurrent(context)) {
        LOG_WARNING(kTag, "OpenAL has no audio device; sound is off for this run");
        if (context) {
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
        return std::make_unique<SilentAudioBackend>();
    }
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
    backend->mDevice = device;
    backend->mContext = context;
    // Pan moves a source away from the listener; without a distance model that move does not make
    // it quieter.
    alDistanceModel(AL_NONE);
    backend->mChannels.resize(CHANNELS);
    for (Channel& channel : backend->mChannels) {
        alGenSources(1, &channel.source);
        alSourcei(channel.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    alGenSources(1, &backend->mMusicSource);
    alSourcei(backend->mMusicSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alGenBuffers(MUSIC_BUFFERS, backend->mMusicBuffers);
    LOG_INFO(kTag, "audio through OpenAL");
    return backend;
}

// The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so
// sources go before effect buffers, and stopMusic empties the music queue first. The AL calls need
// the context current, so it is released and destroyed last, followed by the device.
OpenAlBackend::~OpenAlBackend() {
    stopMusic();
    stopAllEffects();
    for (Channel& channel : mChannels) {
        alDeleteSources(1, &channel.source);
    }
    alDeleteSources(1, &mMusicSource);
    alDeleteBuffers(MUSIC_BUFFERS, mMusicBuffers);
    for (auto& entry : mEffects) {
        alDeleteBuffers(1, &entry.second);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(mContext));
    alcCloseDevice(static_cast<ALCdevice*>(mDevice));
}

// Static, so it can be called without knowing which backend open() returned.
void OpenAlBackend::resume() {
    tavronaResumeWebAudio();
}

// --- Effects -----------------------------------------------------------------------------

bool OpenAlBackend::isEffectLoaded(const std::string& name) const {
    return mEffects.count(name) != 0;
}

bool OpenAlBackend::loadEffect(const std::string& name, const std::vector<uint8_t>& data,
                               std::string& error) {
    if (!looksLikeOgg(data) || data.size() > static_cast<size_t>(INT32_MAX)) {
        error = "not an Ogg Vorbis file (the browser build plays only those)";
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_memory(data.data(), static_cast<int>(data.size()),
                                                &channels, &rate, &samples);
    if (frames <= 0 || !samples || (channels != 1 && channels != 2)) {
        // Samples may have been allocated even when the channel count is refused; freeing null
        // does nothing.
        std::free(samples);
        error = "cannot decode it";
        return false;
    }
    // Drops an older buffer under the same name, which would otherwise leak when the map entry is
    // overwritten. Failed decodes return before this, leaving an already loaded effect in place.
    unloadEffect(name);
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples,
                 frames * channels * static_cast<int>(sizeof(short)), rate);
    // alBufferData has copied the samples, so the decoder's allocation can go.
    std::free(samples);
    mEffects[name] = buffer;
    return true;
}

void OpenAlBackend::unloadEffect(const std::string& name) {
    auto found = mEffects.find(name);
    if (found == mEffects.end()) {
        return;
    }
    // A source keeps its buffer attached after it finishes, so the channels are searched by buffer
    // and not by play state. Each match is stopped and detached, since the buffer could not be
    // deleted otherwise.
    for (Channel& channel : mChannels) {
        ALint buffer = 0;
        alGetSourcei(channel.source, AL_BUFFER, &buffer);
        if (static_cast<unsigned>(buffer) == found->second) {
            alSourceStop(channel.source);
            alSourcei(channel.source, AL_BUFFER, 0);
            channel.id = 0;
        }
    }
    alDeleteBuffers(1, &found->second);
    mEffects.erase(found);
}

unsigned OpenAlBackend::playEffect(const std::string& name, const EffectParams& params) {
    auto found = mEffects.find(name);
    if (found == mEffects.end()) {
        return 0;
    }
    Channel* chosen = nullptr;
    for (Channel& channel : mChannels) {
        ALint state = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        // A paused effect still owns its channel. An ended one is recognised by its source state,
        // although its old id remains in the channel until reuse.
        if (state != AL_PLAYING && state != AL_PAUSED) {
            chosen = &channel;
            break;
        }
    }
    if (!chosen) {
        chosen = &*std::min_element(
            mChannels.begin(), mChannels.end(),
            [](const Channel& a, const Channel& b) { return a.started < b.started; });
    }
    // OpenAL does not allow changing the buffer of a playing or paused source, which is what a
    // channel taken from a running effect has.
    alSourceStop(chosen->source);
    alSourcei(chosen->source, AL_BUFFER, static_cast<ALint>(found->second));
    alSourcei(chosen->source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    alSourcef(chosen->source, AL_PITCH, params.pitch);
    alSourcef(chosen->source, AL_GAIN, params.gain * mEffectsVolume);
    alSource3f(chosen->source, AL_POSITION, params.pan, 0.0f, 0.0f);
    alSourcePlay(chosen->source);
    chosen->gain = params.gain;
    chosen->started = ++mStarts;
    chosen->id = mNextId++;
    // 0 means that nothing started, so it is skipped when the counter wraps.
    if (mNextId == 0) {
        mNextId = 1;
    }
    return chosen->id;
}

// Returns the channel index of a live effect, or -1. A matching id is not enough: an effect that
// played out leaves its id behind, so the source must also be playing or paused.
int OpenAlBackend::channelOf(unsigned id) const {
    if (id == 0) {
        return -1;
    }
    for (size_t i = 0; i < mChannels.size(); ++i) {
        if (mChannels[i].id == id) {
            ALint state = AL_STOPPED;
            alGetSourcei(mChannels[i].source, AL_SOURCE_STATE, &state);
            return state == AL_PLAYING || state == AL_PAUSED ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

void OpenAlBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) {
        alSourceStop(mChannels[channel].source);
        mChannels[channel].id = 0;
    }
}

void OpenAlBackend::stopAllEffects() {
    for (Channel& channel : mChannels) {
        alSourceStop(channel.source);
        channel.id = 0;
    }
}

bool OpenAlBackend::isEffectPlaying(unsigned id) const {
    return channelOf(id) >= 0;
}

void OpenAlBackend::pauseAllEffects() {
    for (Channel& channel : mChannels) {
        ALint state = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            alSourcePause(channel.source);
        }
    }
}

void OpenAlBackend::resumeAllEffects() {
    for (Channel& channel : mChannels) {
        ALint state = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        // Playing a source that is already playing would restart it from the beginning, so just
        // the paused ones are touched.
        if (state == AL_PAUSED) {
            alSourcePlay(channel.source);
        }
    }
}

void OpenAlBackend::setEffectsVolume(float volume) {
    mEffectsVolume = volume;
    for (Channel& channel : mChannels) {
        // The channel stores the effect's own gain unscaled, so repeated volume changes do not
        // compound: gain 0.5 at volume 0.5 gives 0.25, and back at volume 1 gives 0.5 again.
        alSourcef(channel.source, AL_GAIN, channel.gain * mEffectsVolume);
    }
}

// --- Music -------------------------------------------------------------------------------

bool OpenAlBackend::fillMusic(unsigned buffer) {
    // The decoder is asked for a number of shorts but answers in frames per channel, hence the
    // multiplications by the channel count. A looping track shorter than the buffer is repeated
    // inside it: 5000 frames fill 11025 as 5000, 5000 and 1025.
    std::vector<short> samples(static_cast<size_t>(kMusicFrames) * mMusicChannels);
    int frames = 0;
    bool rewound = false; // twice at the end with nothing between: a track of no samples
    while (frames < kMusicFrames) {
        const int got = stb_vorbis_get_samples_short_interleaved(
            mMusic, mMusicChannels, samples.data() + static_cast<size_t>(frames) * mMusicChannels,
            (kMusicFrames - frames) * mMusicChannels);
        if (got > 0) {
            frames += got;
            rewound = false;
            continue;
        }
        if (!mMusicLoop || rewound) {
            break;
        }
        stb_vorbis_seek_start(mMusic);
        rewound = true;
    }
    // A track that ends partway still gets its last, shorter buffer; false comes when nothing at
    // all was decoded.
    if (frames == 0) {
        return false;
    }
    alBufferData(buffer, mMusicChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 samples.data(), frames * mMusicChannels * static_cast<int>(sizeof(short)),
                 mMusicRate);
    return true;
}

bool OpenAlBackend::playMusic(const std::string&, std::vector<uint8_t> data, bool loop,
                              std::string& error) {
    stopMusic();
    if (!looksLikeOgg(data) || data.size() > static_cast<size_t>(INT32_MAX)) {
        error = "not an Ogg Vorbis file (the browser build plays only those)";
        return false;
    }
    // The decoder reads from this memory for as long as it is open, so the bytes are moved into
    // the member before opening and must not change until stopMusic closes it.
    mMusicData = std::move(data);
    int failure = 0;
    mMusic = stb_vorbis_open_memory(mMusicData.data(), static_cast<int>(mMusicData.size()),
                                    &failure, nullptr);
    if (!mMusic) {
        error = "cannot decode it (stb_vorbis error " + std::to_string(failure) + ")";
        mMusicData.clear();
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(mMusic);
    // The buffers are filled as mono or stereo, so the count is held to 1 or 2.
    mMusicChannels = std::min(std::max(info.channels, 1), 2);
    mMusicRate = static_cast<int>(info.sample_rate);
    mMusicLoop = loop;
    mMusicPaused = false;
    mMusicEnded = false;
    int queued = 0;
    // Four full buffers hold about one second at 44.1 kHz, which is how long update can be late
    // before the sound runs dry. A short track may fill fewer.
    for (unsigned buffer : mMusicBuffers) {
        if (!fillMusic(buffer)) {
            break;
        }
        alSourceQueueBuffers(mMusicSource, 1, &buffer);
        ++queued;
    }
    if (queued == 0) {
        error = "the track holds no sound";
        stopMusic();
        return false;
    }
    alSourcePlay(mMusicSource);
    return true;
}

void OpenAlBackend::update() {
    // A paused source is not playing but has buffers queued, so without this test the restart
    // below would undo the pause.
    if (!mMusic || mMusicPaused) {
        return;
    }
    ALint processed = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(mMusicSource, 1, &buffer);
        if (!mMusicEnded && fillMusic(buffer)) {
            alSourceQueueBuffers(mMusicSource, 1, &buffer);
        } else {
            // Once the track has ended, the remaining buffers are just taken off the queue as they
            // finish, with no further decoding.
            mMusicEnded = true;
        }
    }
    ALint state = AL_STOPPED;
    alGetSourcei(mMusicSource, AL_SOURCE_STATE, &state);
    ALint queued = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_QUEUED, &queued);
    // A source stops by itself when it has played all it was given. The played buffers were
    // unqueued above, so starting it again continues with the new ones and does not repeat old
    // sound.
    if (state != AL_PLAYING && queued > 0) {
        alSourcePlay(mMusicSource); // it ran dry while the page was busy
    }
}

void OpenAlBackend::pauseMusic() {
    if (mMusic) {
        alSourcePause(mMusicSource);
        mMusicPaused = true;
    }
}

void OpenAlBackend::resumeMusic() {
    if (mMusic && mMusicPaused) {
        mMusicPaused = false;
        alSourcePlay(mMusicSource);
    }
}

void OpenAlBackend::stopMusic() {
    // Stopping marks all queued buffers as processed, which is what allows them to be unqueued and
    // filled again for the next track.
    alSourceStop(mMusicSource);
    ALint queued = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(mMusicSource, 1, &buffer);
    }
    if (mMusic) {
        // The decoder is closed before the bytes it reads from are released.
        stb_vorbis_close(mMusic);
        mMusic = nullptr;
    }
    mMusicData.clear();
    mMusicData.shrink_to_fit();
    mMusicPaused = false;
    mMusicEnded = false;
}

void OpenAlBackend::setMusicVolume(float volume) {
    alSourcef(mMusicSource, AL_GAIN, volume);
}

MusicState OpenAlBackend::getMusicState() const {
    if (!mMusic) {
        return MusicState::Stopped;
    }
    if (mMusicPaused) {
        return MusicState::Paused;
    }
    ALint queued = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_QUEUED, &queued);
    // The end of decoding comes before the end of sound, so the track counts as playing until
    // update has also removed the last buffer. A queue that ran dry earlier still reads as
    // playing.
    return mMusicEnded && queued == 0 ? MusicState::Stopped : MusicState::Playing;
}
