/*
 * Turns the board's ready pending groups into explosions, conversions or combinations.
 * explodeCandies passes each group to explodeCandyList, which either lets explodeSpecialCandies
 * take over the whole group or sends its pieces one by one through explodeCandy. There the cell
 * reacts first, and then the piece explodes or goes on to convertCandy. Later steps run as actions
 * on the pieces and the board, so they finish after these calls have returned: a piece that flew
 * to the target enters explodeCandy a second time on landing. Entry 0 of a group is the touched
 * piece throughout, so the order of the list matters.
 */
#include "board/ExplosionPipeline.h"

#include "board/Board.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/GroupFinder.h"
#include "board/MovingCells.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeTo.h"
#include "engine/action/JumpBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "pieces/BombCandySprite.h"
#include "pieces/CandySprite.h"
#include "pieces/HVCandySprite.h"
#include "pieces/RubicCandySprite.h"
#include "play/GamePlayScene.h"
#include "play/SoundManager.h"
#include "play/TargetBar.h"

#include <cstdint>
#include <memory>
#include <vector>

bool ExplosionPipeline::explodeCandies() {
    bool exploded = false;
    List<CandyList*>& pending = mBoard.mPendingGroups;
    // The index moves on only past groups that are not ready, because removeAt shifts the next
    // group into slot i.
    for (int32_t i = 0; i < pending.getCount();) {
        CandyList* group = pending[i];
        if (!group->isReady()) {
            ++i;
            continue;
        }
        // The group leaves the pending list before it explodes, so code reached from the explosion
        // no longer finds it there, and the pointer is not in the list when it is deleted.
        pending.removeAt(i);
        explodeCandyList(*group);
        delete group;
        exploded = true;
    }
    return exploded;
}

void ExplosionPipeline::explodeCandyList(CandyList& group) {
    List<CandySprite*>& pieces = group.mCandies;
    // Walking backwards keeps the removal simple: the entries that move down have already been
    // checked. After this loop the list holds no null, which explodeSpecialCandies and
    // showMoveAndMergeEffect rely on.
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
    // A lone special piece skips the combination and explodes like any other piece below. When a
    // combination does start, this returns early, so neither the per-piece points nor the break
    // sound below are given for it.
    if (group.mReason == REASON_MATCH && isSpecialCandy(touched->type) && size > 1 &&
        explodeSpecialCandies(group)) {
        return;
    }
    if (group.mReason == REASON_MATCH && !isSpecialCandy(touched->type)) {
        // Asked once for the whole group, because a line piece's direction is drawn at random and
        // every member must be given the same conversion.
        conversion = GroupFinder::getConversionForSize(size);
        if (touched->cell) {
            target = IntVec2(touched->cell->mRow, touched->cell->mCol);
        } else {
            // Without a cell there is no square to form the special piece on, so the group simply
            // explodes.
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
    // A group of 7 adds 7 × 10 = 70 here. The count was taken before the explosions and includes
    // members whose cover took the hit.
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
    // A cover absorbs the whole hit: the piece neither explodes nor converts, and its neighbours
    // are not told. It stays in play, so its claim is dropped.
    if (cell->mIceLayers + cell->mWiredLayers > 0) {
        cell->onCandyExplosion(reason);
        piece->claimed = false;
        return;
    }
    // Only a match or a colour piece's effect reaches the neighbouring cells; blasts with other
    // reasons stop at the cells they hit.
    if (piece->isEffectiveToNeighbors() &&
        (reason == REASON_MATCH || reason == REASON_COLOR_PIECE)) {
        cell->propagateToNeighbors();
    }
    const CandyAndTargetID kind = piece->type;
    // A match hits the cell under any kind of piece. The two special reasons and the line and bomb
    // combination need a coloured or special piece there, and a colour piece's effect needs a
    // coloured one. Any other pairing leaves the cell alone, though the piece itself still goes on
    // to explode.
    const bool hitsCell = reason == REASON_MATCH ||
                          ((reason == REASON_LINE_BOMB_COMBO || reason == REASON_SPECIAL_4 ||
                            reason == REASON_SPECIAL) &&
                           (isColoredCandy(kind) || isSpecialCandy(kind))) ||
                          (reason == REASON_COLOR_PIECE && isColoredCandy(kind));
    if (hitsCell) {
        cell->onCandyExplosion(reason);
        mBoard.getMovingCells().onCellHit(cell);
    }
    if (convert != CONVERT_NONE) {
        convertCandy(piece, convert, target);
    } else {
        piece->explode(reason, PIECE_NONE);
    }
}

void ExplosionPipeline::convertCandy(CandySprite* piece, ConvertTo convert, IntVec2 target) {
    // The new kind is worked out from this piece's own colour. If none results, or the target is
    // off the board, nothing has been changed yet and the piece stays as it is.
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
    // Fires 0.4 + 0.3 = 0.7 s from now. It acts only if the board is still busy, so a state set in
    // the meantime is not overwritten.
    mBoard.scheduleOnce(
        [owner](float) {
            if (owner->mState == Board::BOARD_BUSY) {
                owner->mState = Board::BOARD_READY;
            }
        },
        CONVERT_DELAY + RELEASE_MARGIN, "convert-fallback");
    // The piece already on the target does not fly. It waits 0.4 s, which equals the others' 0.24
    // s back plus 0.16 s in, so it changes just as they arrive.
    if (piece->cell == targetCell) {
        piece->runAction(
            Sequence::create({DelayTime::create(CONVERT_DELAY), CallFunc::create([piece, kind] {
                                  // The piece may have died during the wait, and a dead piece must
                                  // not take a new kind.
                                  if (!piece->dead) {
                                      piece->convert(kind);
                                  }
                              })}));
        return;
    }
    const Vec2 centre = mBoard.getCellCenter(target.row, target.col);
    const Vec2 from = piece->getPosition();
    // Backs off along the line from the centre: a piece 100 to the right of it first moves to 120,
    // then flies in to 0.
    const Vec2 back = from + (from - centre) * GATHER_BACK;
    piece->moveState = CandySprite::MOVE_FORMING;
    piece->setLocalZOrder(100);
    Board* board = &mBoard;
    piece->runAction(Sequence::create(
        {MoveTo::create(GATHER_BACK_SECONDS, back), MoveTo::create(GATHER_IN_SECONDS, centre),
         CallFunc::create([board, piece] {
             // On landing the piece goes through explodeCandy again, now with CONVERT_NONE, so it
             // reaches its own explode instead of starting another flight.
             piece->moveState = CandySprite::MOVE_REST;
             board->explodeCandy(piece, REASON_MATCH, CONVERT_NONE, IntVec2(-1, -1));
         })}));
}

// The weights act like digits, so one sum tells which kinds are present, and the limits are tested
// from the highest down. A bomb with two lines gives 1002, above 1000 but not 1999:
// COMBO_BOMB_LINE. A colour piece with a bomb gives 101000, above 100999: COMBO_COLOR_BOMB. The
// classes assume at least two pieces, since a lone colour piece sums to 100000 and would land in
// COMBO_BOMB_BOMB; explodeCandyList checks the size before it gets here.
ExplosionPipeline::ComboClass ExplosionPipeline::getComboClass(const CandyList& group) {
    int64_t sum = 0;
    for (const CandySprite* piece : group.mCandies) {
        if (!piece) {
            continue;
        }
        if (CandySprite::isColourPiece(piece->type)) {
            sum += 100000;
        } else if (piece->type == BOMB_PIECE) {
            sum += 1000;
        } else {
            sum += 1;
        }
    }
    if (sum > 199999) {
        return COMBO_COLOR_COLOR;
    }
    if (sum > 100999) {
        return COMBO_COLOR_BOMB;
    }
    if (sum > 100000) {
        return COMBO_COLOR_LINE;
    }
    if (sum > 1999) {
        return COMBO_BOMB_BOMB;
    }
    if (sum > 1000) {
        return COMBO_BOMB_LINE;
    }
    return COMBO_LINE_LINE;
}

bool ExplosionPipeline::explodeSpecialCandies(CandyList& group) {
    // Returning false before anything is touched lets explodeCandyList go on and explode the
    // members one by one.
    if (!group.mFromTouch || group.mCandies.isEmpty()) {
        return false;
    }
    using Handler = void (*)(CandySprite&, List<CandySprite*>&);
    CandySprite* touched = group.mCandies[0];
    // In mixed pairs the touched piece's kind picks the handler, because the handler is run on
    // that piece.
    const bool touchedLine = touched->type == LINE_H || touched->type == LINE_V;
    Handler handler = nullptr;
    // What the board itself does meanwhile: it bounces, and bomb combinations boom.
    std::vector<FiniteTimeAction*> boardActions;
    // When the play scene's sky flashes with a bomb combination's blasts, in seconds.
    std::vector<float> skyFlashes;
    auto bounce = [](float height, int jumps, float seconds) {
        return JumpBy::create(seconds, Vec2(0.0f, 0.0f), height, jumps);
    };
    auto boom = [] {
        return CallFunc::create(
            [] { SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOMB); });
    };
    switch (getComboClass(group)) {
    case COMBO_LINE_LINE:
        handler = &HVCandySprite::specialExplodeWithHVCandy;
        // The board dims for a blink as it bounces, so the cross stands out.
        boardActions = {DelayTime::create(0.8f),
                        Spawn::create({bounce(10.0f, 4, 0.3f),
                                       Sequence::create({FadeTo::create(0.15f, 100),
                                                         FadeTo::create(0.15f, 255)})})};
        break;
    case COMBO_BOMB_LINE:
        handler = touchedLine ? &HVCandySprite::specialExplodeWithBombCandy
                              : &BombCandySprite::specialExplodeWithHVCandy;
        // Bounces at 0.7 s and 1.5 s, booms at 0.8 s and 2.0 s.
        boardActions = {
            DelayTime::create(0.7f), bounce(20.0f, 4, 0.15f),  boom(), DelayTime::create(0.55f),
            bounce(20.0f, 4, 0.15f), DelayTime::create(0.35f), boom()};
        // The flashes run in a sequence of their own beside the board's, counted from the same
        // start, which is 0.4 s before the handler fires.
        skyFlashes = {0.8f, 1.6f};
        break;
    case COMBO_BOMB_BOMB:
        handler = &BombCandySprite::specialExplodeWithBombCandy;
        boardActions = {DelayTime::create(1.3f), bounce(20.0f, 6, 0.3f)};
        skyFlashes = {1.3f};
        break;
    case COMBO_COLOR_LINE:
        handler = CandySprite::isColourPiece(touched->type)
                      ? &RubicCandySprite::specialExplodeWithHVCandy
                      : &HVCandySprite::specialExplodeWithRubicCandy;
        break;
    case COMBO_COLOR_BOMB:
        handler = CandySprite::isColourPiece(touched->type)
                      ? &RubicCandySprite::specialExplodeWithBombCandy
                      : &BombCandySprite::specialExplodeWithRubicCandy;
        break;
    case COMBO_COLOR_COLOR:
        handler = &RubicCandySprite::specialExplodeWithRubicCandy;
        boardActions = {DelayTime::create(3.0f), bounce(20.0f, 6, 0.3f)};
        break;
    }
    if (!handler) {
        return false;
    }
    // The cells are hit now, while the members still stand on them; the handler runs only after
    // the gathering.
    for (CandySprite* piece : group.mCandies) {
        if (!piece->dead && piece->cell) {
            piece->cell->onCandyExplosion(REASON_MATCH);
        }
    }
    showMoveAndMergeEffect(group, touched);
    // showMoveAndMergeEffect leaves the centre's state alone, so the touched piece is set to
    // waiting here.
    touched->moveState = CandySprite::MOVE_WAITING;
    if (!boardActions.empty()) {
        mBoard.runAction(Sequence::create(boardActions));
    }
    if (!skyFlashes.empty()) {
        std::vector<FiniteTimeAction*> flashes;
        float at = 0.0f;
        for (const float flash : skyFlashes) {
            // The times are absolute but a sequence needs gaps, so each delay is the difference
            // from the flash before: 0.8 and 1.6 become 0.8 and 0.8.
            flashes.push_back(DelayTime::create(flash - at));
            flashes.push_back(CallFunc::create(GamePlayScene::requestSpecialAtmosphere));
            at = flash;
        }
        mBoard.runAction(Sequence::create(flashes));
    }
    // The group's list goes with the board's pending group; the handler gets its own.
    std::shared_ptr<CandyList> members(group.clone());
    // explodeCandies deletes the group right after this returns, well before the handler runs. The
    // captured shared_ptr keeps the copy alive until the callback itself is destroyed.
    touched->runAction(Sequence::create(
        {DelayTime::create(COMBO_FIRE_DELAY),
         CallFunc::create([touched, handler, members] { handler(*touched, members->mCandies); })}));
    return true;
}

void ExplosionPipeline::showMoveAndMergeEffect(CandyList& group, CandySprite* centre) {
    const Vec2 goal = centre->getPosition();
    for (CandySprite* piece : group.mCandies) {
        if (piece->dead) {
            continue;
        }
        if (piece == centre) {
            // The centre stays in place but gets an action as long as the others' flight.
            piece->runAction(DelayTime::create(COMBO_FIRE_DELAY));
            continue;
        }
        // Members wait too, so that the board holds still until the combination fires.
        piece->moveState = CandySprite::MOVE_WAITING;
        const Vec2 from = piece->getPosition();
        Vec2 away = from - goal;
        const float length = away.length();
        // Every member backs off by the same 20 units however far away it is, unlike the share of
        // the distance used in convertCandy. A piece lying exactly on the goal has no direction,
        // and the test avoids dividing by zero.
        away = length > 0.0f ? away * (MERGE_BACK / length) : Vec2(0.0f, 0.0f);
        piece->runAction(Sequence::create({MoveTo::create(GATHER_BACK_SECONDS, from + away),
                                           MoveTo::create(GATHER_IN_SECONDS, goal)}));
    }
}
