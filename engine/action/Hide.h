// Hide: makes its node invisible at once (it keeps running its actions and timers).
#pragma once

#include "engine/action/Action.h"

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

    Hide* clone() const override;
    // A Show.
    ActionInstant* reverse() const override;
    void update(float t) override;
};
