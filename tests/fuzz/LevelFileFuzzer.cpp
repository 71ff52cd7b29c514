// Fuzz entry point for the level file: parse it, decode every level and use each the way
// play does. Any crash, sanitizer report or broken promise of the decoder is a finding.
#include "FuzzSupport.h"
#include "level/LevelManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The decoder's promises about a Level, whatever the file said.
void checkCell(const Cell& cell) {
    check(cell.mConveyorKind >= 0 && cell.mConveyorKind <= Cell::MAX_CONVEYOR_KIND);
    check(cell.mFlowDirection >= Cell::FLOW_DOWN && cell.mFlowDirection <= Cell::FLOW_RIGHT);
    check(cell.mWiredLayers >= 0 && cell.mWiredLayers <= Cell::MAX_WIRED_LAYERS);
    check(cell.mIceLayers >= 0 && cell.mIceLayers <= Cell::MAX_ICE_LAYERS);
    // The cover count must equal the sum of both layer kinds: 2 wired and 1 ice layer have to give
    // 3, so a count that drifts from its parts traps here.
    check(cell.mCoverCount == cell.mWiredLayers + cell.mIceLayers);
    check(cell.mBubble == 0 || cell.mBubble == 1);
    check(cell.mMoveKind >= 0 && cell.mMoveKind <= 2);
    check(cell.mTutorialStep >= 0);
    check(cell.mBombTime >= 0);
    check(cell.getCandyType() == NO_CANDY || isKnownCandyType(cell.getCandyType()));
}

// Takes the level by non-const reference because it ends by resetting it. The counts are bounded
// first, since the loops below use them to index the level's arrays.
void exercise(Level& level) {
    check(level.mBoardCount >= 0 && level.mBoardCount <= Level::MAX_BOARDS);
    check(level.mTargetCount >= 0 && level.mTargetCount <= Level::MAX_TARGETS);
    check(level.mMoveCount >= 0 && level.mMoveCount <= Level::MAX_MOVES);
    check(level.mDropProb >= 0 && level.mDropProb <= Level::MAX_DROP_PROB);
    check(level.mLevelCandySource == PIECE_NONE || isKnownCandyType(level.mLevelCandySource));
    for (int score : level.mScores) {
        check(score >= 0 && score <= Level::MAX_SCORE);
    }
    for (int i = 0; i < level.mTargetCount; ++i) {
        check(level.mTargets[i].count > 0 && level.mTargets[i].count <= Level::MAX_TARGET_COUNT);
    }
    for (int k = 0; k < level.mBoardCount; ++k) {
        check(level.mBoardHeight[k] >= 0 && level.mBoardHeight[k] <= GRID_ROWS);
        check(level.mBoardWidth[k] >= 0 && level.mBoardWidth[k] <= GRID_COLS);
        // Walks the whole grid, not just this board's height and width, so cells outside a small
        // board must keep their ranges too. Only the drop below is limited to non-blank cells on
        // the board; a board of height 0 asks for none.
        for (int r = 0; r < GRID_ROWS; ++r) {
            for (int c = 0; c < GRID_COLS; ++c) {
                const Cell& cell = level.mCells[r][c][k];
                checkCell(cell);
                if (r < level.mBoardHeight[k] && c < level.mBoardWidth[k] && !cell.mIsBlank) {
                    const CandyAndTargetID kind = level.generateNewDropCandy(&cell);
                    check(kind == level.mLevelCandySource || (kind >= 1 && kind <= 6));
                }
            }
        }
    }
    // Null is a valid argument here, and the result must meet the same rule as for a real cell:
    // the level's own source or a kind from 1 to 6.
    const CandyAndTargetID kind = level.generateNewDropCandy(nullptr);
    check(kind == level.mLevelCandySource || (kind >= 1 && kind <= 6));
    // Either answer is acceptable, so the results are dropped; the calls only have to run.
    level.isEnded();
    level.isSuccess();
    level.reset();
    check(level.mCurMoveCount == level.mMoveCount && !level.mFailed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLog::install();
    LevelManager manager;
    manager.loadFromString(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (int index = 0; index < manager.getLevelCount(); ++index) {
        std::unique_ptr<Level> level = manager.getLevel(index);
        // Indexes start at 0 and level ids at 1, so index 0 must hold id 1.
        check(level != nullptr && level->mLevelId == index + 1);
        exercise(*level);
    }
    // Level numbers start at 1, so the last one equals the count: with 3 levels, 3 must be
    // accepted and 4 refused. With no levels this block is skipped, and 1 must be refused.
    if (manager.getLevelCount() > 0) {
        check(manager.setCurrentLevel(manager.getLevelCount()));
        check(manager.getCurrentLevel() != nullptr);
    }
    check(!manager.setCurrentLevel(manager.getLevelCount() + 1));
    return 0;
}
