/*
 * Checks the outline drawn around playable cells, at two levels. The first tests build single
 * border cells from eight neighbour flags and compare their child sprites, in order, with the
 * expected frame, anchor, position and scale. The later ones build a whole board and check that
 * its border layer holds cells whose flags agree with the board around them. The last one switches
 * drawing on the shared Stage off and on, since the outline is only made once a frame is drawn.
 */
#include "board/BorderCell.h"

#include "BoardFixture.h"

#include <string>
#include <vector>

namespace {

const std::string TEX_MAP = "images/plist/tex_map/";

class BorderCellTest : public BoardFixture {
protected:
    // What one child of a border cell shows and how it is laid.
    struct Piece {
        std::string frame; // "" for an empty sprite
        Vec2 anchor;
        Vec2 position;
        Vec2 scale;
    };

    // Flattens the children into plain values in the order the cell holds them. That order is part
    // of what is tested, as the tests pick out children by index.
    static std::vector<Piece> piecesOf(BorderCell* cell) {
        std::vector<Piece> pieces;
        for (Node* child : cell->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            EXPECT_NE(sprite, nullptr);
            std::string frame = frameOf(sprite);
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test. An empty name, or one from another folder, is kept whole.
            if (frame.rfind(TEX_MAP, 0) == 0) {
                frame = frame.substr(TEX_MAP.size());
            }
            pieces.push_back({frame, child->getAnchorPoint(), child->getPosition(),
                              Vec2(child->getScaleX(), child->getScaleY())});
        }
        return pieces;
    }

    static void expectPieces(BorderCell* cell, const std::vector<Piece>& expected) {
        const std::vector<Piece> actual = piecesOf(cell);
        // The sizes must agree before the loop indexes both lists. A failure here leaves only this
        // helper, and the calling test carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("child " + std::to_string(i));
            EXPECT_EQ(actual[i].frame, expected[i].frame);
            EXPECT_EQ(actual[i].anchor, expected[i].anchor);
            EXPECT_EQ(actual[i].position, expected[i].position);
            EXPECT_FLOAT_EQ(actual[i].scale.x, expected[i].scale.x);
            EXPECT_FLOAT_EQ(actual[i].scale.y, expected[i].scale.y);
        }
    }
};

// The centre and the four edges come first, then the corners top-left, top-right,
// bottom-right, bottom-left.
TEST_F(BorderCellTest, ALoneCellHasRimsAllRoundAndFourCurves) {
    // The flags run clockwise from the top-left neighbour: top-left, top, top-right, right,
    // bottom-right, bottom, bottom-left, left. A 1 means that nothing playable is there.
    BorderCell* cell = BorderCell::create(1, 1, 1, 1, 1, 1, 1, 1);
    expectPieces(cell, {
                           {"borders_5.png", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1, 1)},
                           {"borders_8.png", Vec2(0, 0), Vec2(-20, 20), Vec2(1, 1)},
                           {"borders_6.png", Vec2(0, 1), Vec2(20, 20), Vec2(1, 1)},
                           {"borders_2.png", Vec2(1, 1), Vec2(20, -20), Vec2(1, 1)},
                           {"borders_4.png", Vec2(1, 0), Vec2(-20, -20), Vec2(1, 1)},
                           {"borders_7.png", Vec2(1, 0), Vec2(-20, 20), Vec2(1, 1)},
                           {"borders_9.png", Vec2(0, 0), Vec2(20, 20), Vec2(1, 1)},
                           {"borders_3.png", Vec2(0, 1), Vec2(20, -20), Vec2(1, 1)},
                           {"borders_1.png", Vec2(1, 1), Vec2(-20, -20), Vec2(1, 1)},
                       });
}

TEST_F(BorderCellTest, TwoCellsSideBySideRunTheirRimsStraightAcross) {
    // The left one of the pair: only its right neighbour is playable.
    BorderCell* cell = BorderCell::create(1, 1, 1, 0, 1, 1, 1, 1);
    // Against the lone cell, only the three children on the right differ. The right rim becomes
    // the plain centre frame, and the two right corners repeat the top and bottom rims instead of
    // curves, all narrowed to 0.575 so that the outline runs on into the neighbour.
    expectPieces(cell, {
                           {"borders_5.png", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1, 1)},
                           {"borders_8.png", Vec2(0, 0), Vec2(-20, 20), Vec2(1, 1)},
                           {"borders_5.png", Vec2(0, 1), Vec2(20, 20), Vec2(0.575f, 1)},
                           {"borders_2.png", Vec2(1, 1), Vec2(20, -20), Vec2(1, 1)},
                           {"borders_4.png", Vec2(1, 0), Vec2(-20, -20), Vec2(1, 1)},
                           {"borders_7.png", Vec2(1, 0), Vec2(-20, 20), Vec2(1, 1)},
                           {"borders_8.png", Vec2(0, 0), Vec2(20, 20), Vec2(0.575f, 1)},
                           {"borders_2.png", Vec2(0, 1), Vec2(20, -20), Vec2(0.575f, 1)},
                           {"borders_1.png", Vec2(1, 1), Vec2(-20, -20), Vec2(1, 1)},
                       });
}

TEST_F(BorderCellTest, InnerCornersAndCrossesWhereTheShapeTurns) {
    // Everything playable but the top-left diagonal: an inner corner there, closing the
    // two rims that meet at it; plain joins elsewhere.
    BorderCell* inner = BorderCell::create(1, 0, 0, 0, 0, 0, 0, 0);
    const std::vector<Piece> pieces = piecesOf(inner);
    // One centre, four edges and four corners would make 9; the inner corner adds two closing
    // strips of its own, which makes 11 and pushes the other corners to indices 8 to 10.
    ASSERT_EQ(pieces.size(), 11u);
    EXPECT_EQ(pieces[5].frame, "interior_borders_7.png");
    EXPECT_EQ(pieces[5].anchor, Vec2(1, 0));
    EXPECT_EQ(pieces[6].frame, "borders_4.png");
    // An anchor outside 0 to 1 shifts the sprite clear of its position. Here -2 at half height
    // lifts it by one full unscaled height.
    EXPECT_EQ(pieces[6].anchor, Vec2(1, -2));
    EXPECT_FLOAT_EQ(pieces[6].scale.y, 0.5f);
    EXPECT_EQ(pieces[7].frame, "borders_8.png");
    // The anchor is about 7.67 widths, and at a scale of 0.15 that moves the strip about 1.15
    // unscaled widths to the left.
    EXPECT_NEAR(pieces[7].anchor.x, (1 + 43.0f / 3) / 2, 1e-5);
    EXPECT_EQ(pieces[7].anchor.y, 0);
    EXPECT_FLOAT_EQ(pieces[7].scale.x, 0.15f);
    for (size_t i : {8u, 9u, 10u}) {
        EXPECT_EQ(pieces[i].frame, "borders_5.png") << i;
        EXPECT_FLOAT_EQ(pieces[i].scale.x, 0.575f);
        EXPECT_FLOAT_EQ(pieces[i].scale.y, 0.75f);
    }

    // Diagonals playable, sides empty: cross pieces at the top corners only, and an empty
    // sprite (still placed) at the bottom ones.
    BorderCell* cross = BorderCell::create(0, 1, 0, 1, 0, 1, 0, 1);
    const std::vector<Piece> crossed = piecesOf(cross);
    // Each corner takes one child here, even where it shows nothing, so the count stays at 9 and
    // the indices keep their meaning.
    ASSERT_EQ(crossed.size(), 9u);
    EXPECT_EQ(crossed[5].frame, "cross_border_1.png");
    EXPECT_EQ(crossed[6].frame, "cross_border_2.png");
    EXPECT_EQ(crossed[7].frame, "");
    EXPECT_EQ(crossed[7].position, Vec2(20, -20));
    EXPECT_EQ(crossed[8].frame, "");
}

TEST_F(BorderCellTest, TellsTheFlagOfEachNeighbour) {
    // The last flag is 7 to show that a nonzero value is reported as 1. The cases include the cell
    // itself and offsets two cells away, which are no neighbours and give 0.
    BorderCell* cell = BorderCell::create(1, 0, 1, 0, 0, 1, 0, 7);
    const struct {
        int dx;
        int dy;
        int flag;
    } cases[] = {{-1, 1, 1},  {0, 1, 0},  {1, 1, 1}, {1, 0, 0}, {1, -1, 0}, {0, -1, 1},
                 {-1, -1, 0}, {-1, 0, 1}, {0, 0, 0}, {2, 0, 0}, {0, -2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(cell->getNeiborValue(c.dx, c.dy), c.flag) << c.dx << "," << c.dy;
    }
}

TEST_F(BorderCellTest, TheBoardFramesEachPlayableCell) {
    Board* board = buildBoard("features.json", 0);
    const float w = board->mCellSize.width;
    ASSERT_EQ(board->mBorderLayer->getChildrenCount(), 34u);
    for (Node* node : board->mBorderLayer->getChildren()) {
        auto* border = dynamic_cast<BorderCell*>(node);
        ASSERT_NE(border, nullptr);
        // Both scales come from the cell's width; the height plays no part. The extra 1 makes each
        // border slightly larger than its cell.
        EXPECT_FLOAT_EQ(border->getScaleX(), (w + 1) / 86);
        EXPECT_FLOAT_EQ(border->getScaleY(), (w + 1) / 100);
        IntVec2 at;
        // The layer does not say which cell a border belongs to, so the position is turned back
        // into a row and column, and the cell's centre must then match it exactly.
        ASSERT_TRUE(board->getInBoardPos(border->getPosition(), &at));
        EXPECT_EQ(border->getPosition(), board->getCellCenter(at.row, at.col));
        EXPECT_FALSE(board->getCell(at.row, at.col)->mIsBlank);
        // The board's edge and its blanks count as empty.
        auto empty = [board](int row, int col) {
            const Cell* cell = board->getCell(row, col);
            return !cell || cell->mIsBlank ? 1 : 0;
        };
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx || dy) {
                    // dy points up while rows count downwards, so the neighbour above, dy = 1, is
                    // on row - 1.
                    EXPECT_EQ(border->getNeiborValue(dx, dy), empty(at.row - dy, at.col + dx));
                }
            }
        }
    }
}

TEST_F(BorderCellTest, UnwatchedTheOutlineIsMadeAtTheFirstDrawnFrame) {
    // The level bot draws nothing: its boards make no outline, until a frame draws them.
    Stage::getInstance().setDrawingEnabled(false);
    // Drawing is switched off before the board is built, so that no frame can make the outline
    // early.
    Board* board = buildBoard("features.json", 0);
    step(3);
    EXPECT_EQ(board->mBorderLayer->getChildrenCount(), 0u);
    board->setBorders(); // asked again (a moved cell), still unwatched
    step(1);
    EXPECT_EQ(board->mBorderLayer->getChildrenCount(), 0u);

    // Nothing above ends the test early on a failed check, so drawing is switched back on for the
    // tests that follow even when a count is wrong.
    Stage::getInstance().setDrawingEnabled(true);
    step(1);
    ASSERT_EQ(board->mBorderLayer->getChildrenCount(), 34u);
    for (Node* node : board->mBorderLayer->getChildren()) {
        auto* border = dynamic_cast<BorderCell*>(node);
        ASSERT_NE(border, nullptr);
        IntVec2 at;
        ASSERT_TRUE(board->getInBoardPos(border->getPosition(), &at));
        EXPECT_FALSE(board->getCell(at.row, at.col)->mIsBlank);
    }
    // The outline was asked for more than once, yet a further drawn frame must not add a second
    // set of borders.
    step(1);
    EXPECT_EQ(board->mBorderLayer->getChildrenCount(), 34u) << "made once";
}

} // namespace
