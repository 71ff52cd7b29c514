#include "pieces/FireHouseCandySprite.h"

FireHouseCandySprite::~FireHouseCandySprite() = default;

bool FireHouseCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool FireHouseCandySprite::isExplodableByMatch() const {
    return false;
}

bool FireHouseCandySprite::isMovable() const {
    return false;
}

bool FireHouseCandySprite::isEffectiveToNeighbors() const {
    return false;
}
