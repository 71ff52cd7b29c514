// Every level the game ships must open and be winnable in principle.
#include "LevelJson.h"
#include "level/LevelManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace leveltest;

const std::string CATALOGUE = TAVRONA_TEST_DATA "/../../assets/level/levels.json";

bool isSquare(const Level& level, int board, int row, int col) {
    return row >= 0 && row < level.mBoardHeight[board] && col >= 0 &&
           col < level.mBoardWidth[board] && !level.mCells[row][col][board].mIsBlank;
}

bool isWall(const Level& level, int board, int row, int col) {
    if (row < 0 || row >= level.mBoardHeight[board] || col < 0 || col >= level.mBoardWidth[board]) {
        return true;
    }
    const Cell& cell = level.mCells[row][col][board];
    return cell.mIsBlank && !cell.mIsPassable;
}

// The squares of a downward-flowing board that no new piece can reach: not a spawn
// point, not fed straight from above (through holes pieces pass), not by a diagonal
// slide from a fed square with room beside it.
std::vector<std::pair<int, int>> starvedSquares(const Level& level, int board) {
    const int rows = level.mBoardHeight[board];
    const int cols = level.mBoardWidth[board];
    std::set<std::pair<int, int>> fed;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (isSquare(level, board, r, c) && level.mCells[r][c][board].mHasSource) {
                fed.insert({r, c});
            }
        }
    }
    auto isFed = [&](int r, int c) { return isSquare(level, board, r, c) && fed.count({r, c}); };
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (!isSquare(level, board, r, c) || fed.count({r, c})) {
                    continue;
                }
                int up = r - 1;
                while (up >= 0 && level.mCells[up][c][board].mIsBlank &&
                       level.mCells[up][c][board].mIsPassable) {
                    --up;
                }
                const bool straight = isFed(up, c);
                const bool left = isFed(r - 1, c - 1) && !isWall(level, board, r - 1, c) &&
                                  !isWall(level, board, r, c - 1);
                const bool right =
                    r > 0 && isFed(r - 1, c + 1) &&
                    !(isWall(level, board, r - 1, c) && isWall(level, board, r, c + 1));
                if (straight || left || right) {
                    fed.insert({r, c});
                    changed = true;
                }
            }
        }
    }
    std::vector<std::pair<int, int>> starved;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (isSquare(level, board, r, c) && !fed.count({r, c})) {
                starved.push_back({r, c});
            }
        }
    }
    return starved;
}

// What one piece of `kind` hands out to its targets: a gold box its six bars, a box or a
// shelf of books five books, a key bag a key for every hit; anything else itself.
int tokensOf(CandyAndTargetID kind) {
    if (kind == GOLD_BOX) {
        return 6;
    }
    if (kind == BOOK_SHELF || (kind >= COLOR_BOOK_RED && kind <= COLOR_BOOK_PURPLE)) {
        return 5;
    }
    return kind == KEY_MAKER ? Level::MAX_TARGET_COUNT : 1;
}

// How many things the level's boards start with that serve target kind `target`: pieces
// (a layered blocker by its last layer, a collectable by what it hands out) and covers.
int countOnBoards(const Level& level, CandyAndTargetID target) {
    int count = 0;
    for (int board = 0; board < level.mBoardCount; ++board) {
        for (int r = 0; r < level.mBoardHeight[board]; ++r) {
            for (int c = 0; c < level.mBoardWidth[board]; ++c) {
                const Cell& cell = level.mCells[r][c][board];
                if (cell.mIsBlank) {
                    continue;
                }
                CandyAndTargetID kind = cell.getCandyType();
                if (kind == NORMAL_BLOCK_2 || kind == NORMAL_BLOCK_3) {
                    kind = NORMAL_BLOCK_1;
                } else if (kind == LETTER_2) {
                    kind = LETTER_1;
                }
                count +=
                    kind != PIECE_NONE && countsTowardTarget(kind, target) ? tokensOf(kind) : 0;
                count += cell.mIceLayers > 0 && countsTowardTarget(FROZEN_1, target);
                count += cell.mWiredLayers > 0 && countsTowardTarget(WIRED_1, target);
                count += cell.mBubble > 0 && countsTowardTarget(BUBBLE, target);
            }
        }
    }
    return count;
}

TEST(CatalogueTest, EveryShippedLevelDecodesCleanAndIsPlayable) {
    WarningCapture capture;
    LevelManager manager;
    ASSERT_TRUE(manager.loadFile(CATALOGUE)) << capture.text();
    ASSERT_GE(manager.getLevelCount(), 30);

    for (int index = 0; index < manager.getLevelCount(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        std::unique_ptr<Level> level = manager.getLevel(index);
        ASSERT_NE(level, nullptr);

        ASSERT_GE(level->mBoardCount, 1);
        for (int board = 0; board < level->mBoardCount; ++board) {
            EXPECT_GE(level->mBoardHeight[board], 1);
            EXPECT_LE(level->mBoardHeight[board], GRID_ROWS);
            EXPECT_GE(level->mBoardWidth[board], 1);
            EXPECT_LE(level->mBoardWidth[board], GRID_COLS);
            int squares = 0;
            for (int r = 0; r < level->mBoardHeight[board]; ++r) {
                for (int c = 0; c < level->mBoardWidth[board]; ++c) {
                    const Cell& cell = level->mCells[r][c][board];
                    squares += !cell.mIsBlank;
                    EXPECT_EQ(cell.mFlowDirection, Cell::FLOW_DOWN) << r << "," << c;
                }
            }
            EXPECT_GT(squares, 0);
            EXPECT_EQ(starvedSquares(*level, board), (std::vector<std::pair<int, int>>()));
        }

        const int colors = __builtin_popcount(level->mColorMask & Level::ALL_COLORS);
        EXPECT_GE(colors, 3);
        EXPECT_LE(colors, 6);
        EXPECT_EQ(level->mColorMask & ~Level::ALL_COLORS, 0);
        EXPECT_GT(level->mMoveCount, 0);
        // Source pieces are drop items, letters, pearls and pots, which spawn points bring.
        const CandyAndTargetID source = level->mLevelCandySource;
        if (source != PIECE_NONE) {
            EXPECT_TRUE(source == DROP_1 || source == DROP_2 || source == LETTER_1 ||
                        source == LETTER_2 || source == PEARL_1 || source == NORMAL_POT)
                << "source " << source;
        }

        ASSERT_GE(level->mTargetCount, 1);
        for (int i = 0; i < level->mTargetCount; ++i) {
            const LevelTarget& target = level->mTargets[i];
            if (target.id >= CANDY_RED && target.id <= CANDY_ORANGE) {
                EXPECT_TRUE(level->mColorMask & (1 << (target.id - 1)))
                    << "target colour " << target.id << " is not in play";
            } else if (source == PIECE_NONE || !countsTowardTarget(source, target.id)) {
                // Blockers are not generated: the board must hold what the target asks for.
                EXPECT_GE(countOnBoards(*level, target.id), target.count) << "target " << target.id;
            }
        }

        EXPECT_GT(level->mScores[0], 0);
        EXPECT_LT(level->mScores[0], level->mScores[1]);
        EXPECT_LT(level->mScores[1], level->mScores[2]);
    }
    EXPECT_TRUE(capture.warnings().empty()) << capture.text();
}

} // namespace
