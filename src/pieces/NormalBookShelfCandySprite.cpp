/*
 * Turns a hit into at most one book slot, empties that slot, and lets the shelf explode once all
 * five are empty. `slotTaken` is the state the methods share: explode reads it to choose a slot,
 * takeBook sets it, and updateImage shows or hides the books from it. initWithType resets it
 * before the base set-up runs.
 */
#include "pieces/NormalBookShelfCandySprite.h"

#include "level/CandyTables.h"
#include "pieces/TargetToken.h"
#include "play/SoundManager.h"

#include <algorithm>
#include <string>

NormalBookShelfCandySprite::~NormalBookShelfCandySprite() = default;

bool NormalBookShelfCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    if (exploding) {
        return false;
    }
    // The claim is dropped so that a later sweep can claim the shelf again. `exploding` is cleared
    // at the end while books are left; after the last book it stays set, which turns further hits
    // away.
    claimed = false;
    exploding = true;
    int slot = -1;
    if (reason == REASON_NEIGHBOR) {
        // Colours start at 1 and slots at 0, so a piece of colour 3 takes slot 2. A colour above
        // five has no book here and scores nothing.
        if (isColoredCandy(by) && getCandyColor(by) <= BOOK_COUNT) {
            addScore(HIT_POINTS);
            slot = slotTaken[getCandyColor(by) - 1] ? -1 : getCandyColor(by) - 1;
        }
    } else if (reason == REASON_LINE_BOMB_COMBO || reason == REASON_SPECIAL) {
        for (int k = BOOK_COUNT - 1; k >= 0 && slot < 0; --k) {
            slot = slotTaken[k] ? -1 : k;
        }
    }
    if (slot >= 0) {
        takeBook(slot);
    }
    if (std::all_of(slotTaken, slotTaken + BOOK_COUNT, [](uint8_t taken) { return taken; })) {
        explodeSelf(false, false);
        return true;
    }
    exploding = false;
    return false;
}

void NormalBookShelfCandySprite::takeBook(int slot) {
    slotTaken[slot] = 1;
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOOK_BOX);
    // The book leaves the shelf whether or not a target wants it.
    updateImage(false);
    // Hiding the book leaves its node in the layout, so the token can still start from its place;
    // without a node it starts at the shelf.
    const Node* book = bookNodes[slot];
    const Vec2 from = book ? TargetToken::worldPositionOf(book) : getWorldPosition();
    for (int target : TargetToken::takeEveryTarget(type)) {
        SoundManager::playEffectSound(SoundManager::SOUND_POP_GET_ITEM);
        TargetToken::send(board, getBookName(slot + 1), from, 1.0f, TargetToken::BOX_FLIGHT,
                          target);
    }
}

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
