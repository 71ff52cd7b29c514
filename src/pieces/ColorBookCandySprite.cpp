#include "pieces/ColorBookCandySprite.h"

#include "level/CandyTables.h"

#include <string>

ColorBookCandySprite::~ColorBookCandySprite() = default;

bool ColorBookCandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    booksLeft = BOOK_COUNT;
    return CandySprite::initWithType(id, owner);
}

void ColorBookCandySprite::onDeath(bool keepCell, bool) {
    if (!keepCell) {
        clearTwoByTwoCells();
    }
    dead = true;
    leaveBoard();
}

void ColorBookCandySprite::updateImage(bool) {
    if (!getPictureNode()) {
        setSpriteFrame(getCandySpriteName(PIECE_NONE));
        Node* picture = addPictureLayout(LAYOUT);
        for (int i = 0; i < BOOK_COUNT; ++i) {
            bookNodes[i] = Node::findByName(picture, "book" + std::to_string(i + 1));
        }
    }
    const char* book = getBookName(getCandyColor(type));
    for (int i = 0; i < BOOK_COUNT; ++i) {
        if (auto* sprite = dynamic_cast<Sprite*>(bookNodes[i])) {
            sprite->setSpriteFrame(book);
        }
        if (bookNodes[i]) {
            bookNodes[i]->setVisible(i < booksLeft);
        }
    }
}

bool ColorBookCandySprite::isExplodableByNeighborColorCandy() const {
    return true;
}

bool ColorBookCandySprite::isExplodableByMatch() const {
    return false;
}

bool ColorBookCandySprite::isMovable() const {
    return false;
}

bool ColorBookCandySprite::isEffectiveToNeighbors() const {
    return false;
}
