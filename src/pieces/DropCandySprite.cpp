/*
 * Collects the item by flying the piece itself to its target instead of sending a separate token.
 * onDeath frees the cell first, and leaveBoard runs at once if no target takes the item, otherwise
 * when the flight ends.
 */
#include "pieces/DropCandySprite.h"

#include "board/Board.h"
#include "engine/core/RefCounted.h"
#include "pieces/TargetToken.h"

DropCandySprite::~DropCandySprite() = default;

void DropCandySprite::onDeath(bool keepCell, bool) {
    if (!keepCell) {
        clearOwnCell();
    }
    dead = true;
    const int target = TargetToken::takeTarget(type);
    if (target < 0 || !board || !board->mEffectLayer) {
        leaveBoard();
        return;
    }
    targetIndex = target;
    // It flies itself, alive, from the effect layer.
    const Vec2 world = getWorldPosition();
    // Removal drops the parent's reference; this one keeps the piece alive until the effect layer
    // holds it.
    RefPtr<CandySprite> keep(this);
    removeFromParentAndCleanup(true);
    setPosition(board->mEffectLayer->convertToNodeSpace(world));
    board->mEffectLayer->addChild(this);
    TargetToken::fly(board, this, TargetToken::ITEM_FLIGHT, target, [this] { leaveBoard(); });
}

bool DropCandySprite::isExplodableByMatch() const {
    return false;
}

bool DropCandySprite::isExplodableBySpecialItem() const {
    return false;
}

bool DropCandySprite::isEffectiveToNeighbors() const {
    return false;
}
