// Sweeps over a two-by-two piece: a line, a blast or a combination that crosses any of the
// four cells of a gold box hits it, and hits it once however many of its cells it crosses.
#include "SpecialFixture.h"

namespace {

class TwoByTwoPieceSweepTest : public SpecialFixture {};

struct BlockCase {
    const char* name;
    int level;
    std::pair<int, int> tapped;
    CandyAndTargetID kind; // the tapped piece becomes this first (PIECE_NONE: as loaded)
    int hits;              // how many layers of the box's ice the move takes
};

// Every level of blocks.json has a gold box on (2, 4) .. (3, 5) of a 7 × 7 board under
// three layers of ice, so each hit on the box takes one layer: the ice counts the hits.
// Level 0: a horizontal line on (3, 1); 1: one on (2, 1); 2: a vertical line on (5, 5);
// 3: a bomb on (3, 3); 4: horizontal lines on (3, 1) and (4, 1); 5: a bomb on (4, 3)
// beside a line on (4, 2); 6: bombs on (4, 3) and (4, 2); 7: colour pieces on (5, 1) and
// (5, 2).
const BlockCase szBlockCases[] = {
    {"line through its lower row", 0, {3, 1}, PIECE_NONE, 1},
    {"line through its upper row", 1, {2, 1}, PIECE_NONE, 1},
    {"line through its right column", 2, {5, 5}, PIECE_NONE, 1},
    {"line beside it", 0, {3, 1}, LINE_V, 0},
    {"bomb reaching three of its cells", 3, {3, 3}, PIECE_NONE, 1},
    {"two lines, the row crossing two of its cells", 4, {3, 1}, PIECE_NONE, 1},
    {"bomb with line, three of its cells", 5, {4, 3}, PIECE_NONE, 1},
    {"bomb with bomb, all four cells", 6, {4, 3}, PIECE_NONE, 1},
    {"two colour pieces, all four cells", 7, {5, 1}, PIECE_NONE, 1},
};

TEST_F(TwoByTwoPieceSweepTest, ASweepHitsTheBoxOnceThroughAnyOfItsCells) {
    for (const BlockCase& test : szBlockCases) {
        SCOPED_TRACE(test.name);
        Board* board = play(test.level, "blocks.json");
        if (test.kind != PIECE_NONE) {
            board->getCandy(test.tapped.first, test.tapped.second)->setType(test.kind);
        }
        CandySprite* box = board->getCandy(2, 4);
        ASSERT_TRUE(box && box->type == GOLD_BOX);
        box->retain();
        const Cell* home = board->getCell(2, 4);
        ASSERT_EQ(home->mIceLayers, 3);
        auto pieces = snapshot();
        playMove(test.tapped.first, test.tapped.second, pieces);
        EXPECT_EQ(home->mIceLayers, 3 - test.hits);
        EXPECT_FALSE(box->dead);
        for (int dr = 0; dr < 2; ++dr) {
            for (int dc = 0; dc < 2; ++dc) {
                EXPECT_EQ(board->getCandy(2 + dr, 4 + dc), box);
            }
        }
        box->release();
        drop(pieces);
        board->removeFromParentAndCleanup(true);
    }
}

} // namespace
