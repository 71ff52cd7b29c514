/*
 * Stores a route as run-length packed steps and turns it into timed actions. addStep filters out
 * bad values and merges repeats, and addPath goes through it step by step, while copyTo takes the
 * packed values as they are. makeAction reads the list backwards, so the step added last comes
 * first in its output.
 */
#include "board/CandyPath.h"

#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"

#include <cmath>

namespace {

// Cells moved per count, x right and y up, by direction.
struct StepDelta {
    float x;
    float y;
};

// makeAction indexes this table with the direction itself, so the rows must keep the order of
// CandyPath::Direction.
constexpr StepDelta STEP_DELTAS[] = {
    {0, 0},   // STEP_WAIT
    {0, -1},  // STEP_DOWN
    {0, 1},   // STEP_UP
    {-1, 0},  // STEP_LEFT
    {1, 0},   // STEP_RIGHT
    {1, 1},   // STEP_UP_RIGHT
    {-1, 1},  // STEP_UP_LEFT
    {1, -1},  // STEP_DOWN_RIGHT
    {-1, -1}, // STEP_DOWN_LEFT
};

bool isValidDirection(int32_t direction) {
    return direction >= CandyPath::STEP_WAIT && direction <= CandyPath::STEP_DOWN_LEFT;
}

} // namespace

void CandyPath::addStep(int32_t direction, int32_t count) {
    if (!isValidDirection(direction) || count < 1 || count > MAX_COUNT) {
        return;
    }
    const int32_t last = mSteps.getCount() - 1;
    // STEP_DOWN by 3 and then by 2 becomes one step of 5. Merging also changes the timing, since
    // makeAction takes the root of each step's count.
    if (last >= 0 && getDirection(mSteps[last]) == direction &&
        getCount(mSteps[last]) + count <= MAX_COUNT) {
        mSteps[last] = pack(direction, getCount(mSteps[last]) + count);
        return;
    }
    mSteps.add(pack(direction, count));
}

void CandyPath::addStep(int32_t packed) {
    addStep(getDirection(packed), getCount(packed));
}

void CandyPath::addPath(const CandyPath& other) {
    // Copied first: a path may be appended to itself.
    std::vector<int32_t> steps(other.mSteps.begin(), other.mSteps.end());
    for (int32_t step : steps) {
        addStep(step);
    }
}

void CandyPath::copyTo(CandyPath& other) const {
    if (&other == this) {
        return;
    }
    other.mSteps.clear();
    for (int32_t step : mSteps) {
        other.mSteps.add(step);
    }
}

void CandyPath::makeAction(std::vector<FiniteTimeAction*>& out, const Size& cellSize) const {
    for (int32_t i = mSteps.getCount() - 1; i >= 0; --i) {
        const int32_t direction = getDirection(mSteps[i]);
        const float count = static_cast<float>(getCount(mSteps[i]));
        if (direction == STEP_WAIT) {
            out.push_back(DelayTime::create(count * STEP_SECONDS));
            continue;
        }
        const StepDelta& delta = STEP_DELTAS[direction];
        const bool diagonal = delta.x != 0 && delta.y != 0;
        // The root makes long falls quicker per cell: four cells straight take 0.13 × 2 = 0.26 s,
        // and four diagonal ones 0.338 s.
        const float seconds = STEP_SECONDS * (diagonal ? DIAGONAL_FACTOR : 1.0f) * std::sqrt(count);
        out.push_back(MoveBy::create(
            seconds, Vec2(delta.x * count * cellSize.width, delta.y * count * cellSize.height)));
    }
}
