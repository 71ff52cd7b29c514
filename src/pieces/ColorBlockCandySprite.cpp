/*
 * Supplies four fixed answers that leave a neighbouring coloured explosion as a way to break the
 * block; everything else is inherited from CandySprite.
 */
#include "pieces/ColorBlockCandySprite.h"

ColorBlockCandySprite::~ColorBlockCandySprite() = default;

bool ColorBlockCandySprite::isExplodableByNeighborColorCandy() const {
    return true;
}

bool ColorBlockCandySprite::isExplodableByMatch() const {
    return false;
}

bool ColorBlockCandySprite::isMovable() const {
    return false;
}

bool ColorBlockCandySprite::isEffectiveToNeighbors() const {
    return false;
}
