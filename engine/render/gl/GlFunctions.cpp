/*
 * Fills the table of GL function pointers by asking the loader for each name, the required
 * functions and the optional fences apart. A failed load leaves the pointers after the first
 * missing one as they were, so the table must not be used then.
 */
#include "engine/render/gl/GlFunctions.h"

bool GlFunctions::load(GlProcLoader loader, std::string& missing) {
    if (!loader) {
        missing = "the loader";
        return false;
    }
#define TAVRONA_GL_LOAD(name, type)                                                                \
    name = reinterpret_cast<type>(loader(#name));                                                  \
    if (!name) {                                                                                   \
        missing = #name;                                                                           \
        return false;                                                                              \
    }
    TAVRONA_GL_FUNCTIONS(TAVRONA_GL_LOAD)
#undef TAVRONA_GL_LOAD
    return true;
}

bool GlFunctions::loadFences(GlProcLoader loader) {
    glFenceSync = reinterpret_cast<GlFenceSyncProc>(loader("glFenceSync"));
    glClientWaitSync = reinterpret_cast<GlClientWaitSyncProc>(loader("glClientWaitSync"));
    glDeleteSync = reinterpret_cast<GlDeleteSyncProc>(loader("glDeleteSync"));
    if (!glFenceSync || !glClientWaitSync || !glDeleteSync) {
        // All three are cleared together, so a caller can test one pointer to know whether the
        // fences were loaded.
        glFenceSync = nullptr;
        glClientWaitSync = nullptr;
        glDeleteSync = nullptr;
        return false;
    }
    return true;
}
