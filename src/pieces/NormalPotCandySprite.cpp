#include "pieces/NormalPotCandySprite.h"

NormalPotCandySprite::~NormalPotCandySprite() = default;

bool NormalPotCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool NormalPotCandySprite::isExplodableByMatch() const {
    return false;
}

bool NormalPotCandySprite::isEffectiveToNeighbors() const {
    return false;
}
