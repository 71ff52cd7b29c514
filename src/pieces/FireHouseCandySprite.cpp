/*
 * Turns a hit into a change of kind instead of an explosion, so the house stays on the board after
 * being hit.
 */
#include "pieces/FireHouseCandySprite.h"

#include "play/SoundManager.h"

FireHouseCandySprite::~FireHouseCandySprite() = default;

bool FireHouseCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (exploding) {
        return true;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_ORB);
    // A house that is already lit still plays the sound and returns true, but scores nothing and
    // keeps its kind.
    if (type == FIRE_HOUSE_1) {
        addScore(HIT_POINTS);
        setType(FIRE_HOUSE_2);
    }
    return true;
}

bool FireHouseCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool FireHouseCandySprite::isExplodableByMatch() const {
    return false;
}

bool FireHouseCandySprite::isMovable() const {
    return false;
}

bool FireHouseCandySprite::isEffectiveToNeighbors() const {
    return false;
}
