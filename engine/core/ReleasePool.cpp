#include "engine/core/ReleasePool.h"

#include "engine/core/RefCounted.h"

#include <algorithm>

ReleasePool& ReleasePool::getInstance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(RefCounted* object) {
    if (object) {
        mObjects.push_back(object);
    }
}

void ReleasePool::drain() {
    if (mDraining) {
        return;
    }
    mDraining = true;
    // Swap first: a destructor run by release() may autorelease new objects, which then
    // belong to the next frame.
    std::vector<RefCounted*> objects;
    objects.swap(mObjects);
    for (RefCounted* object : objects) {
        object->release();
    }
    mDraining = false;
}

bool ReleasePool::contains(const RefCounted* object) const {
    return std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end();
}
