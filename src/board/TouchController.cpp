/*
 * Turns a press, drag and release into a pending group on the board. A press collects the group
 * and adds it unready; dragging only changes its look; the release either marks it ready for the
 * explosions of a later frame or deletes it. The steps share mTouchedCell, mTouchedCandy and the
 * newest entry of mPendingGroups, so these have to be kept in step with each other. With a booster
 * armed, the press is the whole gesture.
 */
#include "board/TouchController.h"

#include "board/Board.h"
#include "board/BoosterController.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/GroupFinder.h"
#include "board/TurnCycle.h"
#include "engine/action/CallFunc.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/event/InputRouter.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "pieces/CandySprite.h"
#include "play/BoosterBar.h"
#include "play/TargetBar.h"

#include <algorithm>

bool TouchController::isIdle() const {
    return !GameState::_isPaused && !GameState::_isEnded && mBoard.isEveryCandyAtRest();
}

CandySprite* TouchController::pieceUnder(const Touch& touch) const {
    const Vec2 point = mBoard.mPieceLayer->convertToNodeSpace(touch.getLocation());
    Cell* cell = mBoard.getTouchCell(point.x, point.y);
    return cell ? cell->mCandy : nullptr;
}

bool TouchController::onTouchBegan(const Touch& touch) {
    if (!isIdle() || mBoard.mCooldown > 0.0f ||
        (mBoard.mState != Board::BOARD_READY && mBoard.mState != Board::BOARD_BOOSTER)) {
        return false;
    }
    mBoard.getTurnCycle().clearHints();
    const Vec2 point = mBoard.mPieceLayer->convertToNodeSpace(touch.getLocation());
    mBoard.mTouchedCell = mBoard.getTouchCell(point.x, point.y);
    if (mBoard.mState == Board::BOARD_BOOSTER) {
        applyBooster();
        return false;
    }
    Cell* cell = mBoard.mTouchedCell;
    mBoard.mTouchedCandy = cell ? cell->mCandy : nullptr;
    CandySprite* piece = mBoard.mTouchedCandy;
    if (!cell || !piece) {
        mBoard.mTouchedCell = nullptr;
        return false;
    }
    if (cell->mIceLayers + cell->mWiredLayers > 0 || !piece->isExplodableByMatch()) {
        wiggleAndForget(piece);
        return false;
    }
    // Owned here until release() hands it to the pending list; the refusals in between free it by
    // just returning.
    auto group = std::make_unique<CandyList>(GROUP_CAPACITY);
    mBoard.getGroupFinder().collectGroup(cell->mRow, cell->mCol, group->mCandies);
    if (mBoard.mTutorialTurns != 0) {
        bool pointed = false;
        // One member on a cell at step 1 is enough, so the player need not press the very cell the
        // tutorial points at.
        for (const CandySprite* member : group->mCandies) {
            pointed = pointed || (member->cell && member->cell->mTutorialStep == 1);
        }
        if (!pointed) {
            mBoard.mTouchedCell = nullptr;
            mBoard.mTouchedCandy = nullptr;
            return false;
        }
    }
    if (!GroupFinder::canBeExplode(group->mCandies)) {
        wiggleAndForget(piece);
        return false;
    }
    group->mReason = REASON_MATCH;
    group->mFromTouch = true;
    group->mReady = false;
    // A new gesture replaces a selection that was never released.
    List<CandyList*>& pending = mBoard.mPendingGroups;
    // Backwards, so that removing entry i does not shift entries still to be visited. Groups
    // already committed are ready and stay.
    for (int32_t i = pending.getCount() - 1; i >= 0; --i) {
        if (!pending[i]->mReady) {
            delete pending[i];
            pending.removeAt(i);
        }
    }
    pending.add(group.release());
    // Works on the newest pending group, so it has to follow the add.
    setPressedLook(true);
    mBoard.mHintTimer = 0.0f;
    mBoard.mRoadTimer = 0.0f;
    return true;
}

void TouchController::onTouchMoved(const Touch& touch) {
    if (!isIdle() || !mBoard.mTouchedCandy || mBoard.mPendingGroups.isEmpty()) {
        return;
    }
    const CandySprite* piece = pieceUnder(touch);
    // Leaving the group only takes the pressed look away; the selection stays, and dragging back
    // restores the look.
    setPressedLook(piece && selection()->contains(piece));
}

void TouchController::onTouchEnded(const Touch& touch) {
    // The gesture ends an armed booster; a shuffle or failure that began meanwhile keeps
    // the board until its own end.
    if (mBoard.mState != Board::BOARD_BUSY) {
        mBoard.mState = Board::BOARD_READY;
    }
    if (!isIdle() || !mBoard.mTouchedCell || !mBoard.mTouchedCandy ||
        mBoard.mPendingGroups.isEmpty()) {
        return;
    }
    CandyList* group = selection();
    const CandySprite* piece = pieceUnder(touch);
    if (piece && group->contains(piece)) {
        mBoard.mMovePlayed = true;
        setPressedLook(false);
        group->mCandies[0]->moveState = CandySprite::MOVE_TOUCHED;
        group->mReady = true;
        if (mBoard.mTutorialTurns != 0) {
            // The count drops before setTutMask reads it: going from 1 to 0 removes the tutorial
            // layer, while going from 2 to 1 only hides the hand.
            mBoard.mTutorialTurns -= 1;
            mBoard.getTurnCycle().setTutMask(false);
        }
        TargetBar::getInstance()->notifyMovesStateChanged();
        for (CandySprite* member : group->mCandies) {
            member->claimed = true;
        }
        mBoard.mTouchedCell = nullptr;
        mBoard.mTouchedCandy = nullptr;
        return;
    }
    setPressedLook(false);
    delete group;
    mBoard.mPendingGroups.removeAt(mBoard.mPendingGroups.getCount() - 1);
    mBoard.mTouchedCell = nullptr;
    mBoard.mTouchedCandy = nullptr;
}

void TouchController::applyBooster() {
    BoosterController& boosters = mBoard.getBoosters();
    // Read first, so the stock spent further down belongs to the booster armed at the press,
    // whatever useBooster leaves behind.
    const int type = boosters.getArmedBooster();
    const Cell* cell = mBoard.mTouchedCell;
    // The order counts: useBooster acts, so it runs only after the cell, its piece and
    // canUseBooster have all agreed.
    const bool used = cell && cell->mCandy && boosters.canUseBooster() && boosters.useBooster();
    // No gesture follows: the press is not claimed.
    mBoard.mTouchedCell = nullptr;
    if (!used) {
        return;
    }
    BoosterBar* bar = mBoard.mBoosterBar;
    if (BoosterNode* node = bar ? bar->getBoosterNode(type) : nullptr) {
        node->mStock = std::max(0, node->mStock - 1);
        node->updateState();
    }
    GameData::getInstance()->decreaseBooster(type);
    if (bar) {
        bar->boosterCanceled();
    }
    mBoard.mState = Board::BOARD_READY;
}

// Callers must first check that mPendingGroups is not empty, since with no group the index would
// be -1. The result stays owned by the list.
CandyList* TouchController::selection() const {
    return mBoard.mPendingGroups[mBoard.mPendingGroups.getCount() - 1];
}

void TouchController::onTouchCancelled() {
    // A committed group is out of the gesture's hands; only an unready one may be deleted here.
    if (mBoard.mPendingGroups.isEmpty() || selection()->mReady) {
        return;
    }
    setPressedLook(false);
    delete selection();
    mBoard.mPendingGroups.removeAt(mBoard.mPendingGroups.getCount() - 1);
    mBoard.mTouchedCell = nullptr;
    mBoard.mTouchedCandy = nullptr;
}

void TouchController::setPressedLook(bool pressed) {
    if (mBoard.mPendingGroups.isEmpty()) {
        return;
    }
    for (CandySprite* member : selection()->mCandies) {
        member->setOpacity(pressed ? PRESSED_OPACITY : 255);
        member->setScale(mBoard.mScale * (pressed ? PRESSED_SCALE : 1.0f));
    }
}

void TouchController::wiggleAndForget(CandySprite* piece) {
    Board* board = &mBoard;
    // The wiggle ends 0.08 s later; by then the finger may have pressed another group,
    // whose touch must survive, so only a touch still on this piece is forgotten.
    playCannotExplodeAnimation(piece, [board, piece] {
        if (board->mTouchedCandy == piece) {
            board->mTouchedCell = nullptr;
            board->mTouchedCandy = nullptr;
        }
    });
}

void TouchController::playCannotExplodeAnimation(CandySprite* piece, std::function<void()> done) {
    if (!piece) {
        return;
    }
    // The turns of +12, -12, +6 and -6 degrees add up to zero, so the piece ends at the angle it
    // started from. Four steps of 0.02 s take 0.08 s, and only then does the callback run.
    std::vector<FiniteTimeAction*> swings = {
        RotateBy::create(WIGGLE_SECONDS, WIGGLE_FIRST_DEGREES),
        RotateBy::create(WIGGLE_SECONDS, -WIGGLE_FIRST_DEGREES),
        RotateBy::create(WIGGLE_SECONDS, WIGGLE_SECOND_DEGREES),
        RotateBy::create(WIGGLE_SECONDS, -WIGGLE_SECOND_DEGREES),
    };
    if (done) {
        swings.push_back(CallFunc::create(std::move(done)));
    }
    piece->runAction(Sequence::create(swings));
}
