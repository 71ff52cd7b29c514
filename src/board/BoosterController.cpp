/*
 * Answers whether the armed booster fits the pressed piece and carries it out after a delay. Both
 * canUseBooster and useBooster start from touchedPiece and getArmedBooster, so they depend on the
 * board's mTouchedCell and booster bar. From there the hammer goes through the board's pending
 * groups, while the others wait in a board action and then call the piece's own explosion.
 */
#include "board/BoosterController.h"

#include "board/Board.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/core/RefCounted.h"
#include "level/BoosterType.h"
#include "pieces/CandySprite.h"
#include "pieces/KeyMakerCandySprite.h"
#include "play/BoosterBar.h"
#include "play/SpawnManager.h"

#include <memory>

int BoosterController::getArmedBooster() const {
    return mBoard.mBoosterBar ? mBoard.mBoosterBar->mSelectedBooster : BOOSTER_NONE;
}

// A dead piece still bound to the cell counts as none, so neither caller has to test for it.
CandySprite* BoosterController::touchedPiece() const {
    const Cell* cell = mBoard.mTouchedCell;
    CandySprite* piece = cell ? cell->mCandy : nullptr;
    return piece && !piece->dead ? piece : nullptr;
}

bool BoosterController::canUseBooster() const {
    const CandySprite* piece = touchedPiece();
    if (!piece) {
        return false;
    }
    const CandyAndTargetID kind = piece->type;
    switch (getArmedBooster()) {
    case BOOSTER_HAMMER: {
        // The permanent box takes no hit, and a key bag once hit is done with as far as the
        // hammer goes: the hammer is not spent on either.
        const auto* bag = dynamic_cast<const KeyMakerCandySprite*>(piece);
        return (kind < DROP_1 || (kind > DROP_2 && kind != CUP && kind != MULTIPLY)) &&
               !(bag && bag->opened);
    }
    case BOOSTER_LINE:
    case BOOSTER_BOMB:
        return piece->isExplodableBySpecialItem();
    case BOOSTER_COLOR:
        return isColoredCandy(kind) || isSpecialCandy(kind);
    default:
        return false;
    }
}

// Does not ask canUseBooster: the caller must do so first, since only a missing piece or an armed
// value outside the booster types is refused here.
bool BoosterController::useBooster() {
    const Cell* cell = mBoard.mTouchedCell;
    CandySprite* piece = touchedPiece();
    const int type = getArmedBooster();
    if (!piece || type <= BOOSTER_NONE || type >= BOOSTER_TYPE_COUNT) {
        return false;
    }
    mBoard.mBoosterPlayed = true;
    // cell needs no test of its own, because touchedPiece gives a piece only when there is a
    // pressed cell.
    mBoard.showEffect(SpawnManager::getInstance()->spawnBoosterUseEffect(type),
                      mBoard.getCellCenter(cell->mRow, cell->mCol), EFFECT_SECONDS, 1.0f, true);
    if (type == BOOSTER_HAMMER) {
        auto group = std::make_unique<CandyList>(1);
        group->mCandies.add(piece);
        group->mReason = REASON_SPECIAL;
        group->mReady = true;
        group->mDelay = STRIKE_DELAY;
        // Held like the released piece of a group, which is what it is: a group of one.
        piece->moveState = CandySprite::MOVE_TOUCHED;
        // release hands the raw pointer to the board's list, so the group outlives this method and
        // must not be freed here.
        mBoard.mPendingGroups.add(group.release());
        return true;
    }
    piece->moveState = CandySprite::MOVE_WAITING;
    if (type == BOOSTER_LINE) {
        // The 2.45 seconds count from now, so touches stay off for 1.2 seconds after the strike at
        // 1.25.
        mBoard.raiseCooldown(LINE_COOLDOWN);
    }
    // The wait runs on the board: the piece's own actions may be stopped by what it shows.
    RefPtr<CandySprite> held(piece);
    mBoard.runAction(
        Sequence::create({DelayTime::create(STRIKE_DELAY), CallFunc::create([held, type] {
                              CandySprite* target = held.get();
                              // The piece may have died or lost its cell during the wait; the
                              // strike is then dropped. The reference keeps the object itself
                              // valid for this test.
                              if (target->dead || !target->cell) {
                                  return;
                              }
                              // The hold is lifted just before the strike, so the explosion starts
                              // from a piece at rest.
                              target->moveState = CandySprite::MOVE_REST;
                              if (type == BOOSTER_LINE) {
                                  target->explodeByBoosterHV();
                              } else if (type == BOOSTER_BOMB) {
                                  target->explodeByBoosterBomb();
                              } else {
                                  target->explodeByBoosterRubic();
                              }
                          })}));
    return true;
}
