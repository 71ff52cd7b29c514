// bare_gl_window: the yardstick for the game's start-up time. It does only what any SDL2 +
// OpenGL program must: start SDL's video, open a 480 × 960 window with the same context
// the desktop host asks for (ES 2.0 with an 8-bit stencil, else desktop GL 2.1), clear and
// present one frame, and quit.
//
//   bare_gl_window [--textures WxH[,WxH...]]
//
// With --textures it is the floor of drawing pictures instead: it also builds one shader
// program, uploads one RGBA texture of each size (its pixels freed once uploaded, as the
// game frees its own) and draws each as a quad in the first frame. On a software
// rasteriser that first draw compiles the drawing code, which costs time and memory of its
// own, and every texture lives in the process's memory; `--textures 1x1` is the floor of
// drawing anything, the sizes of a screen's pages the floor of drawing that screen.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SDL_Window* openWindow(bool es, SDL_GLContext& context) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 960,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        return nullptr;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

struct TextureSize {
    int width;
    int height;
};

// "WxH,WxH": false when a size is malformed or not 1..4096.
bool parseSizes(const char* text, std::vector<TextureSize>& sizes) {
    const std::string all(text);
    size_t at = 0;
    while (at <= all.size()) {
        const size_t comma = std::min(all.find(',', at), all.size());
        int width = 0;
        int height = 0;
        char tail = 0;
        if (std::sscanf(all.substr(at, comma - at).c_str(), "%dx%d%c", &width, &height, &tail) !=
                2 ||
            width < 1 || height < 1 || width > 4096 || height > 4096) {
            return false;
        }
        sizes.push_back({width, height});
        at = comma + 1;
    }
    return !sizes.empty();
}

// Everything GL beyond clear and present, loaded by name as the game loads it.
struct Gl {
    template <class F>
    bool load(F& function, const char* name) {
        function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
        return function != nullptr;
    }
    GLuint (*createShader)(GLenum) = nullptr;
    void (*shaderSource)(GLuint, GLsizei, const char* const*, const GLint*) = nullptr;
    void (*compileShader)(GLuint) = nullptr;
    GLuint (*createProgram)() = nullptr;
    void (*attachShader)(GLuint, GLuint) = nullptr;
    void (*bindAttribLocation)(GLuint, GLuint, const char*) = nullptr;
    void (*linkProgram)(GLuint) = nullptr;
    void (*useProgram)(GLuint) = nullptr;
    void (*genTextures)(GLsizei, GLuint*) = nullptr;
    void (*bindTexture)(GLenum, GLuint) = nullptr;
    void (*texParameteri)(GLenum, GLenum, GLint) = nullptr;
    void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                       const void*) = nullptr;
    void (*enableVertexAttribArray)(GLuint) = nullptr;
    void (*vertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) = nullptr;
    void (*drawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void (*enable)(GLenum) = nullptr;
    void (*blendFunc)(GLenum, GLenum) = nullptr;

    bool loadAll() {
        return load(createShader, "glCreateShader") && load(shaderSource, "glShaderSource") &&
               load(compileShader, "glCompileShader") && load(createProgram, "glCreateProgram") &&
               load(attachShader, "glAttachShader") &&
               load(bindAttribLocation, "glBindAttribLocation") &&
               load(linkProgram, "glLinkProgram") && load(useProgram, "glUseProgram") &&
               load(genTextures, "glGenTextures") && load(bindTexture, "glBindTexture") &&
               load(texParameteri, "glTexParameteri") && load(texImage2D, "glTexImage2D") &&
               load(enableVertexAttribArray, "glEnableVertexAttribArray") &&
               load(vertexAttribPointer, "glVertexAttribPointer") &&
               load(drawArrays, "glDrawArrays") && load(enable, "glEnable") &&
               load(blendFunc, "glBlendFunc");
    }
};

// One textured, blended quad per texture, with a program like the game's.
bool drawTextures(bool es, const std::vector<TextureSize>& sizes) {
    Gl gl;
    if (!gl.loadAll()) {
        return false;
    }
    const std::string header = es ? "#version 100\nprecision mediump float;\n" : "#version 120\n";
    const std::string vertex = header + "attribute vec2 a_position;\nvarying vec2 v_uv;\n"
                                        "void main() { v_uv = a_position * 0.5 + 0.5;"
                                        " gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    const std::string fragment = header +
                                 "uniform sampler2D u_texture;\nvarying vec2 v_uv;\n"
                                 "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
    const GLuint program = gl.createProgram();
    for (const auto& [kind, source] :
         {std::pair{GL_VERTEX_SHADER, &vertex}, std::pair{GL_FRAGMENT_SHADER, &fragment}}) {
        const GLuint shader = gl.createShader(static_cast<GLenum>(kind));
        const char* text = source->c_str();
        gl.shaderSource(shader, 1, &text, nullptr);
        gl.compileShader(shader);
        gl.attachShader(program, shader);
    }
    gl.bindAttribLocation(program, 0, "a_position");
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.enable(GL_BLEND);
    gl.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    static const float quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    for (const TextureSize& size : sizes) {
        GLuint texture = 0;
        gl.genTextures(1, &texture);
        gl.bindTexture(GL_TEXTURE_2D, texture);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        {
            std::vector<unsigned char> pixels(static_cast<size_t>(size.width) * size.height * 4,
                                              0x80);
            gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, pixels.data());
        }
        gl.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<TextureSize> textures;
    if (argc == 3 && std::strcmp(argv[1], "--textures") == 0) {
        if (!parseSizes(argv[2], textures)) {
            std::fprintf(stderr, "bare_gl_window: sizes are WxH[,WxH...], 1..4096 a side\n");
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: bare_gl_window [--textures WxH[,WxH...]]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = nullptr;
    bool es = true;
    SDL_Window* window = openWindow(true, context);
    if (!window) {
        es = false;
        window = openWindow(false, context);
    }
    if (!window) {
        std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    if (clearColor && clear) {
        clearColor(0.1f, 0.1f, 0.2f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT);
    }
    int status = 0;
    if (!textures.empty() && !drawTextures(es, textures)) {
        std::fprintf(stderr, "bare_gl_window: an OpenGL entry point is missing\n");
        status = 1;
    }
    SDL_GL_SwapWindow(window);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
