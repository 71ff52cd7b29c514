/*
 * Passes each hit to the shared explodeOneLayer, which is told the last layer and the sound; the
 * predicates let neighbouring explosions in and keep matches and movement out.
 */
#include "pieces/NormalBlockCandySprite.h"

#include "play/SoundManager.h"

NormalBlockCandySprite::~NormalBlockCandySprite() = default;

bool NormalBlockCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return explodeOneLayer(reason, by, LAST_LAYER, SoundManager::SOUND_BREAK_BOX);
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
