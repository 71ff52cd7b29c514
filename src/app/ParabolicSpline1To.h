// ParabolicSpline1To: moves a node along one parabola whose vertex height is given.
//
// Collected pieces fly to the target bar on it: the arc rises to (or dips to) height k
// and lands on the end point, the vertex lying between the two ends. When the two ends
// share x the node goes straight up to the peak and back down to the end at one speed.
//
// Bad input: a vertex height that lies strictly between the two ends' heights has no
// such parabola (nor, for a vertical path, such a peak); the node then moves in a
// straight line, so it never takes a NaN position. The action runs on the node given to
// startWithTarget and keeps no reference to it (the action manager does).
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Vec2.h"

class ParabolicSpline1To : public ActionInterval {
public:
    // Autoreleased.
    static ParabolicSpline1To* create(float duration, const Vec2& from, const Vec2& to,
                                      float vertexHeight);

    bool initWithDuration(float duration, const Vec2& from, const Vec2& to, float vertexHeight);

    ParabolicSpline1To* clone() const override;
    // The same arc from the end back to the start.
    ParabolicSpline1To* reverse() const override;
    void update(float t) override;

private:
    Vec2 mFrom;
    Vec2 mTo;
    bool mVertical = false;
    // No arc through both ends with the given height: move in a straight line.
    bool mStraight = false;
    float mA = 0.0f;
    float mH = 0.0f;
    float mK = 0.0f;
    float mY0 = 0.0f;
    float mY1 = 0.0f;
    float mPeak = 0.0f;
};
