// AudioModule: the window's door to libtavrona_audio.so, SDL_mixer and its decoders in a
// module of their own, beside the program. Their libraries take some milliseconds to load,
// so the window loads them after its first frame rather than before it.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>

class AudioModule {
public:
    static constexpr const char* FILE_NAME = "libtavrona_audio.so";

    // The SDL_mixer backend; the silent one, after one warning, when the module does not
    // load (and, as SdlMixerBackend::open says, when no audio device opens).
    static std::unique_ptr<AudioBackend> open();
};

// The module's one entry: SdlMixerBackend::open(), handed over to the caller.
extern "C" AudioBackend* tavronaOpenAudio();
using OpenAudioFunction = AudioBackend* (*)();
