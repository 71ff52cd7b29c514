// How pieces live and die on a board: the factory's reference, conversion, the fall, and
// what a board hands back when it goes.
#include "BoardFixture.h"
#include "engine/core/RefCounted.h"
#include "engine/scene/StencilClip.h"

#include <algorithm>
#include <memory>

namespace {

// One step is 1/60 s here, so the two seconds a dead piece lingers are 120 steps. The tests look a
// couple of steps to either side of that, which leaves room for rounding in the summed frame
// times.
class BoardLifetimeTest : public BoardFixture {
protected:
    // A node hung under `piece` that learns the piece is gone when the piece's destructor
    // lets go of it.
    static RefPtr<Node> probe(CandySprite* piece) {
        // The RefPtr keeps the node alive after its parent goes, so getParent() can still be asked
        // once the piece has been freed. Reading the piece itself at that point would touch freed
        // memory.
        RefPtr<Node> node(Node::create());
        piece->addChild(node.get());
        return node;
    }
};

TEST_F(BoardLifetimeTest, APieceThatDiesFreesItsCellAndIsFreedTwoSecondsLater) {
    Board* board = buildBoard("geometry.json", 0);
    step();
    CandySprite* piece = board->getCandy(3, 4);
    RefPtr<Node> watch = probe(piece);

    // The raw pointer stays usable after this call: the board lets go of the piece at once, but
    // the piece is freed only later. 118 steps (1.97 s) find it still there, and 122 (2.03 s) find
    // it gone.
    EXPECT_TRUE(piece->explode(REASON_MATCH, PIECE_NONE));
    EXPECT_EQ(board->mCandies[3][4], nullptr);
    EXPECT_EQ(board->getCell(3, 4)->mCandy, nullptr);
    EXPECT_EQ(piece->getParent(), nullptr);
    step(118);
    EXPECT_EQ(watch->getParent(), piece);
    step(4);
    EXPECT_EQ(watch->getParent(), nullptr);
}

TEST_F(BoardLifetimeTest, ACupFreesAllFourOfItsCells) {
    Board* board = buildBoard("features.json", 0);
    CandySprite* cup = board->getCandy(4, 2);
    ASSERT_NE(cup, nullptr);
    ASSERT_EQ(cup->type, CUP);
    cup->explode(REASON_MATCH, PIECE_NONE);
    // The cup is anchored at (4, 2), its top-left cell, so it covers rows 4 to 5 and columns 2 to
    // 3. A single explode() has to clear all four entries in both the board's array and the cells.
    for (int row = 4; row <= 5; ++row) {
        for (int col = 2; col <= 3; ++col) {
            EXPECT_EQ(board->mCandies[row][col], nullptr);
            EXPECT_EQ(board->getCell(row, col)->mCandy, nullptr);
        }
    }
}

TEST_F(BoardLifetimeTest, AGoingBoardHandsBackThePiecesStillOnIt) {
    Board* board = buildBoard("features.json", 0);
    step();
    RefPtr<Node> onBoard = probe(board->getCandy(3, 3));
    // Cover 0 is the bubble, which hangs in the bubble layer and not under the clip node, so this
    // checks a second place the board must empty.
    RefPtr<Node> cover = probe((*board->getCell(0, 0)->mCovers)[0]);
    CandySprite* dying = board->getCandy(3, 4);
    RefPtr<Node> died = probe(dying);
    dying->explode(REASON_MATCH, PIECE_NONE);
    EXPECT_EQ(Board::getInstance(), board);

    board->removeFromParent();
    step();
    EXPECT_EQ(Board::getInstance(), nullptr);
    EXPECT_EQ(onBoard->getParent(), nullptr);
    EXPECT_EQ(cover->getParent(), nullptr);
    // The piece that had already left keeps its own two seconds.
    EXPECT_NE(died->getParent(), nullptr);
    // With the step after the removal this makes 122 since the explosion, just past the two
    // seconds. The board's end neither shortens nor cancels that wait.
    step(121);
    EXPECT_EQ(died->getParent(), nullptr);
}

TEST_F(BoardLifetimeTest, BuildingAgainStartsFromNothing) {
    Board* board = buildBoard("features.json", 0);
    step();
    RefPtr<Node> first = probe(board->getCandy(3, 3));
    const size_t layers = board->mContainer->getChildrenCount();
    // The same board object is built twice. Its first level stays in mLevels, so nothing the board
    // still refers to is freed while it switches over.
    board->initWithLevel(loadLevel("features.json", 1), 0);
    step();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(board->mContainer->getChildrenCount(), layers);
    EXPECT_EQ(board->getChildrenCount(), 1u);
    EXPECT_EQ(board->mRows, 5);
    EXPECT_EQ(board->mSources.getCount(), 5);
    // This cell existed on the first level's 6 x 6 grid. On the 5 x 5 one it must be null, not a
    // leftover.
    EXPECT_EQ(board->getCell(5, 5), nullptr);
}

TEST_F(BoardLifetimeTest, TheNewestBoardIsTheLiveOne) {
    Board* first = buildBoard("geometry.json", 0);
    EXPECT_EQ(Board::getInstance(), first);
    Board* second = Board::create();
    // Creating a board is enough to make it the live one, before it has a level or a parent. The
    // older board's removal must then leave that pointer alone.
    EXPECT_EQ(Board::getInstance(), second);
    second->initWithLevel(mLevel, 0);
    mScene->addChild(second);
    first->removeFromParent();
    step();
    EXPECT_EQ(Board::getInstance(), second);
}

TEST_F(BoardLifetimeTest, ConversionLeavesTheNewPieceOnTheCell) {
    Board* board = buildBoard("features.json", 0);
    step();
    const struct {
        int row;
        int col;
        CandyAndTargetID into;
    } cases[] = {
        {3, 1, LINE_H},     // a plain piece
        {0, 3, BOMB_PIECE}, // a pot: not a coloured piece, it just goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.into);
        CandySprite* old = board->getCandy(c.row, c.col);
        // Position is read before the conversion, because the old piece leaves the scene during it
        // and the successor must stand on exactly the same point.
        const Vec2 where = old->getPosition();
        RefPtr<Node> watch = probe(old);
        old->convert(c.into);
        CandySprite* successor = board->getCandy(c.row, c.col);
        ASSERT_NE(successor, nullptr);
        EXPECT_NE(successor, old);
        EXPECT_EQ(successor->type, c.into);
        EXPECT_EQ(successor->cell, board->getCell(c.row, c.col));
        EXPECT_EQ(board->getCell(c.row, c.col)->mCandy, successor);
        EXPECT_EQ(successor->getPosition(), where);
        EXPECT_FLOAT_EQ(successor->getScale(), board->mScale);
        EXPECT_EQ(successor->getLocalZOrder(), board->getCandyZOrder(c.row));
        EXPECT_EQ(successor->getParent(), static_cast<Node*>(board->mClipNode));
        EXPECT_EQ(old->getParent(), nullptr);
        step(122);
        EXPECT_EQ(watch->getParent(), nullptr);
    }
}

TEST_F(BoardLifetimeTest, APieceFallsAlongItsPathThenHops) {
    Board* board = buildBoard("geometry.json", 3); // 8 rows, 84-point cells
    CandySprite* piece = board->getCandy(4, 0);
    const Vec2 landing = piece->getPosition();
    EXPECT_FALSE(piece->startMove()); // no path

    // It came from four cells up, straight down.
    piece->setPosition(landing.x, landing.y + 4 * 84.0f);
    piece->path = std::make_unique<CandyPath>();
    piece->path->addStep(CandyPath::STEP_DOWN, 4);
    ASSERT_TRUE(piece->startMove());
    // startMove() takes the path over and leaves the field empty, which is what lets a new path be
    // recorded while this one is still playing.
    EXPECT_EQ(piece->path, nullptr);
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_MOVING);
    EXPECT_EQ(piece->moveSteps, 1);

    step(15); // 0.25 s of the 0.26 s fall
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_MOVING);
    EXPECT_GT(piece->getPositionY(), landing.y);
    // The sixteenth step brings the total to 0.267 s, past the 0.26 s fall, so the piece lands and
    // comes to rest on this step. The hop that follows is played in the rest state.
    step();
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_REST);
    EXPECT_EQ(piece->moveSteps, 0);

    // Row 4 of 8: a hop of 7.5 points over 0.1 s.
    float highest = 0.0f;
    // Eight steps are 0.133 s, enough to see the whole 0.1 s hop. The peak is sampled once per
    // frame and can miss the true top, hence the half-point tolerance below.
    for (int i = 0; i < 8; ++i) {
        step();
        highest = std::max(highest, piece->getPositionY() - landing.y);
    }
    EXPECT_NEAR(highest, 7.5f, 0.5f);
    EXPECT_NEAR(piece->getPositionY(), landing.y, 1e-3);
    EXPECT_NEAR(piece->getPositionX(), landing.x, 1e-3);
}

TEST_F(BoardLifetimeTest, APathRecordedDuringTheFallIsPlayedNext) {
    Board* board = buildBoard("geometry.json", 3);
    CandySprite* piece = board->getCandy(7, 2);
    const Vec2 start = piece->getPosition();
    piece->path = std::make_unique<CandyPath>();
    piece->path->addStep(CandyPath::STEP_LEFT, 1);
    ASSERT_TRUE(piece->startMove());
    piece->path = std::make_unique<CandyPath>();
    piece->path->addStep(CandyPath::STEP_WAIT, 1);
    piece->path->addStep(CandyPath::STEP_DOWN_RIGHT, 1);
    step(8); // the first path ends (0.13 s) and the second starts
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_MOVING);
    EXPECT_EQ(piece->path, nullptr);
    step(60);
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_REST);
    // Left one cell, then down-right one: one cell below where it began.
    EXPECT_NEAR(piece->getPositionX(), start.x, 1e-3);
    // The piece began on row 7, the last of 8, so it ends one cell below the grid. The path moves
    // it by offsets and needs no cell at its end.
    EXPECT_NEAR(piece->getPositionY(), start.y - 84.0f, 1e-3);
}

} // namespace
