// HeadlessHost: drives the stage without a screen, for tests, bots and CI.
//
// Every frame is exactly 1/60 s of game time and runs as fast as the CPU allows, so the
// same inputs give the same run. Input is scripted by frame number: a touch or key event
// given for frame n is queued just before frame n runs (frames count from 0). Touch
// points are in design points (y up), the space the game thinks in.
//
// The host installs a silent render backend, which draws nothing but counts the draw
// calls a real one would make. A run nobody counts draw calls of (the level bot) can also
// switch the stage's drawing off (Stage::setDrawingEnabled): the scene is then not visited
// for drawing at all, and the game plays the same.
//
// Ownership: the host owns its backend; the stage stays the process-wide one.
#pragma once

#include "engine/core/Vec2.h"
#include "engine/event/InputRouter.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <functional>
#include <vector>

class HeadlessHost {
public:
    static constexpr float FRAME_TIME = 1.0f / 60.0f;

    HeadlessHost();
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Schedules input for frame `frame` (absolute; a frame already run is refused).
    bool scheduleTouch(uint64_t frame, TouchPhase phase, const Vec2& designPoint);
    bool scheduleKey(uint64_t frame, int keyCode, bool pressed);
    // A press and release `holdFrames` later at the same point.
    bool scheduleTap(uint64_t frame, const Vec2& designPoint, uint64_t holdFrames = 2);

    // Runs `count` frames.
    void runFrames(uint64_t count);
    // Frames run so far by this host.
    uint64_t getFrame() const { return mFrame; }
    // Called after every frame this host runs (null: none), e.g. to read the renderer's
    // counts of the frame just drawn.
    void setFrameCallback(std::function<void()> callback) { mOnFrame = std::move(callback); }

    const SilentBackend& getBackend() const { return mBackend; }

private:
    struct Scripted {
        uint64_t frame;
        bool isKey;
        TouchPhase phase;
        Vec2 point;
        int keyCode;
        bool pressed;
    };

    SilentBackend mBackend;
    RenderBackend* mPreviousBackend = nullptr;
    std::vector<Scripted> mScript; // sorted by frame, stable for equal frames
    size_t mNextScripted = 0;
    uint64_t mFrame = 0;
    std::function<void()> mOnFrame;
};
