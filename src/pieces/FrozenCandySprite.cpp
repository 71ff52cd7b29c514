/*
 * Passes hits to the shared layer-by-layer explosion, with LAST_LAYER marking where stepping down
 * ends, and reports itself as fixed.
 */
#include "pieces/FrozenCandySprite.h"

#include "play/SoundManager.h"

FrozenCandySprite::~FrozenCandySprite() = default;

bool FrozenCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return explodeOneLayer(reason, by, LAST_LAYER, SoundManager::SOUND_BREAK_ICE);
}

bool FrozenCandySprite::isFixed() const {
    return true;
}
