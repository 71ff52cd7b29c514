/*
 * Hands out the books of a box one at a time, with booksLeft serving as both the count and the
 * index of the next book to go. initWithType fills the count; explode lowers it, has updateImage
 * hide the matching node and sends a token if a target takes one. The hit that brings the count to
 * zero ends the box through explodeSelf.
 */
#include "pieces/ColorBookCandySprite.h"

#include "level/CandyTables.h"
#include "pieces/TargetToken.h"
#include "play/SoundManager.h"

#include <string>

ColorBookCandySprite::~ColorBookCandySprite() = default;

bool ColorBookCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return false;
    }
    // This flag is what limits the box to one book: nothing in this method clears it again, so
    // further calls stop at the check above while it is set.
    exploding = true;
    claimed = false;
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOOK_BOX);
    const int color = getCandyColor(type);
    // For box 53, whose colour is 3, a neighbour hit counts only if it comes from a coloured piece
    // of colour 3. A line-bomb combination or a special sweep needs no colour.
    const bool sameColourNeighbour = reason == REASON_NEIGHBOR && isColoredCandy(by) &&
                                     getCandyColor(by) <= BOOK_COUNT && getCandyColor(by) == color;
    if (!sameColourNeighbour && reason != REASON_LINE_BOMB_COMBO && reason != REASON_SPECIAL) {
        return false;
    }
    addScore(HIT_POINTS);
    if (booksLeft <= 0) {
        return false;
    }
    booksLeft -= 1;
    updateImage(false);
    const int target = TargetToken::takeTarget(type);
    if (target >= 0 && board) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOOK_BOX);
        // The count has already dropped, so it indexes the book just hidden: going from 5 to 4
        // picks bookNodes[4], which is "book5". Without that node the token starts from the box
        // itself.
        const Node* book = bookNodes[booksLeft];
        TargetToken::send(board, getBookName(color),
                          book ? TargetToken::worldPositionOf(book) : getWorldPosition(), 1.0f,
                          TargetToken::BOX_FLIGHT, target);
    }
    if (booksLeft == 0) {
        explodeSelf(false, false);
    }
    return true;
}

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
