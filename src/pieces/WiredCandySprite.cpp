#include "pieces/WiredCandySprite.h"

WiredCandySprite::~WiredCandySprite() = default;

bool WiredCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return true;
    }
    if (type <= LAST_LAYER) {
        return CandySprite::explode(reason, by);
    }
    setType(type - 1);
    return true;
}

bool WiredCandySprite::isFixed() const {
    return true;
}
