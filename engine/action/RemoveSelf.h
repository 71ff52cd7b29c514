// RemoveSelf: removes its node from its parent at once; the usual end of an effect's
// sequence.
//
// With cleanup (the default) the node's actions and timers stop, so nothing after this
// in a sequence runs; without cleanup they wait, paused, until the node joins a running
// scene again.
// There is no reverse (null).
#pragma once

#include "engine/action/Action.h"

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override { return nullptr; }
    void update(float t) override;

private:
    bool mCleanup = true;
};
