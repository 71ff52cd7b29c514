// WindowModule: the program's door to libtavrona_window.so (see WindowRun.h): loads it from
// beside the program when a window is asked for, and runs it.
#pragma once

#include "window/BoardsRun.h"
#include "window/WindowRun.h"

class WindowModule {
public:
    static constexpr const char* FILE_NAME = "libtavrona_window.so";

    // Loads the module and runs the window; 1, after one line on stderr naming the file
    // and why, when the module is not there or is not the program's.
    static int run(const WindowRequest& request);
    // Loads the module and draws the boards of `request` (see BoardsRun.h); a module that
    // cannot be loaded draws none and says why in result.error.
    static int drawBoards(const BoardsRequest& request, BoardsResult& result);

private:
    // The module's entry `name`, or null with the reason in `error`.
    static void* find(const char* name, std::string& error);
};
