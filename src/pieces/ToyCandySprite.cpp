/*
 * Answers three of the base piece's questions with a fixed no, whatever its state.
 */
#include "pieces/ToyCandySprite.h"

ToyCandySprite::~ToyCandySprite() = default;

bool ToyCandySprite::isExplodableByMatch() const {
    return false;
}

bool ToyCandySprite::isMovable() const {
    return false;
}

bool ToyCandySprite::isEffectiveToNeighbors() const {
    return false;
}
