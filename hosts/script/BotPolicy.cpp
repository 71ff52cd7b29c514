#include "script/BotPolicy.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "board/GroupFinder.h"
#include "level/Level.h"
#include "pieces/CandySprite.h"
#include "pieces/NormalBookShelfCandySprite.h"
#include "pieces/TimeBombCandySprite.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A time bomb with this many moves left or fewer is cleared before anything else.
constexpr int URGENT_BOMB_MOVES = 3;

// Whether a tap on (row, col) would start a gesture at all.
bool isTappable(const Cell* cell) {
    return cell && !cell->mIsBlank && cell->mIceLayers + cell->mWiredLayers == 0 && cell->mCandy &&
           cell->mCandy->isExplodableByMatch();
}

bool isCovered(const Cell* cell) {
    return cell->mIceLayers + cell->mWiredLayers > 0;
}

// Whether a piece of `kind`, once it leaves the board, counts toward a target still open.
// A layered blocker is judged by its last layer: a hit on any layer brings it nearer.
bool servesOpenTarget(CandyAndTargetID kind, const Level& level) {
    if (kind == NORMAL_BLOCK_2 || kind == NORMAL_BLOCK_3) {
        kind = NORMAL_BLOCK_1;
    } else if (kind == FROZEN_2 || kind == FROZEN_3) {
        kind = FROZEN_1;
    } else if (kind == WIRED_2) {
        kind = WIRED_1;
    } else if (kind == LETTER_2) {
        kind = LETTER_1;
    }
    for (int i = 0; i < std::clamp(level.mTargetCount, 0, Level::MAX_TARGETS); ++i) {
        if (level.mCurTargets[i].count > 0 && countsTowardTarget(kind, level.mCurTargets[i].id)) {
            return true;
        }
    }
    return false;
}

// Whether a hit on `piece` by `by` (a coloured piece next door; PIECE_NONE for a sweep)
// gets it anywhere: a hidden crown and a lit fire house take nothing, and a book shelf
// only gives the book of the neighbour's colour, or for a sweep any book, still on it.
bool hitTakesSomething(const CandySprite* piece, CandyAndTargetID by) {
    if (piece->type == CROWN_1 || piece->type == FIRE_HOUSE_2) {
        return false;
    }
    const auto* shelf = dynamic_cast<const NormalBookShelfCandySprite*>(piece);
    if (!shelf) {
        return true;
    }
    const int count = NormalBookShelfCandySprite::BOOK_COUNT;
    if (by == PIECE_NONE) {
        return std::find(shelf->slotTaken, shelf->slotTaken + count, 0) != shelf->slotTaken + count;
    }
    const int color = isColoredCandy(by) ? getCandyColor(by) : 0;
    return color >= 1 && color <= count && shelf->slotTaken[color - 1] == 0;
}

// What a hit on a piece's cell takes: its top cover when one is there, else the piece.
CandyAndTargetID struckKind(const Cell* cell) {
    if (cell->mCovers && !cell->mCovers->isEmpty() && isCovered(cell)) {
        return (*cell->mCovers)[cell->mCovers->getCount() - 1]->type;
    }
    return cell->mCandy ? cell->mCandy->type : PIECE_NONE;
}

// Whether a piece that leaves at the exits (a cup, a drop item) and that a target still
// asks for stands above `cell` in its column: clearing the cell lets it come down.
bool isUnderWantedFaller(const Board& board, const Cell* cell, const Level& level) {
    if (!servesOpenTarget(CUP, level) && !servesOpenTarget(DROP_1, level) &&
        !servesOpenTarget(DROP_2, level)) {
        return false;
    }
    for (int row = cell->mRow - 1; row >= 0; --row) {
        const CandySprite* above = board.getCandy(row, cell->mCol);
        if (above && (above->type == CUP || above->type == DROP_1 || above->type == DROP_2) &&
            servesOpenTarget(above->type, level)) {
            return true;
        }
    }
    return false;
}

// What a strike on `cell` is worth: 1 for something a target still asks for or a time
// bomb, and more than any move could take otherwise for a bomb about to go off.
int strikesWanted(const Cell* cell, const Level& level) {
    const CandyAndTargetID struck = struckKind(cell);
    const auto* bomb = dynamic_cast<const TimeBombCandySprite*>(cell->mCandy);
    if (bomb && struck == bomb->type) {
        return bomb->time <= URGENT_BOMB_MOVES ? GRID_ROWS * GRID_COLS : 1;
    }
    if (!isCovered(cell) && cell->mCandy && !hitTakesSomething(cell->mCandy, PIECE_NONE)) {
        return 0;
    }
    return servesOpenTarget(struck, level) ? 1 : 0;
}

// The cells the special pieces of `group` sweep when the group is tapped: a line its row
// or column, a bomb the diamond of radius 2, a colour piece every coloured piece of its
// colour. A combination sweeps more; the union of its members' own sweeps stands for it.
int countSweepHits(const Board& board, const List<CandySprite*>& group, const Level& level) {
    bool swept[GRID_ROWS][GRID_COLS] = {};
    for (const CandySprite* special : group) {
        if (!special->cell) {
            continue;
        }
        const int row = special->cell->mRow;
        const int col = special->cell->mCol;
        for (int r = 0; r < board.mRows; ++r) {
            for (int c = 0; c < board.mCols; ++c) {
                const CandySprite* piece = board.getCandy(r, c);
                bool reached = false;
                if (special->type == LINE_H) {
                    reached = r == row;
                } else if (special->type == LINE_V) {
                    reached = c == col;
                } else if (special->type == BOMB_PIECE) {
                    reached = std::abs(r - row) + std::abs(c - col) <= 2;
                } else if (piece) {
                    reached = isColoredCandy(piece->type) &&
                              getCandyColor(piece->type) == getCandyColor(special->type);
                }
                swept[r][c] = swept[r][c] || reached;
            }
        }
    }
    int count = 0;
    // The special pieces themselves leave the board.
    for (const CandySprite* special : group) {
        count += special->cell && isUnderWantedFaller(board, special->cell, level);
    }
    std::vector<const CandySprite*> counted;
    for (int r = 0; r < board.mRows; ++r) {
        for (int c = 0; c < board.mCols; ++c) {
            const Cell* cell = board.getCell(r, c);
            const CandySprite* piece = board.getCandy(r, c);
            if (!swept[r][c] || !cell || cell->mIsBlank || !piece ||
                !CandySprite::isHitBySweep(piece, cell) ||
                std::find(counted.begin(), counted.end(), piece) != counted.end()) {
                continue;
            }
            counted.push_back(piece);
            count += std::max(strikesWanted(cell, level),
                              isUnderWantedFaller(board, cell, level) ? 1 : 0);
        }
    }
    return count;
}

// How many things a tap on `group` takes that count toward a target still open: its
// pieces (or the cover a covered piece hands the hit to, and a bubble that bursts with
// its piece), and what its explosions break or strip next door, each once. A time bomb
// in the group, and a piece under a cup or drop item still to bring down, count as well: clearing
// them is what keeps the level going.
int countTargetHits(const Board& board, const List<CandySprite*>& group, const Level& level) {
    if (group.isEmpty() || isSpecialCandy(group[0]->type)) {
        return countSweepHits(board, group, level);
    }
    int count = 0;
    bool inGroup[GRID_ROWS][GRID_COLS] = {};
    for (const CandySprite* piece : group) {
        if (piece->cell && board.isInBoard(piece->cell->mRow, piece->cell->mCol)) {
            inGroup[piece->cell->mRow][piece->cell->mCol] = true;
        }
    }
    std::vector<const CandySprite*> neighbours;
    for (const CandySprite* piece : group) {
        const Cell* cell = piece->cell;
        if (!cell) {
            continue;
        }
        count +=
            std::max(strikesWanted(cell, level), isUnderWantedFaller(board, cell, level) ? 1 : 0);
        count += !isCovered(cell) && cell->mBubble > 0 && servesOpenTarget(BUBBLE, level);
        if (isCovered(cell)) {
            continue;
        }
        for (const Cell* next : {cell->mUp, cell->mLeft, cell->mDown, cell->mRight}) {
            if (!next || next->mIsBlank || inGroup[next->mRow][next->mCol] || !next->mCandy) {
                continue;
            }
            const CandySprite* blocker = next->mCandy;
            if (std::find(neighbours.begin(), neighbours.end(), blocker) != neighbours.end()) {
                continue;
            }
            neighbours.push_back(blocker);
            const bool open = blocker->cell && !isCovered(blocker->cell);
            const bool breaks = blocker->isExplodableByNeighbor() ||
                                (blocker->isExplodableByNeighborColorCandy() &&
                                 (blocker->type == BOOK_SHELF ||
                                  getCandyColor(blocker->type) == getCandyColor(piece->type)));
            if (open && breaks) {
                count += hitTakesSomething(blocker, piece->type) &&
                         servesOpenTarget(blocker->type, level);
            } else if (!blocker->isExplodableByNeighbor() && next->mIceLayers > 0) {
                count += servesOpenTarget(struckKind(next), level);
            }
        }
    }
    return count;
}

} // namespace

bool BotPolicy::parseKind(const std::string& word, Kind& kind) {
    if (word == "greedy") {
        kind = POLICY_GREEDY;
    } else if (word == "random") {
        kind = POLICY_RANDOM;
    } else {
        return false;
    }
    return true;
}

const char* BotPolicy::getKindName(Kind kind) {
    return kind == POLICY_RANDOM ? "random" : "greedy";
}

std::vector<BotMove> BotPolicy::findMoves(Board& board, const Level& level) {
    std::vector<BotMove> moves;
    bool inColoredGroup[GRID_ROWS][GRID_COLS] = {};
    List<CandySprite*> group(20);
    GroupFinder& finder = board.getGroupFinder();
    for (int row = 0; row < board.mRows; ++row) {
        for (int col = 0; col < board.mCols; ++col) {
            const Cell* cell = board.getCell(row, col);
            if (inColoredGroup[row][col] || !isTappable(cell)) {
                continue;
            }
            group.clear();
            finder.collectGroup(row, col, group);
            if (isColoredCandy(cell->mCandy->type)) {
                // The fill is symmetric: any member would have found the same group.
                for (const CandySprite* piece : group) {
                    if (piece->cell && piece->cell->mRow >= 0 && piece->cell->mCol >= 0) {
                        inColoredGroup[piece->cell->mRow][piece->cell->mCol] = true;
                    }
                }
            }
            if (!GroupFinder::canBeExplode(group)) {
                continue;
            }
            if (board.mTutorialTurns != 0 &&
                std::none_of(group.begin(), group.end(), [](const CandySprite* piece) {
                    return piece->cell && piece->cell->mTutorialStep == 1;
                })) {
                continue;
            }
            moves.push_back({row, col, static_cast<int>(group.getCount()),
                             countTargetHits(board, group, level)});
        }
    }
    return moves;
}

const BotMove& BotPolicy::choose(const std::vector<BotMove>& moves) {
    if (mKind == POLICY_RANDOM) {
        std::uniform_int_distribution<size_t> pick(0, moves.size() - 1);
        return moves[pick(mRandom)];
    }
    // max_element keeps the first of equals: the earliest in reading order.
    return *std::max_element(moves.begin(), moves.end(), [](const BotMove& a, const BotMove& b) {
        return a.targetPieces != b.targetPieces ? a.targetPieces < b.targetPieces : a.size < b.size;
    });
}
