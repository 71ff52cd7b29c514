/*
 * Builds boards from JSON levels and compares what they hold with tables of expected values: first
 * the grid's geometry, layers and point mapping, then pieces, covers, hits, exits and spawn
 * points, and last the levels and pieces a board must refuse. Grid, pieces and covers are in place
 * as soon as buildBoard returns, so only the test of the exit markers' animation steps the clock.
 * Tests that go through several boards remove each one before building the next. Those that count
 * warnings across cases clear mWarnings first, since the counts would otherwise include earlier
 * boards.
 */
#include "BoardFixture.h"
#include "board/CandySource.h"
#include "engine/scene/StencilClip.h"
#include "pieces/CupCandySprite.h"
#include "pieces/GoldBoxCandySprite.h"
#include "pieces/NormalPotCandySprite.h"
#include "pieces/TimeBombCandySprite.h"

#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

namespace {

// Folder prefixes of the sprite frames. They are joined with a file name and compared with what
// frameOf() reports for a sprite.
const std::string CANDY = "images/plist/img_candy/";
const std::string TEX_MAP = "images/plist/tex_map/";

class BoardTest : public BoardFixture {};

// geometry.json holds one level per size, in this order.
const struct GeometryCase {
    int rows;
    int cols;
    // Multiplies the 70-point base cell: 1.1 gives 77-point cells, 1.5 gives 105.
    float scale;
    // The grid is centred on the board's own origin, so this is -(cols - 1) / 2 cells and originY
    // is (rows - 1) / 2 cells. For 10 x 9 at 77 points that gives -4 * 77 = -308 and 4.5 * 77 =
    // 346.5.
    float originX; // centre of the top-left cell
    float originY;
} geometryCases[] = {
    {9, 9, 1.1f, -308.0f, 308.0f}, {10, 9, 1.1f, -308.0f, 346.5f}, {5, 5, 1.5f, -210.0f, 210.0f},
    {8, 6, 1.2f, -210.0f, 294.0f}, {1, 1, 3.5f, 0.0f, 0.0f},       {1, 2, 3.4f, -119.0f, 0.0f},
    {3, 7, 1.3f, -273.0f, 91.0f},
};

TEST_F(BoardTest, SizesAndCentresTheGridByItsRowsAndColumns) {
    for (size_t i = 0; i < std::size(geometryCases); ++i) {
        const GeometryCase& c = geometryCases[i];
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        Board* board = buildBoard("geometry.json", static_cast<int>(i));
        EXPECT_EQ(board->mRows, c.rows);
        EXPECT_EQ(board->mCols, c.cols);
        EXPECT_FLOAT_EQ(board->mScale, c.scale);
        const float side = 70.0f * c.scale;
        EXPECT_FLOAT_EQ(board->mCellSize.width, side);
        EXPECT_FLOAT_EQ(board->mCellSize.height, side);
        EXPECT_NEAR(board->mOrigin.x, c.originX, 1e-3);
        EXPECT_NEAR(board->mOrigin.y, c.originY, 1e-3);
        // The board stands at the same point whatever its size; only the origin inside it moves.
        EXPECT_EQ(board->getPosition(), Vec2(360, 690));

        for (int row = 0; row < c.rows; ++row) {
            for (int col = 0; col < c.cols; ++col) {
                // Rows count downwards while y grows upwards, so the row term is subtracted.
                const Vec2 centre(c.originX + col * side, c.originY - row * side);
                EXPECT_NEAR(board->getCellCenter(row, col).x, centre.x, 1e-3);
                EXPECT_NEAR(board->getCellCenter(row, col).y, centre.y, 1e-3);
                CandySprite* piece = board->mCandies[row][col];
                ASSERT_NE(piece, nullptr) << row << "," << col;
                // The fixture levels lay types 1 to 3 along the diagonals, which gives each cell a
                // predictable type: (2, 3) holds 1 + 5 % 3 = 3. A grid read with the wrong offset
                // would show up here.
                EXPECT_EQ(piece->type, 1 + (row + col) % 3);
                EXPECT_NEAR(piece->getPositionX(), centre.x, 1e-3);
                EXPECT_NEAR(piece->getPositionY(), centre.y, 1e-3);
                EXPECT_FLOAT_EQ(piece->getScale(), c.scale);
                // Upper rows draw over lower ones: on 9 rows the top row gets 16 and the bottom
                // row 0. Going up in twos leaves an odd value free above each row for the covers
                // of its pieces.
                EXPECT_EQ(piece->getLocalZOrder(), (c.rows - row - 1) * 2);
                EXPECT_EQ(piece->getParent(), static_cast<Node*>(board->mClipNode));
                EXPECT_EQ(piece->cell, board->mCells[row][col]);
                EXPECT_EQ(board->mCells[row][col]->mCandy, piece);
            }
        }
        // Takes the board out of the scene before the next size is built. Its level stays in the
        // fixture until the test ends.
        board->removeFromParent();
    }
}

TEST_F(BoardTest, StacksItsLayersAndClipsThePiecesByTheTiles) {
    Board* board = buildBoard("geometry.json", 0);
    const struct {
        Node* layer;
        int z;
    } layers[] = {
        {board->mBorderLayer, 5},     {board->mMarkerLayer, 6},    {board->mTileLayer, 7},
        {board->mConvertLayer, 8},    {board->mPieceLayer, 9},     {board->mBoosterLayer, 11},
        {board->mConveyorLayer, 13},  {board->mBubbleLayer, 14},   {board->mRoadLayer, 15},
        {board->mLightningLayer, 18}, {board->mTutorialLayer, 18}, {board->mEffectLayer, 19},
        {board->mScoreLayer, 21},
    };
    for (const auto& c : layers) {
        ASSERT_NE(c.layer, nullptr);
        EXPECT_EQ(c.layer->getParent(), board->mContainer);
        EXPECT_EQ(c.layer->getLocalZOrder(), c.z);
    }
    // The tutorial layer draws over the lightning layer of the same z.
    EXPECT_GT(board->mTutorialLayer->getOrderOfArrival(),
              board->mLightningLayer->getOrderOfArrival());
    ASSERT_NE(board->mClipNode, nullptr);
    EXPECT_EQ(board->mClipNode->getParent(), board->mPieceLayer);
    // The tile layer does two jobs: it is drawn as a layer of its own and serves as the stencil
    // for the pieces. A piece therefore shows only where there is a tile, and one that starts
    // outside the grid appears as it moves in.
    EXPECT_EQ(board->mClipNode->getStencil(), board->mTileLayer);
    EXPECT_EQ(board->mContainer->getParent(), board);
}

TEST_F(BoardTest, TilesAlternateLikeAChessboardAndFillTheirCell) {
    Board* board = buildBoard("geometry.json", 6); // 3 x 7
    ASSERT_EQ(board->mTileLayer->getChildrenCount(), 21u);
    for (Node* node : board->mTileLayer->getChildren()) {
        auto* tile = dynamic_cast<Sprite*>(node);
        ASSERT_NE(tile, nullptr);
        IntVec2 at;
        // The layer's children carry no row or column, so the cell is worked back from the tile's
        // position. The parity of row + col then picks the frame: (0, 0) is even and uses
        // map_cell_1, (0, 1) is odd and uses map_cell_2.
        ASSERT_TRUE(board->getInBoardPos(tile->getPosition(), &at));
        EXPECT_EQ(frameOf(tile),
                  TEX_MAP + ((at.row + at.col) % 2 ? "map_cell_2.png" : "map_cell_1.png"));
        EXPECT_FLOAT_EQ(tile->getScaleX(), 91.0f / kArtSide);
        EXPECT_FLOAT_EQ(tile->getScaleY(), 91.0f / kArtSide);
        EXPECT_EQ(tile->getPosition(), board->getCellCenter(at.row, at.col));
    }
}

TEST_F(BoardTest, MapsPointsToCellsAndNothingOffTheGrid) {
    Board* board = buildBoard("geometry.json", 0); // 9 x 9, 77-point cells, (0, 0) at (-308, 308)
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float x;
        float y;
        int touchRow; // -1: no cell
        int touchCol;
        // What getInBoardPos() returns; row and col are what it writes. It is looser than
        // getTouchCell(): distances are measured in cells from the grid's top-left corner and the
        // fraction is dropped towards zero. A point 0.75 of a cell above the top is at -0.75 and
        // still lands in row 0, while 1.25 above is at -1.25 and gives row -1. Values that are not
        // numbers or are too large end at plus or minus 1000000 and never reach an integer
        // conversion that could overflow.
        bool inBoard;
        int row;
        int col;
    } cases[] = {
        {"centre of the top-left cell", -308, 308, 0, 0, true, 0, 0},
        {"just inside its corner", -308 - 38, 308 + 38, 0, 0, true, 0, 0},
        {"centre of the bottom-right cell", 308, -308, 8, 8, true, 8, 8},
        {"three quarters of a cell above the top", -308, 308 + 38.5f + 57.75f, -1, -1, true, 0, 0},
        {"a cell and a quarter above the top", -308, 308 + 38.5f + 96.25f, -1, -1, false, -1, 0},
        {"half a cell left of the left edge", -308 - 38.5f - 38.5f, 0, -1, -1, true, 4, 0},
        {"just right of the right edge", 308 + 39, 0, -1, -1, false, 4, 9},
        {"just below the bottom", 0, -308 - 39, -1, -1, false, 9, 4},
        {"not a number", nan, nan, -1, -1, false, -1000000, -1000000},
        {"far away", 1e30f, -1e30f, -1, -1, false, 1000000, 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cell* cell = board->getTouchCell(c.x, c.y);
        if (c.touchRow < 0) {
            EXPECT_EQ(cell, nullptr);
        } else {
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell, board->mCells[c.touchRow][c.touchCol]);
        }
        IntVec2 at;
        EXPECT_EQ(board->getInBoardPos(Vec2(c.x, c.y), &at), c.inBoard);
        // The position is written even when the answer is false, so a caller can tell on which
        // side a point missed the grid. The next check shows that a caller without any use for it
        // may pass null.
        EXPECT_EQ(at, IntVec2(c.row, c.col));
        EXPECT_EQ(board->getInBoardPos(Vec2(c.x, c.y), nullptr), c.inBoard);
    }
    // One step past each side and two corners. Lookups answer null here, so code that walks to a
    // neighbouring cell needs no bounds check of its own.
    for (const IntVec2 off : {IntVec2(-1, 0), IntVec2(0, -1), IntVec2(9, 0), IntVec2(0, 9),
                              IntVec2(9, 9), IntVec2(-1, -1)}) {
        EXPECT_FALSE(board->isInBoard(off.row, off.col));
        EXPECT_EQ(board->getCell(off.row, off.col), nullptr);
        EXPECT_EQ(board->getCandy(off.row, off.col), nullptr);
    }
    // The cells past a 9 x 9 board's last row are not the board's.
    EXPECT_EQ(board->mCells[9][0], nullptr);
}

TEST_F(BoardTest, LinksNeighboursAndKnowsBlankKinds) {
    Board* board = buildBoard("features.json", 0); // 6 x 6
    Cell* corner = board->getCell(0, 0);
    EXPECT_EQ(corner->mUp, nullptr);
    EXPECT_EQ(corner->mLeft, nullptr);
    EXPECT_EQ(corner->mRight, board->getCell(0, 1));
    EXPECT_EQ(corner->mDown, board->getCell(1, 0));
    Cell* last = board->getCell(5, 5);
    EXPECT_EQ(last->mRight, nullptr);
    EXPECT_EQ(last->mDown, nullptr);
    Cell* middle = board->getCell(3, 3);
    for (Cell* neighbor : {middle->mUp, middle->mLeft, middle->mDown, middle->mRight}) {
        ASSERT_NE(neighbor, nullptr);
        EXPECT_TRUE(middle->isNeighbor(neighbor));
    }
    // Only the four cells that share an edge are neighbours. A diagonal cell, the cell itself and
    // null are all refused.
    EXPECT_FALSE(middle->isNeighbor(board->getCell(2, 2)));
    EXPECT_FALSE(middle->isNeighbor(middle));
    EXPECT_FALSE(middle->isNeighbor(nullptr));

    // Blanks are linked like any cell but hold nothing and are never under a touch.
    Cell* hole = board->getCell(2, 2);
    Cell* wall = board->getCell(2, 3);
    // Both kinds of blank have no tile and no piece. They differ only in mIsPassable, so code that
    // asks about mIsBlank alone treats a hole and a wall alike.
    EXPECT_TRUE(hole->mIsBlank && hole->mIsPassable);
    EXPECT_TRUE(wall->mIsBlank && !wall->mIsPassable);
    EXPECT_EQ(board->getCell(2, 1)->mRight, hole);
    for (Cell* blank : {hole, wall}) {
        EXPECT_EQ(blank->mCandy, nullptr);
        EXPECT_EQ(board->mCandies[blank->mRow][blank->mCol], nullptr);
        const Vec2 centre = board->getCellCenter(blank->mRow, blank->mCol);
        EXPECT_EQ(board->getTouchCell(centre.x, centre.y), nullptr);
        // The grid rectangle includes blanks, so getInBoardPos() accepts a point that
        // getTouchCell() turns down.
        EXPECT_TRUE(board->getInBoardPos(centre, nullptr));
    }
    // 36 cells less the hole and the wall leave 34, for the tiles and for the border pieces alike.
    EXPECT_EQ(board->mTileLayer->getChildrenCount(), 34u);
    EXPECT_EQ(board->mBorderLayer->getChildrenCount(), 34u);
}

TEST_F(BoardTest, PlacesTheLevelsPiecesOnTheirCells) {
    Board* board = buildBoard("features.json", 0);
    // The board names itself this way in its warnings, with the level counted from 1 and the board
    // from 0. Finding none means that each code in the level was understood, including the one for
    // an empty cell.
    EXPECT_EQ(warningsWith("level 1, board 0"), 0);
    EXPECT_EQ(warningsWith("no piece"), 0);
    EXPECT_TRUE(typeid(*board->getCandy(0, 3)) == typeid(NormalPotCandySprite));
    EXPECT_EQ(board->getCandy(0, 4)->type, COLOR_POT_RED);
    EXPECT_EQ(board->getCandy(3, 0), nullptr); // "no piece"
    EXPECT_EQ(board->getCandy(5, 0)->type, NORMAL_BLOCK_3);
    // The level leaves the colour of this cell to the board, so the test can only hold it to the
    // range of plain colours.
    const CandyAndTargetID generated = board->getCandy(4, 4)->type;
    EXPECT_TRUE(generated >= CANDY_RED && generated <= CANDY_BLUE) << generated;

    auto* bomb = dynamic_cast<TimeBombCandySprite*>(board->getCandy(1, 0));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->time, 5);

    // Two-by-two pieces: one piece on four cells, drawn at their middle; the three other
    // cells' own codes are ignored. Only the cup marks the cells under it.
    const struct {
        int row;
        int col;
        CandyAndTargetID kind;
        bool kettle;
    } blocks[] = {{4, 2, CUP, true}, {1, 4, GOLD_BOX, false}};
    for (const auto& c : blocks) {
        SCOPED_TRACE(c.kind);
        CandySprite* piece = board->getCandy(c.row, c.col);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->type, c.kind);
        EXPECT_EQ(piece->cell, board->getCell(c.row, c.col));
        const Vec2 a = board->getCellCenter(c.row, c.col);
        const Vec2 b = board->getCellCenter(c.row + 1, c.col + 1);
        // The piece belongs to its top-left cell but is drawn half a cell right and down from it,
        // at the point where its four cells meet.
        EXPECT_EQ(piece->getPosition(), Vec2((a.x + b.x) / 2, (a.y + b.y) / 2));
        for (int dr = 0; dr < 2; ++dr) {
            for (int dc = 0; dc < 2; ++dc) {
                EXPECT_EQ(board->mCandies[c.row + dr][c.col + dc], piece);
                EXPECT_EQ(board->getCell(c.row + dr, c.col + dc)->mCandy, piece);
                EXPECT_EQ(board->mCheckFlagKettle[c.row + dr][c.col + dc], c.kettle);
            }
        }
    }
    // The whole array is counted, beyond the blocks checked above, so that a stray mark elsewhere
    // fails. The four are the cup's; the gold box adds none.
    int kettleCells = 0;
    for (const auto& row : board->mCheckFlagKettle) {
        for (bool marked : row) {
            kettleCells += marked ? 1 : 0;
        }
    }
    EXPECT_EQ(kettleCells, 4);
    EXPECT_EQ(board->mTutorialTurns, 3);
}

TEST_F(BoardTest, CoversLieOverTheirPieceBubbleFirstIceOnTop) {
    Board* board = buildBoard("features.json", 0);
    const float s = board->mScale;
    Cell* cell = board->getCell(0, 0);
    // The order in the list matters: hits work from the end, so ice at index 2 goes before the
    // cage at 1 and the bubble at 0.
    ASSERT_EQ(cell->mCovers->getCount(), 3);
    const struct {
        CandyAndTargetID kind;
        Node* parent;
        float scale;
        int z;
    } covers[] = {
        {BUBBLE, board->mBubbleLayer, 0.95f * s, 0},
        {WIRED_2, board->mClipNode, s, 11},
        {FROZEN_3, board->mClipNode, s, 11},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CandySprite* cover = (*cell->mCovers)[i];
        EXPECT_EQ(cover->type, covers[i].kind);
        EXPECT_EQ(cover->getParent(), covers[i].parent);
        EXPECT_FLOAT_EQ(cover->getScale(), covers[i].scale);
        EXPECT_EQ(cover->getLocalZOrder(), covers[i].z);
        EXPECT_EQ(cover->cell, cell);
        EXPECT_EQ(cover->getPosition(), board->getCellCenter(0, 0));
    }
    // The covered piece itself draws just under its covers.
    EXPECT_EQ(cell->mCandy->type, CANDY_RED);
    // Row 0 of 6 gives (6 - 0 - 1) * 2 = 10, and the cage and ice sit at 11. Those two share a z,
    // so the one added later, the ice, draws over the cage. The bubble's 0 counts only inside its
    // own layer, which lies above the whole piece layer.
    EXPECT_EQ(cell->mCandy->getLocalZOrder(), 10);
    EXPECT_EQ(board->getCell(0, 1)->mCovers->getCount(), 1);
    EXPECT_EQ((*board->getCell(0, 1)->mCovers)[0]->type, WIRED_1);
}

TEST_F(BoardTest, HitsTakeTheIceThenTheCageThenTheBubble) {
    Board* board = buildBoard("features.json", 0);
    Cell* cell = board->getCell(0, 0);
    CandySprite* piece = cell->mCandy;
    const struct {
        int ice;
        int wired;
        int bubble;
        // Cover sprites left on the cell, which is not the number of layers left. Three layers of
        // ice are one sprite that changes its type with each hit and goes with the last, so the
        // count stays at 3 for two hits and drops to 2 on the third.
        int covers;
        CandyAndTargetID top; // after the hit
    } hits[] = {
        {2, 2, 1, 3, FROZEN_2}, {1, 2, 1, 3, FROZEN_1}, {0, 2, 1, 2, WIRED_2},
        {0, 1, 1, 2, WIRED_1},  {0, 0, 1, 1, BUBBLE},   {0, 0, 0, 0, PIECE_NONE},
    };
    for (size_t i = 0; i < std::size(hits); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        EXPECT_TRUE(cell->onCandyExplosion(REASON_SPECIAL));
        EXPECT_EQ(cell->mIceLayers, hits[i].ice);
        EXPECT_EQ(cell->mWiredLayers, hits[i].wired);
        EXPECT_EQ(cell->mBubble, hits[i].bubble);
        // mCoverCount adds up the ice and wire layers and leaves the bubble out. After the first
        // hit it is 2 + 2 = 4, and after the fifth it is 0 although the bubble is still there.
        EXPECT_EQ(cell->mCoverCount, hits[i].ice + hits[i].wired);
        ASSERT_EQ(cell->mCovers->getCount(), hits[i].covers);
        // With no cover left the index would be -1, so the last row skips this check.
        if (hits[i].covers > 0) {
            EXPECT_EQ((*cell->mCovers)[hits[i].covers - 1]->type, hits[i].top);
        }
    }
    // Three layers of ice, two of wire and one bubble absorb six hits. The seventh finds no cover
    // and the cell answers false, which tells the caller that nothing stood in the way of the
    // piece.
    EXPECT_FALSE(cell->onCandyExplosion(REASON_SPECIAL));
    // The covers' deaths never took the piece under them.
    EXPECT_EQ(cell->mCandy, piece);
    EXPECT_EQ(board->mCandies[0][0], piece);
    EXPECT_FALSE(piece->exploding);
}

TEST_F(BoardTest, NeighbourExplosionsBreakWhatTheRulesAllowOncePerTurn) {
    Board* board = buildBoard("features.json", 0);

    // A wire cage alone ignores the explosion next door; ice takes it.
    board->getCell(1, 1)->propagateToNeighbors();
    // Neither the cage nor the piece inside changes. The same cell type does lose wire to a direct
    // hit, so the difference lies in where the hit comes from.
    EXPECT_EQ(board->getCell(0, 1)->mWiredLayers, 1);
    EXPECT_FALSE(board->getCandy(0, 1)->exploding);
    board->getCell(1, 2)->propagateToNeighbors();
    EXPECT_EQ(board->getCell(0, 2)->mIceLayers, 0);
    EXPECT_EQ(board->getCell(0, 2)->mCovers->getCount(), 0);
    EXPECT_FALSE(board->getCandy(0, 2)->exploding);

    // A crate hit twice in one turn by its neighbours loses one layer.
    Cell* crate = board->getCell(5, 0);
    board->getCell(4, 0)->propagateToNeighbors();
    board->getCell(5, 1)->propagateToNeighbors();
    // The first neighbour takes the crate from 3 layers to 2 and sets this flag; the second finds
    // it set and does nothing. No turn is played here, so the test clears the flag by hand before
    // the next hit can count.
    EXPECT_TRUE(crate->mHitThisTurn);
    EXPECT_EQ(crate->mCandy->type, NORMAL_BLOCK_2);
    crate->mHitThisTurn = false; // the next turn
    board->getCell(5, 1)->propagateToNeighbors();
    EXPECT_EQ(crate->mCandy->type, NORMAL_BLOCK_1);

    // A colour pot breaks for a coloured piece of its colour, of any coloured family.
    Cell* pot = board->getCell(0, 4);
    // Each kind fails for a reason of its own: two have the wrong colour, one of them from another
    // family; COLOR_BLOCK_RED is red but no coloured piece; LINE_H is a special piece; and
    // PIECE_NONE has no colour at all. A refused hit must also leave mHitThisTurn clear, or it
    // would use up the pot's turn.
    for (CandyAndTargetID kind :
         {CANDY_YELLOW, TIME_BOMB_BLUE, COLOR_BLOCK_RED, LINE_H, PIECE_NONE}) {
        SCOPED_TRACE(kind);
        pot->onNeighborCandyExplosion(kind);
        EXPECT_FALSE(pot->mHitThisTurn);
        EXPECT_FALSE(pot->mCandy->exploding);
    }
    // Kept in a local because the cell's own pointer is null after the hit. The piece outlives its
    // explosion by two seconds, so reading dead from it is still valid.
    CandySprite* potPiece = pot->mCandy;
    pot->onNeighborCandyExplosion(CHAMELEON_RED);
    EXPECT_TRUE(pot->mHitThisTurn);
    EXPECT_TRUE(potPiece->dead);
    EXPECT_EQ(pot->mCandy, nullptr);
    EXPECT_EQ(board->mCandies[0][4], nullptr);

    // The gold box ignores special pieces next to it; anything else reaches it and takes a
    // bar, and the death that goes with its last bar frees its four cells.
    Cell* box = board->getCell(2, 4); // one of the box's cells
    // All four cells point to the same object, so a hit through this lower-left cell reaches the
    // box anchored at (1, 4).
    auto* gold = dynamic_cast<GoldBoxCandySprite*>(box->mCandy);
    ASSERT_NE(gold, nullptr);
    box->onNeighborCandyExplosion(BOMB_PIECE);
    box->onNeighborCandyExplosion(COLOR_PIECE_GREEN);
    EXPECT_FALSE(box->mHitThisTurn);
    EXPECT_EQ(gold->barsLeft, GoldBoxCandySprite::BAR_COUNT);
    box->onNeighborCandyExplosion(CANDY_RED);
    EXPECT_TRUE(box->mHitThisTurn);
    EXPECT_EQ(gold->barsLeft, GoldBoxCandySprite::BAR_COUNT - 1);
    EXPECT_EQ(box->mCandy, gold);
    // Starts at 1 because the red piece has already taken a bar. These hits go straight to the
    // piece and not through a cell, so the flag set above doesn't hold them back.
    for (int hit = 1; hit < GoldBoxCandySprite::BAR_COUNT; ++hit) {
        gold->explode(REASON_SPECIAL, PIECE_NONE);
    }
    for (int row = 1; row <= 2; ++row) {
        for (int col = 4; col <= 5; ++col) {
            EXPECT_EQ(board->mCandies[row][col], nullptr);
            EXPECT_EQ(board->getCell(row, col)->mCandy, nullptr);
        }
    }
    // A cell without a piece ignores its neighbours.
    Cell* empty = board->getCell(3, 0);
    empty->onNeighborCandyExplosion(CANDY_RED);
    EXPECT_FALSE(empty->mHitThisTurn);
}

TEST_F(BoardTest, MarksExitsOnTheirDownstreamEdgeAndDrawsConveyors) {
    Board* board = buildBoard("features.json", 0);
    const float w = board->mCellSize.width;
    const struct {
        int row;
        int col;
        // Offsets from the cell's centre in parts of a cell, with rows counted downwards. An exit
        // flowing down has dRow 0.5, which puts its marker on the lower edge.
        float dCol;
        float dRow;
        // Turns clockwise in degrees from an arrow pointing down, so 90 points left and -90 right.
        float rotation;
    } exits[] = {
        {3, 0, 0.0f, 0.5f, 0.0f},    // flowing down
        {3, 5, 0.0f, -0.5f, 180.0f}, // up
        {4, 0, -0.5f, 0.0f, 90.0f},  // left
        {4, 5, 0.5f, 0.0f, -90.0f},  // right
    };
    ASSERT_EQ(board->mMarkerLayer->getChildrenCount(), std::size(exits));
    for (size_t i = 0; i < std::size(exits); ++i) {
        SCOPED_TRACE(i);
        // Markers are matched by index, so the table has to list the exits row by row, in the
        // order the board adds them.
        Node* marker = board->mMarkerLayer->getChildren()[i];
        EXPECT_EQ(marker->getName(), "effect/efx_dropBox.csb");
        EXPECT_NEAR(marker->getPositionX(), board->mOrigin.x + (exits[i].col + exits[i].dCol) * w,
                    1e-3);
        EXPECT_NEAR(marker->getPositionY(), board->mOrigin.y - (exits[i].row + exits[i].dRow) * w,
                    1e-3);
        EXPECT_FLOAT_EQ(marker->getRotation(), exits[i].rotation);
        EXPECT_FLOAT_EQ(marker->getScale(), 0.5f * board->mScale);
    }
    // The markers' animation loops.
    Node* marker = board->mMarkerLayer->getChildren()[0];
    // At 0.15 s the marker is close to opaque and three frames later it is faint. One that stood
    // still would fail one of the two checks.
    step(9);
    EXPECT_GT(marker->getOpacity(), 200);
    step(3);
    EXPECT_LT(marker->getOpacity(), 100);

    ASSERT_EQ(board->mConveyorLayer->getChildrenCount(), 1u);
    auto* conveyor = dynamic_cast<Sprite*>(board->mConveyorLayer->getChildren()[0]);
    ASSERT_NE(conveyor, nullptr);
    EXPECT_EQ(frameOf(conveyor), CANDY + "tile_moveRight.png");
    EXPECT_EQ(conveyor->getPosition(), board->getCellCenter(4, 4));
    EXPECT_FLOAT_EQ(conveyor->getScale(), board->mScale);
}

TEST_F(BoardTest, SpawnPointsFeedTheirCellFromUpstream) {
    Board* board = buildBoard("features.json", 1); // 5 x 5, 105-point cells, (0, 0) at (-210, 210)
    const struct {
        int row;
        int col;
        int direction;
        // One full cell upstream of the cell's centre, outside the grid. For (0, 1) the centre is
        // (-105, 210), and one 105-point cell above it is (-105, 315).
        Vec2 spawn;
    } sources[] = {
        {0, 1, CandySource::SPAWN_ABOVE, Vec2(-105, 315)},
        {0, 3, CandySource::SPAWN_ABOVE, Vec2(105, 315)},
        {2, 0, CandySource::SPAWN_LEFT, Vec2(-315, 0)},
        {2, 4, CandySource::SPAWN_RIGHT, Vec2(315, 0)},
        {4, 2, CandySource::SPAWN_BELOW, Vec2(0, -315)},
    };
    ASSERT_EQ(board->mSources.getCount(), static_cast<int>(std::size(sources)));
    for (size_t i = 0; i < std::size(sources); ++i) {
        SCOPED_TRACE(i);
        CandySource* source = board->mSources[static_cast<int>(i)];
        Cell* cell = board->getCell(sources[i].row, sources[i].col);
        EXPECT_EQ(source->mCell, cell);
        // Cell and source point at each other, and both directions are needed: one finds where a
        // new piece goes, the other whether a cell is fed at all.
        EXPECT_EQ(cell->mSource, source);
        EXPECT_EQ(source->mBoard, board);
        EXPECT_EQ(source->mDirection, sources[i].direction);
        EXPECT_NEAR(source->mSpawnPos.x, sources[i].spawn.x, 1e-3);
        EXPECT_NEAR(source->mSpawnPos.y, sources[i].spawn.y, 1e-3);
    }
    EXPECT_EQ(board->getCell(1, 1)->mSource, nullptr);

    // The last source, which feeds (4, 2) from below.
    CandySource* source = board->mSources[4];
    CandySprite* piece = source->spawnNewCandy();
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->type >= CANDY_RED && piece->type <= CANDY_BLUE);
    EXPECT_EQ(piece->getPosition(), source->mSpawnPos);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.5f);
    EXPECT_EQ(piece->getParent(), static_cast<Node*>(board->mClipNode));
    EXPECT_EQ(piece->cell, nullptr); // the drop gives it a cell
    // A piece spawned directly is not entered in the reserve; only reserveCandy() does that.
    EXPECT_EQ(source->getReservedCount(), 0);

    CandySprite* first = source->reserveCandy();
    CandySprite* second = source->reserveCandy();
    ASSERT_EQ(source->getReservedCount(), 2);
    // Reserved pieces keep the order in which they were asked for, and resetForMove() empties the
    // list.
    EXPECT_EQ(source->mReserved[0], first);
    EXPECT_EQ(source->mReserved[1], second);
    source->resetForMove();
    EXPECT_EQ(source->getReservedCount(), 0);
}

TEST_F(BoardTest, ALevelThatGivesNothingToBuildGivesAnEmptyBoardAndOneWarning) {
    const struct {
        const char* name;
        int level;
        int boardIndex;
        const char* warning;
    } cases[] = {
        {"every cell blank", 0, 0, "no playable cell"},
        {"no width", 1, 0, "3 rows by 0 columns"},
        {"a board the level does not have", 0, 1, "the level has 1 board(s)"},
        {"a negative board index", 0, -1, "the level has 1 board(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWarnings.clear();
        Board* board = buildBoard("bad.json", c.level, c.boardIndex);
        // Both counts must be exactly one: the first finds the reason, the second shows that the
        // board gave no further warning under its own name. The level is printed from 1 and the
        // board as passed, so the last case reads "level 1, board -1".
        EXPECT_EQ(warningsWith(c.warning), 1);
        EXPECT_EQ(warningsWith("level " + std::to_string(c.level + 1) + ", board " +
                               std::to_string(c.boardIndex)),
                  1);
        // The clip node and the layers exist even on an empty board, so callers may use them
        // without a null check. Adding a piece to such a board is refused with null.
        EXPECT_EQ(board->mClipNode->getChildrenCount(), 0u);
        EXPECT_EQ(board->mSources.getCount(), 0);
        EXPECT_EQ(board->getTouchCell(0, 0), nullptr);
        EXPECT_EQ(board->mTileLayer->getChildrenCount(), 0u);
        EXPECT_EQ(board->addNewCandy(0, 0, CANDY_RED, 0), nullptr);
        board->removeFromParent();
    }

    mWarnings.clear();
    Board* board = Board::create();
    // Without a level there is no size to work from: rows stay at 0 and the scale at 1, and
    // touches still get a null answer instead of a crash.
    board->initWithLevel(nullptr, 0);
    EXPECT_EQ(warningsWith("no level"), 1);
    EXPECT_EQ(board->mRows, 0);
    EXPECT_FLOAT_EQ(board->mScale, 1.0f);
    EXPECT_EQ(board->getTouchCell(0, 0), nullptr);
}

TEST_F(BoardTest, PiecesThatCannotStandAreLeftOutWithAWarning) {
    const struct {
        const char* name;
        int level;
        const char* warning;
        // Also the number of warnings expected, as each refused piece leaves its own cell empty
        // and warns once.
        std::vector<IntVec2> empty; // cells left without a piece
    } cases[] = {
        {"a cup over the right edge, a gold box over the bottom",
         2,
         "two-by-two piece",
         {IntVec2(0, 2), IntVec2(2, 0)}},
        {"a cup over another", 3, "two-by-two piece 81 at row 1, column 0", {IntVec2(1, 0)}},
        {"a gold box over a blank", 5, "two-by-two piece 96 at row 0, column 0", {IntVec2(0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWarnings.clear();
        Board* board = buildBoard("bad.json", c.level);
        EXPECT_EQ(warningsWith(c.warning), static_cast<int>(c.empty.size()));
        // The total is compared too, so a warning with any other text fails the case.
        EXPECT_EQ(static_cast<int>(mWarnings.size()), static_cast<int>(c.empty.size()));
        for (const IntVec2& at : c.empty) {
            EXPECT_EQ(board->getCandy(at.row, at.col), nullptr) << at.row << "," << at.col;
        }
        board->removeFromParent();
    }

    mWarnings.clear();
    Board* board = buildBoard("bad.json", 4); // a spawn point outside the board
    // The stray spawn points are counted into a single warning, and no source is made for them.
    EXPECT_EQ(warningsWith("1 spawn point(s) outside its 3 rows by 3 columns"), 1);
    EXPECT_EQ(board->mSources.getCount(), 0);

    mWarnings.clear();
    EXPECT_EQ(board->addNewCandy(1, 1, 999, 0), nullptr);
    EXPECT_EQ(warningsWith("no piece of kind 999"), 1);
    // The board is 3 x 3, so row 3 lies just outside. The cup in the next call starts on the
    // board, but at column 2 it would also need column 3.
    EXPECT_EQ(board->addNewCandy(3, 0, CANDY_RED, 0), nullptr);
    EXPECT_EQ(board->addNewCandy(1, 2, CUP, 0), nullptr);
    // One warning for each of the three refused calls: an unknown kind, a cell off the board and a
    // cup without room.
    EXPECT_EQ(mWarnings.size(), 3u);
}

} // namespace
