/*
 * Answers questions about the live board by reading its fields in a fixed order. One search,
 * findRestBlocker, decides what keeps the board from resting: isBoardAtRest only compares its
 * result, and whyNotAtRest turns the same result into words, so the two follow one rule.
 * findViolation looks at the level and target bar counters first and goes on to the grid only when
 * its caller passes that the board is at rest. Every search stops at its first finding, so the
 * order of the checks decides which message a script sees.
 */
#include "script/BoardProbe.h"

#include "board/Board.h"
#include "board/CandyList.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameState.h"
#include "pieces/CandySprite.h"
#include "play/TargetBar.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string cellName(int row, int col) {
    return "cell " + std::to_string(row) + " " + std::to_string(col);
}

// Whether the cell's counters and its cover pieces tell the same story: bottom first, a
// bubble when it counts one, the cage of its wire layers, the ice of its ice layers, each
// alive; "" when they do, else what differs.
std::string findCoverViolation(const Cell* cell) {
    // The ranges come first because the kinds expected below are computed from these counters, and
    // a count out of range would give an unrelated kind. The bubble is not part of mCoverCount: 2
    // ice, 1 wire and 1 bubble layer need a cover count of 3.
    if (cell->mIceLayers < 0 || cell->mIceLayers > Cell::MAX_ICE_LAYERS || cell->mWiredLayers < 0 ||
        cell->mWiredLayers > Cell::MAX_WIRED_LAYERS || cell->mBubble < 0 || cell->mBubble > 1 ||
        cell->mCoverCount != cell->mIceLayers + cell->mWiredLayers) {
        return "has " + std::to_string(cell->mIceLayers) + " ice, " +
               std::to_string(cell->mWiredLayers) + " wire, " + std::to_string(cell->mBubble) +
               " bubble layers and a cover count of " + std::to_string(cell->mCoverCount);
    }
    std::vector<CandyAndTargetID> expected;
    if (cell->mBubble > 0) {
        expected.push_back(BUBBLE);
    }
    if (cell->mWiredLayers > 0) {
        // One cage piece stands for all wire layers: 1 layer gives WIRED_1, 2 layers the next
        // value. This holds only while the wire kinds have consecutive values, and the same goes
        // for the ice kinds below.
        expected.push_back(WIRED_1 - 1 + cell->mWiredLayers);
    }
    if (cell->mIceLayers > 0) {
        expected.push_back(FROZEN_1 - 1 + cell->mIceLayers);
    }
    std::vector<CandyAndTargetID> found;
    for (const CandySprite* cover : *cell->mCovers) {
        // Tested before the type is read, so a null entry is never followed, and a dead cover is
        // reported even if its kind would match.
        if (!cover || cover->dead) {
            return "lists a cover that is gone";
        }
        found.push_back(cover->type);
    }
    // Comparing whole lists catches a missing, an extra and a swapped cover alike: a bubble under
    // one wire layer must be exactly BUBBLE, then WIRED_1.
    return found == expected ? "" : "has covers that do not match its layer counts";
}

// What keeps the board from being at rest, the first found: the piece's cell for
// REST_PIECE_MOVES.
enum RestBlocker {
    REST_NONE,
    REST_NO_BOARD,
    REST_STATE,
    REST_COOLDOWN,
    REST_SHUFFLE,
    REST_SELECTED_GROUP,
    REST_RELEASED_GROUP,
    REST_TURN_END,
    REST_PIECE_MOVES,
    REST_UNSETTLED,
    REST_VERDICT_PENDING,
};

// The order of the tests is not that of the enum: whole-board flags come before the scan of the
// pieces. row and col name a piece only for REST_PIECE_MOVES; earlier returns leave them
// untouched, and a completed scan leaves them past the last cell.
RestBlocker findRestBlocker(const Board* board, int& row, int& col) {
    if (!board) {
        return REST_NO_BOARD;
    }
    if (board->mState != Board::BOARD_READY && board->mState != Board::BOARD_BOOSTER) {
        return REST_STATE;
    }
    if (board->mCooldown > 0.0f) {
        return REST_COOLDOWN;
    }
    if (board->mShuffling) {
        return REST_SHUFFLE;
    }
    if (!board->mPendingGroups.isEmpty()) {
        // One group that is not ready decides for the whole list, even when others are already
        // released. Either way a non-empty list ends the search here.
        for (const CandyList* group : board->mPendingGroups) {
            if (!group->mReady) {
                return REST_SELECTED_GROUP;
            }
        }
        return REST_RELEASED_GROUP;
    }
    if (board->mMovePlayed) {
        return REST_TURN_END;
    }
    // Placed before the piece scan, so an ended level without a verdict is reported as such even
    // while pieces still move.
    if (GameState::_isEnded && board->mVerdict == Board::VERDICT_NONE) {
        return REST_VERDICT_PENDING;
    }
    // The reference parameters serve as loop counters, so on return they already hold the position
    // of the piece found.
    for (row = 0; row < board->mRows; ++row) {
        for (col = 0; col < board->mCols; ++col) {
            const CandySprite* piece = board->mCandies[row][col];
            // A piece at MOVE_REST that still has a path counts as moving, because its fall has
            // yet to start.
            if (piece && (piece->moveState != CandySprite::MOVE_REST || piece->path)) {
                return REST_PIECE_MOVES;
            }
        }
    }
    // A booster's blast is no move: no turn end follows it, and between its explosion and
    // the fall it starts every piece may rest for a frame.
    if (!board->mSettled) {
        return REST_UNSETTLED;
    }
    return REST_NONE;
}

} // namespace

bool BoardProbe::isBoardAtRest() {
    int row = 0;
    int col = 0;
    return findRestBlocker(Board::getInstance(), row, col) == REST_NONE;
}

std::string BoardProbe::whyNotAtRest() {
    const Board* board = Board::getInstance();
    int row = 0;
    int col = 0;
    // board may be null here, but the cases that dereference it stand for blockers found only
    // after the null test.
    switch (findRestBlocker(board, row, col)) {
    case REST_NONE:
        break;
    case REST_NO_BOARD:
        return "there is no board";
    case REST_STATE:
        return "the board is " + getStateName(board->mState);
    case REST_COOLDOWN:
        return "the touch cooldown runs";
    case REST_SHUFFLE:
        return "the board shuffles";
    case REST_SELECTED_GROUP:
        return "a selected group waits for its release";
    case REST_RELEASED_GROUP:
        return "a released group waits to explode";
    case REST_TURN_END:
        return "the turn end of the last move has not been played";
    case REST_VERDICT_PENDING:
        return "the level has ended and waits for its verdict";
    case REST_PIECE_MOVES:
        // The scan has just found a piece at this position, so the pointer needs no test. A piece
        // held back only by its path is reported with the number of MOVE_REST.
        return "the piece at " + cellName(row, col) + " moves (state " +
               std::to_string(board->mCandies[row][col]->moveState) + ")";
    case REST_UNSETTLED:
        return "the board has not settled since the last explosion";
    }
    return "";
}

BoardProbe::Verdict BoardProbe::getVerdict() {
    const Board* board = Board::getInstance();
    // A missing board takes the same way as an undecided one. The values are mapped by name, so
    // the two enums need not agree in their numbers.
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
        // The second bound keeps the scan within MAX_TARGETS entries whatever mTargetCount says.
        for (int i = 0; i < bar->mTargetCount && i < TargetBar::MAX_TARGETS; ++i) {
            if (bar->mTargetCounts[i] < 0) {
                return "target bar count " + std::to_string(i) + " is " +
                       std::to_string(bar->mTargetCounts[i]);
            }
        }
    }
    const Board* board = Board::getInstance();
    // The counters above have been checked by now, so a missing board ends the search without
    // hiding a bad counter.
    if (!board) {
        return "";
    }
    // A NaN compares false with 0, so findRestBlocker would treat it as no cooldown at all; an
    // infinite one would read as still running. Both are reported here, at rest or not.
    if (!std::isfinite(board->mCooldown)) {
        return "the touch cooldown is not a number";
    }
    return atRest ? findGridViolation(board) : "";
}

// Works in two passes whose order matters: the first returns unless every piece has a cell and
// lies where that cell allows, and the second relies on this when it follows piece->cell without a
// test.
std::string BoardProbe::findGridViolation(const Board* board) {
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
            // Blank cells and cells without a cover list are skipped, so their layer counters are
            // not judged.
            if (!cell->mIsBlank && cell->mCovers) {
                const std::string covers = findCoverViolation(cell);
                if (!covers.empty()) {
                    return cellName(row, col) + " " + covers;
                }
            }
            const CandySprite* piece = board->mCandies[row][col];
            // Two null pointers agree and pass as an empty cell. After this test, piece stands for
            // both sides in the checks that follow.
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
            // The cell of a 2 × 2 piece is its corner with the lowest row and column: with home 3
            // 4 it may appear on 3 4, 3 5, 4 4 and 4 5, and nowhere else.
            const bool home = CandySprite::isTwoByTwo(piece->type)
                                  ? (row - homeRow == 0 || row - homeRow == 1) &&
                                        (col - homeCol == 0 || col - homeCol == 1)
                                  : row == homeRow && col == homeCol;
            if (!home) {
                return cellName(row, col) + " holds the piece of " + cellName(homeRow, homeCol);
            }
        }
    }
    // Every piece now lies on its home cell, or within its 2 × 2 block: a 1 × 1 piece is on
    // exactly one cell, and a 2 × 2 one is counted on its block. Pieces are judged in the
    // order they are first met, so that a report never depends on addresses.
    for (int row = 0; row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            const CandySprite* piece = board->mCandies[row][col];
            if (!piece || !CandySprite::isTwoByTwo(piece->type)) {
                continue;
            }
            const int homeRow = piece->cell->mRow;
            const int homeCol = piece->cell->mCol;
            int count = 0;
            bool metBefore = false;
            for (int r = homeRow; r <= homeRow + 1; ++r) {
                for (int c = homeCol; c <= homeCol + 1; ++c) {
                    // A block that sticks out over the edge loses those cells from the count, so a
                    // home in the last column reaches 2 at most and is reported.
                    if (r < 0 || r >= board->mRows || c < 0 || c >= board->mCols ||
                        board->mCandies[r][c] != piece) {
                        continue;
                    }
                    ++count;
                    metBefore = metBefore || r < row || (r == row && c < col);
                }
            }
            // The count is judged at the first cell that holds the piece, which need not be its
            // home: if 3 4 is lost from the block at 3 4, the piece is first met on 3 5 with a
            // count of 3.
            if (!metBefore && count != 4) {
                return "the piece of kind " + std::to_string(piece->type) + " at " +
                       cellName(homeRow, homeCol) + " is on " + std::to_string(count) +
                       " cells instead of 4";
            }
        }
    }
    return "";
}
