/*
 * Decides which piece falls into each empty cell of the board and starts those falls. A call to
 * dropCandies first turns the cells into a map of empty, occupied, blocked and pass-through
 * squares, then repeats a planning pass over it until nothing more can be filled. Each empty cell
 * looks upstream, against the flow, for a piece or a spawn point, and plans only touch the map,
 * mNextCandy and the pieces' paths. startDrop then moves the planned pieces in the board's grid.
 * Cups, which fill two by two cells, are moved by their own pass, which changes the grid directly.
 */
#include "board/DropPlanner.h"

#include "board/Board.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "pieces/CandySprite.h"

namespace {

// No walk over a board visits more cells than the largest board has.
constexpr int MAX_WALK = GRID_ROWS * GRID_COLS;

// One neighbour a cell may be fed from, as an offset from the asking cell. Rows grow downwards, so
// {-1, 0, STEP_DOWN, FLOW_DOWN} is the cell above, usable only if its own flow is down.
struct Upstream {
    int dRow;
    int dCol;
    int step;       // the step by which the piece enters the asking cell
    int neededFlow; // the candidate's own flow must point into the asking cell
};

// Straight candidates by the asking cell's flow, in order of preference.
constexpr Upstream STRAIGHT[4][3] = {
    {{-1, 0, CandyPath::STEP_DOWN, Cell::FLOW_DOWN},
     {0, -1, CandyPath::STEP_RIGHT, Cell::FLOW_RIGHT},
     {0, 1, CandyPath::STEP_LEFT, Cell::FLOW_LEFT}},
    {{1, 0, CandyPath::STEP_UP, Cell::FLOW_UP},
     {0, -1, CandyPath::STEP_RIGHT, Cell::FLOW_RIGHT},
     {0, 1, CandyPath::STEP_LEFT, Cell::FLOW_LEFT}},
    {{0, 1, CandyPath::STEP_LEFT, Cell::FLOW_LEFT},
     {-1, 0, CandyPath::STEP_DOWN, Cell::FLOW_DOWN},
     {1, 0, CandyPath::STEP_UP, Cell::FLOW_UP}},
    {{0, -1, CandyPath::STEP_RIGHT, Cell::FLOW_RIGHT},
     {-1, 0, CandyPath::STEP_DOWN, Cell::FLOW_DOWN},
     {1, 0, CandyPath::STEP_UP, Cell::FLOW_UP}},
};

// The step by which a spawn point's new pieces enter its cell, by the cell's flow.
int enteringStep(int flow) {
    // Any other flow value also enters downwards.
    switch (flow) {
    case Cell::FLOW_UP:
        return CandyPath::STEP_UP;
    case Cell::FLOW_LEFT:
        return CandyPath::STEP_LEFT;
    case Cell::FLOW_RIGHT:
        return CandyPath::STEP_RIGHT;
    default:
        return CandyPath::STEP_DOWN;
    }
}

} // namespace

// mScratch must never be null between queries, because queryFor clears it without a check;
// planArrival refills it whenever it gives it away.
DropPlanner::DropPlanner(Board& board) : mBoard(board), mScratch(std::make_unique<CandyPath>()) {}

// Rebuilds the map from the present grid, so no plan from an earlier call is left in it. The tests
// go in order of strength: a blank square is judged before its cover, and a cover before the piece
// below it.
void DropPlanner::buildMap() {
    mBoard.mHasCup = false;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            Cell* cell = mBoard.mCells[row][col];
            int& value = mBoard.mBoardMap[row][col];
            cell->resetForMove();
            CandySprite* piece = mBoard.mCandies[row][col];
            if (cell->mIsBlank) {
                value = cell->mIsPassable ? MAP_PASS : MAP_BLOCKED;
            } else if (cell->mCoverCount > 0) {
                // A covered cell is blocked even when it holds no piece: nothing falls into it and
                // nothing is claimed from it.
                value = MAP_BLOCKED;
            } else if (!piece) {
                value = MAP_EMPTY;
            } else if (piece->type == CUP) {
                // Cup cells are blocked for ordinary pieces, so the queries cannot claim a cup
                // from the map. mHasCup also switches dropCandies to its phased order.
                value = MAP_BLOCKED;
                mBoard.mHasCup = true;
            } else if (!piece->isMovable()) {
                value = MAP_BLOCKED;
            } else {
                value = MAP_PIECE;
            }
        }
    }
}

// Without a cup, one diagonal plan does everything, since it tries the straight route first. With
// a cup on the board, successive calls take turns: phase 0 straight falls, phase 1 the cups, phase
// 2 straight falls again, phase 3 diagonals and back to phase 0. Returns whether anything was set
// falling, except in phase 1.
bool DropPlanner::dropCandies() {
    for (CandySource* source : mBoard.mSources) {
        source->resetForMove();
    }
    buildMap();
    const int phase = mBoard.mDropPhase;
    mBoard.mDropPhase += 1;
    if (mBoard.mHasCup) {
        if (phase == 0 || phase == 2) {
            runPasses(&DropPlanner::simulateVerticalDrop);
        } else if (phase == 1) {
            runPasses(&DropPlanner::simulate2x2VerticalDrop);
            // The cup pass has already updated the grid, so startDrop is not needed. The result is
            // true even when no cup could fall, so true here does not prove that something moved.
            return true;
        } else {
            runPasses(&DropPlanner::simulateDiagonalDrop);
            mBoard.mDropPhase = 0;
        }
    } else {
        mBoard.mDropPhase = 0;
        runPasses(&DropPlanner::simulateDiagonalDrop);
    }
    return startDrop();
}

// Repeats `pass` until it reports 0, because cells emptied by one pass can be filled by the next.
void DropPlanner::runPasses(int (DropPlanner::*pass)()) {
    // Each pass that plans something fills at least one cell for good; a board has no
    // more cells than this to fill.
    for (int i = 0; i <= MAX_WALK && (this->*pass)() > 0; ++i) {
    }
}

// Makes `piece` the coming occupant of the cell and hands it the route in mScratch. The target
// becomes MAP_PIECE, so a later query may claim the same piece again and carry it further. Must
// follow the queryFor that returned the piece, as it uses that query's mScratch and mClaimedFrom.
void DropPlanner::planArrival(int row, int col, CandySprite& piece) {
    mBoard.mCells[row][col]->mNextCandy = &piece;
    mBoard.mBoardMap[row][col] = MAP_PIECE;
    // For a piece fresh from a spawn point nothing was claimed, so mClaimedFrom still has the
    // default value queryFor gave it.
    piece.dropTrail.record(mClaimedFrom, IntVec2(row, col));
    // A piece planned by an earlier pass keeps that route as the start of its fall; its
    // old path object is reused as the next scratch.
    if (piece.path) {
        // Routes are recorded from the destination back to the start, so the older route goes
        // after the new steps.
        mScratch->addPath(*piece.path);
    }
    std::unique_ptr<CandyPath> previous = std::move(piece.path);
    piece.path = std::move(mScratch);
    mScratch = previous ? std::move(previous) : std::make_unique<CandyPath>();
}

// Scans from the bottom row up so that a downward column shifts in one pass: with row 5 empty and
// pieces in rows 4 and 3, row 5 claims the piece of row 4, then row 4, now empty, claims that of
// row 3. Returns the number of arrivals planned.
int DropPlanner::simulateVerticalDrop() {
    int planned = 0;
    for (int row = mBoard.mRows - 1; row >= 0; --row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            if (mBoard.mBoardMap[row][col] != MAP_EMPTY) {
                continue;
            }
            CandySprite* piece = queryFor(row, col, &DropPlanner::queryVerticalDrop);
            if (!piece || piece->type == CUP) {
                continue;
            }
            planArrival(row, col, *piece);
            ++planned;
        }
    }
    return planned;
}

// Works like simulateVerticalDrop but lets pieces come in from the side too. Cells below a cup are
// skipped, as a piece sliding in there would take the space the cup needs to fall.
int DropPlanner::simulateDiagonalDrop() {
    int planned = 0;
    for (int row = mBoard.mRows - 1; row >= 0; --row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            if (mBoard.mBoardMap[row][col] != MAP_EMPTY ||
                (mBoard.mHasCup && isUnderKettle(row, col))) {
                continue;
            }
            CandySprite* piece = queryFor(row, col, &DropPlanner::queryDiagonalDrop);
            if (!piece || piece->type == CUP) {
                continue;
            }
            planArrival(row, col, *piece);
            ++planned;
        }
    }
    return planned;
}

// Runs one query for the empty cell (row, col). The scratch path, mFilling and mClaimedFrom must
// be reset first, since claim reads mFilling and planArrival uses the other two.
CandySprite* DropPlanner::queryFor(int row, int col,
                                   CandySprite* (DropPlanner::*query)(int, int, CandyPath&)) {
    mScratch->clear();
    mFilling = IntVec2(row, col);
    mClaimedFrom = IntVec2();
    return (this->*query)(row, col, *mScratch);
}

// Takes the piece planned for this cell, which may differ from the one in mCandies, and leaves the
// cell empty for others to fill. The change is made at once, so a caller that gets a piece must
// plan its arrival. When the piece's trail forbids the move, null is returned and the cell stays
// as it was.
CandySprite* DropPlanner::claim(int row, int col) {
    Cell* cell = mBoard.mCells[row][col];
    CandySprite* piece = cell->mNextCandy;
    if (piece && piece->dropTrail.forbids(IntVec2(row, col), mFilling)) {
        return nullptr;
    }
    cell->mNextCandy = nullptr;
    mBoard.mBoardMap[row][col] = MAP_EMPTY;
    mClaimedFrom = IntVec2(row, col);
    return piece;
}

// Walks upstream from (row, col) to the first piece or spawn point, adding one step to `path` for
// each cell crossed. It follows a single route without backtracking, and on failure `path` keeps
// the steps added so far, so callers that need it intact pass a copy.
CandySprite* DropPlanner::queryVerticalDrop(int row, int col, CandyPath& path) {
    int r = row;
    int c = col;
    for (int visited = 0; visited < MAX_WALK; ++visited) {
        if (!mBoard.isInBoard(r, c) || mBoard.mCheckFlagKettle[r][c]) {
            return nullptr;
        }
        const int value = mBoard.mBoardMap[r][c];
        if (value == MAP_PIECE) {
            return claim(r, c);
        }
        // A hole that pieces pass through has no say in the direction: the walk goes straight on,
        // repeating the last step recorded, or downwards if that was not a straight one.
        if (value == MAP_PASS) {
            int direction = CandyPath::STEP_DOWN;
            if (!path.isEmpty()) {
                const int last = CandyPath::getDirection(path.getStep(path.getStepCount() - 1));
                if (last >= CandyPath::STEP_DOWN && last <= CandyPath::STEP_RIGHT) {
                    direction = last;
                }
            }
            path.addStep(direction, 1);
            // The step is the way the piece will travel, so the walk moves the opposite way: for
            // STEP_RIGHT it goes one column to the left.
            switch (direction) {
            case CandyPath::STEP_UP:
                ++r;
                break;
            case CandyPath::STEP_LEFT:
                ++c;
                break;
            case CandyPath::STEP_RIGHT:
                --c;
                break;
            default:
                --r;
                break;
            }
            continue;
        }
        if (value != MAP_EMPTY) {
            return nullptr;
        }
        const Cell* cell = mBoard.mCells[r][c];
        // A spawn cell makes its own pieces and never asks its neighbours.
        if (cell->mHasSource && cell->mSource) {
            path.addStep(enteringStep(cell->mFlowDirection), 1);
            // The wait is recorded last and so comes first in the fall. The count is read before
            // this piece is reserved, so the piece waits for those reserved ahead of it and not
            // for itself.
            path.addStep(CandyPath::STEP_WAIT, cell->mSource->getReservedCount());
            return cell->mSource->reserveCandy();
        }
        // The flow indexes the four rows of STRAIGHT, so the table's order must match the FLOW_
        // values.
        if (cell->mFlowDirection < Cell::FLOW_DOWN || cell->mFlowDirection > Cell::FLOW_RIGHT) {
            return nullptr;
        }
        bool moved = false;
        // The first neighbour flowing into this cell is final: if the walk beyond it fails, the
        // later candidates are not tried.
        for (const Upstream& candidate : STRAIGHT[cell->mFlowDirection]) {
            const Cell* next = mBoard.getCell(r + candidate.dRow, c + candidate.dCol);
            if (next && next->mFlowDirection == candidate.neededFlow) {
                path.addStep(candidate.step, 1);
                r += candidate.dRow;
                c += candidate.dCol;
                moved = true;
                break;
            }
        }
        if (!moved) {
            return nullptr;
        }
    }
    // Reached when the flows form a ring of empty cells, which would otherwise keep the walk going
    // for ever.
    return nullptr;
}

CandySprite* DropPlanner::queryDiagonalDrop(int row, int col, CandyPath& path) {
    return queryDiagonalDrop(row, col, path, 0);
}

// Squares off the board count as blocked; empty, occupied and pass-through ones do not.
bool DropPlanner::isBlocked(int row, int col) const {
    return !mBoard.isInBoard(row, col) || mBoard.mBoardMap[row][col] == MAP_BLOCKED;
}

// Tries to feed (row, col) from a diagonal neighbour. The two cells that touch both decide whether
// the corner can be passed: for (5, 3) fed from (4, 2) they are (5, 2) and (4, 3). With
// `needBothSides` neither may be blocked, otherwise one open cell is enough.
CandySprite* DropPlanner::tryDiagonal(int row, int col, int sourceRow, int sourceCol, int direction,
                                      bool needBothSides, CandyPath& path, int depth) {
    const bool sideA = !isBlocked(row, sourceCol);
    const bool sideB = !isBlocked(sourceRow, col);
    if (needBothSides ? !(sideA && sideB) : !(sideA || sideB)) {
        return nullptr;
    }
    if (mBoard.mHasCup && isUnderKettle(sourceRow, sourceCol)) {
        return nullptr;
    }
    // Works on a copy, so a failed attempt leaves `path` unchanged for the next diagonal.
    CandyPath attempt;
    path.copyTo(attempt);
    attempt.addStep(direction, 1);
    CandySprite* piece = queryDiagonalDrop(sourceRow, sourceCol, attempt, depth + 1);
    if (piece) {
        attempt.copyTo(path);
    }
    return piece;
}

// Searches upstream with both straight and diagonal steps, recursing through tryDiagonal. A found
// piece has already been claimed, so every level returns it at once and tries nothing further.
// `depth` ends routes that circle through empty cells.
CandySprite* DropPlanner::queryDiagonalDrop(int row, int col, CandyPath& path, int depth) {
    if (depth > MAX_WALK || !mBoard.isInBoard(row, col) || mBoard.mCheckFlagKettle[row][col]) {
        return nullptr;
    }
    const int value = mBoard.mBoardMap[row][col];
    if (value == MAP_PIECE) {
        return claim(row, col);
    }
    if (value != MAP_EMPTY) {
        return nullptr;
    }
    // The straight route has priority over any diagonal, and is walked on a copy because it may
    // fail halfway.
    CandyPath straight;
    path.copyTo(straight);
    if (CandySprite* piece = queryVerticalDrop(row, col, straight)) {
        straight.copyTo(path);
        return piece;
    }
    const int rows = mBoard.mRows;
    const int cols = mBoard.mCols;
    CandySprite* piece = nullptr;
    // The diagonals tried lie on the upstream side of the flow. The first one needs both corner
    // cells open; a second, where the flow has one, is tried only if the first found nothing, and
    // needs just one.
    switch (mBoard.mCells[row][col]->mFlowDirection) {
    case Cell::FLOW_DOWN:
        if (row > 0 && col > 0) {
            piece = tryDiagonal(row, col, row - 1, col - 1, CandyPath::STEP_DOWN_RIGHT, true, path,
                                depth);
        }
        if (!piece && row > 0 && col < cols - 1) {
            piece = tryDiagonal(row, col, row - 1, col + 1, CandyPath::STEP_DOWN_LEFT, false, path,
                                depth);
        }
        break;
    case Cell::FLOW_UP:
        if (row < rows - 1 && col > 0) {
            piece = tryDiagonal(row, col, row + 1, col - 1, CandyPath::STEP_UP_RIGHT, true, path,
                                depth);
        }
        if (!piece && row < rows - 1 && col < cols - 1) {
            piece = tryDiagonal(row, col, row + 1, col + 1, CandyPath::STEP_UP_LEFT, false, path,
                                depth);
        }
        break;
    case Cell::FLOW_LEFT:
        if (row > 0 && col < cols - 1) {
            piece = tryDiagonal(row, col, row - 1, col + 1, CandyPath::STEP_DOWN_LEFT, true, path,
                                depth);
        }
        if (!piece && row < rows - 1 && col < cols - 1) {
            piece = tryDiagonal(row, col, row + 1, col + 1, CandyPath::STEP_UP_LEFT, false, path,
                                depth);
        }
        break;
    case Cell::FLOW_RIGHT:
        if (row > 0 && col > 0) {
            piece = tryDiagonal(row, col, row - 1, col - 1, CandyPath::STEP_DOWN_RIGHT, true, path,
                                depth);
        }
        break;
    default:
        break;
    }
    return piece;
}

// Whether a cup stands in this column at `row` or higher. It reads mCandies, not the map, so it
// sees where cups are in the grid now.
bool DropPlanner::isUnderKettle(int row, int col) const {
    if (row < 0 || col < 0 || col >= mBoard.mCols) {
        return false;
    }
    for (int k = std::min(row, mBoard.mRows - 1); k >= 0; --k) {
        const CandySprite* piece = mBoard.mCandies[k][col];
        if (piece && piece->type == CUP) {
            return true;
        }
    }
    return false;
}

// Drops each resting cup straight down as far as both its columns are empty. The scan runs from
// the top row, so it meets a cup at its top-left cell first; mCheck2x2Pos marks the other three so
// that they are not taken for cups of their own.
int DropPlanner::simulate2x2VerticalDrop() {
    for (auto& line : mBoard.mCheck2x2Pos) {
        for (bool& marked : line) {
            marked = false;
        }
    }
    const int rows = mBoard.mRows;
    const int cols = mBoard.mCols;
    int moved = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (mBoard.mCheck2x2Pos[row][col]) {
                continue;
            }
            mBoard.mCheck2x2Pos[row][col] = true;
            CandySprite* cup = mBoard.mCandies[row][col];
            if (!cup || cup->type != CUP || cup->moveState != CandySprite::MOVE_REST ||
                col + 1 >= cols) {
                continue;
            }
            mBoard.mCheck2x2Pos[row][col + 1] = true;
            if (row + 1 < rows) {
                mBoard.mCheck2x2Pos[row + 1][col] = true;
                mBoard.mCheck2x2Pos[row + 1][col + 1] = true;
            }
            int fall = 0;
            // Counts the free rows below the cup's two. With the cup in rows 2 and 3, rows 4 and 5
            // empty and row 6 blocked, `fall` is 2 and the new top row is 4.
            for (int r = row + 2; r < rows && mBoard.mBoardMap[r][col] == MAP_EMPTY &&
                                  mBoard.mBoardMap[r][col + 1] == MAP_EMPTY;
                 ++r) {
                ++fall;
            }
            if (fall == 0) {
                continue;
            }
            // All four old cells are released before any new one is taken: after a fall of one row
            // the two blocks share a row, and releasing later would wipe the new marks.
            for (int dr = 0; dr < 2; ++dr) {
                for (int dc = 0; dc < 2; ++dc) {
                    Cell* old = mBoard.mCells[row + dr][col + dc];
                    mBoard.unbindCandy(old, cup);
                    mBoard.mBoardMap[row + dr][col + dc] = MAP_EMPTY;
                    mBoard.mCheckFlagKettle[row + dr][col + dc] = false;
                }
            }
            const int top = row + fall;
            for (int dr = 0; dr < 2; ++dr) {
                for (int dc = 0; dc < 2; ++dc) {
                    Cell* cell = mBoard.mCells[top + dr][col + dc];
                    mBoard.mBoardMap[top + dr][col + dc] = MAP_BLOCKED;
                    cell->mNextCandy = cup;
                    mBoard.mCheckFlagKettle[top + dr][col + dc] = true;
                    // The scan has yet to reach these rows, and the mark stops it from handling
                    // the same cup again there.
                    mBoard.mCheck2x2Pos[top + dr][col + dc] = true;
                    cell->mCandy = cup;
                    mBoard.mCandies[top + dr][col + dc] = cup;
                }
            }
            // A cup's `cell` is its top-left one, as the scan above expects.
            cup->cell = mBoard.mCells[top][col];
            cup->setLocalZOrder(mBoard.getCandyZOrder(top));
            if (!cup->path) {
                cup->path = std::make_unique<CandyPath>();
            }
            cup->path->addStep(CandyPath::STEP_DOWN, fall);
            cup->startMove();
            ++moved;
        }
    }
    return moved;
}

// Carries out the plan: each planned piece leaves its old cell, starts moving and is bound to its
// new one. A target may still hold a piece that has yet to leave, so the sweep is repeated until
// nothing changes: when pieces in rows 3 and 4 go to rows 4 and 5, the first sweep fills row 5 and
// the second row 4. Returns whether any piece was moved.
bool DropPlanner::startDrop() {
    bool movedAny = false;
    for (int sweep = 0; sweep <= MAX_WALK; ++sweep) {
        bool changed = false;
        for (int row = 0; row < mBoard.mRows; ++row) {
            for (int col = 0; col < mBoard.mCols; ++col) {
                Cell* cell = mBoard.mCells[row][col];
                CandySprite* piece = cell->mNextCandy;
                if (cell->mIsBlank || mBoard.mCandies[row][col] || !piece || piece->type == CUP ||
                    mBoard.mCheckFlagKettle[row][col]) {
                    continue;
                }
                // A piece new from a spawn point may have no cell to leave yet.
                if (piece->cell) {
                    mBoard.unbindCandy(piece->cell, piece);
                }
                // A piece that is already moving is not started a second time.
                if (piece->moveState != CandySprite::MOVE_MOVING) {
                    piece->startMove();
                }
                mBoard.bindCandy(cell, piece);
                piece->setLocalZOrder(mBoard.getCandyZOrder(row));
                changed = true;
                movedAny = true;
            }
        }
        if (!changed) {
            break;
        }
    }
    return movedAny;
}
