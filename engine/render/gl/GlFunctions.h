// GlFunctions: the OpenGL entry points the GL backend calls, loaded at run time.
//
// Loading through a loader (SDL_GL_GetProcAddress on the desktop) instead of linking
// libGLESv2 or libGL lets one binary run on an OpenGL ES 2.0 context or on a desktop GL 2.1
// one: every function used here exists under the same name in both. Types and constants
// come from the ES 2 header, whose values desktop GL shares.
#pragma once

#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

#include <string>

// Gives the address of a GL function by name, or null.
using GlProcLoader = void* (*)(const char* name);

// Every entry point, as X(name, PFN type).
#define TAVRONA_GL_FUNCTIONS(X)                                                                    \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                     \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                       \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                           \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                           \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                         \
    X(glBlendFunc, PFNGLBLENDFUNCPROC)                                                             \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                           \
    X(glClear, PFNGLCLEARPROC)                                                                     \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                           \
    X(glClearStencil, PFNGLCLEARSTENCILPROC)                                                       \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                             \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                     \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                     \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                       \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                     \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                     \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                       \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                   \
    X(glDisable, PFNGLDISABLEPROC)                                                                 \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                       \
    X(glEnable, PFNGLENABLEPROC)                                                                   \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                 \
    X(glFinish, PFNGLFINISHPROC)                                                                   \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                           \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                         \
    X(glGetError, PFNGLGETERRORPROC)                                                               \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                         \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                             \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                       \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                               \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                         \
    X(glGetString, PFNGLGETSTRINGPROC)                                                             \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                           \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                         \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                         \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                           \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                       \
    X(glStencilFunc, PFNGLSTENCILFUNCPROC)                                                         \
    X(glStencilMask, PFNGLSTENCILMASKPROC)                                                         \
    X(glStencilOp, PFNGLSTENCILOPPROC)                                                             \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                           \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                     \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                     \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                                                             \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                             \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                                                             \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                           \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                         \
    X(glViewport, PFNGLVIEWPORTPROC)

// Fences (OpenGL ES 3.0, desktop GL 3.2 or GL_ARB_sync), which ES 2.0 lacks: optional, so
// they have types of their own here.
struct GlSyncObject;
using GlSync = GlSyncObject*;
using GlFenceSyncProc = GlSync(GL_APIENTRY*)(GLenum condition, GLbitfield flags);
using GlClientWaitSyncProc = GLenum(GL_APIENTRY*)(GlSync sync, GLbitfield flags,
                                                  khronos_uint64_t timeout);
using GlDeleteSyncProc = void(GL_APIENTRY*)(GlSync sync);
constexpr GLenum GL_SYNC_GPU_COMMANDS_COMPLETE_VALUE = 0x9117;
constexpr GLbitfield GL_SYNC_FLUSH_COMMANDS_BIT_VALUE = 0x1;

struct GlFunctions {
#define TAVRONA_GL_DECLARE(name, type) type name = nullptr;
    TAVRONA_GL_FUNCTIONS(TAVRONA_GL_DECLARE)
#undef TAVRONA_GL_DECLARE
    // Null unless loadFences found them.
    GlFenceSyncProc glFenceSync = nullptr;
    GlClientWaitSyncProc glClientWaitSync = nullptr;
    GlDeleteSyncProc glDeleteSync = nullptr;

    // Loads every entry point. Returns false, naming the first one missing in `missing`.
    bool load(GlProcLoader loader, std::string& missing);
    // Loads the fence functions; false (all left null) when one is missing. Only for a
    // context that has them: a loader may hand out addresses for functions it lacks.
    bool loadFences(GlProcLoader loader);
};
