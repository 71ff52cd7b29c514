/*
 * Answers no to matching, moving and affecting neighbours; the hits themselves are left to
 * CandySprite's own explosion.
 */
#include "pieces/MetalBlockCandySprite.h"

MetalBlockCandySprite::~MetalBlockCandySprite() = default;

bool MetalBlockCandySprite::isExplodableByMatch() const {
    return false;
}

bool MetalBlockCandySprite::isMovable() const {
    return false;
}

bool MetalBlockCandySprite::isEffectiveToNeighbors() const {
    return false;
}
