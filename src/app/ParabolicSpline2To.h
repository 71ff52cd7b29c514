// ParabolicSpline2To: moves a node from a start through an apex to an end along two
// half-parabolas, each with its vertex at the apex.
//
// The special-piece combinations throw pieces and effects on it, usually wrapped in a
// sine-out ease. The first half of the time runs from the start to the apex, the second
// from the apex to the end; the path is continuous at the apex. A half whose two points
// share x or y has no such parabola and is run as a straight line instead.
//
// The action runs on the node given to startWithTarget and keeps no reference to it.
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Vec2.h"

class ParabolicSpline2To : public ActionInterval {
public:
    // Autoreleased.
    static ParabolicSpline2To* create(float duration, const Vec2& start, const Vec2& end,
                                      const Vec2& apex);

    bool initWithDuration(float duration, const Vec2& start, const Vec2& end, const Vec2& apex);

    ParabolicSpline2To* clone() const override;
    // From the end back to the start through the same apex.
    ParabolicSpline2To* reverse() const override;
    void update(float t) override;

private:
    Vec2 mStart;
    Vec2 mEnd;
    Vec2 mApex;
    float mCoefIn = 0.0f;
    float mCoefOut = 0.0f;
};
