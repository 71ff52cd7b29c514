/*
 * Links belt tiles into chains and shifts the pieces on them by one cell per belt turn.
 * composeConveyorList builds the chains that processWithConveyor later reads: it picks the chains
 * free to move, rewrites the grid in one go and then starts the animations. The moves of a turn
 * share one Turn record. Each reports to arrive when its animation ends, a scheduled callback
 * settles those that have not, and the last arrival hands the board back through endBusy.
 */
#include "board/ConveyorBelts.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "board/TurnCycle.h"
#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/RefCounted.h"
#include "pieces/CandySprite.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

enum Direction { UP, DOWN, LEFT, RIGHT };

// Both tables are indexed by Direction; rows grow downwards, so UP is row -1.
constexpr int ROW_STEP[] = {-1, 1, 0, 0};
constexpr int COL_STEP[] = {0, 0, -1, 1};

// Two neighbouring tiles join when the first one's `leaves` equals the second one's `enters`.
struct BeltKind {
    Direction enters; // the way a piece moves when it arrives on the tile
    Direction leaves; // the way it moves when it goes on
};

// By Cell::mConveyorKind 1..12; kind 0 has no belt and is never looked up.
constexpr BeltKind BELT_KINDS[Cell::MAX_CONVEYOR_KIND + 1] = {
    {UP, UP},       // 0
    {UP, RIGHT},    // 1: corner, top left
    {RIGHT, DOWN},  // 2: top right
    {DOWN, LEFT},   // 3: bottom right
    {LEFT, UP},     // 4: bottom left
    {LEFT, DOWN},   // 5: top left, the other way round
    {UP, LEFT},     // 6: top right
    {RIGHT, UP},    // 7: bottom right
    {DOWN, RIGHT},  // 8: bottom left
    {LEFT, LEFT},   // 9
    {UP, UP},       // 10
    {DOWN, DOWN},   // 11
    {RIGHT, RIGHT}, // 12
};

const char* const SETTLE_KEY = "conveyor-settle";

} // namespace

// The pieces one belt turn set moving, until each has arrived.
struct ConveyorBelts::Turn {
    struct Move {
        // The reference keeps the piece alive until the turn is over, so arrive can still read its
        // `dead` flag.
        RefPtr<CandySprite> piece;
        Cell* to; // the piece's new cell (a block's top-left one)
        bool arrived = false;
    };
    std::vector<Move> moves;
    // Moves that have not arrived yet; the board stays busy until this reaches 0.
    int left = 0;
};

// Null, blank and out-of-range cells all give 0, so a caller that rules out 0 can index BELT_KINDS
// without further checks.
int ConveyorBelts::getCellCType(const Cell* cell) {
    if (!cell || cell->mIsBlank || cell->mConveyorKind < 0 ||
        cell->mConveyorKind > Cell::MAX_CONVEYOR_KIND) {
        return 0;
    }
    return cell->mConveyorKind;
}

// The next tile counts only if it is entered the way this one is left. A kind 12 tile at (2, 3)
// leads to (2, 4) if that is kind 2, entered going right, but not if it is kind 9, entered going
// left.
Cell* ConveyorBelts::getSuccessor(const Cell* cell) const {
    const int kind = getCellCType(cell);
    if (kind == 0) {
        return nullptr;
    }
    const Direction way = BELT_KINDS[kind].leaves;
    Cell* next = mBoard.getCell(cell->mRow + ROW_STEP[way], cell->mCol + COL_STEP[way]);
    const int nextKind = getCellCType(next);
    return nextKind != 0 && BELT_KINDS[nextKind].enters == way ? next : nullptr;
}

// Steps against the entering direction, hence the minus signs. It mirrors getSuccessor, so a link
// found from one end is also found from the other.
Cell* ConveyorBelts::getPredecessor(const Cell* cell) const {
    const int kind = getCellCType(cell);
    if (kind == 0) {
        return nullptr;
    }
    const Direction way = BELT_KINDS[kind].enters;
    Cell* previous = mBoard.getCell(cell->mRow - ROW_STEP[way], cell->mCol - COL_STEP[way]);
    const int previousKind = getCellCType(previous);
    return previousKind != 0 && BELT_KINDS[previousKind].leaves == way ? previous : nullptr;
}

void ConveyorBelts::composeConveyorList() {
    // The chains are heap lists, so they are deleted before clear drops the pointers to them.
    for (List<Cell*>* chain : mBoard.mConveyors) {
        delete chain;
    }
    mBoard.mConveyors.clear();
    bool visited[GRID_ROWS][GRID_COLS] = {};
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            Cell* start = mBoard.getCell(row, col);
            // Skipping visited cells puts each belt cell in exactly one chain.
            if (visited[row][col] || getCellCType(start) == 0) {
                continue;
            }
            // Downstream from the first cell found, then upstream from it: a lane met in
            // its middle still starts at its first cell, and a loop ends where it began.
            std::vector<Cell*> forward;
            for (Cell* cell = start; cell && !visited[cell->mRow][cell->mCol];
                 cell = getSuccessor(cell)) {
                visited[cell->mRow][cell->mCol] = true;
                forward.push_back(cell);
            }
            std::vector<Cell*> backward;
            for (Cell* cell = getPredecessor(start); cell && !visited[cell->mRow][cell->mCol];
                 cell = getPredecessor(cell)) {
                visited[cell->mRow][cell->mCol] = true;
                backward.push_back(cell);
            }
            auto* chain = new List<Cell*>(static_cast<int32_t>(forward.size() + backward.size()));
            // The upstream cells were collected walking away from the start, so they go in
            // reversed. A lane A B C D first met at C gives forward C D and backward B A, and the
            // chain becomes A B C D. In a loop the forward walk has already taken every cell, and
            // backward stays empty.
            for (auto it = backward.rbegin(); it != backward.rend(); ++it) {
                chain->add(*it);
            }
            for (Cell* cell : forward) {
                chain->add(cell);
            }
            mBoard.mConveyors.add(chain);

            const Cell* last = (*chain)[chain->getCount() - 1];
            const bool loop = getSuccessor(last) == (*chain)[0];
            const Direction way = BELT_KINDS[last->mConveyorKind].leaves;
            // A lane that ends inside the board gets no warning, though its last piece returns to
            // the first cell as well.
            if (!loop &&
                !mBoard.isInBoard(last->mRow + ROW_STEP[way], last->mCol + COL_STEP[way])) {
                mBoard.warn("the belt from row %d, column %d to row %d, column %d leads off the "
                            "board: its last piece goes back to its first cell",
                            (*chain)[0]->mRow, (*chain)[0]->mCol, last->mRow, last->mCol);
            }
        }
    }
}

// A single caged cell holds the whole chain, because its pieces shift together or not at all.
bool ConveyorBelts::isCaged(int index) const {
    for (const Cell* cell : *mBoard.mConveyors[index]) {
        if (cell->mWiredLayers > 0) {
            return true;
        }
    }
    return false;
}

// The last cell leads to the first in open lanes as well as loops: in a chain of 5, i = 4 gives
// cell 0. A chain of one cell leads to itself.
Cell* ConveyorBelts::nextInChain(int index, int i) const {
    const List<Cell*>& chain = *mBoard.mConveyors[index];
    return chain[i + 1 < chain.getCount() ? i + 1 : 0];
}

// A block can ride only if its four cells all hold it, all lie on moving chains and all shift by
// the same single step. The top-left cell sets that step and the other three are compared with it,
// so a block with three cells going right and one going down stays put.
bool ConveyorBelts::canCarryBlock(const CandySprite* piece, const std::vector<bool>& moving,
                                  const int (*chainOf)[GRID_COLS]) const {
    const Cell* home = piece->cell;
    if (!home) {
        return false;
    }
    int shiftRow = 0;
    int shiftCol = 0;
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            const int row = home->mRow + dr;
            const int col = home->mCol + dc;
            if (!mBoard.isInBoard(row, col) || mBoard.mCandies[row][col] != piece) {
                return false;
            }
            const int index = chainOf[row][col];
            if (index < 0 || !moving[static_cast<size_t>(index)]) {
                return false;
            }
            const List<Cell*>& chain = *mBoard.mConveyors[index];
            int at = 0;
            // chainOf names the chain that contains this cell, so the search ends inside the list.
            while (chain[at] != mBoard.mCells[row][col]) {
                ++at;
            }
            const Cell* next = nextInChain(index, at);
            const int stepRow = next->mRow - row;
            const int stepCol = next->mCol - col;
            // A jump from the end of an open lane back to a distant start is more than one step,
            // so a block cannot make it.
            if (std::abs(stepRow) + std::abs(stepCol) != 1 ||
                (dr + dc > 0 && (stepRow != shiftRow || stepCol != shiftCol))) {
                return false;
            }
            shiftRow = stepRow;
            shiftCol = stepCol;
        }
    }
    return true;
}

// Starts with every uncaged chain moving, then holds chains until the blocks on those left can all
// shift whole.
std::vector<bool> ConveyorBelts::chooseMovingChains() const {
    const int count = mBoard.mConveyors.getCount();
    std::vector<bool> moving(static_cast<size_t>(count));
    int chainOf[GRID_ROWS][GRID_COLS];
    for (auto& row : chainOf) {
        for (int& index : row) {
            // -1 marks a cell that is on no belt.
            index = -1;
        }
    }
    for (int index = 0; index < count; ++index) {
        moving[static_cast<size_t>(index)] = !isCaged(index);
        for (const Cell* cell : *mBoard.mConveyors[index]) {
            chainOf[cell->mRow][cell->mCol] = index;
        }
    }
    // Holding a chain can strand a block that another chain carries: go on until no
    // moving chain carries a block it cannot shift whole. Each round that goes on holds
    // one more chain, so this ends.
    for (bool held = true; held;) {
        held = false;
        for (int row = 0; row < mBoard.mRows; ++row) {
            for (int col = 0; col < mBoard.mCols; ++col) {
                const int index = chainOf[row][col];
                const CandySprite* piece = mBoard.mCandies[row][col];
                if (index < 0 || !moving[static_cast<size_t>(index)] || !piece ||
                    !CandySprite::isTwoByTwo(piece->type) ||
                    canCarryBlock(piece, moving, chainOf)) {
                    continue;
                }
                // All chains under the block are held, including those that could move alone,
                // since one moving under part of it would tear it apart.
                for (int r = 0; r < mBoard.mRows; ++r) {
                    for (int c = 0; c < mBoard.mCols; ++c) {
                        if (chainOf[r][c] >= 0 && mBoard.mCandies[r][c] == piece) {
                            moving[static_cast<size_t>(chainOf[r][c])] = false;
                        }
                    }
                }
                held = true;
            }
        }
    }
    return moving;
}

// Returns how many pieces were set moving; on 0 the grid and the board's state are unchanged.
int ConveyorBelts::processWithConveyor() {
    const int count = mBoard.mConveyors.getCount();
    // A board already busy (a time bomb going off) keeps its belts still: their hand-back
    // would end that spell early.
    if (count == 0 || mBoard.mState == Board::BOARD_BUSY) {
        return 0;
    }
    const std::vector<bool> moving = chooseMovingChains();

    // Where every carried cell's piece goes, worked out before anything changes.
    struct Hop {
        const Cell* from;
        Cell* to;
        CandySprite* piece;
    };
    std::vector<Hop> hops;
    for (int index = 0; index < count; ++index) {
        if (!moving[static_cast<size_t>(index)]) {
            continue;
        }
        const List<Cell*>& chain = *mBoard.mConveyors[index];
        for (int i = 0; i < chain.getCount(); ++i) {
            const Cell* from = chain[i];
            // Empty cells get a hop too, with a null piece, so that the gap travels along and
            // clears the cell it moves into.
            hops.push_back({from, nextInChain(index, i), mBoard.mCandies[from->mRow][from->mCol]});
        }
    }
    // Each piece rides once, from its own cell (a block's top-left one: the block shifts
    // the way that cell goes).
    auto turn = std::make_shared<Turn>();
    std::vector<const Cell*> starts;
    for (const Hop& hop : hops) {
        // The other three cells of a block fail this test, so the block is listed once. `starts`
        // grows in step with `moves`, and the two share an index.
        if (hop.piece && hop.piece->cell == hop.from) {
            turn->moves.push_back({hop.piece, hop.to});
            starts.push_back(hop.from);
        }
    }
    if (turn->moves.empty()) {
        return 0;
    }

    // The grid first, all at once: every carried cell takes what its predecessor held.
    for (const Hop& hop : hops) {
        // The hops hold pieces read beforehand, so no write can destroy one still needed. A lane
        // holding x, y and nothing ends up holding nothing, x and y.
        hop.to->mCandy = hop.piece;
        mBoard.mCandies[hop.to->mRow][hop.to->mCol] = hop.piece;
    }
    // All old marks are cleared before any new one is set. A CUP moving right from columns 2-3 to
    // 3-4 would otherwise lose its mark on column 3, and one following close behind another could
    // lose marks in the same way.
    for (size_t i = 0; i < starts.size(); ++i) {
        if (turn->moves[i].piece->type == CUP) {
            markKettle(starts[i], false);
        }
    }
    for (Turn::Move& move : turn->moves) {
        // This has to precede startMove, which works out the goal from piece->cell.
        move.piece->cell = move.to;
        if (move.piece->type == CUP) {
            markKettle(move.to, true);
        }
    }

    mBoard.mState = Board::BOARD_BUSY;
    mBoard.raiseCooldown(TURN_COOLDOWN);
    // Set before any animation starts, because arrive counts it down.
    turn->left = static_cast<int>(turn->moves.size());
    for (size_t i = 0; i < turn->moves.size(); ++i) {
        startMove(turn, i, starts[i]);
    }
    // Ends the turn even if an animation was stopped and its callback never ran. The lambda shares
    // ownership of the turn, which therefore outlives this call, and arrive ignores moves that
    // have already arrived.
    mBoard.scheduleOnce(
        [this, turn](float) {
            for (size_t i = 0; i < turn->moves.size(); ++i) {
                arrive(*turn, i, true);
            }
        },
        MOVE_SECONDS + SETTLE_MARGIN, SETTLE_KEY);
    return static_cast<int>(turn->moves.size());
}

// Covers the two-by-two area with `home` at its top left, skipping squares off the board.
void ConveyorBelts::markKettle(const Cell* home, bool marked) {
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            if (mBoard.isInBoard(home->mRow + dr, home->mCol + dc)) {
                mBoard.mCheckFlagKettle[home->mRow + dr][home->mCol + dc] = marked;
            }
        }
    }
}

Vec2 ConveyorBelts::getRestingPosition(const CandySprite* piece) const {
    const Cell* cell = piece->cell;
    const Vec2 centre = mBoard.getCellCenter(cell->mRow, cell->mCol);
    if (!CandySprite::isTwoByTwo(piece->type)) {
        return centre;
    }
    // Halfway between the top-left and bottom-right cell centres is the middle of the block.
    return centre.lerp(mBoard.getCellCenter(cell->mRow + 1, cell->mCol + 1), 0.5f);
}

void ConveyorBelts::startMove(const std::shared_ptr<Turn>& turn, size_t index, const Cell* from) {
    CandySprite* piece = turn->moves[index].piece.get();
    const Cell* to = turn->moves[index].to;
    // Leftover actions would compete with the slide for the piece's position.
    piece->stopAllActions();
    piece->moveState = CandySprite::MOVE_MOVING;
    piece->setRotation(0.0f);
    const Vec2 goal = getRestingPosition(piece);
    ActionInterval* slide = nullptr;
    // Closing a loop is an ordinary step between neighbours, so it slides like the rest.
    if (to->isNeighbor(from)) {
        piece->setOpacity(255);
        slide = MoveTo::create(MOVE_SECONDS, goal);
    } else {
        // Back from the end of an open lane to its start: the piece shows up there.
        piece->setPosition(goal);
        piece->setOpacity(0);
        // The piece is in its new row at once, so its draw order changes now; a sliding piece gets
        // its new order on arrival.
        piece->setLocalZOrder(mBoard.getCandyZOrder(to->mRow));
        slide = FadeTo::create(MOVE_SECONDS, 255);
    }
    piece->runAction(Sequence::create(
        {slide, CallFunc::create([this, turn, index] { arrive(*turn, index, false); })}));
}

// Reached from the piece's own callback or from the scheduled one; whichever comes first settles
// the move, and `arrived` turns the other away.
void ConveyorBelts::arrive(Turn& turn, size_t index, bool cutShort) {
    Turn::Move& move = turn.moves[index];
    if (move.arrived) {
        return;
    }
    move.arrived = true;
    CandySprite* piece = move.piece.get();
    // A piece that died on the way is not placed, but it is still counted below, or the board
    // would stay busy.
    if (!piece->dead && piece->cell) {
        // A move that ran to its end is already at its goal and opaque; one cut short is put there
        // by hand.
        if (cutShort) {
            piece->stopAllActions();
            piece->setPosition(getRestingPosition(piece));
            piece->setOpacity(255);
        }
        piece->setLocalZOrder(mBoard.getCandyZOrder(piece->cell->mRow));
        piece->moveState = CandySprite::MOVE_REST;
    }
    if (--turn.left == 0) {
        mBoard.getTurnCycle().endBusy();
    }
}
