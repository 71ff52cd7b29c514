// The entry of libtavrona_audio.so (see AudioModule.h).
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "window/AudioModule.h"

extern "C" AudioBackend* tavronaOpenAudio() {
    return SdlMixerBackend::open().release();
}
