#include "pieces/NormalBookShelfCandySprite.h"

#include "level/CandyTables.h"

#include <string>

NormalBookShelfCandySprite::~NormalBookShelfCandySprite() = default;

bool NormalBookShelfCandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    slotCount = BOOK_COUNT;
    for (uint8_t& taken : slotTaken) {
        taken = 0;
    }
    return CandySprite::initWithType(id, owner);
}

void NormalBookShelfCandySprite::onDeath(bool keepCell, bool) {
    if (!keepCell) {
        clearTwoByTwoCells();
    }
    dead = true;
    leaveBoard();
}

void NormalBookShelfCandySprite::updateImage(bool) {
    if (!getPictureNode()) {
        setSpriteFrame(getCandySpriteName(PIECE_NONE));
        Node* picture = addPictureLayout(LAYOUT);
        for (int i = 0; i < BOOK_COUNT; ++i) {
            bookNodes[i] = Node::findByName(picture, "book" + std::to_string(i + 1));
        }
    }
    for (int i = 0; i < BOOK_COUNT; ++i) {
        if (auto* sprite = dynamic_cast<Sprite*>(bookNodes[i])) {
            sprite->setSpriteFrame(getBookName(i + 1));
        }
        if (bookNodes[i]) {
            bookNodes[i]->setVisible(slotTaken[i] == 0);
        }
    }
}

bool NormalBookShelfCandySprite::isExplodableByNeighborColorCandy() const {
    return true;
}

bool NormalBookShelfCandySprite::isExplodableByMatch() const {
    return false;
}

bool NormalBookShelfCandySprite::isMovable() const {
    return false;
}

bool NormalBookShelfCandySprite::isEffectiveToNeighbors() const {
    return false;
}
