/*
 * Carries out the bomb piece's own blast, its boosters and its combinations with other special
 * pieces. Each blast shows its effect at once, collects the pieces in its area and schedules their
 * explosions, so that picture, sound and hits fall together after a delay. The claimed flag keeps
 * pieces that are already taken out of later sweeps, while moveState holds them still. The line
 * and colour combinations are handed on to HVCandySprite and RubicCandySprite.
 */
#include "pieces/BombCandySprite.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "pieces/HVCandySprite.h"
#include "pieces/RubicCandySprite.h"
#include "play/EffectNode.h"
#include "play/GamePlayScene.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr float EFFECT_SECONDS = 1.0f;

} // namespace

BombCandySprite::~BombCandySprite() = default;

// The neighbours are hit and the bomb itself departs after the same BLAST_DELAY. A second call
// finds the exploding flag set and returns true without blasting again.
bool BombCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (!startSpecialExplosion()) {
        return true;
    }
    board->showEffect(
        SpawnManager::getInstance()->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB, type),
        getPosition(), EFFECT_SECONDS, 1.0f, true);
    const int row = cell->mRow;
    const int col = cell->mCol;
    std::vector<SweepHit> hits;
    for (int dr = -BLAST_RADIUS; dr <= BLAST_RADIUS; ++dr) {
        for (int dc = -BLAST_RADIUS; dc <= BLAST_RADIUS; ++dc) {
            // The sum of the row and column steps makes a diamond: (2, 0) and (1, 1) are inside,
            // (2, 1) with sum 3 is not. The centre is left out because the bomb removes itself
            // below, which leaves 12 cells.
            if (std::abs(dr) + std::abs(dc) > BLAST_RADIUS || (dr == 0 && dc == 0)) {
                continue;
            }
            CandySprite* piece = board->getCandy(row + dr, col + dc);
            if (!isSweepTarget(piece, board->getCell(row + dr, col + dc)) ||
                isColourPiece(piece->type)) {
                continue;
            }
            addSweepHit(hits, piece, BLAST_DELAY);
        }
    }
    // Claiming the pieces now stops another blast from taking them during the delay. The result
    // tells whether a coloured piece was among them and so selects the extra sound.
    const bool colored = fireSweep(board, hits, REASON_SPECIAL, true);
    board->raiseCooldown(BLAST_COOLDOWN);
    runAction(Sequence::create({DelayTime::create(BLAST_DELAY), CallFunc::create([this, colored] {
                                    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOMB);
                                    if (colored) {
                                        SoundManager::playEffectSound(
                                            SoundManager::SOUND_BREAK_BLOCK);
                                    }
                                    // The cell is freed only when the blast lands, so it stays
                                    // occupied while the delay runs. It has to be freed here
                                    // because departAlone does not do it.
                                    clearOwnCell();
                                    GamePlayScene::requestSpecialAtmosphere();
                                    departAlone();
                                })}));
    return true;
}

// The centre is not skipped, so this bomb normally schedules itself too. Its own explode then
// still runs, because only claimed is set here and not the exploding flag that
// startSpecialExplosion tests.
void BombCandySprite::explodeByBoosterBomb() {
    if (!board || !cell) {
        return;
    }
    moveState = MOVE_WAITING;
    board->showEffect(
        SpawnManager::getInstance()->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB, type),
        getPosition(), EFFECT_SECONDS, BOOSTER_SCALE, true);
    const int row = cell->mRow;
    const int col = cell->mCol;
    for (int dr = -BOOSTER_RADIUS; dr <= BOOSTER_RADIUS; ++dr) {
        for (int dc = -BOOSTER_RADIUS; dc <= BOOSTER_RADIUS; ++dc) {
            if (std::abs(dr) + std::abs(dc) > BOOSTER_RADIUS) {
                continue;
            }
            CandySprite* piece = board->getCandy(row + dr, col + dc);
            const Cell* square = board->getCell(row + dr, col + dc);
            // Drop items are never hit here, covered or not.
            if (!piece || !square || square->mIsBlank || piece->claimed || piece->dead ||
                !piece->isExplodableBySpecialItem() || isColourPiece(piece->type) ||
                piece->type == DROP_1 || piece->type == DROP_2) {
                continue;
            }
            // Set inside the loop, this also keeps a piece that is met on several cells from being
            // scheduled twice.
            piece->claimed = true;
            explodeLater(piece, BLAST_DELAY, REASON_SPECIAL);
        }
    }
    board->raiseCooldown(BLAST_COOLDOWN);
}

void BombCandySprite::specialExplodeWithHVCandy(CandySprite& handler, List<CandySprite*>& group) {
    HVCandySprite::specialExplodeWithBombCandy(handler, group);
}

// The handler is claimed separately because it runs the combination whether or not it is in the
// group. The group is claimed before the square is searched, so isSweepTarget passes over its
// members and they leave by departMergedLater instead of exploding.
void BombCandySprite::specialExplodeWithBombCandy(CandySprite& handler, List<CandySprite*>& group) {
    Board* board = handler.board;
    if (!board || !handler.cell) {
        return;
    }
    addScore(SQUARE_POINTS);
    handler.claimed = true;
    holdGroup(group, true);
    board->showEffect(SpawnManager::getInstance()->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB_BOMB,
                                                                             handler.type),
                      handler.getPosition(), EFFECT_SECONDS, 1.0f, true);
    const int row = handler.cell->mRow;
    const int col = handler.cell->mCol;
    std::vector<SweepHit> hits;
    for (int dr = -SQUARE_RADIUS; dr <= SQUARE_RADIUS; ++dr) {
        for (int dc = -SQUARE_RADIUS; dc <= SQUARE_RADIUS; ++dc) {
            CandySprite* piece = board->getCandy(row + dr, col + dc);
            // The whole square counts, corners included: 24 cells around the handler. Unlike the
            // single blast, this one does not leave out colour pieces.
            if ((dr == 0 && dc == 0) || !isSweepTarget(piece, board->getCell(row + dr, col + dc))) {
                continue;
            }
            addSweepHit(hits, piece, SQUARE_DELAY);
        }
    }
    const bool colored = fireSweep(board, hits, REASON_SPECIAL, true);
    // On the board: the members leave at the same moment.
    board->runAction(
        Sequence::create({DelayTime::create(SQUARE_DELAY), CallFunc::create([colored] {
                              SoundManager::playEffectSound(SoundManager::SOUND_BREAK_LINE3);
                              if (colored) {
                                  SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
                              }
                          })}));
    // The members are hidden at once but keep their cells until this delay ends, in step with the
    // sweep.
    departMergedLater(group, SQUARE_DELAY);
}

void BombCandySprite::specialExplodeWithRubicCandy(CandySprite& handler,
                                                   List<CandySprite*>& group) {
    RubicCandySprite::lightningCombo(handler, group,
                                     {RubicCandySprite::comboColour(handler, group), BOMB_PIECE,
                                      RubicCandySprite::BOMB_POINTS, true, true, false, 2});
}

// The static combination is run with this bomb as both the handler and the only member of the
// group.
void BombCandySprite::explodeByBoosterRubic() {
    runCombinationAlone(specialExplodeWithRubicCandy);
}

// The sweep goes out in two waves, the row band first and the column band later, each spreading
// outwards from the bomb. Pieces where the two bands cross belong to the row wave.
void BombCandySprite::explodeByBoosterHV() {
    if (!board || !cell) {
        return;
    }
    SpawnManager* spawner = SpawnManager::getInstance();
    board->showEffect(spawner->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB_LINE_H, type),
                      getPosition(), EFFECT_SECONDS, 1.0f, true);
    board->showEffectDelay(spawner->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB_LINE_V, type),
                           getPosition(), LINE_BOOSTER_SECOND_EFFECT, EFFECT_SECONDS, 1.0f, true);
    const int row = cell->mRow;
    const int col = cell->mCol;
    std::vector<SweepHit> hits;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            CandySprite* piece = board->getCandy(r, c);
            const Cell* square = board->getCell(r, c);
            // The bomb's own cell is skipped because it departs through departLifted at the end.
            if ((r == row && c == col) || !piece || !square || square->mIsBlank || piece->claimed ||
                piece->dead || !piece->isExplodableBySpecialItem()) {
                continue;
            }
            // Where the piece is drawn decides: a falling piece is hit where it is seen. A
            // two-by-two piece stands still on its four cells; the cell met decides.
            IntVec2 at(r, c);
            if (!isTwoByTwo(piece->type) && !board->getInBoardPos(piece->getPosition(), &at)) {
                continue;
            }
            const bool inRowBand = std::abs(at.row - row) <= 1;
            if (!inRowBand && std::abs(at.col - col) > 1) {
                continue;
            }
            // The delay grows with the larger of the two grid distances. A piece in the row band 4
            // columns away is hit after 0.4 + 4 × 0.03 = 0.52 s, one in the column band 3 rows
            // away after 1.2 + 3 × 0.03 = 1.29 s.
            const int distance = std::max(std::abs(r - row), std::abs(c - col));
            addSweepHit(hits, piece,
                        (inRowBand ? LINE_BOOSTER_ROW_DELAY : LINE_BOOSTER_COLUMN_DELAY) +
                            LINE_BOOSTER_STEP * static_cast<float>(distance));
        }
    }
    // With claim false the pieces are held in MOVE_WAITING by the scheduling, but this call does
    // not claim them.
    const bool colored = fireSweep(board, hits, REASON_SPECIAL, false);
    board->runAction(
        Sequence::create({DelayTime::create(LINE_BOOSTER_ROW_DELAY), CallFunc::create([colored] {
                              SoundManager::playEffectSound(SoundManager::SOUND_BREAK_LINE3);
                              if (colored) {
                                  SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
                              }
                          })}));
    board->raiseCooldown(LINE_BOOSTER_COOLDOWN);
    // Hidden and claimed, the bomb still holds its cell until departLifted clears it; flyToTarget
    // makes it visible again if it flies to a target.
    setVisible(false);
    claimed = true;
    moveState = MOVE_WAITING;
    runAction(Sequence::create({DelayTime::create(LINE_BOOSTER_ROW_DELAY),
                                CallFunc::create([this] { departLifted(true); })}));
}
