/*
 * Draws a chameleon piece as two stacked frames, both chosen from its current kind.
 */
#include "pieces/ChameleonCandySprite.h"

#include "level/CandyTables.h"

ChameleonCandySprite::~ChameleonCandySprite() = default;

void ChameleonCandySprite::updateImage(bool) {
    // Every redraw adds a new overlay, so the old one must go first.
    removeAllChildrenWithCleanup(true);
    setSpriteFrame(getCandySpriteName(getCandyColor(type)));
    setAnchorPoint(Vec2(0.5f, FRAME_ANCHOR_Y));
    Sprite* overlay = Sprite::createFromFrameName(getCandySpriteName(type));
    overlay->setPosition(OVERLAY_X, OVERLAY_Y);
    addChild(overlay);
}
