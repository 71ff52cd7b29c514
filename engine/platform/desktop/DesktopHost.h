// DesktopHost: runs the stage in an SDL2 window on a Linux desktop, with OpenGL.
//
// What it does and the decisions behind it:
// - Window: titled as asked (the game's is "Tavrona"), 480 × 960 by default (a phone's
//   shape), resizable and HiDPI aware: the frame is the drawable size in pixels, which may
//   be larger than the window size in points, and the design space is stretched over the
//   whole of it (exact fit) every frame, so resizing never shows a border.
// - Context: OpenGL ES 2.0 first, desktop GL 2.1 when ES is not offered, 8-bit stencil
//   (clipping needs it; fewer bits give a warning and unclipped content). GL is loaded
//   through SDL_GL_GetProcAddress, so one binary takes either.
// - Frame loop: one Stage::drawFrame(dt) per frame with the real time since the previous
//   frame (capped at MAX_FRAME_TIME, so a stall never makes the game leap), paced to the
//   stage's animation interval by vsync when the driver has it and by SDL_Delay when it
//   does not (Xvfb, the offscreen driver). The stage never blocks; only the host waits.
// - Fixed step (for recording a script): every frame is exactly 1/60 s of game time, still
//   paced in real time, so a stall never changes game time and a headless run of the same
//   input sees the same frames. Input is then handed over the way a script can say it:
//   at most one event a frame (moves in a row merged into the newest, so a drag lags by a
//   frame at most), and a key as a whole press, pressed one frame and released the next
//   (the real key-up is ignored). The window keeps the size asked for (not resizable), so
//   the layout stays the one of that shape.
// - Screenshots: with a screenshot path the host runs its frames at exactly 1/60 s each,
//   unpaced, so the picture depends on the frame count only, reads the last frame back
//   before presenting it and writes it as a PNG; then run() returns.
// - Input: the left mouse button is the one finger (press, drag, release, with the mouse
//   captured while it is down); losing the focus or going to the background cancels a
//   touch in progress. Escape (and the Android back key) is the back key, Backspace is
//   7, the digits 0–2 (also on the keypad) are 76–78; each key is queued pressed and
//   released, auto-repeat ignored. An input hook sees every event as it goes to the
//   stage, in design points, with the number of the frame that delivers it; a frame hook
//   runs after every frame drawn (a recorder needs both).
// - Background: minimising stops the stage's animation and calls the background hook (the
//   game pauses its audio there); restoring starts it again and calls the foreground hook.
//   The time spent minimised is not given to the next frame.
//
// Ownership: the host owns the window, the context and the GL backend, and installs the
// backend in the stage's renderer while it is open (the previous backend comes back at
// close). Textures outlive it safely: the backend detaches from them.
//
// Bad input: open() returns false with a reason when SDL or GL cannot start (no display:
// try SDL_VIDEODRIVER=offscreen or the headless host); a screenshot that cannot be written
// makes run() return 1 after one error line.
//
// Usage:
//   DesktopHost host;
//   std::string error;
//   if (!host.open(DesktopHostOptions(), error)) { ... }
//   Stage::getInstance().runWithScene(MyScene::create());
//   return host.run();
#pragma once

#include "engine/core/Vec2.h"
#include "engine/event/InputRouter.h"
#include "engine/render/gl/GlBackend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

struct DesktopHostOptions {
    enum class Context {
        Any,       // OpenGL ES 2.0, else desktop GL 2.1
        DesktopGl, // desktop GL 2.1 only (where an ES driver misbehaves)
    };

    std::string title = "Tavrona";
    int width = 480; // window size in points
    int height = 960;
    // Frames to run before run() returns; 0 runs until the window is closed (or 1 frame
    // when a screenshot is asked for).
    uint64_t frames = 0;
    // Written after the last frame when not empty (a plain file path).
    std::string screenshotPath;
    Context context = Context::Any;
    // Every frame exactly FIXED_STEP of game time and input one event a frame (see above).
    bool fixedStep = false;
};

// One input event as the host hands it to the stage.
struct HostInput {
    bool isKey = false;
    TouchPhase phase = TouchPhase::Began; // a touch's phase
    Vec2 point;                           // a touch's point, in design points (y up)
    int keyCode = KEY_NONE;               // a key's game code
    bool pressed = false;                 // a key's direction
};

class DesktopHost {
public:
    static constexpr float MAX_FRAME_TIME = 0.25f;
    // The frame time of the fixed step, the headless host's.
    static constexpr float FIXED_STEP = 1.0f / 60.0f;

    DesktopHost() = default;
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Opens the window and the GL context and installs the backend.
    bool open(const DesktopHostOptions& options, std::string& error);
    bool isOpen() const { return mWindow != nullptr; }
    // Uninstalls the backend and closes everything; open() may be called again after.
    void close();

    // Runs frames until the window closes, requestQuit() is called or the frame count is
    // reached; writes the screenshot if asked. Returns the process exit status.
    int run();
    // One frame of `dt` seconds (FIXED_STEP with the fixed step, whatever `dt` says):
    // events, drawFrame, present (nothing is drawn or presented while the stage is
    // stopped). Tests drive the host with it.
    void runFrame(float dt);
    void requestQuit() { mQuit = true; }

    // runFrame that also reads the frame back before presenting it (RGBA, top row first,
    // alpha opaque, as the window shows it); after presenting, the buffer is undefined.
    // False when nothing was drawn or the read failed.
    bool runFrameAndRead(float dt, std::vector<uint8_t>& rgba, int& width, int& height);

    // Called when the window is minimised and restored (after the stage stopped, before
    // it starts again).
    void setBackgroundCallback(std::function<void()> callback) {
        mOnBackground = std::move(callback);
    }
    void setForegroundCallback(std::function<void()> callback) {
        mOnForeground = std::move(callback);
    }
    bool isInBackground() const { return mBackground; }

    // Called with every input event as it is queued on the stage's input router, and the
    // number of the frame that delivers it (the frames drawn before it since open()).
    void setInputCallback(std::function<void(const HostInput&, uint64_t frame)> callback) {
        mOnInput = std::move(callback);
    }
    // Called after every frame drawn, with the number of frames drawn since open().
    void setFrameCallback(std::function<void(uint64_t framesDrawn)> callback) {
        mOnFrame = std::move(callback);
    }
    uint64_t getFramesDrawn() const { return mFramesDrawn; }
    // With the fixed step: while held, input waits in order for its frames, which start
    // again once released (a recorder keeps input back until the level takes touches, the
    // first frame its replay can place one on). Without the fixed step it changes nothing.
    void setInputHeld(bool held) { mInputHeld = held; }

    GlBackend& getBackend() { return mBackend; }
    SDL_Window* getWindow() const { return mWindow; }

private:
    bool createWindowAndContext(bool es, std::string& error);
    void pollEvents();
    void handleEvent(const SDL_Event& event);
    void updateFrameSize();
    // Draws one frame; false when the stage is stopped and drew nothing.
    bool drawFrame(float dt);
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool saveScreenshot(const std::string& path, std::string& error);
    void present();
    void cancelTouch();
    // Hands `input` to the stage now, or holds it for a frame of its own (fixed step).
    void queueInput(const HostInput& input);
    void deliverInput(const HostInput& input);
    void enterBackground();
    void enterForeground();
    // Window points (y down) to design points (y up).
    Vec2 toDesign(int windowX, int windowY) const;

    DesktopHostOptions mOptions;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr; // SDL_GLContext
    bool mSdlStarted = false;
    GlBackend mBackend;
    RenderBackend* mPreviousBackend = nullptr;

    bool mQuit = false;
    bool mBackground = false;
    bool mTouchDown = false;
    Vec2 mLastTouch;
    uint64_t mLastCounter = 0; // performance counter at the previous frame; 0: none yet
    uint64_t mFramesDrawn = 0;
    bool mInputHeld = false;
    std::deque<HostInput> mHeldInput; // fixed step: events waiting for their frame
    std::function<void()> mOnBackground;
    std::function<void()> mOnForeground;
    std::function<void(const HostInput&, uint64_t)> mOnInput;
    std::function<void(uint64_t)> mOnFrame;
};
