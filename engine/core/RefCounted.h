// RefCounted: the reference counting every engine object shares.
//
// Ownership rules a reader must know:
// - A new object starts with one reference that belongs to whoever called `new`.
// - `autorelease()` hands that reference to the ReleasePool, which gives it back with one
//   `release()` when the frame ends; so an object made by `T::create(...)` lives until the
//   end of the frame unless someone (typically a parent node) retains it.
// - A parent node retains its children; a RefPtr retains what it points to.
// - Releasing the last reference deletes the object. Releasing more often than retaining
//   is a programming error and asserts in debug builds.
//
// Objects are owned by the main thread; only Ticker::runOnMainThread may be used from
// other threads.
#pragma once

#include <cassert>
#include <utility>

class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    // Adds one reference. (Inline, as both are: every frame moves millions of references.)
    void retain() {
        assert(mReferenceCount > 0 && "retain on a released object");
        ++mReferenceCount;
    }
    // Drops one reference; deletes the object when none is left.
    void release() {
        assert(mReferenceCount > 0 && "release without a matching retain");
        if (--mReferenceCount == 0) {
            delete this;
        }
    }
    // Hands one reference to the release pool, which releases it when the frame ends.
    RefCounted* autorelease();

    unsigned getReferenceCount() const { return mReferenceCount; }

protected:
    RefCounted() = default;
    // Protected: objects die through release(), never by delete from outside.
    virtual ~RefCounted();

private:
    unsigned mReferenceCount = 1;
};

// The create pattern: allocate, run `init(args...)`, autorelease. A failed init releases
// the object and gives null.
//   static Button* create(const std::string& frame) { return createAutoreleased<Button>(frame); }
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// RefPtr keeps one reference to what it points at for as long as it holds it.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : mObject(object) { // NOLINT: implicit by design, like a raw pointer
        if (mObject) {
            mObject->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.mObject) {}
    RefPtr(RefPtr&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr copy(other);
        std::swap(mObject, copy.mObject);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        std::swap(mObject, other.mObject);
        return *this;
    }

    void reset() {
        T* object = mObject;
        mObject = nullptr;
        if (object) {
            object->release();
        }
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    bool operator==(const T* other) const { return mObject == other; }
    bool operator!=(const T* other) const { return mObject != other; }

private:
    T* mObject = nullptr;
};
