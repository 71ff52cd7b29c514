/*
 * Plays effects and music through SDL_mixer, or hands back a silent backend when the device cannot
 * be had. Effect bytes are decoded once into a chunk; playing one picks a chunk for the pitch,
 * claims a mixer channel, sets its volume and balance, and returns an id that later calls map back
 * to the channel. Music takes a separate path with one track at a time, streamed from bytes held
 * beside it. A process-wide flag guards the device, and teardown runs in the reverse order of
 * opening.
 */
#include "engine/audio/sdl/SdlMixerBackend.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* const kTag = "Audio";
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// Two channels of two bytes each, so one stereo frame is 4 bytes; the resampler's offsets rest on
// this layout.
constexpr int kBytesPerFrame = kOutputChannels * 2;
// About 23 ms at 44.1 kHz: short enough that an effect starts with its tap.
constexpr int kBufferFrames = 1024;

bool _deviceHeld = false;

// Maps a 0..1 volume onto SDL_mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.5 becomes 64.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// Linear interpolation over 16-bit stereo frames: a pitch of 2 reads every other frame,
// so the copy is half as long and an octave higher.
std::vector<uint8_t> resample(const Uint8* bytes, Uint32 length, float pitch) {
    // A trailing partial frame is dropped by the integer division.
    const size_t frames = length / kBytesPerFrame;
    std::vector<uint8_t> out;
    if (frames == 0) {
        return out;
    }
    // At pitch 2, 1000 frames become 500; at least one frame is kept, so a very short effect still
    // yields a playable copy.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / pitch));
    out.resize(outFrames * kBytesPerFrame);
    for (size_t i = 0; i < outFrames; ++i) {
        // With pitch 1.5, output frame 3 reads source position 4.5: halfway between frames 4 and
        // 5. Both indices are clamped to the last frame, so the final output frame never reads
        // past the input.
        const double source = static_cast<double>(i) * pitch;
        const size_t first = std::min(static_cast<size_t>(source), frames - 1);
        const size_t second = std::min(first + 1, frames - 1);
        const double blend = std::min(1.0, source - static_cast<double>(first));
        for (int c = 0; c < kOutputChannels; ++c) {
            Sint16 a;
            Sint16 b;
            // The samples are copied out with memcpy because the byte buffers promise no Sint16
            // alignment.
            std::memcpy(&a, bytes + first * kBytesPerFrame + c * 2, 2);
            std::memcpy(&b, bytes + second * kBytesPerFrame + c * 2, 2);
            const Sint16 mixed = static_cast<Sint16>(std::lround(a + (b - a) * blend));
            std::memcpy(&out[i * kBytesPerFrame + c * 2], &mixed, 2);
        }
    }
    return out;
}

} // namespace

std::unique_ptr<AudioBackend> SdlMixerBackend::open() {
    const char* why = nullptr;
    std::string detail;
    // Each step of this chain runs only if the ones before it succeeded, so a second open is
    // turned away before it touches SDL.
    if (_deviceHeld) {
        why = "the audio device is already open in this process";
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = "SDL has no audio driver";
        detail = SDL_GetError();
    } else if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames,
                                   nullptr, 0) != 0) {
        why = "cannot open the audio device";
        detail = Mix_GetError();
        // SDL counts subsystem starts, so the one made just above is undone here when the device
        // does not open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (why) {
        LOG_WARNING(kTag, "%s%s%s%s; sound is off for this run (silent audio backend)", why,
                    detail.empty() ? "" : " (", detail.c_str(), detail.empty() ? "" : ")");
        return std::make_unique<SilentAudioBackend>();
    }
    _deviceHeld = true;
    // The decoders load on first use anyway; initialising them here only makes a missing
    // one show up in the log at start rather than as a failed file later.
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    if ((Mix_Init(wanted) & wanted) != wanted) {
        LOG_WARNING(kTag, "SDL_mixer lacks a decoder (%s); such files will be skipped",
                    Mix_GetError());
    }
    Mix_AllocateChannels(CHANNELS);
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    // One record per mixer channel, with the same index; the channel loops below rely on both
    // having CHANNELS entries.
    backend->mChannels.resize(CHANNELS);
    LOG_INFO(kTag, "audio through SDL_mixer on the \"%s\" driver",
             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Sound stops first, then music and chunks are freed while the mixer is still open, and the
    // device and the audio subsystem close after them. The flag is cleared last, so a new backend
    // can open only once the device is released.
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& entry : mEffects) {
        freeEffect(entry.second);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _deviceHeld = false;
}

void SdlMixerBackend::freeEffect(Effect& effect) {
    // Freeing a chunk halts every channel playing it, so nothing reads freed samples.
    for (auto& entry : effect.pitched) {
        // A pitched chunk only points at its samples, so it is freed before clear() releases the
        // memory under it.
        Mix_FreeChunk(entry.second.chunk);
    }
    effect.pitched.clear();
    Mix_FreeChunk(effect.chunk);
    effect.chunk = nullptr;
}

// --- Effects -----------------------------------------------------------------------------

bool SdlMixerBackend::isEffectLoaded(const std::string& name) const {
    return mEffects.count(name) != 0;
}

bool SdlMixerBackend::loadEffect(const std::string& name, const std::vector<uint8_t>& data,
                                 std::string& error) {
    // SDL_RWFromConstMem takes its size as an int, which sets the upper limit.
    if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the file is empty or too large";
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 makes the loader close the source, whether or not decoding succeeds. The chunk holds
    // its own decoded samples, so the caller's data is not needed afterwards.
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) {
        error = std::string("cannot decode it: ") + Mix_GetError();
        return false;
    }
    // An effect already loaded under this name is dropped only now, so a failed decode leaves it
    // in place. Replacing it halts the channels still playing it.
    unloadEffect(name);
    mEffects[name].chunk = chunk;
    return true;
}

void SdlMixerBackend::unloadEffect(const std::string& name) {
    auto found = mEffects.find(name);
    if (found == mEffects.end()) {
        return;
    }
    freeEffect(found->second);
    mEffects.erase(found);
}

Mix_Chunk* SdlMixerBackend::chunkForPitch(Effect& effect, float pitch) {
    // Rounding to hundredths gives the cache an exact integer key: 1.004 becomes 100 and plays the
    // original, 1.256 becomes 126 and plays a copy made at 1.26.
    const int hundredths = static_cast<int>(std::lround(pitch * 100.0f));
    if (hundredths == 100) {
        return effect.chunk;
    }
    auto found = effect.pitched.find(hundredths);
    if (found != effect.pitched.end()) {
        return found->second.chunk;
    }
    Pitched copy;
    copy.samples = resample(effect.chunk->abuf, effect.chunk->alen, hundredths / 100.0f);
    if (copy.samples.empty()) {
        // When no copy can be made the effect plays at its normal pitch rather than not at all.
        return effect.chunk;
    }
    copy.chunk = Mix_QuickLoad_RAW(copy.samples.data(), static_cast<Uint32>(copy.samples.size()));
    if (!copy.chunk) {
        return effect.chunk;
    }
    Mix_Chunk* chunk = copy.chunk;
    // Moving the copy into the map moves the vector's buffer without reallocating it, so the
    // chunk's pointer into the samples stays valid.
    effect.pitched.emplace(hundredths, std::move(copy));
    return chunk;
}

// Returns the id of the started sound, or 0 when the effect is not loaded or could not start.
unsigned SdlMixerBackend::playEffect(const std::string& name, const EffectParams& params) {
    auto found = mEffects.find(name);
    if (found == mEffects.end()) {
        return 0;
    }
    Mix_Chunk* chunk = chunkForPitch(found->second, params.pitch);
    // Pick the channel ourselves so its volume and balance are set before a sample of
    // this effect is mixed.
    int channel = -1;
    for (int i = 0; i < CHANNELS; ++i) {
        if (!Mix_Playing(i)) {
            channel = i;
            break;
        }
    }
    if (channel < 0) {
        // With all channels busy, the one that has played longest is taken over, and its earlier
        // sound is cut off.
        channel = Mix_GroupOldest(-1);
    }
    if (channel < 0 || channel >= CHANNELS) {
        return 0;
    }
    mChannels[channel].gain = params.gain;
    // Clearing the id first means the channel's previous sound can no longer be found by its id,
    // even if the new one fails to start.
    mChannels[channel].id = 0;
    applyVolume(channel);
    // Panning only lowers the far side: a pan of -0.5 keeps left at 255 and takes right to 128,
    // and 0 leaves both at 255.
    const float right = params.pan >= 0.0f ? 1.0f : 1.0f + params.pan;
    const float left = params.pan <= 0.0f ? 1.0f : 1.0f - params.pan;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                   static_cast<Uint8>(std::lround(right * 255.0f)));
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) != channel) {
        LOG_WARNING(kTag, "sound effect \"%s\" did not start: %s", name.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned id = mNextId++;
    // 0 means "no sound", so the counter skips it when it wraps around.
    if (mNextId == 0) {
        mNextId = 1;
    }
    mChannels[channel].id = id;
    return id;
}

int SdlMixerBackend::channelOf(unsigned id) const {
    if (id == 0) {
        return -1;
    }
    for (int i = 0; i < CHANNELS; ++i) {
        if (mChannels[i].id == id) {
            // A channel keeps its last id after the sound ends, so the mixer is asked as well. A
            // paused channel still counts as playing.
            return Mix_Playing(i) ? i : -1;
        }
    }
    return -1;
}

void SdlMixerBackend::applyVolume(int channel) {
    // The effect's own gain is kept apart from the overall volume, so either can change without
    // losing the other: gain 0.5 at volume 0.5 gives 32 of 128.
    Mix_Volume(channel, mixVolume(mChannels[channel].gain * mEffectsVolume));
}

void SdlMixerBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        mChannels[channel].id = 0;
    }
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (Channel& channel : mChannels) {
        channel.id = 0;
    }
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) const {
    return channelOf(id) >= 0;
}

void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    mEffectsVolume = volume;
    for (int i = 0; i < CHANNELS; ++i) {
        applyVolume(i);
    }
}

// --- Music -------------------------------------------------------------------------------

bool SdlMixerBackend::playMusic(const std::string&, std::vector<uint8_t> data, bool loop,
                                std::string& error) {
    // The current track ends before the new data is checked, so a failed call leaves no music
    // playing.
    stopMusic();
    if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the file is empty or too large";
        return false;
    }
    // The bytes move into the member before the track is opened, because SDL_mixer reads from them
    // for as long as mMusic lives.
    mMusicData = std::move(data);
    SDL_RWops* source = SDL_RWFromConstMem(mMusicData.data(), static_cast<int>(mMusicData.size()));
    mMusic = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!mMusic) {
        error = std::string("cannot decode it: ") + Mix_GetError();
        mMusicData.clear();
        return false;
    }
    if (Mix_PlayMusic(mMusic, loop ? -1 : 0) != 0) {
        error = std::string("cannot play it: ") + Mix_GetError();
        stopMusic();
        return false;
    }
    return true;
}

void SdlMixerBackend::pauseMusic() {
    if (mMusic) {
        Mix_PauseMusic();
    }
}

void SdlMixerBackend::resumeMusic() {
    if (mMusic) {
        Mix_ResumeMusic();
    }
}

void SdlMixerBackend::stopMusic() {
    if (!mMusic) {
        return;
    }
    // The track is halted and freed before its bytes go, since it streams from them.
    Mix_HaltMusic();
    Mix_FreeMusic(mMusic);
    mMusic = nullptr;
    mMusicData.clear();
    mMusicData.shrink_to_fit();
}

void SdlMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

MusicState SdlMixerBackend::getMusicState() const {
    if (!mMusic || !Mix_PlayingMusic()) {
        // A track that has ended on its own reports Stopped although mMusic is still held until
        // the next stopMusic.
        return MusicState::Stopped;
    }
    // Mix_PlayingMusic also counts paused music, so the pause is told apart here.
    return Mix_PausedMusic() ? MusicState::Paused : MusicState::Playing;
}
