#include "pieces/FrozenCandySprite.h"

FrozenCandySprite::~FrozenCandySprite() = default;

bool FrozenCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return true;
    }
    if (type <= LAST_LAYER) {
        return CandySprite::explode(reason, by);
    }
    setType(type - 1);
    return true;
}

bool FrozenCandySprite::isFixed() const {
    return true;
}
