#include "app/ParabolicSpline1To.h"

#include "engine/scene/Node.h"

#include <cmath>

ParabolicSpline1To* ParabolicSpline1To::create(float duration, const Vec2& from, const Vec2& to,
                                               float vertexHeight) {
    auto* action = new ParabolicSpline1To();
    action->initWithDuration(duration, from, to, vertexHeight);
    action->autorelease();
    return action;
}

bool ParabolicSpline1To::initWithDuration(float duration, const Vec2& from, const Vec2& to,
                                          float vertexHeight) {
    ActionInterval::initWithDuration(duration);
    mFrom = from;
    mTo = to;
    mK = vertexHeight;
    mVertical = from.x == to.x;
    mStraight = false;
    mA = 0.0f;
    mH = 0.0f;

    const float rise = vertexHeight - from.y;
    const float fall = vertexHeight - to.y;
    if (mVertical) {
        mY0 = from.y;
        mY1 = to.y;
        mPeak = vertexHeight;
        // The peak must lie beyond both ends (above both or below both) and away from them.
        mStraight = rise * fall < 0.0f || rise + fall == 0.0f;
        return true;
    }
    if (rise == 0.0f) {
        // The start is the vertex itself.
        mH = from.x;
        mA = (to.y - mK) / ((to.x - mH) * (to.x - mH));
        mStraight = !std::isfinite(mA);
        return true;
    }
    const float r = (to.y - mK) / (from.y - mK);
    if (!(r >= 0.0f)) {
        mStraight = true;
        return true;
    }
    const float s = std::sqrt(r);
    mH = (to.x + s * from.x) / (1.0f + s);
    mA = (from.y - mK) / ((from.x - mH) * (from.x - mH));
    // Ends a rounding step apart in x put the vertex on an end: treat them as one column.
    mStraight = !std::isfinite(mA);
    return true;
}

ParabolicSpline1To* ParabolicSpline1To::clone() const {
    return create(mDuration, mFrom, mTo, mK);
}

ParabolicSpline1To* ParabolicSpline1To::reverse() const {
    return create(mDuration, mTo, mFrom, mK);
}

void ParabolicSpline1To::update(float t) {
    if (!mTarget) {
        return;
    }
    if (t >= 1.0f) {
        mTarget->setPosition(mTo);
        return;
    }
    if (mStraight) {
        mTarget->setPosition(mFrom.lerp(mTo, t));
        return;
    }
    if (!mVertical) {
        const float x = mFrom.x + (mTo.x - mFrom.x) * t;
        mTarget->setPosition(x, mA * (x - mH) * (x - mH) + mK);
        return;
    }
    // Up to the peak and down to the end at one speed: d is the whole distance travelled.
    const float d = 2.0f * mPeak - mY0 - mY1;
    const float tp = (mPeak - mY0) / d;
    const float y = t < tp ? mY0 + d * t : mPeak - (t - tp) * d;
    mTarget->setPosition(mFrom.x, y);
}
