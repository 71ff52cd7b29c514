// List: the game's growable array of pointers or integers, used for every piece list.
//
// It keeps its own element array, a capacity and a count, all signed 32-bit like the
// indices the game computes. A new list has 8 zeroed slots (or the capacity asked for);
// appending to a full list grows it by 8, so the short lists of the board never
// reallocate in play. The list owns the array only: a list of pointers never deletes
// what they point at.
//
// Reading or removing outside 0..count-1, or growing past what an int32 can count, is a
// programming error and aborts at once, in every build, rather than read a stray slot.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

template <class T>
class List {
    static_assert(std::is_trivially_copyable<T>::value, "List holds pointers or integers");

public:
    static constexpr int32_t GROWTH = 8;

    // A capacity of 0 or less gives the usual 8 slots.
    explicit List(int32_t capacity = 0) : mCapacity(capacity > 0 ? capacity : GROWTH) {
        mElements = new T[mCapacity]();
    }
    ~List() { delete[] mElements; }

    List(const List&) = delete;
    List& operator=(const List&) = delete;

    int32_t getCount() const { return mCount; }
    int32_t getCapacity() const { return mCapacity; }
    bool isEmpty() const { return mCount == 0; }

    T& operator[](int32_t index) {
        checkIndex(index);
        return mElements[index];
    }
    const T& operator[](int32_t index) const {
        checkIndex(index);
        return mElements[index];
    }

    void add(T value) {
        if (mCount == mCapacity) {
            if (mCapacity > std::numeric_limits<int32_t>::max() - GROWTH) {
                std::abort();
            }
            resize(mCapacity + GROWTH);
        }
        mElements[mCount++] = value;
    }

    // Grows the capacity to exactly `capacity` when it is smaller; never shrinks.
    void reserve(int32_t capacity) {
        if (capacity > mCapacity) {
            resize(capacity);
        }
    }

    // Removes one element; the later ones move down by one.
    void removeAt(int32_t index) {
        checkIndex(index);
        for (int32_t i = index; i + 1 < mCount; ++i) {
            mElements[i] = mElements[i + 1];
        }
        mElements[--mCount] = T();
    }

    // Forgets every element; the capacity stays.
    void clear() {
        for (int32_t i = 0; i < mCount; ++i) {
            mElements[i] = T();
        }
        mCount = 0;
    }

    bool contains(T value) const {
        for (int32_t i = 0; i < mCount; ++i) {
            if (mElements[i] == value) {
                return true;
            }
        }
        return false;
    }

    T* begin() { return mElements; }
    T* end() { return mElements + mCount; }
    const T* begin() const { return mElements; }
    const T* end() const { return mElements + mCount; }

private:
    void checkIndex(int32_t index) const {
        if (index < 0 || index >= mCount) {
            std::abort();
        }
    }

    void resize(int32_t capacity) {
        T* elements = new T[capacity]();
        for (int32_t i = 0; i < mCount; ++i) {
            elements[i] = mElements[i];
        }
        delete[] mElements;
        mElements = elements;
        mCapacity = capacity;
    }

    T* mElements = nullptr;
    int32_t mCapacity = 0;
    int32_t mCount = 0;
};
