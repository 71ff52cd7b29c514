// BoardThumbnails: a picture of a level's board as a player first sees it, drawn by the
// game's own renderer and GL backend into a window nobody sees, for the bot's report.
//
// Decisions a reader must know:
// - The window is SDL's offscreen one unless SDL_VIDEODRIVER names another, so no X server
//   is needed and nothing shows on a desktop. It has the design's shape (9:16), so the
//   level is laid out as on a phone.
// - A level starts as the bot starts it (srand(seed), then the play scene), comes to rest
//   undrawn (its pieces fall in and the target banner passes first), then one frame is
//   drawn and read back; the picture is the board's part of it, its outline included.
//
// Ownership: owns the window and its GL context while open; the stage and the catalogue
// are the process's. The scene a picture was taken of stays the stage's until the next
// picture or close().
//
// Bad input: open() fails with a reason when there is no GL; draw() fails with a reason
// for a level the catalogue does not have, a board that never rests, a frame that cannot
// be read back or a file that cannot be written.
#pragma once

#include "engine/platform/desktop/DesktopHost.h"

#include <string>

class BoardThumbnails {
public:
    static constexpr int WINDOW_WIDTH = 360;
    static constexpr int WINDOW_HEIGHT = 640;

    BoardThumbnails() = default;
    ~BoardThumbnails() { close(); }
    BoardThumbnails(const BoardThumbnails&) = delete;
    BoardThumbnails& operator=(const BoardThumbnails&) = delete;

    bool open(std::string& error);
    // Draws level `number` (1-based) started with srand(`seed`) into the PNG `path`.
    bool draw(int number, unsigned seed, const std::string& path, std::string& error);
    // Leaves the last level and closes the window; safe to call twice.
    void close();

private:
    DesktopHost mHost;
    bool mOpen = false;
    bool mArtLoaded = false;
};
