#include "pieces/KeyMakerCandySprite.h"

KeyMakerCandySprite::~KeyMakerCandySprite() = default;

bool KeyMakerCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool KeyMakerCandySprite::isExplodableByMatch() const {
    return false;
}

bool KeyMakerCandySprite::isMovable() const {
    return false;
}

bool KeyMakerCandySprite::isEffectiveToNeighbors() const {
    return false;
}
