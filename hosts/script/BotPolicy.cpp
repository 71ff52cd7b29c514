#include "script/BotPolicy.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "board/GroupFinder.h"
#include "level/Level.h"
#include "pieces/CandySprite.h"

#include <algorithm>

namespace {

// Whether a tap on (row, col) would start a gesture at all.
bool isTappable(const Cell* cell) {
    return cell && !cell->mIsBlank && cell->mIceLayers + cell->mWiredLayers == 0 && cell->mCandy &&
           cell->mCandy->isExplodableByMatch();
}

int countTargetPieces(const List<CandySprite*>& group, const Level& level) {
    int count = 0;
    for (const CandySprite* piece : group) {
        for (int i = 0; i < std::clamp(level.mTargetCount, 0, Level::MAX_TARGETS); ++i) {
            if (level.mCurTargets[i].count > 0 &&
                countsTowardTarget(piece->type, level.mCurTargets[i].id)) {
                ++count;
                break;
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
            moves.push_back(
                {row, col, static_cast<int>(group.getCount()), countTargetPieces(group, level)});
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
