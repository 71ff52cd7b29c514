/*
 * Adds a break sound to the standard explosion, played only while the exploding flag is still
 * clear, so a second hit on a bursting bubble stays silent.
 */
#include "pieces/BubbleCandySprite.h"

#include "play/SoundManager.h"

BubbleCandySprite::~BubbleCandySprite() = default;

bool BubbleCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (!exploding) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BUBBLE);
    }
    return CandySprite::explode(reason, by);
}

bool BubbleCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool BubbleCandySprite::isExplodableByMatch() const {
    return false;
}

bool BubbleCandySprite::isEffectiveToNeighbors() const {
    return false;
}
