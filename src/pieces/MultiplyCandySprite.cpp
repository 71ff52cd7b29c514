/*
 * Hits are refused twice over: the predicates answer false to callers that ask first, and explode
 * does nothing for those that do not.
 */
#include "pieces/MultiplyCandySprite.h"

MultiplyCandySprite::~MultiplyCandySprite() = default;

bool MultiplyCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    return false;
}

bool MultiplyCandySprite::isExplodableByMatch() const {
    return false;
}

bool MultiplyCandySprite::isExplodableBySpecialItem() const {
    return false;
}

bool MultiplyCandySprite::isMovable() const {
    return false;
}

bool MultiplyCandySprite::isEffectiveToNeighbors() const {
    return false;
}
