/*
 * Finds entries of the window module by name and calls them with the caller's request. Both public
 * calls go through `find`, which loads the module on demand; a failure comes back as a null entry
 * with its reason, before anything of the module is called.
 */
#include "window/WindowModule.h"

#include "engine/core/Files.h"
#include "engine/core/StartupTrace.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

void* WindowModule::find(const char* name, std::string& error) {
    const std::string path = Files::getExecutableDirectory() + "/" + FILE_NAME;
    // Kept loaded to the end of the process: SDL and the GL driver do not unload cleanly.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        error = std::string("cannot open the window: ") + ::dlerror();
        return nullptr;
    }
    // The address stays good after `find` returns, because the module is never unloaded.
    void* entry = ::dlsym(module, name);
    if (!entry) {
        error = path + " has no entry " + name + ": " + ::dlerror();
    }
    return entry;
}

int WindowModule::run(const WindowRequest& request) {
    const double traced = StartupTrace::now();
    std::string error;
    auto entry = reinterpret_cast<RunWindowFunction>(find("tavronaRunWindow", error));
    if (!entry) {
        std::fprintf(stderr, "tavrona: %s\n", error.c_str());
        return 1;
    }
    StartupTrace::step("window libraries loaded (SDL2)", traced);
    return entry(request);
}

int WindowModule::drawBoards(const BoardsRequest& request, BoardsResult& result) {
    auto entry = reinterpret_cast<DrawBoardsFunction>(find("tavronaDrawBoards", result.error));
    if (!entry) {
        // The one reason is repeated for each level: three levels requested give three equal
        // errors.
        result.errors.assign(request.levels.size(), result.error);
        return 0;
    }
    return entry(request, result);
}
