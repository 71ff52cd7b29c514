// MoveTo: moves its node to a fixed point over a duration.
//
// Unlike MoveBy it does not stack: it blends from where the node stood when it started to
// its point and lands exactly there, whatever else moved the node meanwhile.
//
// Bad input: a negative duration counts as 0. There is no reverse (null): the way back
// depends on where the node was.
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Vec2.h"

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 mEnd;
    Vec2 mStart;
};
