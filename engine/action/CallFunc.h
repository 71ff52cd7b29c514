// CallFunc: calls a function at once; the way a sequence says "then do this".
//
// The action keeps its own copy of the function (and of whatever it captured) until the
// action dies. The function may stop or remove the action that runs it, its node or the
// node's other actions: whatever runs it stops cleanly at that point.
//
// Bad input: an empty function makes create return null. There is no reverse (null): a
// call cannot be undone.
#pragma once

#include "engine/action/Action.h"

#include <functional>

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

    CallFunc* clone() const override;
    CallFunc* reverse() const override { return nullptr; }
    void update(float t) override;

private:
    std::function<void()> mFunction;
};
