#include "pieces/CrownCandySprite.h"

#include "level/CandyTables.h"

CrownCandySprite::~CrownCandySprite() = default;

void CrownCandySprite::updateImage(bool) {
    if (!mTimeline) {
        setSpriteFrame(getCandySpriteName(PIECE_NONE));
        mTimeline = runLayoutTimeline(addPictureLayout(LAYOUT), LAYOUT);
    }
    mTimeline->playAnimation(type == CROWN_2 ? "show" : "hide", false);
}

bool CrownCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool CrownCandySprite::isExplodableByMatch() const {
    return false;
}

bool CrownCandySprite::isMovable() const {
    return false;
}

bool CrownCandySprite::isEffectiveToNeighbors() const {
    return false;
}
