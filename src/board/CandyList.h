// CandyList: one group of pieces that explode together.
//
// A touched group waits in the board's pending list from the press until the frame on
// which it may explode (isReady); the board then explodes it and deletes it. The touched
// piece is always first.
//
// Ownership: the board owns its pending CandyLists; a list holds plain pointers to pieces
// (their layers own them). A piece that dies while its group waits stays in the list
// marked dead; the board skips dead pieces.
//
// Bad input: a capacity below 1 gives the list's default capacity of 8.
#pragma once

#include "board/List.h"
#include "level/ExplosionReason.h"

class CandySprite;

class CandyList {
public:
    explicit CandyList(int capacity);
    CandyList(const CandyList&) = delete;
    CandyList& operator=(const CandyList&) = delete;

    // A new group with the same reason and pieces in order; delay and flags start over.
    // The caller owns it.
    CandyList* clone() const;
    // The delay has run out, the touch was released on the group, and none of its pieces
    // that has not started exploding is still moving (the released touched piece aside).
    bool isReady() const;
    // Whether `piece` is one of the group's pieces.
    bool contains(const CandySprite* piece) const;

    float mDelay = 0.0f;
    bool mFromTouch = false;
    bool mReady = false;
    ExplosionReason mReason = REASON_MATCH;
    List<CandySprite*> mCandies;
};
