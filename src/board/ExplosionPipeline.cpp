#include "board/ExplosionPipeline.h"

#include "board/Board.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/GroupFinder.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "pieces/CandySprite.h"
#include "play/SoundManager.h"
#include "play/TargetBar.h"

bool ExplosionPipeline::explodeCandies() {
    bool exploded = false;
    List<CandyList*>& pending = mBoard.mPendingGroups;
    for (int32_t i = 0; i < pending.getCount();) {
        CandyList* group = pending[i];
        if (!group->isReady()) {
            ++i;
            continue;
        }
        pending.removeAt(i);
        explodeCandyList(*group);
        delete group;
        exploded = true;
    }
    return exploded;
}

void ExplosionPipeline::explodeCandyList(CandyList& group) {
    List<CandySprite*>& pieces = group.mCandies;
    for (int32_t i = pieces.getCount() - 1; i >= 0; --i) {
        if (!pieces[i]) {
            pieces.removeAt(i);
        }
    }
    if (pieces.isEmpty()) {
        return;
    }
    const int32_t size = pieces.getCount();
    mBoard.mLastGroupSize = size;
    ConvertTo conversion = CONVERT_NONE;
    IntVec2 target(-1, -1);
    CandySprite* touched = pieces[0];
    if (group.mReason == REASON_MATCH && !isSpecialCandy(touched->type)) {
        conversion = GroupFinder::getConversionForSize(size);
        if (touched->cell) {
            target = IntVec2(touched->cell->mRow, touched->cell->mCol);
        } else {
            conversion = CONVERT_NONE;
        }
    }
    bool colored = false;
    for (CandySprite* piece : pieces) {
        colored = colored || isColoredCandy(piece->type);
        explodeCandyByFunction(piece, group.mReason, conversion, target);
    }
    // A released piece that is still on the board (a kind whose explosion keeps it) would
    // otherwise hold the board busy for ever.
    if (!touched->dead && touched->moveState == CandySprite::MOVE_TOUCHED &&
        conversion == CONVERT_NONE) {
        touched->moveState = CandySprite::MOVE_REST;
    }
    if (colored) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
    }
    TargetBar* bar = TargetBar::getInstance();
    bar->mScore += size * GROUP_POINTS;
    bar->updateScore();
}

bool ExplosionPipeline::explodeCandyByFunction(CandySprite* piece, ExplosionReason reason,
                                               ConvertTo convert, IntVec2 target) {
    if (!piece || piece->dead) {
        return false;
    }
    explodeCandy(piece, reason, convert, target);
    return true;
}

void ExplosionPipeline::explodeCandy(CandySprite* piece, ExplosionReason reason, ConvertTo convert,
                                     IntVec2 target) {
    if (!piece || !piece->cell) {
        return;
    }
    Cell* cell = piece->cell;
    if (cell->mIceLayers + cell->mWiredLayers > 0) {
        cell->onCandyExplosion(reason);
        piece->claimed = false;
        return;
    }
    if (piece->isEffectiveToNeighbors() &&
        (reason == REASON_MATCH || reason == REASON_COLOR_PIECE)) {
        cell->propagateToNeighbors();
    }
    const CandyAndTargetID kind = piece->type;
    const bool hitsCell = reason == REASON_MATCH ||
                          ((reason == REASON_LINE_BOMB_COMBO || reason == REASON_SPECIAL_4 ||
                            reason == REASON_SPECIAL) &&
                           (isColoredCandy(kind) || isSpecialCandy(kind))) ||
                          (reason == REASON_COLOR_PIECE && isColoredCandy(kind));
    if (hitsCell) {
        cell->onCandyExplosion(reason);
        if (cell->mMoveKind > 0) {
            mBoard.setBorders();
        }
    }
    if (convert != CONVERT_NONE) {
        convertCandy(piece, convert, target);
    } else {
        piece->explode(reason, PIECE_NONE);
    }
}

void ExplosionPipeline::convertCandy(CandySprite* piece, ConvertTo convert, IntVec2 target) {
    const CandyAndTargetID kind = getConvertedCandyType(convert, getCandyColor(piece->type));
    Cell* targetCell = mBoard.getCell(target.row, target.col);
    if (kind == PIECE_NONE || !targetCell) {
        return;
    }
    mBoard.mState = Board::BOARD_BUSY;
    // The conversion hands the board back when it completes; should the piece on the
    // target be gone before it converts (its action stops with it), the board must not
    // stay busy for ever, so the board hands itself back a moment later in any case.
    Board* owner = &mBoard;
    mBoard.scheduleOnce(
        [owner](float) {
            if (owner->mState == Board::BOARD_BUSY) {
                owner->mState = Board::BOARD_READY;
            }
        },
        CONVERT_DELAY + RELEASE_MARGIN, "convert-fallback");
    if (piece->cell == targetCell) {
        piece->runAction(
            Sequence::create({DelayTime::create(CONVERT_DELAY), CallFunc::create([piece, kind] {
                                  if (!piece->dead) {
                                      piece->convert(kind);
                                  }
                              })}));
        return;
    }
    const Vec2 centre = mBoard.getCellCenter(target.row, target.col);
    const Vec2 from = piece->getPosition();
    const Vec2 back = from + (from - centre) * GATHER_BACK;
    piece->moveState = CandySprite::MOVE_FORMING;
    piece->setLocalZOrder(100);
    Board* board = &mBoard;
    piece->runAction(Sequence::create(
        {MoveTo::create(GATHER_BACK_SECONDS, back), MoveTo::create(GATHER_IN_SECONDS, centre),
         CallFunc::create([board, piece] {
             piece->moveState = CandySprite::MOVE_REST;
             board->explodeCandy(piece, REASON_MATCH, CONVERT_NONE, IntVec2(-1, -1));
         })}));
}
