/*
 * Adds only a sound to the standard explosion: it is played before the base call, while
 * `exploding` is still unset, so a hit on a pot already exploding stays silent.
 */
#include "pieces/NormalPotCandySprite.h"

#include "play/SoundManager.h"

NormalPotCandySprite::~NormalPotCandySprite() = default;

bool NormalPotCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (!exploding) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_JAR);
    }
    return CandySprite::explode(reason, by);
}

bool NormalPotCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool NormalPotCandySprite::isExplodableByMatch() const {
    return false;
}

bool NormalPotCandySprite::isEffectiveToNeighbors() const {
    return false;
}
