/*
 * Turns the moves left after a win into line pieces and points, then sets the special pieces off.
 * schedule raises mBonusPending and starts startBonusTime after a delay; that method picks the
 * pieces once and lays out the whole show in advance as delayed actions on the board. The running
 * maximum `end` collects the latest of those times, and a last action at that moment lowers
 * mBonusPending again.
 */
#include "board/BonusTime.h"

#include "app/Math.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "board/TurnCycle.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/RefCounted.h"
#include "pieces/CandyFactory.h"
#include "pieces/CandySprite.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"
#include "play/TargetBar.h"

#include <algorithm>

namespace {

// Adds to the score on the bar and refreshes it in the same step, so the shown number keeps up
// with each half payment.
void addScore(int points) {
    TargetBar* bar = TargetBar::getInstance();
    bar->mScore += points;
    bar->updateScore();
}

// A special piece still on the board goes off, unless something set it off already.
void setOff(CandySprite* piece) {
    if (!piece->dead && !piece->exploding && !piece->claimed && piece->cell) {
        piece->explode(REASON_MATCH, PIECE_NONE);
    }
}

} // namespace

void BonusTime::schedule() {
    // Raised before the delay rather than after it, so that the wait itself already counts as
    // pending.
    mBoard.mBonusPending = true;
    Board* board = &mBoard;
    mBoard.runAction(Sequence::create({DelayTime::create(START_DELAY), CallFunc::create([board] {
                                           board->getBonusTime().startBonusTime();
                                       })}));
}

void BonusTime::startBonusTime() {
    Board* board = &mBoard;
    mBoard.getTurnCycle().clearHints();
    const int moves = std::max(0, TargetBar::getInstance()->mMoves);
    List<CandySprite*> specials(GRID_ROWS * GRID_COLS);
    List<CandySprite*> candidates(GRID_ROWS * GRID_COLS);
    // Both lists are filled before any line piece is made. The new line pieces are therefore not
    // among the specials and keep their own batch times.
    mBoard.getAliveCandies([](CandyAndTargetID kind) { return isSpecialCandy(kind); }, specials);
    mBoard.getAliveCandies2(
        [](CandySprite* piece) {
            return !piece->dead && piece->cell && isColoredCandy(piece->type);
        },
        candidates);
    const int count = std::min(candidates.getCount(), moves);
    float end = 0.0f;

    // The delay grows with the number of line pieces: with 7 of them the specials go off at 0.2 ×
    // 7 + 0.1 = 1.5 seconds, with none at 0.1.
    const float specialsAt = SPECIAL_STEP * static_cast<float>(count) + SPECIAL_LEAD;
    for (CandySprite* special : specials) {
        // The reference keeps the piece valid until its action runs, even if another explosion
        // takes it off the board first; setOff then sees its state and leaves it alone.
        RefPtr<CandySprite> held(special);
        mBoard.runAction(Sequence::create(
            {DelayTime::create(specialsAt), CallFunc::create([held] { setOff(held.get()); })}));
        end = specialsAt;
    }

    for (int i = 0; i < count; ++i) {
        const int pick = Math::random(candidates.getCount());
        CandySprite* candidate = candidates[pick];
        // Removing the pick keeps a piece from being converted twice. As count is never more than
        // the list held at the start, the list cannot run empty within this loop.
        candidates.removeAt(pick);
        const CandyAndTargetID kind = Math::random(2) == 0 ? LINE_H : LINE_V;
        CandySprite* line = CandyFactory::spawnCandySprite(kind, board);
        if (!line) {
            continue;
        }
        // The line piece takes over the cell at once but stays hidden and waiting until its turn
        // to pop up, while the old piece remains in view.
        line->moveState = CandySprite::MOVE_WAITING;
        line->setVisible(false);
        line->setPosition(candidate->getPosition());
        line->setScale(mBoard.mScale);
        line->setLocalZOrder(candidate->getLocalZOrder());
        mBoard.bindCandy(candidate->cell, line);
        mBoard.addChildCandy(line);
        // Marks the old piece as already going, although it stays visible until popUp removes it.
        candidate->exploding = true;
        addScore(HALF_MOVE_POINTS);

        const float popAt = POP_STEP * static_cast<float>(i);
        // Integer division makes the batches. With 7 pieces, i = 0 to 2 go off at 0.7 seconds, 3
        // to 5 at 1.2 and 6 at 1.7. The last piece pops up at 0.6, so the wait between popping up
        // and going off is never negative.
        const float goesOffAt =
            POP_STEP * static_cast<float>(count) + BATCH_SECONDS * static_cast<float>(i / BATCH);
        RefPtr<CandySprite> heldLine(line);
        RefPtr<CandySprite> heldCandidate(candidate);
        auto popUp = [board, heldLine, heldCandidate] {
            CandySprite* old = heldCandidate.get();
            old->dead = true;
            old->removeFromParentAndCleanup(true);
            old->releaseFactoryReferenceLater();
            CandySprite* piece = heldLine.get();
            board->showEffectIn(board->mConvertLayer,
                                SpawnManager::getInstance()->spawnEffect(POP_EFFECT_KIND),
                                piece->getPosition(), 0.0f, POP_EFFECT_SECONDS, 1.0f, true);
            // Another explosion may have struck the line piece while it was hidden; it must not be
            // shown again then. The old piece is already gone by this point.
            if (piece->dead) {
                return;
            }
            piece->setVisible(true);
            piece->setScale(board->mScale * POP_SCALE);
            piece->runAction(ScaleTo::create(POP_SHRINK_SECONDS, board->mScale));
            TargetBar::getInstance()->notifyMovesStateChanged();
        };
        auto goOff = [heldLine] { setOff(heldLine.get()); };
        mBoard.runAction(
            Sequence::create({DelayTime::create(popAt), CallFunc::create(popUp),
                              DelayTime::create(goesOffAt - popAt), CallFunc::create(goOff)}));
        // The second half comes when the glow is over. Every step of bonus time is an
        // action of the board, so the one that ends it (below) runs after all of them.
        mBoard.runAction(
            Sequence::create({DelayTime::create(popAt + POP_EFFECT_SECONDS), CallFunc::create([] {
                                  addScore(HALF_MOVE_POINTS);
                                  SoundManager::playEffectSound(SoundManager::SOUND_CHANGE_ITEM);
                              })}));
        // For 7 pieces and no specials the last turn compares 1.7 for going off with 0.6 + 1.0 =
        // 1.6 for the second half of the points, so the end is 1.7.
        end = std::max({end, goesOffAt, popAt + POP_EFFECT_SECONDS});
    }

    // Still zero only when there was no special piece and no line piece was made, so nothing is
    // left to wait for.
    if (end <= 0.0f) {
        mBoard.mBonusPending = false;
        return;
    }
    mBoard.runAction(Sequence::create(
        {DelayTime::create(end), CallFunc::create([board] { board->mBonusPending = false; })}));
}
