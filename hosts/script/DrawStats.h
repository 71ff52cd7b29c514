// DrawStats: what the renderer drew in each frame of a headless run, summed up as the one
// JSON line `tavrona --headless --script FILE --stats` prints after the script's output:
//
//   {"stats": {"frames": N, "drawCallsMedian": M, "drawCallsP99": P, "drawCallsMax": X,
//              "drawCommandsMedian": C}}
//
// Draw calls are the silent backend's count, which is exactly what the GL backend would
// issue for the same frame (both split the command list with Renderer::splitIntoBatches).
// Percentiles are nearest-rank over every frame recorded (a frame that drew nothing counts
// as 0); with no frame at all every figure is 0.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

class DrawStats {
public:
    void addFrame(size_t drawCalls, size_t drawCommands);
    size_t getFrameCount() const { return mDrawCalls.size(); }
    // The nearest-rank `percent` percentile of the draw calls (0 with no frames).
    size_t drawCallPercentile(double percent) const;
    void writeJson(std::ostream& out) const;

private:
    static size_t percentile(std::vector<size_t> values, double percent);

    std::vector<size_t> mDrawCalls;
    std::vector<size_t> mDrawCommands;
};
