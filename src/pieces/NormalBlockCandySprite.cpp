#include "pieces/NormalBlockCandySprite.h"

NormalBlockCandySprite::~NormalBlockCandySprite() = default;

bool NormalBlockCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return explodeOneLayer(reason, by, LAST_LAYER);
}

bool NormalBlockCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool NormalBlockCandySprite::isExplodableByMatch() const {
    return false;
}

bool NormalBlockCandySprite::isMovable() const {
    return false;
}

bool NormalBlockCandySprite::isEffectiveToNeighbors() const {
    return false;
}
