/*
 * Holds a table of what the factory must build for each identifier, and compares it with what the
 * factory really builds. The first test walks a range wider than the table: an identifier with a
 * row must give the right class, predicates and picture, and one without a row must give null and
 * one warning. Picture names are computed from the identifier by small functions stored in the
 * rows. The second test takes a piece straight from the factory and checks its starting state and
 * the reference the factory holds on it.
 */
#include "PieceFixture.h"
#include "pieces/BombCandySprite.h"
#include "pieces/BubbleCandySprite.h"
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

#include <functional>
#include <string>
#include <typeinfo>

namespace {

const std::string CANDY = "images/plist/img_candy/";
// Pieces whose picture is a layout show this frame themselves, and the visible art is a child
// node.
const std::string TRANSPARENT = CANDY + "transparent_candy_sprite.png";

// The art numbers its coloured files in another order than the game's colours.
int fileNumber(CandyAndTargetID id) {
    // The last digit picks the colour: 34 gives index 4 and so file 0, "pot-0.png". The array ends
    // at index 6, so this may be called only for identifiers whose last digit is 0 to 6, as the
    // rows using it ensure.
    static const int numbers[] = {-1, 2, 3, 1, 0, 4, 5};
    return numbers[id % 10];
}

std::string colorWord(CandyAndTargetID id) {
    // Indexed by the last digit like the file numbers, with the same limit of 6. Identifier 13
    // gives "blue", so its layout is "effect/candy_init_timeBomb_blue.csb".
    static const char* const words[] = {"", "red", "yellow", "blue", "green", "purple", "orange"};
    return words[id % 10];
}

// None means an empty frame name and no children, Frame a sprite frame on the piece itself, and
// Layout a child node on top of the transparent frame.
enum class Picture { None, Frame, Layout };

// What a run of identifiers has in common. Both ends are included, so a kind with a single
// identifier has first equal to last.
struct KindRow {
    CandyAndTargetID first;
    CandyAndTargetID last;
    // A pointer, because type_info cannot be copied. The objects that typeid refers to live as
    // long as the program, so it cannot dangle.
    const std::type_info* type;
    // isExplodableByNeighbor, ...ByNeighborColorCandy, ...ByMatch, ...BySpecialItem,
    // isMovable, isEffectiveToNeighbors, isFixed, as '1' and '0'.
    const char* predicates;
    Picture picture;
    // The frame the piece shows (Frame) or the layout file it shows on its transparent
    // frame (Layout).
    std::function<std::string(CandyAndTargetID)> name;
};

// Gives the same name for every identifier. The lambda keeps its own copy of the string, because
// the argument is usually a temporary that is gone when the row is used.
std::function<std::string(CandyAndTargetID)> fixed(const std::string& name) {
    return [name](CandyAndTargetID) { return name; };
}

// Counts file numbers up along with the identifiers. With prefix "hardstone", first 2 and firstId
// 82, identifier 84 gives 2 + 84 - 82 = 4, so "hardstone4.png". Capturing by value copies the
// prefix into the returned function.
std::function<std::string(CandyAndTargetID)> numbered(const std::string& prefix, int first,
                                                      CandyAndTargetID firstId) {
    return [=](CandyAndTargetID id) {
        return CANDY + prefix + std::to_string(first + id - firstId) + ".png";
    };
}

// The ranges do not overlap, and the gaps between them, such as 7 to 10, are identifiers the
// factory must refuse. Digits are read in the order given at the predicates field: "1001100" for
// 71 means explodable by a neighbour and by a special item, and movable, with everything else off.
// Identifier 56 has its own row because it is a plain CandySprite with its own layout, unlike the
// books at 51 to 55 before it.
const KindRow kindRows[] = {
    {0, 0, &typeid(CandySprite), "0011110", Picture::None, fixed("")},
    {1, 6, &typeid(CandySprite), "0011110", Picture::Frame,
     [](CandyAndTargetID id) {
         return CANDY + "block_" + std::to_string(fileNumber(id)) + ".png";
     }},
    {11, 16, &typeid(TimeBombCandySprite), "0011110", Picture::Layout,
     [](CandyAndTargetID id) { return "effect/candy_init_timeBomb_" + colorWord(id) + ".csb"; }},
    {21, 26, &typeid(ChameleonCandySprite), "0011110", Picture::Frame,
     [](CandyAndTargetID id) {
         return CANDY + "block_" + std::to_string(fileNumber(id)) + ".png";
     }},
    {31, 36, &typeid(ColorPotCandySprite), "0101100", Picture::Frame,
     [](CandyAndTargetID id) { return CANDY + "pot-" + std::to_string(fileNumber(id)) + ".png"; }},
    {41, 46, &typeid(ColorBlockCandySprite), "0101000", Picture::Frame,
     [](CandyAndTargetID id) {
         return CANDY + "box_1-color_" + std::to_string(fileNumber(id)) + ".png";
     }},
    {51, 55, &typeid(ColorBookCandySprite), "0101000", Picture::Layout,
     fixed("effect/candy_init_bookshelf.csb")},
    {56, 56, &typeid(CandySprite), "0011110", Picture::Layout,
     fixed("effect/Candy_init_bomb_orange.csb")},
    {61, 66, &typeid(RubicCandySprite), "0010110", Picture::Layout,
     [](CandyAndTargetID id) { return "effect/efx_candy_init_rubic_" + colorWord(id) + ".csb"; }},
    {71, 71, &typeid(NormalPotCandySprite), "1001100", Picture::Frame,
     fixed(CANDY + "pot-nomal.png")},
    {72, 72, &typeid(DropCandySprite), "0000100", Picture::Layout,
     fixed("effect/block_escape.csb")},
    {73, 73, &typeid(DropCandySprite), "0000100", Picture::Layout,
     fixed("effect/block_escape_2.csb")},
    {74, 74, &typeid(BubbleCandySprite), "1001100", Picture::Frame, fixed(CANDY + "bubble_1.png")},
    {75, 77, &typeid(NormalBlockCandySprite), "1001000", Picture::Frame, numbered("box_", 1, 75)},
    {81, 81, &typeid(CupCandySprite), "0000100", Picture::Layout,
     fixed("effect/block_escape-big.csb")},
    {82, 84, &typeid(CandySprite), "0011110", Picture::Frame, numbered("hardstone", 2, 82)},
    {91, 91, &typeid(KeyMakerCandySprite), "1001000", Picture::Frame,
     fixed(CANDY + "key-gabang.png")},
    {92, 94, &typeid(FrozenCandySprite), "0011111", Picture::Frame, numbered("ice_", 1, 92)},
    {95, 95, &typeid(ToyCandySprite), "0001000", Picture::Frame, fixed(CANDY + "nachimpan.png")},
    {96, 96, &typeid(GoldBoxCandySprite), "1001000", Picture::Layout,
     fixed("effect/candy_init_GoldBox.csb")},
    {101, 101, &typeid(MultiplyCandySprite), "0000000", Picture::Frame,
     fixed(CANDY + "mbox_4.png")},
    {102, 103, &typeid(WiredCandySprite), "0011111", Picture::Frame, numbered("prison_", 1, 102)},
    {104, 104, &typeid(LetterCandySprite), "1001100", Picture::Layout, fixed("effect/map_0.csb")},
    {105, 105, &typeid(LetterCandySprite), "1001100", Picture::Layout, fixed("effect/map.csb")},
    {106, 106, &typeid(FireHouseCandySprite), "1001000", Picture::Frame, fixed(CANDY + "lamp.png")},
    {107, 107, &typeid(FireHouseCandySprite), "1001000", Picture::Layout,
     fixed("effect/eff_candy_init_firehouse.csb")},
    {108, 109, &typeid(CrownCandySprite), "1001000", Picture::Layout,
     fixed("effect/eff_crown_show_hide.csb")},
    {110, 110, &typeid(NormalBookShelfCandySprite), "0101000", Picture::Layout,
     fixed("effect/candy_init_bookshelf.csb")},
    {111, 115, &typeid(CandySprite), "0011110", Picture::Frame, numbered("move_stone", 1, 111)},
    {121, 122, &typeid(PearlCandySprite), "1001100", Picture::Layout,
     fixed("effect/oven_init_show_hide.csb")},
    {123, 123, &typeid(MetalBlockCandySprite), "0001000", Picture::Frame,
     fixed(CANDY + "box_4.png")},
    {131, 131, &typeid(BombCandySprite), "0011110", Picture::Layout,
     fixed("effect/efx_candy_init_bomb.csb")},
    {132, 132, &typeid(HVCandySprite), "0011110", Picture::Layout,
     fixed("effect/efx_candy_init_rotorH.csb")},
    {133, 133, &typeid(HVCandySprite), "0011110", Picture::Layout,
     fixed("effect/efx_candy_init_rotorV.csb")},
};

// Null tells the caller that the factory has to refuse the identifier.
const KindRow* findRow(CandyAndTargetID id) {
    for (const KindRow& row : kindRows) {
        if (id >= row.first && id <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

// Writes the digits in the same order as the predicates field of a row, so the two strings can be
// compared directly. A change of order in one place needs the same change in the other and in all
// rows.
std::string predicatesOf(const CandySprite* piece) {
    std::string bits;
    for (bool value : {piece->isExplodableByNeighbor(), piece->isExplodableByNeighborColorCandy(),
                       piece->isExplodableByMatch(), piece->isExplodableBySpecialItem(),
                       piece->isMovable(), piece->isEffectiveToNeighbors(), piece->isFixed()}) {
        bits += value ? '1' : '0';
    }
    return bits;
}

class CandyFactoryTest : public PieceFixture {};

TEST_F(CandyFactoryTest, BuildsTheClassPredicatesAndPictureOfEveryIdentifier) {
    // Starts below zero and runs past 133, the last identifier in the table, so both ends and all
    // the gaps are tried.
    for (CandyAndTargetID id = -2; id <= 200; ++id) {
        SCOPED_TRACE("identifier " + std::to_string(id));
        const KindRow* row = findRow(id);
        // Counted before the spawn, because warnings pile up over the loop and only the difference
        // belongs to this identifier.
        const size_t warningsBefore = mWarnings.size();
        CandySprite* piece = spawn(id);
        if (!row) {
            EXPECT_EQ(piece, nullptr);
            EXPECT_EQ(mWarnings.size(), warningsBefore + 1);
            // The colon ends the number, so a search for 20 does not also count a warning about
            // 200.
            EXPECT_EQ(warningsWith("kind " + std::to_string(id) + ":"), 1);
            continue;
        }
        // Has to stop the test on null, since the lines below dereference the piece.
        ASSERT_NE(piece, nullptr);
        // typeid of the dereferenced pointer gives the object's real class, so a piece built as
        // the base class or as a further subclass would fail here.
        EXPECT_TRUE(typeid(*piece) == *row->type) << typeid(*piece).name();
        EXPECT_EQ(piece->type, id);
        EXPECT_EQ(predicatesOf(piece), row->predicates);
        EXPECT_EQ(piece->getRotation(), 0.0f);
        EXPECT_TRUE(piece->isVisible());

        const std::string name = row->name(id);
        switch (row->picture) {
        case Picture::None:
            EXPECT_EQ(frameOf(piece), "");
            EXPECT_EQ(piece->getChildrenCount(), 0u);
            break;
        case Picture::Frame:
            EXPECT_EQ(frameOf(piece), name);
            EXPECT_EQ(piece->getAnchorPoint(), Vec2(0.5f, 0.4f));
            break;
        case Picture::Layout: {
            EXPECT_EQ(frameOf(piece), TRANSPARENT);
            // The layout child carries its file name as its node name, which is how the test finds
            // it.
            Node* layout = piece->getChildByName(name);
            ASSERT_NE(layout, nullptr) << name;
            EXPECT_EQ(layout->getPosition(), Vec2(kArtSide / 2, kArtSide / 2));
            break;
        }
        }
    }
    // A generous identifier from a broken file is refused the same way.
    EXPECT_EQ(spawn(999), nullptr);
    EXPECT_EQ(spawn(NO_CANDY), nullptr);
    EXPECT_EQ(spawn(TARGET_PEARLS), nullptr);
}

TEST_F(CandyFactoryTest, APieceStartsAtRestWithTheFactoryReferenceHeld) {
    // The piece has no parent here, so no holder adds to the reference count checked below.
    CandySprite* piece = CandyFactory::spawnCandySprite(NORMAL_POT, nullptr);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->holdsFactoryReference());
    EXPECT_EQ(piece->getReferenceCount(), 2u); // the pool's and the factory's
    EXPECT_EQ(piece->cell, nullptr);
    EXPECT_EQ(piece->board, nullptr);
    EXPECT_EQ(piece->explosionAnimType, EXPLODE_ANIM_PIECE);
    EXPECT_EQ(piece->path, nullptr);
    EXPECT_FALSE(piece->dead);
    EXPECT_FALSE(piece->exploding);
    EXPECT_FALSE(piece->claimed);
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_REST);
    EXPECT_EQ(piece->moveSteps, 0);
    EXPECT_EQ(piece->hintType, HINT_NONE);
    ASSERT_NE(piece->hintSprite, nullptr);
    piece->releaseFactoryReference();
    EXPECT_FALSE(piece->holdsFactoryReference());
    piece->releaseFactoryReference(); // a second hand-back does nothing
    // Had the second hand-back released again, the count would be 0 and the piece destroyed while
    // the pool still pointed to it. The one left is the pool's.
    EXPECT_EQ(piece->getReferenceCount(), 1u);
}

} // namespace
