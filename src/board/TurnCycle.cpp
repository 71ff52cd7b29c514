/*
 * Runs the board frame by frame and decides what happens between moves. Work goes through stages
 * that give way to each other: explosions first, then drops, and only on a board at rest come the
 * new turn, group hints, shuffles, tutorial checks and the usual verdict. Most of the state lives
 * on the board, whose timers, flags and mState carry over from one frame to the next. A shuffle or
 * a spent time bomb sets the busy state, which stops the cycle until endBusy gives the board back.
 * The verdict goes out once, through decide.
 */
#include "board/TurnCycle.h"

#include "app/Math.h"
#include "board/Board.h"
#include "board/BoardSwitch.h"
#include "board/BonusTime.h"
#include "board/CandyList.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "board/ConveyorBelts.h"
#include "board/DropPlanner.h"
#include "board/ExplosionPipeline.h"
#include "board/GroupFinder.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeTo.h"
#include "engine/action/Hide.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "level/AnimationSpriteType.h"
#include "level/CandyHintType.h"
#include "level/ExplosionAnimType.h"
#include "level/Level.h"
#include "meta/GameState.h"
#include "pieces/CandySprite.h"
#include "pieces/PearlCandySprite.h"
#include "pieces/TargetToken.h"
#include "pieces/TimeBombCandySprite.h"
#include "play/BoosterBar.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"
#include "play/TargetBar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const TAG = "board";

constexpr int WIN_EFFECT_KIND = 21;
constexpr int WARNING_EFFECT_KIND = 18;
constexpr int CHAMELEON_EFFECT_BASE = 12;
constexpr float WARNING_SECONDS = 2.0f;
constexpr float CHAMELEON_EFFECT_SECONDS = 2.0f;
const Vec2 WARNING_SCREEN_POINT(0.0f, 1000.0f);
constexpr float FAIL_PULSE_SCALE = 1.2f;
constexpr float FAIL_PULSE_SECONDS = 0.25f;
constexpr float FAIL_EFFECT_SECONDS = 1.0f;
constexpr float FAIL_EFFECT_SCALE = 1.3f;
constexpr int ROAD_ARROW_OPACITY = 220;
const char* const LAMP_FLAME = "images/plist/img_candy/lamp_in_lamp_fire.png";
constexpr float ROAD_SHOW_STEP = 0.1f;
constexpr float ROAD_HIDE_STEP = 0.12f;

bool isCovered(const Cell* cell) {
    return cell->mIceLayers + cell->mWiredLayers > 0;
}

} // namespace

bool TurnCycle::isAtRest() const {
    return mBoard.isEveryCandyAtRest();
}

void TurnCycle::resetIdleTimers() {
    mBoard.mHintTimer = 0.0f;
    mBoard.mRoadTimer = 0.0f;
}

// The stages run in a fixed order, and one that changed the board returns, so later stages only
// see a board on which the earlier ones found nothing to do. Moving a stage up would let it judge
// a board still in motion.
void TurnCycle::update(float dt) {
    // A board nobody has handed to the player yet (still being set up) stands still.
    if (GameState::_isPaused || mBoard.mState == Board::BOARD_INIT) {
        return;
    }
    // Comes before the busy check so that the bar is also switched off while a shuffle or a bomb's
    // failure holds the board.
    updateBoosterBar();
    if (mBoard.mState == Board::BOARD_BUSY) {
        return;
    }
    Level* won = mBoard.mLevel && mBoard.mLevel->isSuccess() ? mBoard.mLevel : nullptr;
    if (won && GameState::_isBonusTime) {
        // Counted above the cooldown return, so a running cooldown does not stop this clock; a
        // busy board does.
        mBoard.mWinTimer += dt;
    }
    // Bonus time never holds the win back for long, whatever goes on on the board.
    if (won && !mBoard.mResultShown && mBoard.mWinTimer > WIN_SAFETY_SECONDS) {
        mBoard.mWinTimer = 0.0f;
        decide(Board::VERDICT_WON);
    }
    mBoard.mCooldown -= dt;
    if (mBoard.mCooldown > 0.0f) {
        return;
    }
    mBoard.mCooldown = 0.0f;
    // Delays of pending groups shrink only in frames that get past the cooldown, so a cooldown
    // holds them back too. The frame that ends it takes off its whole dt: with 0.01 s of cooldown
    // left and a dt of 0.016 s, the delays still lose 0.016 s.
    for (CandyList* group : mBoard.mPendingGroups) {
        group->mDelay -= dt;
    }
    mBoard.mSettled = false;
    if (mBoard.getExplosions().explodeCandies()) {
        mBoard.mDropPhase = 0;
        resetIdleTimers();
        return;
    }
    DropPlanner& drops = mBoard.getDropPlanner();
    if (drops.dropCandies()) {
        resetIdleTimers();
        return;
    }
    // Reached only when nothing exploded and nothing had to drop. It may blow up or remove pieces
    // and so open holes, hence the second call to dropCandies before the board can count as
    // settled.
    onAfterDrop();
    if (drops.dropCandies()) {
        return;
    }
    if (!isAtRest()) {
        resetIdleTimers();
        return;
    }
    mBoard.mSettled = true;
    mBoard.mHintTimer += dt;
    mBoard.mRoadTimer += dt;
    showFiveMovesWarning();
    // A group still waiting, such as one the player is holding, puts off the turn work, so the
    // claims on its pieces are not cleared under it.
    if (mBoard.mPendingGroups.isEmpty()) {
        prepareTurn();
        releaseBoosterClaims();
    }
    changeBoardSurface();
    mBoard.getBoardSwitch().checkForBoardSwitch();
    if (mBoard.mBoardSwitched) {
        // A board on its way out is judged no more.
        return;
    }
    Level* level = mBoard.mLevel;
    if (!level) {
        return;
    }
    // A shuffle only counts pieces on open cells, so a group that holds a caged piece is
    // no pair to it: the board is stuck only when no move is left either.
    if (!canBeShuffling() && !mBoard.getGroupFinder().canExplodeCandies()) {
        level->mFailed = true;
    }
    // Asked again because prepareTurn may have started a bomb's failure, which makes the board
    // busy, or left pieces moving on the belts.
    if (mBoard.mState == Board::BOARD_BUSY || !isAtRest()) {
        return;
    }
    if (!checkGameEnd()) {
        if (mBoard.mHintTimer > HINT_SECONDS) {
            mBoard.mHintTimer = 0.0f;
            showHints();
        }
        if (mBoard.mRoadTimer > ROAD_SECONDS) {
            mBoard.mRoadTimer = 0.0f;
            showRoadDirection();
        }
        // Judged only once the turn after a move is prepared: until then the steps still
        // point where the last move was played (a move made before the first turn was
        // armed waits one more idle frame for it).
        if (mBoard.mTutorialTurns != 0 && mBoard.mPendingGroups.isEmpty() && !mBoard.mMovePlayed &&
            !mBoard.getGroupFinder().canExplodeTutorialCandies()) {
            // A tutorial that points at no group the player can touch would hold the board
            // for ever (its steps only move on with a move): the level plays on without it.
            LOG_WARNING(
                TAG, "level %d: the tutorial points at no group that can be touched; it ends here",
                level->mLevelId);
            mBoard.mTutorialTurns = 0;
            setTutMask(false);
        }
        if (mBoard.getGroupFinder().canExplodeCandies()) {
            mIdleShuffles = 0;
        } else if (!mBoard.mShuffling) {
            clearHints();
            // The count goes up before it is compared, so MAX_IDLE_SHUFFLES shuffles in a row are
            // tried and the next attempt fails the level instead. One settled frame with a
            // playable group sets the count back to zero.
            if (++mIdleShuffles > MAX_IDLE_SHUFFLES) {
                level->mFailed = true;
            } else {
                shuffling();
            }
        }
        return;
    }
    // The first settled frame after the win opens bonus time and returns. Later frames find
    // mBonusStarted set and go on to the check below, which holds the win back while mBonusPending
    // is true.
    if (level->isSuccess() && !mBoard.mBonusStarted) {
        GameState::_isBonusTime = true;
        SoundManager::playEffectSound(SoundManager::SOUND_POP_BONUS_TIME);
        const Vec2 centre = mBoard.getCellCenter(0, 0).lerp(
            mBoard.getCellCenter(mBoard.mRows - 1, mBoard.mCols - 1), 0.5f);
        mBoard.showEffect(SpawnManager::getInstance()->spawnEffect(WIN_EFFECT_KIND), centre,
                          WIN_EFFECT_SECONDS, 1.0f, true);
        mBoard.mBonusStarted = true;
        mBoard.mScoreAtWin = TargetBar::getInstance()->mScore;
        // No turn follows the winning move: the level is over.
        mBoard.mMovePlayed = false;
        mBoard.getBonusTime().schedule();
        mBoard.raiseCooldown(WIN_COOLDOWN);
        return;
    }
    if (level->isSuccess()) {
        if (!mBoard.mBonusPending) {
            decide(Board::VERDICT_WON);
        }
    } else if (level->isEnded()) {
        decide(level->mFailed ? Board::VERDICT_LOST : Board::VERDICT_OUT_OF_MOVES);
    }
}

void TurnCycle::updateBoosterBar() {
    BoosterBar* bar = mBoard.mBoosterBar;
    if (!bar) {
        return;
    }
    // A booster armed when the level ends goes back unspent.
    if (GameState::_isEnded && bar->mSelectedBooster != BOOSTER_NONE) {
        bar->boosterCanceled();
    }
    const bool waiting =
        mBoard.mState == Board::BOARD_READY || mBoard.mState == Board::BOARD_BOOSTER;
    bar->setEnabled(waiting && isAtRest() && mBoard.mCooldown <= 0.0f && !GameState::_isEnded &&
                    mBoard.mTutorialTurns == 0);
}

// Frees resting pieces after a booster without running a turn: no bomb ticks, no chameleon changes
// colour and no tutorial step moves on. Pieces that are not at rest keep their flags.
void TurnCycle::releaseBoosterClaims() {
    if (!mBoard.mBoosterPlayed) {
        return;
    }
    mBoard.mBoosterPlayed = false;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            CandySprite* piece = mBoard.mCandies[row][col];
            if (piece && piece->moveState == CandySprite::MOVE_REST) {
                piece->claimed = false;
                piece->exploding = false;
            }
        }
    }
}

// Takes the state from the bar rather than from a saved value, so a booster that is still armed
// after the busy spell can be used at once. Outside the busy state it does nothing, so a late
// timer cannot overwrite a newer state.
void TurnCycle::endBusy() {
    if (mBoard.mState != Board::BOARD_BUSY) {
        return;
    }
    const BoosterBar* bar = mBoard.mBoosterBar;
    const bool armed = bar && bar->mSelectedBooster != BOOSTER_NONE;
    mBoard.mState = armed ? Board::BOARD_BOOSTER : Board::BOARD_READY;
}

// The first verdict stands. The flag is set before the callback runs, so a callback that leads
// back here, or the safety timer firing later, cannot report a second result.
void TurnCycle::decide(int verdict) {
    if (mBoard.mResultShown) {
        return;
    }
    mBoard.mResultShown = true;
    mBoard.mVerdict = verdict;
    if (mBoard.mOnVerdict) {
        mBoard.mOnVerdict(verdict);
    }
}

void TurnCycle::showFiveMovesWarning() {
    TargetBar* bar = TargetBar::getInstance();
    if (mBoard.mFiveMovesWarned || bar->mMoves != WARNING_MOVES || !mBoard.mLevel ||
        mBoard.mLevel->isSuccess()) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_POP_5_MOVE);
    mBoard.mFiveMovesWarned = true;
    const Vec2 point = mBoard.mEffectLayer->convertToNodeSpace(WARNING_SCREEN_POINT);
    mBoard.showEffect(SpawnManager::getInstance()->spawnEffect(WARNING_EFFECT_KIND), point,
                      WARNING_SECONDS, 1.0f, true);
}

bool TurnCycle::checkGameEnd() {
    Level* level = mBoard.mLevel;
    if (level && (level->isSuccess() || level->isEnded())) {
        // Set before any verdict is given, because the touch controller reads this flag and
        // refuses presses from here on.
        GameState::_isEnded = true;
        return true;
    }
    return false;
}

void TurnCycle::prepareTurn() {
    if (GameState::_isBonusTime || !isAtRest() || !mBoard.mMovePlayed) {
        return;
    }
    // The first call after a move only arms and leaves mMovePlayed set, so the work waits for the
    // next settled frame. With the flag already set, a move's work runs in the first settled frame
    // that has no pending group.
    if (!mBoard.mTurnArmed) {
        mBoard.mTurnArmed = true;
        return;
    }
    mBoard.mMovePlayed = false;
    Level* level = mBoard.mLevel;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            Cell* cell = mBoard.mCells[row][col];
            // Step 1 marks the cell to press now, so the countdown turns a 2 into the next target
            // and a 1 into 0, which points at nothing. setTutMask looks for step 1 and has to run
            // after this loop.
            if (cell->mTutorialStep > 0) {
                cell->mTutorialStep -= 1;
            }
        }
    }
    if (mBoard.mTutorialTurns > 0) {
        setTutMask(true);
    }
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            Cell* cell = mBoard.mCells[row][col];
            if (cell->mIsBlank) {
                continue;
            }
            cell->mHitThisTurn = false;
            CandySprite* piece = mBoard.mCandies[row][col];
            if (!piece || piece->moveState != CandySprite::MOVE_REST) {
                continue;
            }
            piece->claimed = false;
            piece->exploding = false;
            const CandyAndTargetID kind = piece->type;
            if (kind >= TIME_BOMB_RED && kind <= TIME_BOMB_ORANGE) {
                auto* bomb = dynamic_cast<TimeBombCandySprite*>(piece);
                // One tick per played move. A false from decTime starts the failure, but the loop
                // goes on, so the remaining pieces still get their turn.
                if (bomb && !bomb->decTime()) {
                    showFailedAnimByTimeBomb(piece);
                }
            } else if (kind >= CHAMELEON_RED && kind <= CHAMELEON_ORANGE && level) {
                const CandyAndTargetID color = level->generateNewColor();
                if (color == getCandyColor(kind) && level->getColorCount() == 1) {
                    // A level of one colour has nothing to change into.
                    continue;
                }
                mBoard.showEffect(SpawnManager::getInstance()->spawnEffect(CHAMELEON_EFFECT_BASE +
                                                                           getCandyColor(kind)),
                                  piece->getPosition(), CHAMELEON_EFFECT_SECONDS, 1.0f, true);
                piece->setType(20 + color);
            } else if (kind == CROWN_1 || kind == CROWN_2) {
                piece->setType(kind == CROWN_1 ? CROWN_2 : CROWN_1);
            } else if (kind == PEARL_1 || kind == PEARL_2) {
                auto* pearl = dynamic_cast<PearlCandySprite*>(piece);
                // A pearl that has just opened gets one turn of grace: this pass clears justOpened
                // and leaves the type alone, and the next one turns PEARL_2 back into PEARL_1.
                if (pearl && pearl->justOpened) {
                    pearl->justOpened = false;
                } else if (kind == PEARL_2) {
                    piece->setType(PEARL_1);
                }
            }
        }
    }
    // Belts go last, after the resting pieces have had their turn on the cells where the move left
    // them.
    mBoard.getConveyors().processWithConveyor();
}

// First clears what has reached its goal: drops and cups at an exit, and toys on uncovered cells.
// Then the lit lamps may leave, but only when no FIRE_HOUSE_1 remains on the board. The result
// tells whether the lamps got their chance, and is true even when there are none.
bool TurnCycle::onAfterDrop() {
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            const Cell* cell = mBoard.mCells[row][col];
            CandySprite* piece = mBoard.mCandies[row][col];
            if (cell->mIsBlank || isCovered(cell) || !piece) {
                continue;
            }
            const bool resting = piece->moveState == CandySprite::MOVE_REST;
            if ((piece->type == DROP_1 || piece->type == DROP_2) && resting && cell->mHasExit) {
                piece->explosionAnimType = EXPLODE_ANIM_NONE;
                piece->explode(REASON_MATCH, PIECE_NONE);
            } else if (piece->type == CUP && resting && cell->mHasExit && piece->cell &&
                       row == piece->cell->mRow + 1) {
                // An exit under the cup's bottom row: the cup leaves, its block is free.
                const int top = piece->cell->mRow;
                const int left = piece->cell->mCol;
                // The cup's own cell is the top left of its block. For a cup at row 3, column 4,
                // the exit is found in row 4 and the flags of rows 3 and 4, columns 4 and 5, are
                // cleared. The column test keeps a cup in the last column inside the grid.
                for (int dr = 0; dr < 2; ++dr) {
                    for (int dc = 0; dc < 2 && left + dc < GRID_COLS; ++dc) {
                        mBoard.mCheckFlagKettle[top + dr][left + dc] = false;
                    }
                }
                piece->explosionAnimType = EXPLODE_ANIM_NONE;
                piece->explode(REASON_MATCH, PIECE_NONE);
            } else if (piece->type == TOY) {
                // Neither an exit nor rest is asked of a toy: being on an uncovered cell is
                // enough.
                piece->explode(REASON_MATCH, PIECE_NONE);
            }
        }
    }
    std::vector<CandySprite*> lit;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            CandySprite* piece = mBoard.mCandies[row][col];
            if (piece && piece->type == FIRE_HOUSE_1) {
                return false;
            }
            if (piece && piece->type == FIRE_HOUSE_2) {
                lit.push_back(piece);
            }
        }
    }
    for (CandySprite* lamp : lit) {
        flyLampToTargets(lamp);
    }
    return true;
}

void TurnCycle::flyLampToTargets(CandySprite* lamp) {
    TargetBar* bar = TargetBar::getInstance();
    Level* level = mBoard.mLevel;
    if (!level) {
        return;
    }
    bool flown = false;
    const Vec2 from = lamp->getWorldPosition();
    // One lamp pays into each matching target that still has a count. With two such targets at 3
    // and 0, the first falls to 2 and the second is skipped. If no target takes it, the lamp stays
    // on the board.
    for (int i = 0; i < bar->mTargetCount; ++i) {
        const TargetNode* node = bar->mTargetNodes[i];
        const CandyAndTargetID kind = node ? node->mTargetId : PIECE_NONE;
        if ((kind != FIRE_HOUSE_1 && kind != TARGET_FIRE_HOUSES) ||
            level->mCurTargets[i].count <= 0) {
            continue;
        }
        level->mCurTargets[i].count -= 1;
        TargetToken::send(&mBoard, LAMP_FLAME, from, lamp->getScaleX(), TargetToken::LAMP_FLIGHT,
                          i);
        flown = true;
    }
    if (flown) {
        // The lamp's flame does the flying; the lamp itself leaves the board now.
        RefPtr<CandySprite> keep(lamp);
        mBoard.unbindCandy(lamp->cell, lamp);
        lamp->dead = true;
        lamp->removeFromParentAndCleanup(true);
        lamp->releaseFactoryReferenceLater();
    }
}

// Refreshes the drawing order of the pieces and the hint type of each group. Cells of a collected
// group are marked done, so a group of seven found at its first cell is not collected six more
// times.
void TurnCycle::changeBoardSurface() {
    bool done[GRID_ROWS][GRID_COLS] = {};
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            Cell* cell = mBoard.mCells[row][col];
            if (cell->mIsBlank) {
                continue;
            }
            cell->mHitThisTurn = false;
            // A piece that spans several cells takes its order from its own cell only; otherwise
            // the last row scanned would win.
            if (cell->mCandy && cell->mCandy->cell == cell) {
                cell->mCandy->setLocalZOrder(mBoard.getCandyZOrder(row));
            }
        }
    }
    List<CandySprite*> group(GRID_ROWS * GRID_COLS);
    GroupFinder& finder = mBoard.getGroupFinder();
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            const Cell* cell = mBoard.mCells[row][col];
            if (cell->mIsBlank || done[row][col] || !cell->mCandy) {
                continue;
            }
            group.clear();
            finder.collectGroup(row, col, group);
            const CandyHintType hint = getHintTypeForGroupSize(group.getCount());
            for (CandySprite* piece : group) {
                if (piece->cell) {
                    done[piece->cell->mRow][piece->cell->mCol] = true;
                }
                if (piece->type >= CANDY_RED && piece->type <= CANDY_ORANGE && piece->cell &&
                    !isCovered(piece->cell) && piece->hintType != hint) {
                    piece->setHintType(hint);
                }
            }
        }
    }
}

// Asks whether some pair could match and whether some two places touch, and the two pairs may
// differ. Reds in opposite corners and a blue beside one of them are enough, as a shuffle can
// bring the reds together.
bool TurnCycle::canBeShuffling() {
    std::vector<CandySprite*> pieces;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            const Cell* cell = mBoard.mCells[row][col];
            CandySprite* piece = mBoard.mCandies[row][col];
            if (piece && piece->type != PIECE_NONE && !cell->mIsBlank && !isCovered(cell) &&
                piece->isMovable()) {
                pieces.push_back(piece);
            }
        }
    }
    bool canJoin = false;
    bool neighbours = false;
    for (size_t i = 0; i < pieces.size() && !(canJoin && neighbours); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const CandyAndTargetID a = pieces[i]->type;
            const CandyAndTargetID b = pieces[j]->type;
            canJoin =
                canJoin || (isSpecialCandy(a) && isSpecialCandy(b)) ||
                (isColoredCandy(a) && isColoredCandy(b) && getCandyColor(a) == getCandyColor(b));
            neighbours = neighbours || pieces[i]->cell->isNeighbor(pieces[j]->cell);
        }
    }
    return canJoin && neighbours;
}

void TurnCycle::swapCandiesInternal(CandySprite* a, CandySprite* b) {
    // Both cells are read before binding, since bindCandy may change the pointers that the second
    // call still needs.
    Cell* cellA = a->cell;
    Cell* cellB = b->cell;
    mBoard.bindCandy(cellB, a);
    mBoard.bindCandy(cellA, b);
}

// Swaps the pieces in the grid at once and lets the sprites glide to their new cells afterwards.
// Only coloured pieces on uncovered cells take part, and with none of them the level fails.
void TurnCycle::shuffling() {
    std::vector<CandySprite*> pieces;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            const Cell* cell = mBoard.mCells[row][col];
            CandySprite* piece = mBoard.mCandies[row][col];
            if (piece && !cell->mIsBlank && !isCovered(cell) && isColoredCandy(piece->type)) {
                pieces.push_back(piece);
            }
        }
    }
    if (pieces.empty()) {
        if (mBoard.mLevel) {
            mBoard.mLevel->mFailed = true;
        }
        return;
    }
    mBoard.mShuffling = true;
    mBoard.mState = Board::BOARD_BUSY;
    SoundManager::playEffectSound(SoundManager::SOUND_POP_SHUFFLING);
    const int count = static_cast<int>(pieces.size());
    // Five pieces give four swaps, each of two different picks. With a single piece the loop is
    // not entered, which matters because the redraw below could never find a second one.
    for (int i = 0; i + 1 < count; ++i) {
        const int a = Math::random(count);
        int b = Math::random(count);
        while (b == a) {
            b = Math::random(count);
        }
        swapCandiesInternal(pieces[a], pieces[b]);
    }
    for (CandySprite* piece : pieces) {
        // A hint or wiggle cut short can leave a piece faded or tilted, so its look is reset
        // before the glide.
        piece->stopAllActions();
        piece->setRotation(0.0f);
        piece->setScale(mBoard.mScale);
        piece->setOpacity(255);
        const int row = piece->cell->mRow;
        piece->setLocalZOrder(mBoard.getCandyZOrder(row));
        piece->runAction(
            MoveTo::create(SHUFFLE_MOVE_SECONDS, mBoard.getCellCenter(row, piece->cell->mCol)));
    }
    Board* board = &mBoard;
    // Two separate clocks: the first hands the board back when the glide is over, the second lifts
    // mShuffling, and until then update will not start another shuffle.
    mBoard.scheduleOnce([this](float) { endBusy(); }, SHUFFLE_MOVE_SECONDS, "shuffle-moved");
    mBoard.scheduleOnce([board](float) { board->mShuffling = false; }, SHUFFLE_SECONDS,
                        "shuffle-done");
}

// Keeps the chosen group until clearHints empties it, so repeated hints pulse the same pieces.
// Otherwise it starts at a random cell and walks on row by row with wrap-round: on a 9 by 9 board,
// row 8, column 8 is followed by row 0, column 0, and each cell is tried at most once.
int TurnCycle::showHints() {
    if (!mBoard.mHintCandies.isEmpty()) {
        return showHintAnimation();
    }
    const int rows = mBoard.mRows;
    const int cols = mBoard.mCols;
    if (rows <= 0 || cols <= 0) {
        return 0;
    }
    int row = Math::random(rows);
    int col = Math::random(cols);
    List<CandySprite*> group(GRID_ROWS * GRID_COLS);
    for (int i = 0; i < rows * cols; ++i) {
        const Cell* cell = mBoard.mCells[row][col];
        if (!cell->mIsBlank && !isCovered(cell) && cell->mCandy &&
            isColoredCandy(cell->mCandy->type)) {
            group.clear();
            mBoard.getGroupFinder().collectGroup(row, col, group);
            if (GroupFinder::canBeExplode(group)) {
                for (CandySprite* piece : group) {
                    mBoard.mHintCandies.add(piece);
                }
                return showHintAnimation();
            }
        }
        if (++col == cols) {
            col = 0;
            row = (row + 1) % rows;
        }
    }
    return 0;
}

int TurnCycle::showHintAnimation() {
    for (CandySprite* piece : mBoard.mHintCandies) {
        const int opacity = piece->getOpacity();
        piece->runAction(Sequence::create({FadeTo::create(HINT_FADE_SECONDS, HINT_OPACITY),
                                           FadeTo::create(HINT_FADE_SECONDS, opacity),
                                           FadeTo::create(HINT_FADE_SECONDS, HINT_OPACITY),
                                           FadeTo::create(HINT_FADE_SECONDS, opacity)}));
    }
    return mBoard.mHintCandies.getCount();
}

void TurnCycle::clearHints() {
    for (CandySprite* piece : mBoard.mHintCandies) {
        // A piece that died since the hint is only dropped from the list. The others are set to
        // full opacity because stopping a fade can leave them half way.
        if (!piece->dead) {
            piece->stopAllActions();
            piece->setOpacity(255);
        }
    }
    mBoard.mHintCandies.clear();
}

void TurnCycle::showFailedAnimByTimeBomb(CandySprite* piece) {
    if (!piece || !piece->cell || piece->cell->mIsBlank) {
        return;
    }
    // Busy from here until the effect's callback, which keeps update from judging the level while
    // the bomb pulses for 4 × 0.25 = 1 s and then blows up.
    mBoard.mState = Board::BOARD_BUSY;
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_TIME_BOMB);
    const float scale = mBoard.mScale;
    Board* board = &mBoard;
    piece->runAction(Sequence::create(
        {ScaleTo::create(FAIL_PULSE_SECONDS, FAIL_PULSE_SCALE * scale),
         ScaleTo::create(FAIL_PULSE_SECONDS, scale),
         ScaleTo::create(FAIL_PULSE_SECONDS, FAIL_PULSE_SCALE * scale),
         ScaleTo::create(FAIL_PULSE_SECONDS, scale), Hide::create(),
         CallFunc::create([this, board, piece] {
             board->showEffect(SpawnManager::getInstance()->spawnCandyExplosionEffect(
                                   EXPLODE_ANIM_PIECE, TIME_BOMB_RED),
                               piece->getPosition(), FAIL_EFFECT_SECONDS, FAIL_EFFECT_SCALE, true,
                               [this, board] {
                                   // Without this the busy state would keep stopping update, and
                                   // the failure set below would never reach a verdict.
                                   endBusy();
                                   if (board->mLevel) {
                                       board->mLevel->mFailed = true;
                                   }
                                   // The level is over now: no touch may slip in
                                   // before the next frame gives the verdict.
                                   GameState::_isEnded = true;
                               });
         })}));
}

void TurnCycle::showRoadDirection() {
    // Both tables are indexed by the flow value, which is why the range is checked before they are
    // used. Index 0 steps one row down and turns the arrow by 90 degrees; index 3 steps one column
    // right with no turn.
    static const float rotations[4] = {90.0f, -90.0f, 180.0f, 0.0f};
    static const int steps[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    for (CandySource* source : mBoard.mSources) {
        const Cell* cell = source->mCell;
        // A lane that turns back on itself ends after as many cells as the board has.
        for (int b = 0; cell && b < GRID_ROWS * GRID_COLS; ++b) {
            const int flow = cell->mFlowDirection;
            if (flow < Cell::FLOW_DOWN || flow > Cell::FLOW_RIGHT) {
                break;
            }
            // A blank gets no arrow, but the walk goes on through it and b still counts, so arrows
            // beyond a gap appear later by its length.
            if (!cell->mIsBlank) {
                Sprite* arrow = Sprite::createFromFrameName(ROAD_ARROW);
                arrow->setPosition(mBoard.getCellCenter(cell->mRow, cell->mCol));
                arrow->setScale(mBoard.mScale);
                arrow->setOpacity(ROAD_ARROW_OPACITY);
                arrow->setRotation(rotations[flow]);
                arrow->setVisible(false);
                mBoard.mRoadLayer->addChild(arrow);
                // Arrows appear faster than they vanish, so the trail grows as it runs. The first
                // shows from 0 to 0.12 s; the one at b = 5 shows from 0.5 to 0.72 s, thus for 0.22
                // s.
                const float shown = ROAD_SHOW_STEP * static_cast<float>(b);
                const float gone = ROAD_HIDE_STEP * static_cast<float>(b) + ROAD_HIDE_STEP;
                arrow->runAction(Sequence::create({DelayTime::create(shown), Show::create(),
                                                   DelayTime::create(std::max(0.0f, gone - shown)),
                                                   RemoveSelf::create()}));
            }
            cell = mBoard.getCell(cell->mRow + steps[flow][0], cell->mCol + steps[flow][1]);
        }
    }
}

// There are three outcomes: with no turns left the layer is removed for good, otherwise false
// hides the hand and true places it on the step 1 cell. Callers must change mTutorialTurns first,
// as it is read here.
void TurnCycle::setTutMask(bool show) {
    Node* layer = mBoard.mTutorialLayer;
    if (!layer) {
        return;
    }
    if (mBoard.mTutorialTurns < 1) {
        layer->removeFromParentAndCleanup(true);
        mBoard.mTutorialLayer = nullptr;
        return;
    }
    Node* hand = layer->getChildByTag(TUTORIAL_HAND_TAG);
    if (!show) {
        if (hand) {
            hand->setVisible(false);
        }
        return;
    }
    Cell* pointed = nullptr;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            Cell* cell = mBoard.mCells[row][col];
            // A missing hand stands for a first show, so the shades are laid now; later shows find
            // the hand and leave the shading alone.
            if (!hand && !cell->mInTutorial) {
                Sprite* shade = Sprite::createFromFrameName(TUTORIAL_CELL);
                shade->setPosition(mBoard.getCellCenter(row, col));
                const float width = shade->getContentSize().width;
                // Scales the shade to the width of a cell; a frame without width falls back to the
                // board's scale instead of dividing by zero.
                shade->setScale(width > 0.0f ? mBoard.mCellSize.width / width : mBoard.mScale);
                layer->addChild(shade);
            }
            if (cell->mTutorialStep == 1) {
                pointed = cell;
            }
        }
    }
    if (!pointed) {
        return;
    }
    const Vec2 centre = mBoard.getCellCenter(pointed->mRow, pointed->mCol);
    if (!hand) {
        hand = SpawnManager::getInstance()->createAnimationSprite(ANIM_TUTORIAL_MARK);
        if (!hand) {
            return;
        }
        hand->setTag(TUTORIAL_HAND_TAG);
        hand->setScale(mBoard.mScale);
        layer->addChild(hand, 1);
    }
    hand->setPosition(centre);
    hand->setVisible(true);
}
