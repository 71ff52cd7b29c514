/*
 * Adds a break sound to the standard explosion and opens the pot to neighbouring coloured
 * explosions but not to matches.
 */
#include "pieces/ColorPotCandySprite.h"

#include "play/SoundManager.h"

ColorPotCandySprite::~ColorPotCandySprite() = default;

bool ColorPotCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    // Tested before the base call, so a hit on a pot that is already exploding stays silent.
    if (!exploding) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_JAR);
    }
    return CandySprite::explode(reason, by);
}

bool ColorPotCandySprite::isExplodableByNeighborColorCandy() const {
    return true;
}

bool ColorPotCandySprite::isExplodableByMatch() const {
    return false;
}

bool ColorPotCandySprite::isEffectiveToNeighbors() const {
    return false;
}
