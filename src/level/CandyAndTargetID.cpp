/*
 * Answers yes-or-no questions about piece and target numbers by comparing them with inclusive
 * ranges of the enum. The three kind checks build on one another: the target and spawn checks both
 * start from isKnownCandyType, so a new piece number has to be added there first.
 */
#include "level/CandyAndTargetID.h"

namespace {

constexpr bool inRange(CandyAndTargetID id, CandyAndTargetID lo, CandyAndTargetID hi) {
    return id >= lo && id <= hi;
}

} // namespace

bool countsTowardTarget(CandyAndTargetID piece, CandyAndTargetID target) {
    if (piece == target) {
        return true;
    }
    // Two coloured kinds are settled here by colour alone: time bomb 13 counts toward blue candy
    // 3, as 13 % 10 is 3, but not toward red 1.
    if (isColoredCandy(piece) && isColoredCandy(target)) {
        return getCandyColor(piece) == getCandyColor(target);
    }
    switch (target) {
    case TARGET_COLOR_BLOCKS:
        return inRange(piece, COLOR_BLOCK_RED, COLOR_BLOCK_ORANGE);
    case TARGET_TIME_BOMBS:
        return inRange(piece, TIME_BOMB_RED, TIME_BOMB_ORANGE);
    case TARGET_KEY_MAKERS:
        return piece == KEY_MAKER;
    case TARGET_FIRE_HOUSES:
        return inRange(piece, FIRE_HOUSE_1, FIRE_HOUSE_2);
    case TARGET_GOLD_BOXES:
        return piece == GOLD_BOX;
    case TARGET_CROWNS:
        return inRange(piece, CROWN_1, CROWN_2);
    case TARGET_PEARLS:
        return inRange(piece, PEARL_1, PEARL_2);
    // The plain pot itself was matched by the equality test above; this adds the coloured pots.
    case NORMAL_POT:
        return inRange(piece, COLOR_POT_RED, COLOR_POT_ORANGE);
    case TARGET_LINE_PIECES:
        return inRange(piece, LINE_H, LINE_V);
    case TARGET_BOOKS:
        return piece == BOOK_SHELF || inRange(piece, COLOR_BOOK_RED, COLOR_BOOK_PURPLE);
    case TARGET_COLOR_PIECES:
        return inRange(piece, COLOR_PIECE_RED, COLOR_PIECE_ORANGE);
    default:
        return false;
    }
}

bool isKnownCandyType(CandyAndTargetID id) {
    // Gaps between families, such as 7 to 10, are rejected. The bare bounds 56, 84 and 115 take in
    // pieces that have no enum name.
    return inRange(id, PIECE_NONE, CANDY_ORANGE) || inRange(id, TIME_BOMB_RED, TIME_BOMB_ORANGE) ||
           inRange(id, CHAMELEON_RED, CHAMELEON_ORANGE) ||
           inRange(id, COLOR_POT_RED, COLOR_POT_ORANGE) ||
           inRange(id, COLOR_BLOCK_RED, COLOR_BLOCK_ORANGE) || inRange(id, COLOR_BOOK_RED, 56) ||
           inRange(id, COLOR_PIECE_RED, COLOR_PIECE_ORANGE) ||
           inRange(id, NORMAL_POT, NORMAL_BLOCK_3) || inRange(id, CUP, 84) ||
           inRange(id, KEY_MAKER, GOLD_BOX) || inRange(id, MULTIPLY, 115) ||
           inRange(id, PEARL_1, METAL_BLOCK) || inRange(id, BOMB_PIECE, LINE_V);
}

bool isKnownTargetType(CandyAndTargetID id) {
    return (id != PIECE_NONE && isKnownCandyType(id)) ||
           inRange(id, TARGET_COLOR_BLOCKS, TARGET_PEARLS);
}

bool canComeFromSpawnPoint(CandyAndTargetID id) {
    // The first range runs from 41 to 55, so 56 stays allowed; the unused 47 to 50 inside it are
    // refused as unknown anyway.
    const bool fixed = inRange(id, COLOR_BLOCK_RED, COLOR_BOOK_PURPLE) ||
                       inRange(id, NORMAL_BLOCK_1, NORMAL_BLOCK_3) || id == KEY_MAKER ||
                       inRange(id, TOY, GOLD_BOX) || id == MULTIPLY ||
                       inRange(id, FIRE_HOUSE_1, BOOK_SHELF) || id == METAL_BLOCK;
    const bool cover =
        id == BUBBLE || inRange(id, FROZEN_1, FROZEN_3) || id == WIRED_1 || id == WIRED_2;
    // PIECE_NONE counts as a known type, so it has to be excluded by name.
    return id != PIECE_NONE && isKnownCandyType(id) && !fixed && !cover && id != CUP;
}
