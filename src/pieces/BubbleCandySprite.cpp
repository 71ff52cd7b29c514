#include "pieces/BubbleCandySprite.h"

BubbleCandySprite::~BubbleCandySprite() = default;

bool BubbleCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool BubbleCandySprite::isExplodableByMatch() const {
    return false;
}

bool BubbleCandySprite::isEffectiveToNeighbors() const {
    return false;
}
