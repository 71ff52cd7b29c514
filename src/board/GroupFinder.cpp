/*
 * Collects the group around a square by flood fill and decides whether it may explode and what it
 * leaves behind. collectGroup clears the board's mCheckPath, puts the start piece first and lets
 * findSamePath add the rest, with isMatchingTypeSame judging each step between neighbours. The
 * canExplode methods repeat this from cell after cell until a group passes canBeExplode. They
 * overwrite mCheckPath as they go, so its marks last only until the next collection.
 */
#include "board/GroupFinder.h"

#include "app/Math.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "level/CandyHintType.h"
#include "pieces/CandySprite.h"

namespace {

bool isUnderIce(const Cell* cell) {
    return cell->mIceLayers > 0;
}

bool isCovered(const Cell* cell) {
    return cell->mIceLayers + cell->mWiredLayers > 0;
}

} // namespace

// Only the cover of `to` is tested, so swapping the two cells can change the answer: a fill may
// leave an iced cell but not enter one.
bool GroupFinder::isMatchingTypeSame(const Cell* from, const Cell* to) const {
    if (!from || !to || !from->mCandy || !to->mCandy) {
        return false;
    }
    const CandyAndTargetID a = from->mCandy->type;
    const CandyAndTargetID b = to->mCandy->type;
    if (isSpecialCandy(a) && isSpecialCandy(b) && !isCovered(to)) {
        return true;
    }
    if (isUnderIce(to)) {
        return false;
    }
    return isColoredCandy(a) && isColoredCandy(b) && getCandyColor(a) == getCandyColor(b);
}

void GroupFinder::findSamePath(int row, int col, List<CandySprite*>& out) {
    const Cell* cell = mBoard.getCell(row, col);
    if (!cell || !cell->mCandy) {
        return;
    }
    const bool fromSpecial = isSpecialCandy(cell->mCandy->type);
    static const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& offset : offsets) {
        const int r = row + offset[0];
        const int c = col + offset[1];
        const Cell* next = mBoard.getCell(r, c);
        // The null test must come first, because it keeps mCheckPath from being indexed off the
        // board.
        if (!next || next->mIsBlank || mBoard.mCheckPath[r][c] || !next->mCandy) {
            continue;
        }
        if (!isMatchingTypeSame(cell, next)) {
            continue;
        }
        // Marked before the recursion; otherwise two matching neighbours would keep calling each
        // other without end.
        mBoard.mCheckPath[r][c] = true;
        out.add(next->mCandy);
        // Specials of any kind join, so spreading on would pull in a whole chain of them; the fill
        // stops at the direct neighbours.
        if (!fromSpecial) {
            findSamePath(r, c, out);
        }
    }
}

void GroupFinder::collectGroup(int row, int col, List<CandySprite*>& out) {
    for (auto& line : mBoard.mCheckPath) {
        for (bool& visited : line) {
            visited = false;
        }
    }
    const Cell* cell = mBoard.getCell(row, col);
    if (!cell || !cell->mCandy) {
        return;
    }
    mBoard.mCheckPath[row][col] = true;
    out.add(cell->mCandy);
    findSamePath(row, col, out);
}

// Relies on entry 0 being the start piece. A coloured piece needs at least one partner, a special
// piece may go alone, and any other kind never explodes by touch.
bool GroupFinder::canBeExplode(const List<CandySprite*>& group) {
    if (group.isEmpty() || !group[0]) {
        return false;
    }
    const CandyAndTargetID kind = group[0]->type;
    if (isColoredCandy(kind)) {
        return group.getCount() >= 2;
    }
    return isSpecialCandy(kind);
}

bool GroupFinder::canExplodeCandies() {
    return findExplodableGroup(false);
}

bool GroupFinder::canExplodeTutorialCandies() {
    return findExplodableGroup(true);
}

bool GroupFinder::findExplodableGroup(bool onTutorialStep) {
    List<CandySprite*> group(20);
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            const Cell* cell = mBoard.getCell(row, col);
            // A covered cell cannot start a group, yet a caged coloured piece can still be counted
            // in one started from a neighbour.
            if (!cell || cell->mIsBlank || isCovered(cell) || !cell->mCandy) {
                continue;
            }
            group.clear();
            collectGroup(row, col, group);
            if (!canBeExplode(group)) {
                continue;
            }
            if (!onTutorialStep) {
                return true;
            }
            // One member on a step 1 cell is enough; it need not be the cell the fill started
            // from.
            for (const CandySprite* member : group) {
                if (member && member->cell && member->cell->mTutorialStep == 1) {
                    return true;
                }
            }
        }
    }
    return false;
}

ConvertTo GroupFinder::getConversionForSize(int size) {
    // The face a group shows and the piece it leaves come from the one size rule.
    switch (getHintTypeForGroupSize(size)) {
    case HINT_COLOR:
        return CONVERT_COLOR_PIECE;
    case HINT_BOMB:
        return CONVERT_BOMB;
    case HINT_LINE:
        // Draws a new random number on each call, so asking twice for the same size may give
        // different directions.
        return Math::random(2) == 0 ? CONVERT_LINE_H : CONVERT_LINE_V;
    case HINT_NONE:
        break;
    }
    return CONVERT_NONE;
}
