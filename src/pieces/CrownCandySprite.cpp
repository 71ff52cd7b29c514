/*
 * Lets the crown be taken only while its kind is CROWN_2. explode filters and scores the hit
 * before passing it to the base explosion, updateImage turns the current kind into an animation,
 * and onDeath sends the token before the piece leaves the board.
 */
#include "pieces/CrownCandySprite.h"

#include "level/CandyTables.h"
#include "play/SoundManager.h"

CrownCandySprite::~CrownCandySprite() = default;

namespace {

const char* const CROWN_TOKEN = "images/plist/img_candy/crown.png";

} // namespace

bool CrownCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    // A hit on the hidden crown changes no state here, so it can still be taken once it shows.
    if (exploding || type != CROWN_2) {
        return false;
    }
    addScore(HIT_POINTS);
    return CandySprite::explode(reason, by);
}

void CrownCandySprite::onDeath(bool keepCell, bool) {
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_CROWN);
    dead = true;
    if (!keepCell) {
        clearOwnCell();
    }
    sendTokenForSelf(CROWN_TOKEN, true, true);
    leaveBoard();
}

void CrownCandySprite::updateImage(bool) {
    // The timeline doubles as the mark that the layout exists, so later calls only switch
    // animation.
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
