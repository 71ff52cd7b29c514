// NormalBookShelfCandySprite: the two-by-two book shelf (110) holding one book of each
// colour red to purple, handed out as neighbouring coloured pieces of that colour explode
// or as special sweeps hit it.
//
// It stands on the top-left cell of a 2 x 2 block, drawn at the block's centre, and all
// four cells point at it; it is fixed and never tapped. Its picture is the layout
// "effect/candy_init_bookshelf.csb" on a transparent frame, whose child "bookK" shows the
// book of colour K; a book whose slot is taken is hidden. Its death frees all four cells.
//
// Ownership: `bookNodes` point into the layout, a child of the piece.
//
// Bad input: a layout without some book node simply has nothing to show there.
#pragma once

#include "pieces/CandySprite.h"

#include <cstdint>

class NormalBookShelfCandySprite : public CandySprite {
public:
    static constexpr int BOOK_COUNT = 5;
    static constexpr const char* LAYOUT = "effect/candy_init_bookshelf.csb";

    bool initWithType(CandyAndTargetID id, Board* owner) override;
    // A coloured piece of colour K (red to purple) exploding next to it takes book K (50
    // points, even once that book is gone); a special sweep takes the highest-numbered book
    // left. Each book that leaves flies to every target that takes the shelf; the shelf goes
    // with its last book.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void onDeath(bool keepCell, bool flag) override;
    void updateImage(bool flag) override;

    bool isExplodableByNeighborColorCandy() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    Node* bookNodes[BOOK_COUNT] = {}; // "book1" .. "book5" of the layout
    int32_t slotCount = BOOK_COUNT;
    // Slot k - 1 is set once the book of colour k has left.
    uint8_t slotTaken[BOOK_COUNT] = {};

    NormalBookShelfCandySprite() = default;

protected:
    ~NormalBookShelfCandySprite() override;

private:
    // Takes book `slot` (colour slot + 1) off the shelf and sends it to its targets.
    void takeBook(int slot);
};
