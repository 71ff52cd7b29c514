/*
 * Init reduces each half to one curve coefficient; update then moves x evenly within the current
 * half and works y out from it. A coefficient of 0 doubles as the mark for a straight half, so no
 * separate flags are kept.
 */
#include "app/ParabolicSpline2To.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace {

// The a of y = apex.y + a (x - apex.x)^2 through `point`, or 0 when none exists.
float coefficientThrough(const Vec2& point, const Vec2& apex) {
    if (point.x == apex.x || point.y == apex.y) {
        return 0.0f;
    }
    // From start (0, 0) to apex (100, 200), a is -200 / 10000 = -0.02. Halfway in x, at 50, update
    // gives y = 200 - 0.02 * 2500 = 150, where a straight line would give 100.
    const float dx = point.x - apex.x;
    const float a = (point.y - apex.y) / (dx * dx);
    // Points a rounding step apart in x would make an infinitely steep arc.
    return std::isfinite(a) ? a : 0.0f;
}

} // namespace

ParabolicSpline2To* ParabolicSpline2To::create(float duration, const Vec2& start, const Vec2& end,
                                               const Vec2& apex) {
    auto* action = new ParabolicSpline2To();
    action->initWithDuration(duration, start, end, apex);
    action->autorelease();
    return action;
}

bool ParabolicSpline2To::initWithDuration(float duration, const Vec2& start, const Vec2& end,
                                          const Vec2& apex) {
    ActionInterval::initWithDuration(duration);
    mStart = start;
    mEnd = end;
    mApex = apex;
    mCoefIn = coefficientThrough(start, apex);
    mCoefOut = coefficientThrough(end, apex);
    return true;
}

ParabolicSpline2To* ParabolicSpline2To::clone() const {
    return create(mDuration, mStart, mEnd, mApex);
}

ParabolicSpline2To* ParabolicSpline2To::reverse() const {
    return create(mDuration, mEnd, mStart, mApex);
}

void ParabolicSpline2To::update(float t) {
    if (!mTarget) {
        return;
    }
    // Sets the end point itself, so rounding in the curve cannot leave the node slightly off it.
    if (t >= 1.0f) {
        mTarget->setPosition(mEnd);
        return;
    }
    if (t <= 0.5f) {
        const float u = 2.0f * t;
        const float x = mStart.x + (mApex.x - mStart.x) * u;
        const float y = mCoefIn != 0.0f ? mApex.y + mCoefIn * (x - mApex.x) * (x - mApex.x)
                                        : mStart.y + (mApex.y - mStart.y) * u;
        mTarget->setPosition(x, y);
        return;
    }
    // Rescales the second half to 0..1: t = 0.75 gives u = 0.5.
    const float u = 2.0f * (t - 0.5f);
    const float x = mApex.x + (mEnd.x - mApex.x) * u;
    const float y = mCoefOut != 0.0f ? mApex.y + mCoefOut * (x - mApex.x) * (x - mApex.x)
                                     : mApex.y + (mEnd.y - mApex.y) * u;
    mTarget->setPosition(x, y);
}
