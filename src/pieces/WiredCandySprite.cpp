#include "pieces/WiredCandySprite.h"

WiredCandySprite::~WiredCandySprite() = default;

bool WiredCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return explodeOneLayer(reason, by, LAST_LAYER);
}

bool WiredCandySprite::isFixed() const {
    return true;
}
