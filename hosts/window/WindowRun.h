// The desktop window's side of the program, built as a module of its own
// (libtavrona_window.so, beside the program) that the program loads only when a run asks
// for a window: a headless run, a script or the bot never load SDL, the GL driver or the
// audio libraries, which cost most of a headless start.
//
// What the module does: opens the DesktopHost (SDL2 window, GL backend), starts the run's
// first scene through the program's own start-up (WindowRequest::startFirstScene), records
// a script when asked (ScriptRecorder), and runs the frame loop. The sound device comes
// after the first frame is on the screen: SDL_mixer and its decoders are a module of their
// own (libtavrona_audio.so, see AudioModule.h), loaded at the start of the second frame, so
// the first picture does not wait for them; until then the game plays on the silent
// backend, and the music it started carries over.
//
// The module binds to the program's engine and game (the program exports them), so the
// stage, the caches and every singleton stay one.
#pragma once

#include <functional>
#include <string>

struct WindowRequest {
    long frames = -1; // -1: until the window closes
    std::string screenshotPath;
    int level = 0; // 0: the app's own first screen
    std::string recordPath;
    bool seedGiven = false;
    unsigned seed = 0;
    // Starts the run's first scene (false: the level does not exist).
    std::function<bool()> startFirstScene;
    // Says why there is no level to show; returns the exit status.
    std::function<int()> reportMissingLevel;
};

// The module's one entry: runs the window until it closes; returns the exit status.
extern "C" int tavronaRunWindow(const WindowRequest& request);
using RunWindowFunction = int (*)(const WindowRequest&);
