// JumpBy: moves its node by an offset in a number of hops of a given height.
//
// Each hop is a parabola of `height` points over an equal share of the duration; the
// straight part of the move stacks with other moves exactly as MoveBy does.
//
// Bad input: a negative duration counts as 0; a negative number of hops makes create
// return null; zero hops is a plain move.
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Vec2.h"

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);

    JumpBy* clone() const override;
    // The opposite offset with the same hops.
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 mDelta;
    float mHeight = 0.0f;
    int mJumps = 0;
    Vec2 mStart;    // where the jump started, shifted by any outside change since
    Vec2 mPrevious; // the position this action set last
};
