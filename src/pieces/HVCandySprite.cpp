/*
 * Fires the sweeps of line pieces, alone or combined with another special piece. A sweep scans the
 * whole grid, collects its targets with a delay that grows with distance, and hands the list to
 * fireSweep, while the special pieces themselves leave on a separate timer. The booster methods
 * run the same static combination handlers for a single piece through runCombinationAlone. The
 * line and bomb handlers need a handler with both a board and a cell, and do nothing otherwise.
 */
#include "pieces/HVCandySprite.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "pieces/RubicCandySprite.h"
#include "play/EffectNode.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr float EFFECT_SECONDS = 1.0f;

// Where a sweep met on cell (row, col) finds `piece`: a two-by-two piece stands still on
// its four cells, so that cell; anything else where it is drawn, so that a falling piece
// is hit where the player sees it. False when that lies off the grid.
bool sweepPosition(const Board& board, const CandySprite& piece, int row, int col, IntVec2& out) {
    if (CandySprite::isTwoByTwo(piece.type)) {
        out = IntVec2(row, col);
        return true;
    }
    return board.getInBoardPos(piece.getPosition(), &out);
}

} // namespace

HVCandySprite::~HVCandySprite() = default;

bool HVCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    // A refused start still returns true, but fires no second sweep.
    if (!startSpecialExplosion()) {
        return true;
    }
    const bool horizontal = type == LINE_H;
    EffectNode* effect = SpawnManager::getInstance()->spawnCandyExplosionEffect(
        horizontal ? EXPLODE_ANIM_LINE_H : EXPLODE_ANIM_LINE_V, type);
    makeSweepSparksFollow(effect, {"Node_2", "Node_2_0"});
    board->showEffect(effect, getPosition(), EFFECT_SECONDS, 1.0f, true);
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_LINE);
    const int row = cell->mRow;
    const int col = cell->mCol;
    std::vector<SweepHit> hits;
    // The whole grid is scanned, not just the line, because a falling piece may be drawn in this
    // row or column while its cell lies elsewhere.
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            CandySprite* piece = board->getCandy(r, c);
            // The piece's own cell is left out, and so are colour pieces, which a single line
            // passes over. The two crosses below make no such exception in their own tests.
            if ((r == row && c == col) || !isSweepTarget(piece, board->getCell(r, c)) ||
                isColourPiece(piece->type)) {
                continue;
            }
            IntVec2 at;
            if (!sweepPosition(*board, *piece, r, c, at) ||
                (horizontal ? at.row != row : at.col != col)) {
                continue;
            }
            // Distance is measured from where the piece is found, not from its cell: three cells
            // away gives 0.325 + 3 * 0.03 = 0.415 s.
            const int distance = horizontal ? std::abs(at.col - col) : std::abs(at.row - row);
            addSweepHit(hits, piece, LINE_DELAY + LINE_STEP * static_cast<float>(distance));
        }
    }
    if (fireSweep(board, hits, REASON_SPECIAL, true)) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
    }
    // The cell is released at once, after the sweep has read its row and column, while the piece
    // itself stays until LINE_DELAY has passed, the moment from which hits begin to land.
    clearOwnCell();
    runAction(Sequence::create(
        {DelayTime::create(LINE_DELAY), CallFunc::create([this] { departAlone(); })}));
    // 0.65 s outlasts the hits up to ten cells away, which land at 0.625 s.
    board->raiseCooldown(LINE_COOLDOWN);
    return true;
}

void HVCandySprite::explodeByBoosterHV() {
    runCombinationAlone(specialExplodeWithHVCandy);
}

void HVCandySprite::explodeByBoosterBomb() {
    runCombinationAlone(specialExplodeWithBombCandy);
}

void HVCandySprite::explodeByBoosterRubic() {
    runCombinationAlone(specialExplodeWithRubicCandy);
}

void HVCandySprite::specialExplodeWithHVCandy(CandySprite& handler, List<CandySprite*>& group) {
    Board* board = handler.board;
    if (!board || !handler.cell) {
        return;
    }
    addScore(CROSS_POINTS);
    handler.claimed = true;
    holdGroup(group, false);
    EffectNode* effect = SpawnManager::getInstance()->spawnCandyExplosionEffect(
        EXPLODE_ANIM_LINE_LINE, handler.type);
    makeSweepSparksFollow(effect, {"1", "2", "3", "4"});
    board->showEffect(effect, handler.getPosition(), EFFECT_SECONDS, 1.0f, true);
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_LINE);
    const int row = handler.cell->mRow;
    const int col = handler.cell->mCol;
    std::vector<SweepHit> hits;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            CandySprite* piece = board->getCandy(r, c);
            // Unlike the single line, the cross picks pieces by their grid cell, not by where they
            // are drawn.
            if ((r != row && c != col) || (r == row && c == col) ||
                !isSweepTarget(piece, board->getCell(r, c))) {
                continue;
            }
            // On a cross one of the two differences is zero, so the larger is the distance along
            // the arm: four cells away waits 0.4 + 4 * 0.03 = 0.52 s.
            const int distance = std::max(std::abs(r - row), std::abs(c - col));
            addSweepHit(hits, piece, CROSS_DELAY + CROSS_STEP * static_cast<float>(distance));
        }
    }
    if (fireSweep(board, hits, REASON_SPECIAL, true)) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
    }
    departMergedLater(group, CROSS_DELAY);
}

void HVCandySprite::specialExplodeWithBombCandy(CandySprite& handler, List<CandySprite*>& group) {
    Board* board = handler.board;
    if (!board || !handler.cell) {
        return;
    }
    addScore(WIDE_CROSS_POINTS);
    holdGroup(group, true);
    SpawnManager* spawner = SpawnManager::getInstance();
    board->showEffect(spawner->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB_LINE_H, handler.type),
                      handler.getPosition(), EFFECT_SECONDS, 1.0f, true);
    // The 0.8 s wait equals the gap between WIDE_ROW_DELAY and WIDE_COLUMN_DELAY, which keeps the
    // vertical effect in step with its hits. Changing one of the three alone would separate them.
    board->showEffectDelay(
        spawner->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB_LINE_V, handler.type),
        handler.getPosition(), WIDE_SECOND_EFFECT, EFFECT_SECONDS, 1.0f, true);
    const int row = handler.cell->mRow;
    const int col = handler.cell->mCol;
    std::vector<SweepHit> hits;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            CandySprite* piece = board->getCandy(r, c);
            // The row band is tested first, so the cells where both bands overlap belong to it and
            // are hit once, early.
            const bool inRowBand = std::abs(r - row) <= 1;
            if ((!inRowBand && std::abs(c - col) > 1) || (r == row && c == col) ||
                !isSweepTarget(piece, board->getCell(r, c))) {
                continue;
            }
            const int distance = std::max(std::abs(r - row), std::abs(c - col));
            // In the handler's row, two columns away waits 0.4 + 0.06 = 0.46 s; in its column, two
            // rows away waits 1.2 + 0.06 = 1.26 s.
            const float base = inRowBand ? WIDE_ROW_DELAY : WIDE_COLUMN_DELAY;
            addSweepHit(hits, piece, base + WIDE_STEP * static_cast<float>(distance));
        }
    }
    fireSweep(board, hits, REASON_LINE_BOMB_COMBO, true);
    // 1.6 s reaches past the start of the column hits at 1.2 s and covers them up to 13 cells
    // away, at 1.59 s.
    board->raiseCooldown(WIDE_COOLDOWN);
    // The group leaves when the row band begins, without waiting for the vertical band.
    departMergedLater(group, WIDE_ROW_DELAY);
}

void HVCandySprite::specialExplodeWithRubicCandy(CandySprite& handler, List<CandySprite*>& group) {
    // The colour is worked out from the handler and the group before the strike, and LINE_H is
    // passed as the kind; lightningCombo does the rest.
    RubicCandySprite::lightningCombo(handler, group,
                                     {RubicCandySprite::comboColour(handler, group), LINE_H,
                                      RubicCandySprite::LINE_POINTS, false, true, false, 1});
}
