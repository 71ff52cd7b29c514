/*
 * Loads the sound module from the program's own directory and asks its entry for a backend,
 * falling back to silence when either the load or the lookup fails.
 */
#include "window/AudioModule.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"

#include <dlfcn.h>

#include <string>

std::unique_ptr<AudioBackend> AudioModule::open() {
    const std::string path = Files::getExecutableDirectory() + "/" + FILE_NAME;
    const double traced = StartupTrace::now();
    // SDL_mixer's decoders do not unload cleanly: the module stays to the end.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // A failed load skips the lookup, so dlerror below still holds the load's own reason.
    auto entry =
        module ? reinterpret_cast<OpenAudioFunction>(::dlsym(module, "tavronaOpenAudio")) : nullptr;
    if (!entry) {
        LOG_WARNING("Audio", "cannot load the sound module (%s); sound is off for this run",
                    ::dlerror());
        return std::make_unique<SilentAudioBackend>();
    }
    // The entry hands over a released raw pointer; from here the unique_ptr owns it.
    std::unique_ptr<AudioBackend> backend(entry());
    StartupTrace::step("audio libraries (SDL_mixer) loaded, device opened", traced);
    return backend;
}
