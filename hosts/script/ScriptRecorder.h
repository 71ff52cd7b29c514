// ScriptRecorder: writes what a player does in the window as a script that replays it
// headless (`tavrona --level N --record FILE`).
//
// Decisions a reader must know:
// - The script starts with `seed S` and `level N`, the way the recording run started the
//   level (srand(S) just before the level's scene is made), and every input follows as
//   `at FRAME COMMAND`, FRAME counting the frames the window ran since the level's scene
//   was set: the frame the replay delivers it on. That needs the window in fixed step
//   (DesktopHost: exactly 1/60 s a frame, one input event a frame, a key as a whole
//   press), which attach() expects.
// - A touch on a playable cell becomes press / move / release of that cell (a move only
//   when the cell under the finger changes); a touch anywhere else (off the grid, a blank
//   cell) becomes `touch-at X Y PHASE` with the exact design point, since a listener other
//   than the board (the pause button, a dialog's button) may hear it. A cancelled touch
//   (the window lost the focus) is `touch-at ... cancelled`. The back key is `key back`;
//   other keys have no script command and become comments.
// - The replay's `level` returns once the board first takes a touch (at least one frame
//   in, and after the target banner has passed), and no input can be placed before that. So
//   attach() has the host keep input back until then: a click while the level comes in lands on the
//   first frame the replay can give it. Input that still arrives before (from a caller that feeds
//   the recorder itself) becomes comments, a whole gesture when its press came early.
// - Every line is flushed as it is written, so a crash keeps what was played. finish()
//   ends the script with `at E` (the last frame), `rest` and `dump`, so the replay shows
//   the state the window closed on, settled.
//
// Ownership: the recorder writes to a stream its owner keeps open while it lives; it reads
// the live board (Board::getInstance()) to name cells and changes nothing in the game.
// Bad input: a stream that stops taking lines gives one warning; the game goes on.
//
// Usage:
//   std::ofstream file(path);
//   ScriptRecorder recorder(file);
//   Stage::getInstance().runWithScene(recorder.begin(seed, level));
//   recorder.attach(host);
//   host.run();
//   recorder.finish(host.getFramesDrawn());
#pragma once

#include "engine/core/Vec2.h"
#include "engine/event/InputRouter.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class DesktopHost;
class Scene;

class ScriptRecorder {
public:
    explicit ScriptRecorder(std::ostream& out);
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Makes level `level`'s scene exactly as the script's `seed S` and `level N` would
    // (srand(S) at the same point) and writes those two lines; the caller runs the scene.
    // Null, with nothing written, when the catalogue has no such level.
    Scene* begin(unsigned seed, int level);
    // Hears `host`'s input and frames from now on, and holds its input until the board
    // takes touches; the host must run in fixed step and outlive the recording.
    void attach(DesktopHost& host);

    // After `framesDrawn` frames since the level's scene was set.
    void onFrameDrawn(uint64_t framesDrawn);
    // An input event as it goes to the stage, delivered by frame `frame` (0-based).
    void onTouch(TouchPhase phase, const Vec2& designPoint, uint64_t frame);
    void onKey(int keyCode, bool pressed, uint64_t frame);

    // Ends the script after `framesDrawn` frames: a touch still down is cancelled, then
    // `at E`, `rest` and `dump`. Writes nothing more after it.
    void finish(uint64_t framesDrawn);

    // Whether every line so far reached the stream.
    bool isGood() const { return mGood; }

private:
    void writeLine(const std::string& line);
    // `at FRAME COMMAND`, or a comment for input `early`, before the board took touches.
    void writeInput(uint64_t frame, const std::string& command, bool early);
    // The playable cell under `designPoint` on the live board as "R C", or "" for none.
    static std::string cellUnder(const Vec2& designPoint);
    static std::string touchAt(const Vec2& designPoint, const char* phase);

    std::ostream& mOut;
    DesktopHost* mHost = nullptr; // the host attached to, if any
    bool mGood = true;
    bool mFinished = false;
    bool mSettled = false;     // the board has taken touches once (the replay's `level` is over)
    bool mTouchDown = false;   // a touch the script has pressed and not yet let go
    bool mSkipGesture = false; // the touch down began before the board took touches
    std::string mTouchCell;    // the cell of the last recorded touch, "" off the board
    Vec2 mLastPoint;
    uint64_t mNextFreeFrame = 0; // the first frame the replay has not run by the last line
};
