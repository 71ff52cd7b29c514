/*
 * Pins down the number tables and small lookup functions that tell what a piece counts as, what a
 * group turns into and which image or effect belongs to it. The rule tests walk rows of inputs and
 * expected results, so a new rule is covered by adding a row. The image tests compare chosen ids
 * with file names and then probe indexes outside the tables. A last pass reads the arrays
 * themselves for missing entries.
 */
#include "level/CandyAndTargetID.h"

#include "level/AnimationSpriteType.h"
#include "level/BoosterType.h"
#include "level/CandyHintType.h"
#include "level/CandyTables.h"
#include "level/ConvertTo.h"
#include "level/ExplosionAnimType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A target can be wider than its own id: NORMAL_POT also takes coloured pots, and CANDY_RED takes
// red time bombs and chameleons, while LINE_H refuses LINE_V. Changing one rule can therefore
// alter the rows of several pieces.
struct TargetCase {
    CandyAndTargetID piece;
    CandyAndTargetID target;
    bool counts;
};

// Each rule of the counting rule with a piece it takes and one it must refuse.
const TargetCase targetCases[] = {
    {CANDY_RED, CANDY_RED, true},
    {CANDY_YELLOW, CANDY_RED, false},
    {TIME_BOMB_RED, CANDY_RED, true},
    {CHAMELEON_RED, CANDY_RED, true},
    {CANDY_RED, CHAMELEON_RED, true},
    {TIME_BOMB_BLUE, CHAMELEON_BLUE, true},
    {COLOR_POT_RED, CANDY_RED, false},
    {COLOR_PIECE_RED, CANDY_RED, false},
    {COLOR_BLOCK_RED, TARGET_COLOR_BLOCKS, true},
    {COLOR_BLOCK_ORANGE, TARGET_COLOR_BLOCKS, true},
    {COLOR_POT_RED, TARGET_COLOR_BLOCKS, false},
    {TIME_BOMB_ORANGE, TARGET_TIME_BOMBS, true},
    {CANDY_ORANGE, TARGET_TIME_BOMBS, false},
    {KEY_MAKER, TARGET_KEY_MAKERS, true},
    {FROZEN_1, TARGET_KEY_MAKERS, false},
    {FIRE_HOUSE_1, TARGET_FIRE_HOUSES, true},
    {FIRE_HOUSE_2, TARGET_FIRE_HOUSES, true},
    {GOLD_BOX, TARGET_GOLD_BOXES, true},
    {CROWN_1, TARGET_CROWNS, true},
    {CROWN_2, TARGET_CROWNS, true},
    {PEARL_1, TARGET_PEARLS, true},
    {PEARL_2, TARGET_PEARLS, true},
    {METAL_BLOCK, TARGET_PEARLS, false},
    {NORMAL_POT, NORMAL_POT, true},
    {COLOR_POT_RED, NORMAL_POT, true},
    {COLOR_POT_ORANGE, NORMAL_POT, true},
    {COLOR_BLOCK_RED, NORMAL_POT, false},
    {LINE_H, TARGET_LINE_PIECES, true},
    {LINE_V, TARGET_LINE_PIECES, true},
    {LINE_H, LINE_H, true},
    {LINE_V, LINE_H, false},
    {BOMB_PIECE, TARGET_LINE_PIECES, false},
    {BOOK_SHELF, TARGET_BOOKS, true},
    {COLOR_BOOK_RED, TARGET_BOOKS, true},
    {COLOR_BOOK_PURPLE, TARGET_BOOKS, true},
    {56, TARGET_BOOKS, false},
    {COLOR_PIECE_RED, TARGET_COLOR_PIECES, true},
    {COLOR_PIECE_ORANGE, TARGET_COLOR_PIECES, true},
    {DROP_1, DROP_1, true},
    {DROP_2, DROP_1, false},
    {LETTER_2, LETTER_1, false},
};

TEST(CandyAndTargetIDTest, DecidesWhichPieceCountsTowardWhichTarget) {
    for (const TargetCase& c : targetCases) {
        EXPECT_EQ(countsTowardTarget(c.piece, c.target), c.counts)
            << "piece " << c.piece << " target " << c.target;
    }
}

// The colour shows in the result for colour pieces and books: CONVERT_COLOR_PIECE gives
// COLOR_PIECE_RED for 1 and COLOR_PIECE_ORANGE for 6. Lines and bombs have ids without a colour.
// The codes 5 and -1 stand for no conversion and must give PIECE_NONE.
TEST(CandyAndTargetIDTest, ConversionYieldsTheSpecialPieceOfTheGroupColour) {
    const struct {
        int convert;
        int color;
        CandyAndTargetID result;
    } cases[] = {
        {CONVERT_NONE, 1, PIECE_NONE},
        {CONVERT_LINE_H, 3, LINE_H},
        {CONVERT_LINE_V, 3, LINE_V},
        {CONVERT_BOMB, 3, BOMB_PIECE},
        {CONVERT_COLOR_PIECE, 1, COLOR_PIECE_RED},
        {CONVERT_COLOR_PIECE, 6, COLOR_PIECE_ORANGE},
        {CONVERT_COLOR_BOOK, 1, COLOR_BOOK_RED},
        {5, 1, PIECE_NONE},
        {-1, 1, PIECE_NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getConvertedCandyType(c.convert, c.color), c.result) << "convert " << c.convert;
    }
}

// Both sides of each threshold are tested: 4 gives no face, 5 and 6 a line, 7 and 8 a bomb, and 9
// the colour face. The 90 shows that a very large group is not out of range.
TEST(CandyAndTargetIDTest, GroupSizeSelectsTheHintFace) {
    const struct {
        int size;
        CandyHintType hint;
    } cases[] = {{0, HINT_NONE}, {1, HINT_NONE}, {4, HINT_NONE},  {5, HINT_LINE},  {6, HINT_LINE},
                 {7, HINT_BOMB}, {8, HINT_BOMB}, {9, HINT_COLOR}, {90, HINT_COLOR}};
    for (const auto& c : cases) {
        EXPECT_EQ(getHintTypeForGroupSize(c.size), c.hint) << "size " << c.size;
    }
}

TEST(CandyAndTargetIDTest, ExplosionAnimationsMapToEffectKinds) {
    // The caller supplies this number and gets it back for EXPLODE_ANIM_PIECE. No other row
    // expects 2, so a mix-up with a fixed effect would be seen.
    const int pieceEffect = 2;
    const struct {
        int anim;
        int effect;
    } cases[] = {{EXPLODE_ANIM_NONE, 0},
                 {EXPLODE_ANIM_PIECE, pieceEffect},
                 {2, 0},
                 {EXPLODE_ANIM_LINE_H, 3},
                 {EXPLODE_ANIM_LINE_V, 4},
                 {EXPLODE_ANIM_BOMB, 5},
                 {6, 0},
                 {7, 0},
                 {8, 0},
                 {EXPLODE_ANIM_LINE_LINE, 6},
                 {EXPLODE_ANIM_BOMB_BOMB, 9},
                 {EXPLODE_ANIM_BOMB_LINE_H, 7},
                 {EXPLODE_ANIM_BOMB_LINE_V, 8},
                 {13, 0},
                 {14, 1},
                 {EXPLODE_ANIM_COLOR_COLOR, 10},
                 {16, 0},
                 {17, 1},
                 {EXPLODE_ANIM_HINT, 19},
                 {19, 1},
                 {20, 0},
                 {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(getExplosionEffectKind(c.anim, pieceEffect), c.effect) << "anim " << c.anim;
    }
}

TEST(CandyAndTargetIDTest, ImageTablesFollowTheColourFileOrder) {
    EXPECT_STREQ(getCandySpriteName(PIECE_NONE),
                 "images/plist/img_candy/transparent_candy_sprite.png");
    // Colour ids and file numbers run in different orders: red is colour 1 but file 2, green is
    // colour 4 but file 0, as getColorFileNumber() confirms below. Using the id as the file number
    // would show the wrong colour.
    EXPECT_STREQ(getCandySpriteName(CANDY_RED), "images/plist/img_candy/block_2.png");
    EXPECT_STREQ(getCandySpriteName(CANDY_GREEN), "images/plist/img_candy/block_0.png");
    EXPECT_STREQ(getCandySpriteName(CHAMELEON_BLUE), "images/plist/img_candy/color-1.png");
    EXPECT_STREQ(getCandySpriteName(56), "effect/Candy_init_bomb_orange.csb");
    EXPECT_STREQ(getCandySpriteName(NORMAL_BLOCK_3), "images/plist/img_candy/box_3.png");
    EXPECT_STREQ(getCandySpriteName(115), "images/plist/img_candy/move_stone5.png");
    EXPECT_STREQ(getCandySpriteName(GOLD_BOX), "");
    EXPECT_STREQ(getCandySpriteName(TARGET_PEARLS), "");
    // The hint index is the candy id plus ten times the hint type, so each hint type has its own
    // run of ten slots.
    EXPECT_STREQ(getCandyHintName(CANDY_RED + 10 * HINT_LINE),
                 "images/plist/img_candy/block_2_line_pattern.png");
    EXPECT_STREQ(getCandyHintName(CANDY_ORANGE + 10 * HINT_COLOR),
                 "images/plist/img_candy/block_5_star_pattern.png");
    EXPECT_STREQ(getBookName(3), "images/plist/img_candy/book_1.png");
    EXPECT_STREQ(getTimeBombName(6), "effect/candy_init_timeBomb_orange.csb");
    EXPECT_STREQ(getParticleTextureName(4), "images/particlePieces/mission-block_0.png");
    EXPECT_STREQ(getParticleTextureName(13), "images/particlePieces/PPar_Bubble_Break.png");
    EXPECT_STREQ(getColorName(5), "Purple_");
    EXPECT_STREQ(getBoosterSpriteName(BOOSTER_BOMB), "images/plist/img_atlas2/Item_4_1.png");
    EXPECT_STREQ(getAnimationSpriteName(ANIM_DROP_BOX), "effect/efx_dropBox.csb");
    EXPECT_STREQ(getAnimationSpriteName(ANIM_CLICK_BUTTON), "effect/efx_clickbutton.csb");
    EXPECT_EQ(getColorFileNumber(1), 2);
    EXPECT_EQ(getColorFileNumber(4), 0);
    EXPECT_EQ(getColorFileNumber(7), -1);
}

TEST(CandyAndTargetIDTest, LookupsOutsideATableGiveNothing) {
    for (int index : {-1, 144, 170, 100000}) {
        // EXPECT_STREQ fails on a null pointer here, so an index out of range must still return a
        // real string.
        EXPECT_STREQ(getCandySpriteName(index), "") << index;
    }
    // The limits differ by table: 6 is a valid time bomb in the test above but lies outside the
    // books, and particle 13 has a name where 14 has none. Animation 0 is refused as well, so a
    // zeroed value names no animation.
    EXPECT_STREQ(getColorName(7), "");
    EXPECT_STREQ(getCandyHintName(41), "");
    EXPECT_STREQ(getBookName(6), "");
    EXPECT_STREQ(getTimeBombName(-1), "");
    EXPECT_STREQ(getParticleTextureName(14), "");
    EXPECT_STREQ(getBoosterExplainText(5), "");
    EXPECT_STREQ(getAnimationSpriteName(0), "");
    EXPECT_STREQ(getAnimationSpriteName(9), "");
}

// A table written shorter than its declared size would leave null entries behind.
TEST(CandyAndTargetIDTest, EveryTableEntryIsAString) {
    // The loops go over the arrays themselves, not through the lookup functions, so slots that no
    // test asks for by number are visited as well.
    for (const char* name : szCandySpriteNames) {
        EXPECT_NE(name, nullptr);
    }
    for (const char* name : szCandyHintNames) {
        EXPECT_NE(name, nullptr);
    }
    for (const char* name : szParticleTextureNames) {
        EXPECT_NE(name, nullptr);
    }
    for (const char* name : szTBNames) {
        EXPECT_NE(name, nullptr);
    }
    for (const char* name : szBoosterExplainText) {
        EXPECT_NE(name, nullptr);
    }
    for (const char* name : szAnimationSpriteNames) {
        EXPECT_NE(name, nullptr);
    }
}

} // namespace
