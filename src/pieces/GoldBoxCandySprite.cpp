#include "pieces/GoldBoxCandySprite.h"

#include "level/CandyTables.h"

#include <string>

GoldBoxCandySprite::~GoldBoxCandySprite() = default;

bool GoldBoxCandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    barsLeft = BAR_COUNT;
    return CandySprite::initWithType(id, owner);
}

void GoldBoxCandySprite::onDeath(bool keepCell, bool) {
    if (!keepCell) {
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
