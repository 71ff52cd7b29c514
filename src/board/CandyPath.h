// CandyPath: the route one falling piece takes, as a list of packed steps.
//
// The drop planner walks from the cell that wants a piece upstream to the piece it finds,
// appending the step by which the piece enters each cell; the path is therefore recorded
// backwards, and makeAction plays it from its last step to its first. A packed step holds
// the direction in its upper 16 bits and a count in its lower 16, so that a straight fall
// of four cells is one step, and one move action, rather than four.
//
// Ownership: a path owns its step list only. A piece owns the path waiting to be played
// (CandySprite::path); the planner keeps spare paths as scratch.
//
// Bad input: a direction outside STEP_WAIT..STEP_DOWN_LEFT or a count below 1 adds
// nothing; a count that would not fit 16 bits when merged starts a new step instead.
#pragma once

#include "board/List.h"
#include "engine/core/Size.h"

#include <cstdint>
#include <vector>

class FiniteTimeAction;

class CandyPath {
public:
    enum Direction : int32_t {
        STEP_WAIT = 0, // no movement: a pause of STEP_SECONDS per count
        STEP_DOWN = 1,
        STEP_UP = 2,
        STEP_LEFT = 3,
        STEP_RIGHT = 4,
        STEP_UP_RIGHT = 5,
        STEP_UP_LEFT = 6,
        STEP_DOWN_RIGHT = 7,
        STEP_DOWN_LEFT = 8,
    };

    // One cell of fall, or one count of waiting, takes this long.
    static constexpr float STEP_SECONDS = 0.13f;
    // A diagonal slide is this much slower than a straight fall of the same count.
    static constexpr float DIAGONAL_FACTOR = 1.3f;
    static constexpr int32_t MAX_COUNT = 0xffff;

    static constexpr int32_t pack(int32_t direction, int32_t count) {
        return direction << 16 | (count & MAX_COUNT);
    }
    static constexpr int32_t getDirection(int32_t packed) { return packed >> 16; }
    static constexpr int32_t getCount(int32_t packed) { return packed & MAX_COUNT; }

    // Adds `count` to the last step when it goes the same way, else appends a step.
    void addStep(int32_t direction, int32_t count);
    void addStep(int32_t packed);
    // Appends every step of `other`, merging at the seam as addStep does.
    void addPath(const CandyPath& other);
    // Makes `other` an exact copy of this path.
    void copyTo(CandyPath& other) const;
    void clear() { mSteps.clear(); }

    int32_t getStepCount() const { return mSteps.getCount(); }
    bool isEmpty() const { return mSteps.isEmpty(); }
    // The packed step at `index` (0 is the last movement of the fall).
    int32_t getStep(int32_t index) const { return mSteps[index]; }

    // Appends one autoreleased action per step, from the last step to the first, for cells
    // of `cellSize`: a delay for STEP_WAIT, a straight move by n cells in 0.13 × √n s, a
    // diagonal move by n cells on both axes in 0.13 × 1.3 × √n s.
    void makeAction(std::vector<FiniteTimeAction*>& out, const Size& cellSize) const;

private:
    List<int32_t> mSteps{8};
};
