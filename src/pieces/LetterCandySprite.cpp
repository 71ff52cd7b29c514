#include "pieces/LetterCandySprite.h"

LetterCandySprite::~LetterCandySprite() = default;

bool LetterCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool LetterCandySprite::isExplodableByMatch() const {
    return false;
}

bool LetterCandySprite::isEffectiveToNeighbors() const {
    return false;
}
