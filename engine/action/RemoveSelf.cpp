/*
 * Takes its node out of its parent when updated, passing on the cleanup choice stored at creation,
 * which clone carries over.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    mCleanup = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const {
    return create(mCleanup);
}

void RemoveSelf::update(float) {
    if (mTarget) {
        mTarget->removeFromParentAndCleanup(mCleanup);
    }
}
