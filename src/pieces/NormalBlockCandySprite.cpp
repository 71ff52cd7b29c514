#include "pieces/NormalBlockCandySprite.h"

NormalBlockCandySprite::~NormalBlockCandySprite() = default;

bool NormalBlockCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return true;
    }
    if (type <= LAST_LAYER) {
        return CandySprite::explode(reason, by);
    }
    setType(type - 1);
    return true;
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
