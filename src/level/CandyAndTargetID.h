// CandyAndTargetID: the one number that names every piece kind and every target kind.
//
// The same numbers are stored in level files, picked by the piece factory, looked up in
// the image tables and compared by the target bar, so every value here is fixed for good.
// Numbers come in families of ten; in a coloured family (10k + 1 .. 10k + 6) the colour
// is the identifier modulo 10: 1 red, 2 yellow, 3 blue, 4 green, 5 purple, 6 orange.
// Pieces are tested by ranges of these numbers, never by class.
#pragma once

#include <cstdint>

using CandyAndTargetID = int32_t;

enum : CandyAndTargetID {
    PIECE_NONE = 0,

    CANDY_RED = 1,
    CANDY_YELLOW = 2,
    CANDY_BLUE = 3,
    CANDY_GREEN = 4,
    CANDY_PURPLE = 5,
    CANDY_ORANGE = 6,

    TIME_BOMB_RED = 11,
    TIME_BOMB_YELLOW = 12,
    TIME_BOMB_BLUE = 13,
    TIME_BOMB_GREEN = 14,
    TIME_BOMB_PURPLE = 15,
    TIME_BOMB_ORANGE = 16,

    CHAMELEON_RED = 21,
    CHAMELEON_YELLOW = 22,
    CHAMELEON_BLUE = 23,
    CHAMELEON_GREEN = 24,
    CHAMELEON_PURPLE = 25,
    CHAMELEON_ORANGE = 26,

    COLOR_POT_RED = 31,
    COLOR_POT_YELLOW = 32,
    COLOR_POT_BLUE = 33,
    COLOR_POT_GREEN = 34,
    COLOR_POT_PURPLE = 35,
    COLOR_POT_ORANGE = 36,

    COLOR_BLOCK_RED = 41,
    COLOR_BLOCK_YELLOW = 42,
    COLOR_BLOCK_BLUE = 43,
    COLOR_BLOCK_GREEN = 44,
    COLOR_BLOCK_PURPLE = 45,
    COLOR_BLOCK_ORANGE = 46,

    // Books come in five colours; 56 has an image but is a plain piece.
    COLOR_BOOK_RED = 51,
    COLOR_BOOK_YELLOW = 52,
    COLOR_BOOK_BLUE = 53,
    COLOR_BOOK_GREEN = 54,
    COLOR_BOOK_PURPLE = 55,

    COLOR_PIECE_RED = 61,
    COLOR_PIECE_YELLOW = 62,
    COLOR_PIECE_BLUE = 63,
    COLOR_PIECE_GREEN = 64,
    COLOR_PIECE_PURPLE = 65,
    COLOR_PIECE_ORANGE = 66,

    NORMAL_POT = 71,
    DROP_1 = 72,
    DROP_2 = 73,
    BUBBLE = 74,
    NORMAL_BLOCK_1 = 75,
    NORMAL_BLOCK_2 = 76,
    NORMAL_BLOCK_3 = 77,
    CUP = 81,
    KEY_MAKER = 91,
    FROZEN_1 = 92,
    FROZEN_2 = 93,
    FROZEN_3 = 94,
    TOY = 95,
    GOLD_BOX = 96,
    MULTIPLY = 101,
    WIRED_1 = 102,
    WIRED_2 = 103,
    LETTER_1 = 104,
    LETTER_2 = 105,
    FIRE_HOUSE_1 = 106,
    FIRE_HOUSE_2 = 107,
    CROWN_1 = 108,
    CROWN_2 = 109,
    BOOK_SHELF = 110,
    PEARL_1 = 121,
    PEARL_2 = 122,
    METAL_BLOCK = 123,
    BOMB_PIECE = 131,
    LINE_H = 132,
    LINE_V = 133,

    // Target kinds only: no piece carries these numbers.
    TARGET_COLOR_BLOCKS = 134,
    TARGET_BOOKS = 135,
    TARGET_KEY_MAKERS = 136,
    TARGET_GOLD_BOXES = 137,
    TARGET_FIRE_HOUSES = 138,
    TARGET_TIME_BOMBS = 139,
    TARGET_COLOR_PIECES = 140,
    TARGET_LINE_PIECES = 141,
    TARGET_CROWNS = 142,
    TARGET_PEARLS = 143,

    // Number of identifiers the image tables cover (0..143).
    CANDY_ID_COUNT = 144,

    // In a level file's piece codes: the square starts empty.
    NO_CANDY = 170,
};

constexpr int COLOR_COUNT = 6;

// Plain pieces, time bombs and chameleons: the pieces that join same-colour groups.
constexpr bool isColoredCandy(CandyAndTargetID id) {
    return (id >= 1 && id <= 6) || (id >= 11 && id <= 16) || (id >= 21 && id <= 26);
}

// Bomb, the two line pieces and the colour pieces: what the board treats as specials.
constexpr bool isSpecialCandy(CandyAndTargetID id) {
    return (id >= BOMB_PIECE && id <= LINE_V) ||
           (id >= COLOR_PIECE_RED && id <= COLOR_PIECE_ORANGE);
}

// The colour 1..6 of an identifier of a coloured family; meaningless for other kinds.
constexpr int getCandyColor(CandyAndTargetID id) {
    return id % 10;
}

// Whether a piece of kind `piece` counts toward a target of kind `target`. This is the
// one statement of the rule: which dying piece flies to which target and what the board
// counts as still to collect both ask it.
bool countsTowardTarget(CandyAndTargetID piece, CandyAndTargetID target);

// Whether the identifier names a kind of piece that a level may place on a square or use
// as its source piece (every row of the identifier table that is not a target kind).
bool isKnownCandyType(CandyAndTargetID id);

// Whether a level may name the identifier as a target: a piece kind or a target kind.
bool isKnownTargetType(CandyAndTargetID id);

// Whether pieces of the kind may enter the board through a spawn point, as a level's
// source piece: a kind that falls and fills one cell. Covers, two-by-two pieces and fixed
// blockers cannot.
bool canComeFromSpawnPoint(CandyAndTargetID id);
