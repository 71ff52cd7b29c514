/*
 * Hands each hit to the shared one-layer routine with the cage's last layer and sound, and always
 * reports itself fixed.
 */
#include "pieces/WiredCandySprite.h"

#include "play/SoundManager.h"

WiredCandySprite::~WiredCandySprite() = default;

bool WiredCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return explodeOneLayer(reason, by, LAST_LAYER, SoundManager::SOUND_BREAK_POISON);
}

bool WiredCandySprite::isFixed() const {
    return true;
}
