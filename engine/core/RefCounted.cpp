/*
 * Hands an object to the ReleasePool without touching its reference count.
 */
#include "engine/core/RefCounted.h"

#include "engine/core/ReleasePool.h"

#include <cassert>

RefCounted::~RefCounted() = default;

RefCounted* RefCounted::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}
