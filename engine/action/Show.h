// Show: makes its node visible at once.
#pragma once

#include "engine/action/Action.h"

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

    Show* clone() const override;
    // A Hide.
    ActionInstant* reverse() const override;
    void update(float t) override;
};
