// DelayTime: does nothing for a duration; the pause between the parts of a sequence.
//
// Bad input: a negative duration counts as 0.
#pragma once

#include "engine/action/Action.h"

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);

    DelayTime* clone() const override;
    // Waiting backwards is waiting: a delay of the same duration.
    DelayTime* reverse() const override;
};
