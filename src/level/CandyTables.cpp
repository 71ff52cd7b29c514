/*
 * Holds the fixed text and resource names of the level's pieces, boosters, particles and
 * animations, and gives them out by number. Each name getter passes its table and index to lookUp,
 * which answers "" for an index outside the table, so callers need no range check but must be
 * ready for an empty name. The tables are positional: a row's place is its key, and inserting or
 * dropping a row shifts all the rows after it. Most colour-based image rows follow the file
 * numbering that getColorFileNumber also gives.
 */
#include "level/CandyTables.h"

#include <cstddef>

namespace {

// Taking the array by reference keeps its length N in the type, so the bound follows the table and
// cannot drift from it. N is cast to long to keep the comparison signed. With the seven colour
// names, index 6 gives "Orange_" while 7 and -1 give "". An empty row and an index out of range
// look the same to the caller. The result is never null as long as each row has an initialiser; a
// table declared longer than its list would hold null pointers at the end.
template <size_t N>
const char* lookUp(const char* const (&table)[N], long index) {
    return index >= 0 && index < static_cast<long>(N) ? table[index] : "";
}

} // namespace

// Indexed by CandyAndTargetID, with empty rows filling the gaps between families so that the
// position equals the identifier. Two kinds of resource are mixed: .png images and .csb layouts,
// which a caller has to tell apart by the name. An identifier with a name in the enum may still
// have an empty row, as 96, 108 to 110 and 143 do, so a known type does not promise an image. Rows
// 82 to 84 and 111 to 115 are the reverse: they have images but no enum name. File digits are not
// the colour: blue is 3, yet its plain piece is block_1.
const char* const szCandySpriteNames[CANDY_ID_COUNT] = {
    "images/plist/img_candy/transparent_candy_sprite.png", // 0
    "images/plist/img_candy/block_2.png",                  // 1
    "images/plist/img_candy/block_3.png",                  // 2
    "images/plist/img_candy/block_1.png",                  // 3
    "images/plist/img_candy/block_0.png",                  // 4
    "images/plist/img_candy/block_4.png",                  // 5
    "images/plist/img_candy/block_5.png",                  // 6
    "",                                                    // 7
    "",                                                    // 8
    "",                                                    // 9
    "",                                                    // 10
    "effect/candy_init_timeBomb_red.csb",                  // 11
    "effect/candy_init_timeBomb_yellow.csb",               // 12
    "effect/candy_init_timeBomb_blue.csb",                 // 13
    "effect/candy_init_timeBomb_green.csb",                // 14
    "effect/candy_init_timeBomb_purple.csb",               // 15
    "effect/candy_init_timeBomb_orange.csb",               // 16
    "",                                                    // 17
    "",                                                    // 18
    "",                                                    // 19
    "",                                                    // 20
    "images/plist/img_candy/color-2.png",                  // 21
    "images/plist/img_candy/color-3.png",                  // 22
    "images/plist/img_candy/color-1.png",                  // 23
    "images/plist/img_candy/color-0.png",                  // 24
    "images/plist/img_candy/color-4.png",                  // 25
    "images/plist/img_candy/color-5.png",                  // 26
    "",                                                    // 27
    "",                                                    // 28
    "",                                                    // 29
    "",                                                    // 30
    "images/plist/img_candy/pot-2.png",                    // 31
    "images/plist/img_candy/pot-3.png",                    // 32
    "images/plist/img_candy/pot-1.png",                    // 33
    "images/plist/img_candy/pot-0.png",                    // 34
    "images/plist/img_candy/pot-4.png",                    // 35
    "images/plist/img_candy/pot-5.png",                    // 36
    "",                                                    // 37
    "",                                                    // 38
    "",                                                    // 39
    "",                                                    // 40
    "images/plist/img_candy/box_1-color_2.png",            // 41
    "images/plist/img_candy/box_1-color_3.png",            // 42
    "images/plist/img_candy/box_1-color_1.png",            // 43
    "images/plist/img_candy/box_1-color_0.png",            // 44
    "images/plist/img_candy/box_1-color_4.png",            // 45
    "images/plist/img_candy/box_1-color_5.png",            // 46
    "",                                                    // 47
    "",                                                    // 48
    "",                                                    // 49
    "",                                                    // 50
    "effect/Candy_init_bomb_red.csb",                      // 51
    "effect/Candy_init_bomb_yellow.csb",                   // 52
    "effect/Candy_init_bomb_blue.csb",                     // 53
    "effect/Candy_init_bomb_green.csb",                    // 54
    "effect/Candy_init_bomb_purple.csb",                   // 55
    "effect/Candy_init_bomb_orange.csb",                   // 56
    "",                                                    // 57
    "",                                                    // 58
    "",                                                    // 59
    "",                                                    // 60
    "effect/efx_candy_init_rubic_red.csb",                 // 61
    "effect/efx_candy_init_rubic_yellow.csb",              // 62
    "effect/efx_candy_init_rubic_blue.csb",                // 63
    "effect/efx_candy_init_rubic_green.csb",               // 64
    "effect/efx_candy_init_rubic_purple.csb",              // 65
    "effect/efx_candy_init_rubic_orange.csb",              // 66
    "",                                                    // 67
    "",                                                    // 68
    "",                                                    // 69
    "",                                                    // 70
    "images/plist/img_candy/pot-nomal.png",                // 71
    "effect/block_escape.csb",                             // 72
    "effect/block_escape_2.csb",                           // 73
    "images/plist/img_candy/bubble_1.png",                 // 74
    "images/plist/img_candy/box_1.png",                    // 75
    "images/plist/img_candy/box_2.png",                    // 76
    "images/plist/img_candy/box_3.png",                    // 77
    "",                                                    // 78
    "",                                                    // 79
    "",                                                    // 80
    "effect/block_escape-big.csb",                         // 81
    "images/plist/img_candy/hardstone2.png",               // 82
    "images/plist/img_candy/hardstone3.png",               // 83
    "images/plist/img_candy/hardstone4.png",               // 84
    "",                                                    // 85
    "",                                                    // 86
    "",                                                    // 87
    "",                                                    // 88
    "",                                                    // 89
    "",                                                    // 90
    "images/plist/img_candy/key-gabang.png",               // 91
    "images/plist/img_candy/ice_1.png",                    // 92
    "images/plist/img_candy/ice_2.png",                    // 93
    "images/plist/img_candy/ice_3.png",                    // 94
    "images/plist/img_candy/nachimpan.png",                // 95
    "",                                                    // 96
    "",                                                    // 97
    "",                                                    // 98
    "",                                                    // 99
    "",                                                    // 100
    "images/plist/img_candy/mbox_4.png",                   // 101
    "images/plist/img_candy/prison_1.png",                 // 102
    "images/plist/img_candy/prison_2.png",                 // 103
    "effect/map_0.csb",                                    // 104
    "effect/map.csb",                                      // 105
    "images/plist/img_candy/lamp.png",                     // 106
    "effect/eff_candy_init_firehouse.csb",                 // 107
    "",                                                    // 108
    "",                                                    // 109
    "",                                                    // 110
    "images/plist/img_candy/move_stone1.png",              // 111
    "images/plist/img_candy/move_stone2.png",              // 112
    "images/plist/img_candy/move_stone3.png",              // 113
    "images/plist/img_candy/move_stone4.png",              // 114
    "images/plist/img_candy/move_stone5.png",              // 115
    "",                                                    // 116
    "",                                                    // 117
    "",                                                    // 118
    "",                                                    // 119
    "",                                                    // 120
    "images/plist/img_candy/cake_left_bottom1.png",        // 121
    "images/plist/img_candy/Mission_Bomb.png",             // 122
    "images/plist/img_candy/box_4.png",                    // 123
    "",                                                    // 124
    "",                                                    // 125
    "",                                                    // 126
    "",                                                    // 127
    "",                                                    // 128
    "",                                                    // 129
    "",                                                    // 130
    "effect/efx_candy_init_bomb.csb",                      // 131
    "effect/efx_candy_init_rotorH.csb",                    // 132
    "effect/efx_candy_init_rotorV.csb",                    // 133
    "effect/Candy_init_magicPot.csb",                      // 134
    "effect/Candy_init_magicPotFly.csb",                   // 135
    "images/plist/img_candy/target_bear.png",              // 136
    "images/plist/img_candy/target_bomb.png",              // 137
    "images/plist/img_candy/target_line.png",              // 138
    "images/plist/img_candy/target_stone_10.png",          // 139
    "images/plist/img_candy/target_firefly.png",           // 140
    "images/plist/img_candy/target_same.png",              // 141
    "images/plist/img_candy/target_firefly.png",           // 142
    "",                                                    // 143
};

// Indexed by colour 1 to 6. Each name carries its own trailing underscore, so text joined after it
// must not add another; index 0 gives an empty prefix.
const char* const szColorNames[7] = {"",       "Red_",    "Yellow_", "Blue_",
                                     "Green_", "Purple_", "Orange_"};

// Indexed by colour + 10 × CandyHintType. A blue piece (3) in a group of 7 has HINT_BOMB (1), so
// index 13 gives block_1_bomb_pattern; a green one (4) in a group of 5 has HINT_LINE (2), so index
// 24 gives block_0_line_pattern. The blocks of ten follow the enum's values, bomb before line, and
// not the group sizes, where line comes first. Without a hint the index is the bare colour, which
// selects the face without a pattern. The last row in use is 36, orange with HINT_COLOR.
const char* const szCandyHintNames[41] = {
    "",                                                // 0
    "images/plist/img_candy/block_2_none_pattern.png", // 1
    "images/plist/img_candy/block_3_none_pattern.png", // 2
    "images/plist/img_candy/block_1_none_pattern.png", // 3
    "images/plist/img_candy/block_0_none_pattern.png", // 4
    "images/plist/img_candy/block_4_none_pattern.png", // 5
    "images/plist/img_candy/block_5_none_pattern.png", // 6
    "",                                                // 7
    "",                                                // 8
    "",                                                // 9
    "",                                                // 10
    "images/plist/img_candy/block_2_bomb_pattern.png", // 11
    "images/plist/img_candy/block_3_bomb_pattern.png", // 12
    "images/plist/img_candy/block_1_bomb_pattern.png", // 13
    "images/plist/img_candy/block_0_bomb_pattern.png", // 14
    "images/plist/img_candy/block_4_bomb_pattern.png", // 15
    "images/plist/img_candy/block_5_bomb_pattern.png", // 16
    "",                                                // 17
    "",                                                // 18
    "",                                                // 19
    "",                                                // 20
    "images/plist/img_candy/block_2_line_pattern.png", // 21
    "images/plist/img_candy/block_3_line_pattern.png", // 22
    "images/plist/img_candy/block_1_line_pattern.png", // 23
    "images/plist/img_candy/block_0_line_pattern.png", // 24
    "images/plist/img_candy/block_4_line_pattern.png", // 25
    "images/plist/img_candy/block_5_line_pattern.png", // 26
    "",                                                // 27
    "",                                                // 28
    "",                                                // 29
    "",                                                // 30
    "images/plist/img_candy/block_2_star_pattern.png", // 31
    "images/plist/img_candy/block_3_star_pattern.png", // 32
    "images/plist/img_candy/block_1_star_pattern.png", // 33
    "images/plist/img_candy/block_0_star_pattern.png", // 34
    "images/plist/img_candy/block_4_star_pattern.png", // 35
    "images/plist/img_candy/block_5_star_pattern.png", // 36
    "",                                                // 37
    "",                                                // 38
    "",                                                // 39
    "",                                                // 40
};

const char* const szBookNames[6] = {
    "",
    "images/plist/img_candy/book_2.png",
    "images/plist/img_candy/book_3.png",
    "images/plist/img_candy/book_1.png",
    "images/plist/img_candy/book_0.png",
    "images/plist/img_candy/book_4.png",
};

// Indexed by colour. Rows 1 to 6 repeat rows 11 to 16 of szCandySpriteNames, so time bomb 13 finds
// the same layout here at 3; a renamed file has to be changed in both tables. Row 0 is the
// transparent image and not an empty name, so colour 0 still yields something to load.
const char* const szTBNames[11] = {
    "images/plist/img_candy/transparent_candy_sprite.png",
    "effect/candy_init_timeBomb_red.csb",
    "effect/candy_init_timeBomb_yellow.csb",
    "effect/candy_init_timeBomb_blue.csb",
    "effect/candy_init_timeBomb_green.csb",
    "effect/candy_init_timeBomb_purple.csb",
    "effect/candy_init_timeBomb_orange.csb",
    "",
    "",
    "",
    "",
};

// Rows 1 to 6 are indexed by colour and use the same file digits as the plain pieces. From 7 on,
// each row is a texture of its own with no colour rule, so an index there has to be chosen by
// number: 9 is the wire and 11 the ice.
const char* const szParticleTextureNames[14] = {
    "",                                                // 0
    "images/particlePieces/mission-block_2.png",       // 1
    "images/particlePieces/mission-block_3.png",       // 2
    "images/particlePieces/mission-block_1.png",       // 3
    "images/particlePieces/mission-block_0.png",       // 4
    "images/particlePieces/mission-block_4.png",       // 5
    "images/particlePieces/mission-block_5.png",       // 6
    "images/particlePieces/pot_Break_01.png",          // 7
    "images/particlePieces/box_nomal_splinter_02.png", // 8
    "images/particlePieces/wired.png",                 // 9
    "images/particlePieces/crown.png",                 // 10
    "images/particlePieces/ice_oven.png",              // 11
    "images/particlePieces/letter1.png",               // 12
    "images/particlePieces/PPar_Bubble_Break.png",     // 13
};

// Indexed by BoosterType. The file digits do not follow the booster's number at the end: the bomb
// (3) uses Item_4_1 and the colour booster (4) uses Item_3_1, so a path must not be built from the
// type. Row 0 is a background image, so a non-empty name does not prove that a booster was given.
const char* const szBoosterSprteNames[5] = {
    "images/background/bg_gua6.png",        "images/plist/img_atlas2/Item_1_1.png",
    "images/plist/img_atlas2/Item_2_1.png", "images/plist/img_atlas2/Item_4_1.png",
    "images/plist/img_atlas2/Item_3_1.png",
};

// Indexed by BoosterType, with no text for BOOSTER_NONE. The line breaks are part of the strings,
// so a change of wording has to place them again by hand.
const char* const szBoosterExplainText[5] = {
    "",
    "The hammer can remove a block.",
    "The Cross Bomb will remove the\n blocks on the line you choose.",
    "The Bomb will remove neighbor\n blocks.",
    "The Rainbow Bomb will remove\n all the blocks of the color\n you chosen from the field.",
};

// Indexed by AnimationSpriteType, whose values start at 1; row 0 is there only to keep position
// and value equal. A new animation needs its row here, its enum value and a larger
// ANIMATION_SPRITE_TYPE_COUNT together.
const char* const szAnimationSpriteNames[9] = {
    "",
    "effect/efx_dropBox.csb",
    "character/candy_character_init.csb",
    "effect/efx_ani_Raccoon_special.csb",
    "effect/wave_effect.csb",
    "effect/ani_mark_top.csb",
    "effect/Candy_init_hole.csb",
    "effect/efx_tutorial_mark.csb",
    "effect/efx_clickbutton.csb",
};

int getColorFileNumber(int color) {
    static const int szColorFileNumbers[7] = {-1, 2, 3, 1, 0, 4, 5};
    // The range is checked before the array is read, so the -1 in slot 0 is never reached; it
    // keeps the colours at their own indices.
    return color >= 1 && color <= COLOR_COUNT ? szColorFileNumbers[color] : -1;
}

// Takes any identifier: NO_CANDY (170) lies past the last row, 143, and gives "" just as a gap
// such as 7 does.
const char* getCandySpriteName(CandyAndTargetID id) {
    return lookUp(szCandySpriteNames, id);
}

// Expects a colour, so an identifier has to go through getCandyColor first: 24 becomes 4 and gives
// "Green_", while 24 itself is out of range and gives "".
const char* getColorName(int color) {
    return lookUp(szColorNames, color);
}

// The caller combines colour and hint into the index. A colour above 6 is not caught here: it
// lands on an empty row, or, from 11 on, on the face of another hint.
const char* getCandyHintName(int index) {
    return lookUp(szCandyHintNames, index);
}

const char* getBookName(int color) {
    return lookUp(szBookNames, color);
}

// Identifier 11 is past the last row and gives "", so pass the colour 1 to 6.
const char* getTimeBombName(int color) {
    return lookUp(szTBNames, color);
}

// Shares one index range between colours and other textures, so a number from 7 to 13 passed by
// mistake as a colour gives a wrong texture and not an empty name.
const char* getParticleTextureName(int index) {
    return lookUp(szParticleTextureNames, index);
}

// For BOOSTER_NONE this returns the background image of row 0; only a type outside 0 to 4 gives
// "".
const char* getBoosterSpriteName(int booster) {
    return lookUp(szBoosterSprteNames, booster);
}

const char* getBoosterExplainText(int booster) {
    return lookUp(szBoosterExplainText, booster);
}

// Both 0 and 9 give "", the first from its empty row and the second from the bound in lookUp.
const char* getAnimationSpriteName(int type) {
    return lookUp(szAnimationSpriteNames, type);
}
