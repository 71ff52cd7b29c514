// MoveBy: moves its node by a fixed offset over a duration.
//
// Moves stack: each update adds only the change since the position this action last set,
// so two moves running on one node at once both apply, and a position set by anyone else
// meanwhile is kept rather than overwritten.
//
// Bad input: a negative duration counts as 0 (the move lands on the first step).
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Vec2.h"

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    MoveBy* clone() const override;
    // The opposite offset over the same duration.
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec2& getDelta() const { return mDelta; }

protected:
    Vec2 mDelta;
    Vec2 mStart;    // where the move started, shifted by any outside change since
    Vec2 mPrevious; // the position this action set last
};
