/*
 * Refuses explosions by match and by special item; the rest of its behaviour is inherited from
 * CandySprite.
 */
#include "pieces/CupCandySprite.h"

CupCandySprite::~CupCandySprite() = default;

bool CupCandySprite::isExplodableByMatch() const {
    return false;
}

bool CupCandySprite::isExplodableBySpecialItem() const {
    return false;
}

bool CupCandySprite::isEffectiveToNeighbors() const {
    return false;
}
