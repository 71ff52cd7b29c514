#include "engine/core/RefCounted.h"

#include "engine/core/ReleasePool.h"

#include <cassert>

RefCounted::~RefCounted() = default;

void RefCounted::retain() {
    assert(mReferenceCount > 0 && "retain on a released object");
    ++mReferenceCount;
}

void RefCounted::release() {
    assert(mReferenceCount > 0 && "release without a matching retain");
    if (--mReferenceCount == 0) {
        delete this;
    }
}

RefCounted* RefCounted::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}
