/*
 * Keeps the bag in play after a hit by replacing the usual death with a reset. The explosion
 * animation finishes at once, and onDeath clears the exploding flag, marks the bag as opened and
 * sends a key if a target takes one. No cell is freed and the piece never leaves the board here.
 */
#include "pieces/KeyMakerCandySprite.h"

#include "board/Board.h"
#include "pieces/TargetToken.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"

KeyMakerCandySprite::~KeyMakerCandySprite() = default;

namespace {

const char* const KEY_TOKEN = "images/plist/img_candy/key.png";
constexpr int KEY_EFFECT_KIND = 20;
constexpr float KEY_EFFECT_SECONDS = 1.0f;

} // namespace

void KeyMakerCandySprite::playExplosionAnimation(std::function<void()> done) {
    // With nothing to animate, the callback runs immediately; dropping it would stall whatever
    // waits for the explosion to end.
    if (done) {
        done();
    }
}

void KeyMakerCandySprite::onDeath(bool, bool) {
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_KEY_BAG);
    // It stays on the board, alive: the next hit, in this turn or a later one, hands out
    // the next key.
    exploding = false;
    opened = true;
    const int target = TargetToken::takeTarget(type);
    // With no target left the bag has still made its sound and counts as opened, but no key comes
    // out.
    if (target < 0 || !board) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_POP_GET_ITEM);
    board->showEffect(SpawnManager::getInstance()->spawnEffect(KEY_EFFECT_KIND), getPosition(),
                      KEY_EFFECT_SECONDS, 1.0f, true);
    TargetToken::send(board, KEY_TOKEN, getWorldPosition(), getScaleX(), TargetToken::KEY_FLIGHT,
                      target);
}

bool KeyMakerCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool KeyMakerCandySprite::isExplodableByMatch() const {
    return false;
}

bool KeyMakerCandySprite::isMovable() const {
    return false;
}

bool KeyMakerCandySprite::isEffectiveToNeighbors() const {
    return false;
}
