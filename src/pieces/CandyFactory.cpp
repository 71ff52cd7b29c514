/*
 * Maps a piece identifier to the class that implements it and returns a piece ready to be placed.
 * The identifier is checked first, then looked up in a table of ranges, and the chosen maker
 * creates the object. Initialisation follows as a separate step, because the makers take no
 * arguments and know neither the identifier nor the board.
 */
#include "pieces/CandyFactory.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "pieces/BombCandySprite.h"
#include "pieces/BubbleCandySprite.h"
#include "pieces/CandySprite.h"
#include "pieces/ChameleonCandySprite.h"
#include "pieces/ColorBlockCandySprite.h"
#include "pieces/ColorBookCandySprite.h"
#include "pieces/ColorPotCandySprite.h"
#include "pieces/CrownCandySprite.h"
#include "pieces/CupCandySprite.h"
#include "pieces/DropCandySprite.h"
#include "pieces/FireHouseCandySprite.h"
#include "pieces/FrozenCandySprite.h"
#include "pieces/GoldBoxCandySprite.h"
#include "pieces/HVCandySprite.h"
#include "pieces/KeyMakerCandySprite.h"
#include "pieces/LetterCandySprite.h"
#include "pieces/MetalBlockCandySprite.h"
#include "pieces/MultiplyCandySprite.h"
#include "pieces/NormalBlockCandySprite.h"
#include "pieces/NormalBookShelfCandySprite.h"
#include "pieces/NormalPotCandySprite.h"
#include "pieces/PearlCandySprite.h"
#include "pieces/RubicCandySprite.h"
#include "pieces/TimeBombCandySprite.h"
#include "pieces/ToyCandySprite.h"
#include "pieces/WiredCandySprite.h"

namespace {

// Gives every class a maker with the same signature, so that one function pointer type fits all
// rows of the table.
template <class T>
CandySprite* makePiece() {
    return createAutoreleased<T>();
}

// Both ends of the range are inclusive; a row for a single kind repeats its identifier.
struct FactoryRow {
    CandyAndTargetID first;
    CandyAndTargetID last;
    CandySprite* (*make)();
};

// Which class builds which identifiers; the first matching row wins.
const FactoryRow szFactoryRows[] = {
    {CANDY_RED, CANDY_ORANGE, makePiece<CandySprite>},
    {BOMB_PIECE, BOMB_PIECE, makePiece<BombCandySprite>},
    {LINE_H, LINE_V, makePiece<HVCandySprite>},
    {COLOR_PIECE_RED, COLOR_PIECE_ORANGE, makePiece<RubicCandySprite>},
    {NORMAL_POT, NORMAL_POT, makePiece<NormalPotCandySprite>},
    {DROP_1, DROP_2, makePiece<DropCandySprite>},
    {NORMAL_BLOCK_1, NORMAL_BLOCK_3, makePiece<NormalBlockCandySprite>},
    {WIRED_1, WIRED_2, makePiece<WiredCandySprite>},
    {BUBBLE, BUBBLE, makePiece<BubbleCandySprite>},
    {FROZEN_1, FROZEN_3, makePiece<FrozenCandySprite>},
    {COLOR_POT_RED, COLOR_POT_ORANGE, makePiece<ColorPotCandySprite>},
    {COLOR_BLOCK_RED, COLOR_BLOCK_ORANGE, makePiece<ColorBlockCandySprite>},
    {MULTIPLY, MULTIPLY, makePiece<MultiplyCandySprite>},
    {METAL_BLOCK, METAL_BLOCK, makePiece<MetalBlockCandySprite>},
    {TIME_BOMB_RED, TIME_BOMB_ORANGE, makePiece<TimeBombCandySprite>},
    {CHAMELEON_RED, CHAMELEON_ORANGE, makePiece<ChameleonCandySprite>},
    {LETTER_1, LETTER_2, makePiece<LetterCandySprite>},
    {KEY_MAKER, KEY_MAKER, makePiece<KeyMakerCandySprite>},
    {FIRE_HOUSE_1, FIRE_HOUSE_2, makePiece<FireHouseCandySprite>},
    {TOY, TOY, makePiece<ToyCandySprite>},
    {GOLD_BOX, GOLD_BOX, makePiece<GoldBoxCandySprite>},
    {CUP, CUP, makePiece<CupCandySprite>},
    {CROWN_1, CROWN_2, makePiece<CrownCandySprite>},
    {PEARL_1, PEARL_2, makePiece<PearlCandySprite>},
    {BOOK_SHELF, BOOK_SHELF, makePiece<NormalBookShelfCandySprite>},
    {COLOR_BOOK_RED, COLOR_BOOK_PURPLE, makePiece<ColorBookCandySprite>},
};

} // namespace

CandySprite* CandyFactory::spawnCandySprite(CandyAndTargetID id, Board* board) {
    if (!isKnownCandyType(id)) {
        LOG_WARNING("pieces", "no piece of kind %d: left out", id);
        return nullptr;
    }
    // This stays in force when no row matches, so a known kind without a row becomes a plain
    // piece.
    CandySprite* (*make)() = makePiece<CandySprite>;
    for (const FactoryRow& row : szFactoryRows) {
        if (id >= row.first && id <= row.last) {
            make = row.make;
            break;
        }
    }
    CandySprite* piece = make();
    if (!piece) {
        return nullptr;
    }
    // The autorelease pool drops its own reference later; this one keeps the piece alive until it
    // is handed back. The flag records that the reference is still owed, and the release methods
    // clear it so that it is returned only once.
    piece->retain();
    piece->mHoldsFactoryReference = true;
    piece->initWithType(id, board);
    if (id >= CANDY_RED && id <= CANDY_ORANGE) {
        // This must follow initWithType, since the hint face is chosen from the piece's type.
        piece->setHintType(HINT_NONE);
    }
    piece->setRotation(0.0f);
    piece->setVisible(true);
    return piece;
}
