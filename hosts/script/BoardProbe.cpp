#include "script/BoardProbe.h"

#include "board/Board.h"
#include "board/CandyList.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "pieces/CandySprite.h"
#include "play/TargetBar.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

std::string cellName(int row, int col) {
    return "cell " + std::to_string(row) + " " + std::to_string(col);
}

} // namespace

std::string BoardProbe::whyNotAtRest() {
    const Board* board = Board::getInstance();
    if (!board) {
        return "there is no board";
    }
    if (board->mState != Board::BOARD_READY && board->mState != Board::BOARD_BOOSTER) {
        return "the board is " + getStateName(board->mState);
    }
    if (board->mCooldown > 0.0f) {
        return "the touch cooldown runs";
    }
    if (board->mShuffling) {
        return "the board shuffles";
    }
    if (!board->mPendingGroups.isEmpty()) {
        bool selected = false;
        for (const CandyList* group : board->mPendingGroups) {
            selected = selected || !group->mReady;
        }
        return selected ? "a selected group waits for its release"
                        : "a released group waits to explode";
    }
    if (board->mMovePlayed) {
        return "the turn end of the last move has not been played";
    }
    for (int row = 0; row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            const CandySprite* piece = board->mCandies[row][col];
            if (piece && (piece->moveState != CandySprite::MOVE_REST || piece->path)) {
                return "the piece at " + cellName(row, col) + " moves (state " +
                       std::to_string(piece->moveState) + ")";
            }
        }
    }
    return "";
}

BoardProbe::Verdict BoardProbe::getVerdict() {
    const Board* board = Board::getInstance();
    switch (board ? board->mVerdict : Board::VERDICT_NONE) {
    case Board::VERDICT_WON:
        return VERDICT_WON;
    case Board::VERDICT_LOST:
        return VERDICT_LOST;
    case Board::VERDICT_OUT_OF_MOVES:
        return VERDICT_OUT_OF_MOVES;
    default:
        return VERDICT_NONE;
    }
}

const char* BoardProbe::getVerdictName(Verdict verdict) {
    switch (verdict) {
    case VERDICT_WON:
        return "won";
    case VERDICT_LOST:
        return "lost";
    case VERDICT_OUT_OF_MOVES:
        return "outOfMoves";
    case VERDICT_NONE:
        break;
    }
    return "none";
}

std::string BoardProbe::getStateName(int state) {
    switch (state) {
    case Board::BOARD_INIT:
        return "init";
    case Board::BOARD_ENTERING:
        return "entering";
    case Board::BOARD_READY:
        return "ready";
    case Board::BOARD_BOOSTER:
        return "booster";
    case Board::BOARD_BUSY:
        return "busy";
    default:
        return "state " + std::to_string(state);
    }
}

std::string BoardProbe::findViolation(bool atRest) {
    const Level* level = LevelManager::getInstance()->getCurrentLevel();
    if (level) {
        if (level->mCurMoveCount < 0) {
            return "moves left is " + std::to_string(level->mCurMoveCount);
        }
        if (level->mStarCount < 0 || level->mStarCount > Level::STAR_COUNT) {
            return "star count is " + std::to_string(level->mStarCount);
        }
    }
    // The bar's own counts never go below 0; the Level's may, once a target is done.
    if (const TargetBar* bar = TargetBar::_instance) {
        if (bar->mScore < 0) {
            return "score is " + std::to_string(bar->mScore);
        }
        for (int i = 0; i < bar->mTargetCount && i < TargetBar::MAX_TARGETS; ++i) {
            if (bar->mTargetCounts[i] < 0) {
                return "target bar count " + std::to_string(i) + " is " +
                       std::to_string(bar->mTargetCounts[i]);
            }
        }
    }
    const Board* board = Board::getInstance();
    if (!board) {
        return "";
    }
    if (!std::isfinite(board->mCooldown)) {
        return "the touch cooldown is not a number";
    }
    return atRest ? findGridViolation(board) : "";
}

std::string BoardProbe::findGridViolation(const Board* board) {
    // Pieces in the order they are first met, so that a report never depends on addresses.
    std::vector<const CandySprite*> pieces;
    std::map<const CandySprite*, int> cellsHeld;
    for (int row = 0; row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            const Cell* cell = board->mCells[row][col];
            if (!cell) {
                return cellName(row, col) + " has no cell";
            }
            if (cell->mRow != row || cell->mCol != col) {
                return cellName(row, col) + " holds the cell of " +
                       cellName(cell->mRow, cell->mCol);
            }
            const CandySprite* piece = board->mCandies[row][col];
            if (cell->mCandy != piece) {
                return cellName(row, col) + ": the cell and the grid name different pieces";
            }
            if (!piece) {
                continue;
            }
            if (cell->mIsBlank) {
                return cellName(row, col) + " is blank but holds a piece";
            }
            if (piece->dead) {
                return cellName(row, col) + " holds a dead piece";
            }
            if (piece->board != board) {
                return cellName(row, col) + " holds a piece of another board";
            }
            if (!piece->cell) {
                return cellName(row, col) + " holds a piece without a cell";
            }
            const int homeRow = piece->cell->mRow;
            const int homeCol = piece->cell->mCol;
            const bool twoByTwo = CandySprite::isTwoByTwo(piece->type);
            const bool home = twoByTwo ? (row - homeRow == 0 || row - homeRow == 1) &&
                                             (col - homeCol == 0 || col - homeCol == 1)
                                       : row == homeRow && col == homeCol;
            if (!home) {
                return cellName(row, col) + " holds the piece of " + cellName(homeRow, homeCol);
            }
            if (cellsHeld[piece]++ == 0) {
                pieces.push_back(piece);
            }
        }
    }
    for (const CandySprite* piece : pieces) {
        const int count = cellsHeld[piece];
        const int expected = CandySprite::isTwoByTwo(piece->type) ? 4 : 1;
        if (count != expected) {
            return "the piece of kind " + std::to_string(piece->type) + " at " +
                   cellName(piece->cell->mRow, piece->cell->mCol) + " is on " +
                   std::to_string(count) + " cells instead of " + std::to_string(expected);
        }
    }
    return "";
}
