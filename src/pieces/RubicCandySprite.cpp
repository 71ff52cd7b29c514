#include "pieces/RubicCandySprite.h"

RubicCandySprite::~RubicCandySprite() = default;

bool RubicCandySprite::isExplodableBySpecialItem() const {
    return false;
}
