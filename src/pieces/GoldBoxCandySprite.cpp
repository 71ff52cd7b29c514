/*
 * Hands out one gold bar per hit, with barsLeft serving as both the count and the index of the bar
 * that goes. initWithType fills the count, explode lowers it and redraws, and the hit that takes
 * the last bar goes on to the base explosion. onDeath then frees the cells and removes the box.
 */
#include "pieces/GoldBoxCandySprite.h"

#include "level/CandyTables.h"
#include "pieces/TargetToken.h"
#include "play/SoundManager.h"

#include <string>

GoldBoxCandySprite::~GoldBoxCandySprite() = default;

namespace {

const char* const BAR_TOKEN = "images/plist/img_candy/gold_bar2.png";
// The bar's token waits on its slot this long before it goes.
constexpr float BAR_TOKEN_LINGER = 2.0f;

} // namespace

bool GoldBoxCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return true;
    }
    claimed = false;
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_GOLD_BOX);
    // An empty box refuses the hit here, which also keeps the index below from going negative.
    if (barsLeft <= 0) {
        return false;
    }
    barsLeft -= 1;
    addScore(HIT_POINTS);
    updateImage(false);
    const int target = TargetToken::takeTarget(type);
    if (target >= 0 && board) {
        SoundManager::playEffectSound(SoundManager::SOUND_POP_GET_ITEM);
        // The count is already lowered, so the sixth bar, barNodes[5], goes first. If the layout
        // lacks that node, the token starts from the box's own position.
        const Node* bar = barNodes[barsLeft];
        TargetToken::send(board, BAR_TOKEN,
                          bar ? TargetToken::worldPositionOf(bar) : getWorldPosition(), 1.0f,
                          TargetToken::BOX_FLIGHT, target, nullptr, BAR_TOKEN_LINGER);
    }
    if (barsLeft == 0) {
        // The hits before this one leave the exploding flag alone, so several can land in one turn
        // and each take a bar.
        CandySprite::explode(reason, by);
    }
    return true;
}

bool GoldBoxCandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    barsLeft = BAR_COUNT;
    return CandySprite::initWithType(id, owner);
}

void GoldBoxCandySprite::onDeath(bool keepCell, bool) {
    if (!keepCell) {
        // All four cells point at the box, so clearing one alone would leave three pointing at a
        // piece that has left.
        clearTwoByTwoCells();
    }
    dead = true;
    leaveBoard();
}

void GoldBoxCandySprite::updateImage(bool) {
    if (!getPictureNode()) {
        setSpriteFrame(getCandySpriteName(PIECE_NONE));
        Node* picture = addPictureLayout(LAYOUT);
        for (int i = 0; i < BAR_COUNT; ++i) {
            barNodes[i] = Node::findByName(picture, std::to_string(i + 1));
        }
    }
    for (int i = 0; i < BAR_COUNT; ++i) {
        if (barNodes[i]) {
            barNodes[i]->setVisible(i < barsLeft);
        }
    }
}

bool GoldBoxCandySprite::isExplodableByNeighbor() const {
    return true;
}

bool GoldBoxCandySprite::isExplodableByMatch() const {
    return false;
}

bool GoldBoxCandySprite::isMovable() const {
    return false;
}

bool GoldBoxCandySprite::isEffectiveToNeighbors() const {
    return false;
}
