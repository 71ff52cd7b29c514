#include "pieces/FrozenCandySprite.h"

FrozenCandySprite::~FrozenCandySprite() = default;

bool FrozenCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return explodeOneLayer(reason, by, LAST_LAYER);
}

bool FrozenCandySprite::isFixed() const {
    return true;
}
