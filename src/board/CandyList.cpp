/*
 * Keeps one explosion group's pieces in order and answers questions about them by walking that
 * list.
 */
#include "board/CandyList.h"

#include "pieces/CandySprite.h"

CandyList::CandyList(int capacity) : mCandies(capacity) {}

CandyList* CandyList::clone() const {
    auto* copy = new CandyList(0);
    copy->mReason = mReason;
    for (CandySprite* piece : mCandies) {
        copy->mCandies.add(piece);
    }
    return copy;
}

bool CandyList::isReady() const {
    if (mDelay > 0.0f || !mReady) {
        return false;
    }
    for (const CandySprite* piece : mCandies) {
        // Null entries and pieces already exploding do not hold the group back; one piece in
        // another motion does, even after the delay.
        if (piece && !piece->exploding && piece->moveState != CandySprite::MOVE_REST &&
            piece->moveState != CandySprite::MOVE_TOUCHED) {
            return false;
        }
    }
    return true;
}

bool CandyList::contains(const CandySprite* piece) const {
    for (const CandySprite* member : mCandies) {
        if (member == piece) {
            return true;
        }
    }
    return false;
}
