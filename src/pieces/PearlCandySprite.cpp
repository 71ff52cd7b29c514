#include "pieces/PearlCandySprite.h"

#include "level/CandyTables.h"

PearlCandySprite::~PearlCandySprite() = default;

void PearlCandySprite::updateImage(bool) {
    if (!mTimeline) {
        setSpriteFrame(getCandySpriteName(PIECE_NONE));
        mTimeline = runLayoutTimeline(addPictureLayout(LAYOUT), LAYOUT);
    }
    mTimeline->playAnimation(type == PEARL_2 ? "show" : "hide", false);
}

bool PearlCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool PearlCandySprite::isExplodableByMatch() const {
    return false;
}

bool PearlCandySprite::isEffectiveToNeighbors() const {
    return false;
}
