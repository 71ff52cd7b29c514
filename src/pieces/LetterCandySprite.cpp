/*
 * Takes the letter in two steps when it starts as LETTER_2: the first hit changes its kind, the
 * next goes to the base explosion. onDeath then frees the cell, sends the token and takes the
 * piece off the board.
 */
#include "pieces/LetterCandySprite.h"

#include "play/SoundManager.h"

LetterCandySprite::~LetterCandySprite() = default;

namespace {

const char* const LETTER_TOKEN = "images/plist/img_candy/map_opne.png";

} // namespace

bool LetterCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return true;
    }
    if (type != LETTER_2) {
        return CandySprite::explode(reason, by);
    }
    addScore(HIT_POINTS);
    showBreakParticles();
    // This branch does not set the exploding flag, so the next hit passes the first check and,
    // with the kind now LETTER_1, takes the base explosion.
    setType(LETTER_1);
    return true;
}

void LetterCandySprite::onDeath(bool keepCell, bool) {
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_ROPE);
    if (!keepCell) {
        clearOwnCell();
    }
    dead = true;
    sendTokenForSelf(LETTER_TOKEN, false, false);
    leaveBoard();
}

bool LetterCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool LetterCandySprite::isExplodableByMatch() const {
    return false;
}

bool LetterCandySprite::isEffectiveToNeighbors() const {
    return false;
}
