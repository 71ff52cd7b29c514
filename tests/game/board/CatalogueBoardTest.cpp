// Every board of the shipped catalogue builds cleanly: a level edited by hand that puts a
// spawn point or a two-by-two piece where it cannot stand fails here, not on a player's
// screen.
#include "BoardFixture.h"

#include <algorithm>
#include <string>

namespace {

const std::string CATALOGUE = TAVRONA_TEST_DATA "/../../assets/level/levels.json";

class CatalogueBoardTest : public BoardFixture {};

TEST_F(CatalogueBoardTest, EveryBoardBuildsWithoutAWarning) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFile(CATALOGUE));
    ASSERT_GT(levels.getLevelCount(), 0);
    for (int index = 0; index < levels.getLevelCount(); ++index) {
        mLevels.push_back(levels.getLevel(index));
        Level* level = mLevels.back().get();
        ASSERT_NE(level, nullptr);
        for (int boardIndex = 0; boardIndex < level->mBoardCount; ++boardIndex) {
            SCOPED_TRACE("level " + std::to_string(index + 1) + ", board " +
                         std::to_string(boardIndex));
            mWarnings.clear();
            Board* board = Board::create();
            board->initWithLevel(level, boardIndex);
            mScene->addChild(board);
            // The stand-in art has no fonts (the time bombs' counts would need one); the
            // real tree's fonts are the asset tests' business.
            mWarnings.erase(std::remove_if(mWarnings.begin(), mWarnings.end(),
                                           [](const std::string& warning) {
                                               return warning.find("font \"") != std::string::npos;
                                           }),
                            mWarnings.end());
            EXPECT_TRUE(mWarnings.empty()) << mWarnings.front();
            int pieces = 0;
            for (int row = 0; row < board->mRows; ++row) {
                for (int col = 0; col < board->mCols; ++col) {
                    const Cell* cell = board->getCell(row, col);
                    const bool wanted = !cell->mIsBlank && cell->mCandyType != NO_CANDY;
                    EXPECT_EQ(board->getCandy(row, col) != nullptr, wanted) << row << "," << col;
                    pieces += wanted ? 1 : 0;
                }
            }
            EXPECT_GT(pieces, 0);
            board->removeFromParent();
        }
    }
}

} // namespace
