#include "pieces/ColorPotCandySprite.h"

ColorPotCandySprite::~ColorPotCandySprite() = default;

bool ColorPotCandySprite::isExplodableByNeighborColorCandy() const {
    return true;
}

bool ColorPotCandySprite::isExplodableByMatch() const {
    return false;
}

bool ColorPotCandySprite::isEffectiveToNeighbors() const {
    return false;
}
