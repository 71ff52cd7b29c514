#include "engine/action/CallFunc.h"

#include <utility>

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    if (!function) {
        return false;
    }
    mFunction = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const {
    return create(mFunction);
}

void CallFunc::update(float) {
    // The function may release this action: keep it alive until the call returns.
    RefPtr<CallFunc> self(this);
    mFunction();
}
