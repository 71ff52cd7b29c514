// ColorBookCandySprite: the two-by-two box (51..55) of five books of one colour
// (identifier mod 10, red to purple), one handed out per turn when a coloured piece of
// that colour explodes next to it, or when a special sweep hits it.
//
// It stands on the top-left cell of a 2 x 2 block, drawn at the block's centre, and all
// four cells point at it; it is fixed and never tapped. Its picture is the layout
// "effect/candy_init_bookshelf.csb" on a transparent frame, whose children "book1" ..
// "book5" each show the book of the box's colour; the first `booksLeft` of them show. Its
// death frees all four cells.
//
// Ownership: `bookNodes` point into the layout, a child of the piece.
//
// Bad input: a layout without some book node simply has nothing to show there.
#pragma once

#include "pieces/CandySprite.h"

#include <cstdint>

class ColorBookCandySprite : public CandySprite {
public:
    static constexpr int BOOK_COUNT = 5;
    static constexpr const char* LAYOUT = "effect/candy_init_bookshelf.csb";

    bool initWithType(CandyAndTargetID id, Board* owner) override;
    // At most one book a turn: from a coloured piece of the box's colour exploding next to
    // it, or a special sweep (50 points); the book flies to the target that takes one, and
    // the last one goes with the box.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void onDeath(bool keepCell, bool flag) override;
    void updateImage(bool flag) override;

    bool isExplodableByNeighborColorCandy() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    Node* bookNodes[BOOK_COUNT] = {}; // "book1" .. "book5" of the layout
    int32_t booksLeft = BOOK_COUNT;

    ColorBookCandySprite() = default;

protected:
    ~ColorBookCandySprite() override;
};
