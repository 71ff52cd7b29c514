#include "pieces/DropCandySprite.h"

DropCandySprite::~DropCandySprite() = default;

bool DropCandySprite::isExplodableByMatch() const {
    return false;
}

bool DropCandySprite::isExplodableBySpecialItem() const {
    return false;
}

bool DropCandySprite::isEffectiveToNeighbors() const {
    return false;
}
