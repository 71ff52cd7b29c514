#include "window/WindowModule.h"

#include "engine/core/Files.h"
#include "engine/core/StartupTrace.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

int WindowModule::run(const WindowRequest& request) {
    const std::string path = Files::getExecutableDirectory() + "/" + FILE_NAME;
    const double traced = StartupTrace::now();
    // Kept loaded to the end of the process: SDL and the GL driver do not unload cleanly.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        std::fprintf(stderr, "tavrona: cannot open the window: %s\n", ::dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<RunWindowFunction>(::dlsym(module, "tavronaRunWindow"));
    if (!entry) {
        std::fprintf(stderr, "tavrona: %s has no window entry: %s\n", path.c_str(), ::dlerror());
        return 1;
    }
    StartupTrace::step("window libraries loaded (SDL2)", traced);
    return entry(request);
}
