// ReleasePool: the references handed over by `autorelease()`, given back when a frame ends.
//
// The stage drains the pool as the last step of every frame. Draining releases each
// object once per autorelease, in the order they were added; objects autoreleased while
// the pool drains (a destructor that creates something) are kept for the next drain.
#pragma once

#include <cstddef>
#include <vector>

class RefCounted;

class ReleasePool {
public:
    static ReleasePool& getInstance();

    // Takes over one reference of `object`.
    void add(RefCounted* object);
    // Releases every reference taken so far.
    void drain();
    // Whether `object` holds at least one pending reference here (for tests and asserts).
    bool contains(const RefCounted* object) const;
    size_t size() const { return mObjects.size(); }

private:
    ReleasePool() = default;

    std::vector<RefCounted*> mObjects;
    bool mDraining = false;
};
