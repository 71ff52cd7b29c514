/*
 * Plays a script of touches and keys into the process-wide stage at a fixed step, with the host's
 * own backend swapped into the renderer for its lifetime. The schedule calls keep mScript sorted
 * by frame, and runFrames walks it with mNextScripted, queueing what is due before each draw. Both
 * work against mFrame, the number of the next frame to start.
 */
#include "engine/platform/headless/HeadlessHost.h"

#include "engine/core/Stage.h"

#include <algorithm>

HeadlessHost::HeadlessHost() {
    Renderer& renderer = Stage::getInstance().getRenderer();
    mPreviousBackend = renderer.getBackend();
    renderer.setBackend(&mBackend);
}

HeadlessHost::~HeadlessHost() {
    Renderer& renderer = Stage::getInstance().getRenderer();
    // Puts the earlier backend back only while this host's own is still installed, so one set
    // later by other code stays in place.
    if (renderer.getBackend() == &mBackend) {
        renderer.setBackend(mPreviousBackend);
    }
}

bool HeadlessHost::scheduleTouch(uint64_t frame, TouchPhase phase, const Vec2& designPoint) {
    if (frame < mFrame) {
        return false;
    }
    Scripted entry{frame, false, phase, designPoint, 0, false};
    // Searches from the first undelivered entry, since those before it have been played.
    // upper_bound places the entry after others of the same frame, so they are delivered in the
    // order they were scheduled.
    auto at = std::upper_bound(mScript.begin() + static_cast<std::ptrdiff_t>(mNextScripted),
                               mScript.end(), frame,
                               [](uint64_t f, const Scripted& s) { return f < s.frame; });
    mScript.insert(at, entry);
    return true;
}

bool HeadlessHost::scheduleKey(uint64_t frame, int keyCode, bool pressed) {
    if (frame < mFrame) {
        return false;
    }
    Scripted entry{frame, true, TouchPhase::Began, Vec2(), keyCode, pressed};
    auto at = std::upper_bound(mScript.begin() + static_cast<std::ptrdiff_t>(mNextScripted),
                               mScript.end(), frame,
                               [](uint64_t f, const Scripted& s) { return f < s.frame; });
    mScript.insert(at, entry);
    return true;
}

// With holdFrames 0 both land in one frame, the press still first. A refused press schedules no
// release.
bool HeadlessHost::scheduleTap(uint64_t frame, const Vec2& designPoint, uint64_t holdFrames) {
    return scheduleTouch(frame, TouchPhase::Began, designPoint) &&
           scheduleTouch(frame + holdFrames, TouchPhase::Ended, designPoint);
}

void HeadlessHost::runFrames(uint64_t count) {
    Stage& stage = Stage::getInstance();
    InputRouter& input = stage.getInputRouter();
    for (uint64_t i = 0; i < count; ++i) {
        // An event scheduled for the current frame while drawFrame runs is accepted but comes too
        // late for it; <= delivers it on the next frame.
        while (mNextScripted < mScript.size() && mScript[mNextScripted].frame <= mFrame) {
            const Scripted& s = mScript[mNextScripted++];
            if (s.isKey) {
                input.queueKey(s.keyCode, s.pressed);
            } else {
                input.queueTouch(s.phase, s.point);
            }
        }
        stage.drawFrame(FRAME_TIME);
        ++mFrame;
        // mFrame has already moved on, so after the very first frame the callback sees getFrame()
        // return 1.
        if (mOnFrame) {
            mOnFrame();
        }
    }
}
