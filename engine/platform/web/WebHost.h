// WebHost: runs the stage in a browser page: a canvas with a WebGL 1 context, the
// browser's animation callback as the frame loop, the mouse and touch as the one finger.
//
// What it does and the decisions behind it:
// - Canvas: the page's "#canvas". Its drawing buffer follows its CSS size times the
//   device pixel ratio, read every frame, so the page may resize it; the design space is
//   stretched over the whole of it (exact fit), as on the desktop.
// - Context: WebGL 1 (GLSL ES 1.00, what GL ES 2 is in a browser) with an 8-bit stencil
//   and no depth; the GL backend draws through it, its entry points looked up through
//   emscripten_webgl_get_proc_address.
// - Frame loop: the browser's requestAnimationFrame, one Stage::drawFrame a callback with
//   the real time since the last one (capped at MAX_FRAME_TIME, so a tab that was hidden
//   does not leap). Nothing blocks: the browser owns the loop.
// - Input: the left mouse button and the first finger of a touch are the one finger (a
//   drag keeps going outside the canvas); Escape is the back key, Backspace 7, the digits
//   0–2 the game's test keys. The first input also resumes the audio (browsers keep sound
//   off until the player touches the page).
// - Visibility: a hidden page is the background (the stage stops, the background hook
//   runs), a shown one the foreground.
// - Frame hook: called after every frame drawn (the web build keeps its store on disk
//   and plays its music stream from it).
//
// Ownership: the host owns the context and the GL backend and installs the backend in the
// stage's renderer while it is open.
//
// Bad input: open() returns false with a reason when no WebGL context can be made.
#pragma once

#include "engine/core/Vec2.h"
#include "engine/event/InputRouter.h"
#include "engine/render/gl/GlBackend.h"

#include <cstdint>
#include <functional>
#include <string>

class WebHost {
public:
    static constexpr float MAX_FRAME_TIME = 0.25f;

    WebHost() = default;
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    bool open(std::string& error);
    // Starts the browser's frame loop; returns at once (the browser calls the frames).
    void run();

    void setBackgroundCallback(std::function<void()> callback) {
        mOnBackground = std::move(callback);
    }
    void setForegroundCallback(std::function<void()> callback) {
        mOnForeground = std::move(callback);
    }
    // The first input event of the page (a browser lets sound start only after one).
    void setFirstInputCallback(std::function<void()> callback) {
        mOnFirstInput = std::move(callback);
    }
    void setFrameCallback(std::function<void()> callback) { mOnFrame = std::move(callback); }

    // Canvas pixels (y down) to design points (y up), and back; the page's CSS pixels are
    // the canvas's divided by the device pixel ratio.
    Vec2 toDesign(float cssX, float cssY) const;
    Vec2 toCss(const Vec2& design) const;
    uint64_t getFramesDrawn() const { return mFramesDrawn; }

    // Internal: the browser's callbacks reach the host through these.
    void frame();
    void touch(TouchPhase phase, float cssX, float cssY);
    void key(int code, bool pressed);
    void visibility(bool hidden);
    bool isTouchDown() const { return mTouchDown; }

private:
    void updateFrameSize();
    void noteInput();

    int mContext = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    GlBackend mBackend;
    RenderBackend* mPreviousBackend = nullptr;
    double mLastTime = 0.0;
    uint64_t mFramesDrawn = 0;
    bool mTouchDown = false;
    bool mHidden = false;
    bool mInputSeen = false;
    double mPixelRatio = 1.0;
    int mPixelWidth = 1;
    int mPixelHeight = 1;
    std::function<void()> mOnBackground;
    std::function<void()> mOnForeground;
    std::function<void()> mOnFirstInput;
    std::function<void()> mOnFrame;
};
