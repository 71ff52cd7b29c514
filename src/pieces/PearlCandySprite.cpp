/*
 * Keeps the pearl's state in its type: explode moves a closed pearl to the open type and hands an
 * open one to the standard explosion, while updateImage picks the animation from that same type.
 * onDeath frees the cell and sends the token before the piece leaves the board.
 */
#include "pieces/PearlCandySprite.h"

#include "level/CandyTables.h"
#include "play/SoundManager.h"

PearlCandySprite::~PearlCandySprite() = default;

namespace {

const char* const PEARL_TOKEN = "images/plist/img_candy/Oven_ball.png";

} // namespace

bool PearlCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return true;
    }
    if (type == PEARL_2) {
        return CandySprite::explode(reason, by);
    }
    // `exploding` is not set on this path, so the next hit still gets past the check above.
    addScore(HIT_POINTS);
    setType(PEARL_2);
    justOpened = true;
    return true;
}

void PearlCandySprite::onDeath(bool keepCell, bool) {
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_REVERSE);
    dead = true;
    if (!keepCell) {
        clearOwnCell();
    }
    sendTokenForSelf(PEARL_TOKEN, false, true);
    leaveBoard();
}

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
