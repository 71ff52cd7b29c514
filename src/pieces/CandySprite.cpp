/*
 * Implements what the piece classes build on: showing a picture, moving along a path, being hit
 * and leaving the board. A standard hit runs from explode through explodeSelf to onDeath, which
 * frees the cell and then either flies the piece to a target slot or removes it with leaveBoard.
 * Boosters and special pieces collect SweepHit entries, and fireSweep turns these into delayed
 * calls of the board's explodeCandy. The flags exploding, claimed and dead, together with
 * moveState, mark pieces that are already taken while such delays run.
 */
#include "pieces/CandySprite.h"

#include "app/ParabolicSpline1To.h"
#include "app/ParabolicSpline2To.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseSineIn.h"
#include "engine/action/EaseSineOut.h"
#include "engine/action/JumpBy.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/core/Stage.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/CandyTables.h"
#include "level/Level.h"
#include "pieces/CandyFactory.h"
#include "pieces/RubicCandySprite.h"
#include "pieces/TargetToken.h"
#include "play/EffectNode.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"
#include "play/TargetBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ticker target of every pending hand-back: never paused and never a node, so the
// timers outlive the board and the scene the pieces came from.
const char _releaseTimers = 0;

bool endsWith(const char* text, const char* suffix) {
    const size_t length = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    // The length is compared first, because the pointer would otherwise start before the text when
    // the suffix is longer.
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

// Shorter names are no path (the tables hold "" where a kind has no picture).
constexpr size_t MIN_PICTURE_NAME = 5;

constexpr float HOP_SECONDS = 0.2f;
constexpr float HOP_HEIGHT = 15.0f;

constexpr int CONVERSION_POINTS = 100;
constexpr float EFFECT_SECONDS = 2.0f;
constexpr int PARTICLE_EFFECT_KIND = 2;
constexpr int CONVERT_EFFECT_KIND = 44;
constexpr float CONVERT_EFFECT_SECONDS = 1.0f;
constexpr float CONVERT_READY_DELAY = 0.2f;
constexpr float FLIGHT_SECONDS = 0.8f;
constexpr float FLIGHT_SCALE = 0.7f;
constexpr float FLIGHT_SCALE_SECONDS = 0.2f;
constexpr float LIFTED_FLIGHT_SECONDS = 1.0f;
constexpr float LIFTED_SCALE = 0.4f;
// Target slots sit this far from the bar's own origin, as the bar is laid out.
const Vec2 TARGET_SLOT_OFFSET(563.0f, 1187.0f);

constexpr float BOOSTER_EFFECT_SECONDS = 1.0f;
constexpr float LINE_BOOSTER_DELAY = 0.325f;
constexpr float LINE_BOOSTER_STEP = 0.03f;
constexpr float BOMB_BOOSTER_DELAY = 0.33f;
constexpr float BOMB_BOOSTER_COOLDOWN = 0.5f;

} // namespace

CandySprite::CandySprite() = default;

void CandySprite::addScore(int points) {
    TargetBar* bar = TargetBar::getInstance();
    bar->mScore += points;
    bar->updateScore();
}

// Keeps the members still until the combination removes them. With claim false an existing claim
// is kept, not cleared; null members are skipped.
void CandySprite::holdGroup(List<CandySprite*>& group, bool claim) {
    for (CandySprite* member : group) {
        if (member) {
            member->moveState = MOVE_WAITING;
            member->claimed = member->claimed || claim;
        }
    }
}

CandySprite::~CandySprite() = default;

bool CandySprite::init() {
    if (!Sprite::init()) {
        return false;
    }
    // Created for every piece but attached only by updateImage, and only for the plain candies.
    // setHintType relies on it existing.
    hintSprite = Sprite::create();
    return true;
}

bool CandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    board = owner;
    // The type must be set before updateImage, which picks the picture by it.
    type = id;
    updateImage(false);
    return true;
}

void CandySprite::setType(CandyAndTargetID id) {
    type = id;
    updateImage(false);
}

// The exploding flag makes the hit count once: a repeated call returns true without scoring again
// or starting a second death.
bool CandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (exploding) {
        return true;
    }
    addScore(HIT_POINTS);
    exploding = true;
    explodeSelf(false, false);
    return true;
}

// The callback runs within this same call, so onDeath does not wait for the effect. The effect is
// shown by the board and goes on without the piece.
void CandySprite::explodeSelf(bool keepCell, bool flag) {
    playExplosionAnimation([this, keepCell, flag] { onDeath(keepCell, flag); });
}

// Only a neighbour's match makes the piece explode, and it does so with REASON_NEIGHBOR instead of
// REASON_MATCH. For other reasons the result only tells whether neighbours can affect this kind.
bool CandySprite::onNeighborExplosion(CandySprite*, ExplosionReason reason) {
    if (isExplodableByNeighbor() && reason == REASON_MATCH) {
        return explode(REASON_NEIGHBOR, PIECE_NONE);
    }
    return isExplodableByNeighbor();
}

void CandySprite::playExplosionAnimation(std::function<void()> done) {
    if (board) {
        SpawnManager* spawner = SpawnManager::getInstance();
        EffectNode* effect = spawner->spawnCandyExplosionEffect(explosionAnimType, type);
        if (effect) {
            board->showEffect(effect, getPosition(), EFFECT_SECONDS, 1.0f, true);
        }
        if (explosionAnimType != EXPLODE_ANIM_NONE) {
            showBreakParticles();
        }
    }
    // The callback runs even without a board or an effect, so a death is never left half done for
    // want of a picture.
    if (done) {
        done();
    }
}

// Ends a flight: the slot stored in targetIndex is reported and the piece is removed.
void CandySprite::notifyTargetBar() {
    TargetBar::getInstance()->notifyTargetStateChanged(targetIndex);
    leaveBoard();
}

// Finds the target slots this piece counts for and sends it to the last one found. It returns
// false when there is no board, level, effect layer or matching slot; the callers then remove the
// piece themselves. On true the arrival callback does the removal.
bool CandySprite::flyToTarget(bool everyTarget, bool sound, bool lifted) {
    TargetBar* bar = TargetBar::getInstance();
    Level* level = bar->mLevel;
    if (!board || !level || !board->mEffectLayer) {
        return false;
    }
    std::vector<int> taken;
    for (int i = 0; i < bar->mTargetCount; ++i) {
        const TargetNode* node = bar->mTargetNodes[i];
        if (!node || node->mCount <= 0 || !countsTowardTarget(type, node->mTargetId)) {
            continue;
        }
        // The level's count drops when the flight starts, while the bar is notified only on
        // arrival.
        level->mCurTargets[i].count -= 1;
        if (sound) {
            SoundManager::playEffectSound(SoundManager::SOUND_POP_GET_ITEM);
        }
        taken.push_back(i);
        if (!everyTarget) {
            break;
        }
    }
    if (taken.empty()) {
        return false;
    }
    const TargetNode* node = bar->mTargetNodes[taken.back()];
    // The world position is read while the piece still has its parent; afterwards it is converted
    // into the effect layer's space so that the piece does not jump.
    const Vec2 world =
        getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    // Removing the piece from its parent may drop the last reference, so this one holds it until
    // the effect layer has taken it.
    RefPtr<CandySprite> keep(this);
    removeFromParentAndCleanup(true);
    const Vec2 from = board->mEffectLayer->convertToNodeSpace(world);
    setPosition(from);
    board->mEffectLayer->addChild(this);
    targetIndex = taken.back();
    const Vec2 slot = bar->convertToWorldSpace(node->getPosition() + TARGET_SLOT_OFFSET);
    const Vec2 goal = board->mEffectLayer->convertToNodeSpace(slot);
    // A piece that no longer has a cell is treated as being in row 0.
    const int row = cell ? cell->mRow : 0;
    const float lift =
        board->mCellSize.width * static_cast<float>((board->mRows - row) / GRID_ROWS + 1);
    // The last slot is reported through targetIndex, the others by the loop. With slots 0 and 2
    // taken, targetIndex is 2, the list keeps 0, and on arrival 0 is notified before
    // notifyTargetBar handles 2 and removes the piece.
    taken.pop_back();
    auto arrive = CallFunc::create([this, taken] {
        for (int index : taken) {
            TargetBar::getInstance()->notifyTargetStateChanged(index);
        }
        notifyTargetBar();
    });
    if (lifted) {
        // Lifted off the board: it shrinks at once and swings up to just under its slot.
        const float h = board->mCellSize.height;
        const Vec2 end(goal.x, goal.y - h);
        // The apex lies a fifth of the way back from the end towards the start: from x 600 to x
        // 100 it is at x 200. With a cell height of 80 the flight ends 80 below the slot and the
        // apex is 40 below it.
        const Vec2 apex(end.x + (from.x - end.x) / 5.0f, end.y + h / 2.0f);
        // The bomb under the line booster and merged pieces are hidden before they depart, so the
        // flight has to show the piece again.
        setVisible(true);
        setScale(LIFTED_SCALE * board->mScale);
        runAction(
            Spawn::create({Sequence::create({EaseSineOut::create(ParabolicSpline2To::create(
                                                 LIFTED_FLIGHT_SECONDS, from, end, apex)),
                                             arrive}),
                           ScaleTo::create(LIFTED_FLIGHT_SECONDS, LIFTED_SCALE * board->mScale)}));
        return true;
    }
    runAction(Spawn::create({Sequence::create({EaseSineIn::create(ParabolicSpline1To::create(
                                                   FLIGHT_SECONDS, from, goal, from.y - lift)),
                                               arrive}),
                             ScaleTo::create(FLIGHT_SCALE_SECONDS, FLIGHT_SCALE * board->mScale)}));
    return true;
}

// Leaves the cell untouched; the bomb's blast, for one, clears it just before calling this.
void CandySprite::departAlone() {
    dead = true;
    if (!flyToTarget(true)) {
        leaveBoard();
    }
}

// Frees the cell first, then takes the lifted flight; a piece that matches no target leaves at
// once.
void CandySprite::departLifted(bool sound) {
    clearOwnCell();
    dead = true;
    if (!flyToTarget(true, sound, true)) {
        leaveBoard();
    }
}

// Collects the piece without a flight. Each matching slot is counted and notified in the same
// step, and the piece then leaves the board whether or not a slot matched.
void CandySprite::departMerged() {
    clearOwnCell();
    dead = true;
    TargetBar* bar = TargetBar::getInstance();
    Level* level = bar->mLevel;
    for (int i = 0; level && i < bar->mTargetCount; ++i) {
        const TargetNode* node = bar->mTargetNodes[i];
        if (!node || node->mCount <= 0 || !countsTowardTarget(type, node->mTargetId)) {
            continue;
        }
        SoundManager::playEffectSound(SoundManager::SOUND_POP_GET_ITEM);
        level->mCurTargets[i].count -= 1;
        targetIndex = i;
        bar->notifyTargetStateChanged(i);
    }
    leaveBoard();
}

void CandySprite::departMergedLater(List<CandySprite*>& group, float delay) {
    for (CandySprite* member : group) {
        // Members that are already dead have left by another way and must not be counted again.
        if (!member || member->dead) {
            continue;
        }
        member->setVisible(false);
        // The delay runs on the member itself, so the callback's pointer belongs to the very node
        // that runs the action.
        member->runAction(Sequence::create(
            {DelayTime::create(delay), CallFunc::create([member] { member->departMerged(); })}));
    }
}

void CandySprite::makeSweepSparksFollow(EffectNode* effect,
                                        std::initializer_list<const char*> heads) {
    // A null effect, a missing head or a child that is not a particle emitter is passed over, so
    // the effect still plays if its layout lacks one.
    Node* root = effect ? effect->getEffectRoot() : nullptr;
    if (!root) {
        return;
    }
    for (const char* name : heads) {
        Node* head = root->getChildByName(name);
        auto* sparks =
            head ? dynamic_cast<ParticleEmitter*>(head->getChildByName("Particle_1")) : nullptr;
        if (sparks) {
            sparks->setPositionType(ParticlePositionType::Relative);
        }
    }
}

// The null tests must come first, since isHitBySweep reads both arguments without checking them.
bool CandySprite::isSweepTarget(const CandySprite* piece, const Cell* cell) {
    return piece && cell && !cell->mIsBlank && !piece->claimed && !piece->dead &&
           isHitBySweep(piece, cell);
}

void CandySprite::onDeath(bool keepCell, bool) {
    // A cover lies over another piece, so its death must not empty the cell. A CUP occupies four
    // cells and has to be unbound from each of them.
    if (!keepCell && !isCover(type)) {
        if (type == CUP) {
            clearTwoByTwoCells();
        } else {
            clearOwnCell();
        }
    }
    dead = true;
    if (!flyToTarget()) {
        leaveBoard();
    }
}

// Replaces this piece by a new one of kind id at the same place and scale. The successor is bound
// to the cell before this piece goes, so the cell passes straight from one to the other.
void CandySprite::convert(CandyAndTargetID id) {
    if (!board) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_CHANGE_ITEM);
    addScore(CONVERSION_POINTS);
    EffectNode* effect = SpawnManager::getInstance()->createEffect(CONVERT_EFFECT_KIND, false);
    if (effect && board->mConvertLayer) {
        effect->setPosition(getPosition());
        board->mConvertLayer->addChild(effect);
        effect->showEffect();
        effect->runAction(
            Sequence::create({DelayTime::create(CONVERT_EFFECT_SECONDS), RemoveSelf::create()}));
    }
    // The board holds still while a special piece forms; the timer belongs to the board,
    // since this piece leaves it right away.
    Board* owner = board;
    board->scheduleOnce(
        [owner](float) {
            // Only a board that is still busy is made ready; a state set in the meantime is kept.
            if (owner->mState == Board::BOARD_BUSY) {
                owner->mState = Board::BOARD_READY;
            }
        },
        CONVERT_READY_DELAY, "convert-ready");
    CandySprite* successor = CandyFactory::spawnCandySprite(id, board);
    // The factory gives null for an identifier it does not know; this piece then stays on the
    // board.
    if (!successor) {
        return;
    }
    successor->setPosition(getPosition());
    successor->setScale(board->mScale);
    if (cell) {
        successor->setLocalZOrder(board->getCandyZOrder(cell->mRow));
    }
    board->addChildCandy(successor);
    if (cell) {
        board->bindCandy(cell, successor);
    }
    if (isColoredCandy(type)) {
        // It may still fly to a target; the cell already belongs to its successor.
        onDeath(true, false);
    } else {
        leaveBoard();
    }
}

// A drop item is struck only through its covering: with one wired layer and no ice the sum is 1
// and it is hit, with neither it is passed over. Other kinds decide for themselves.
bool CandySprite::isHitBySweep(const CandySprite* piece, const Cell* cell) {
    const bool dropItem = piece->type == DROP_1 || piece->type == DROP_2;
    if (dropItem) {
        return cell->mIceLayers + cell->mWiredLayers > 0;
    }
    return piece->isExplodableBySpecialItem();
}

// Keeps one entry for each piece with its shortest delay. A piece covering several cells may be
// met at 0.385 s and again at 0.355 s; it is then hit once, at 0.355 s.
void CandySprite::addSweepHit(std::vector<SweepHit>& hits, CandySprite* piece, float delay) {
    for (SweepHit& hit : hits) {
        if (hit.piece == piece) {
            hit.delay = std::min(hit.delay, delay);
            return;
        }
    }
    hits.push_back({piece, delay});
}

// Schedules every hit and reports whether a coloured piece is among them, which the callers use to
// choose a sound. The list is expected to hold each piece once, as addSweepHit ensures.
bool CandySprite::fireSweep(Board* owner, const std::vector<SweepHit>& hits, ExplosionReason reason,
                            bool claim) {
    bool colored = false;
    for (const SweepHit& hit : hits) {
        if (claim) {
            claimForSweep(hit.piece);
        }
        explodeLaterOn(owner, hit.piece, hit.delay, reason);
        colored = colored || isColoredCandy(hit.piece->type);
    }
    return colored;
}

void CandySprite::explodeLater(CandySprite* piece, float delay, ExplosionReason reason) {
    explodeLaterOn(board, piece, delay, reason);
}

// Takes the board as an argument because the static combinations have no piece of their own to
// take it from. The delay runs as an action on the piece that will be hit.
void CandySprite::explodeLaterOn(Board* owner, CandySprite* piece, float delay,
                                 ExplosionReason reason) {
    piece->moveState = MOVE_WAITING;
    piece->runAction(
        Sequence::create({DelayTime::create(delay), CallFunc::create([owner, piece, reason] {
                              // The hold is lifted just before the hit, so explodeCandy finds the
                              // piece at rest.
                              piece->moveState = MOVE_REST;
                              owner->explodeCandy(piece, reason, CONVERT_NONE, IntVec2(-1, -1));
                          })}));
}

// Sweeps the row and the column of this piece. The piece's own cell is included at distance 0, so
// it is struck first.
void CandySprite::explodeByBoosterHV() {
    if (!board || !cell) {
        return;
    }
    EffectNode* effect =
        SpawnManager::getInstance()->spawnCandyExplosionEffect(EXPLODE_ANIM_LINE_LINE, type);
    makeSweepSparksFollow(effect, {"1", "2", "3", "4"});
    board->showEffect(effect, getPosition(), BOOSTER_EFFECT_SECONDS, 1.0f, true);
    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_LINE);
    const int row = cell->mRow;
    const int col = cell->mCol;
    std::vector<SweepHit> hits;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            const Cell* square = board->getCell(r, c);
            CandySprite* piece = board->getCandy(r, c);
            if ((r != row && c != col) || !square || square->mIsBlank || !piece || piece->claimed ||
                !isHitBySweep(piece, square)) {
                continue;
            }
            // One of the two terms is 0 on the cross, so this counts the steps along one arm. At 4
            // steps the hit comes after 0.325 + 4 × 0.03 = 0.445 s.
            const int distance = std::abs(r - row) + std::abs(c - col);
            addSweepHit(hits, piece, LINE_BOOSTER_DELAY + LINE_BOOSTER_STEP * distance);
        }
    }
    if (fireSweep(board, hits, REASON_SPECIAL, false)) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
    }
}

void CandySprite::explodeByBoosterBomb() {
    if (!board || !cell) {
        return;
    }
    board->showEffect(
        SpawnManager::getInstance()->spawnCandyExplosionEffect(EXPLODE_ANIM_BOMB, type),
        getPosition(), BOOSTER_EFFECT_SECONDS, 1.0f, true);
    const int row = cell->mRow;
    const int col = cell->mCol;
    std::vector<SweepHit> hits;
    for (int dr = -2; dr <= 2; ++dr) {
        for (int dc = -2; dc <= 2; ++dc) {
            // Rows and columns together may differ by 2 at most, which gives a diamond of 13
            // cells. The centre is one of them, so this piece is hit along with the others unless
            // a test below excludes it.
            if (std::abs(dr) + std::abs(dc) > 2) {
                continue;
            }
            const Cell* square = board->getCell(row + dr, col + dc);
            CandySprite* piece = board->getCandy(row + dr, col + dc);
            if (!square || square->mIsBlank || !piece || piece->claimed ||
                (piece->type >= COLOR_PIECE_RED && piece->type <= COLOR_PIECE_ORANGE) ||
                !isHitBySweep(piece, square)) {
                continue;
            }
            addSweepHit(hits, piece, BOMB_BOOSTER_DELAY);
        }
    }
    fireSweep(board, hits, REASON_SPECIAL, false);
    board->raiseCooldown(BOMB_BOOSTER_COOLDOWN);
}

// Strikes every unclaimed coloured piece that shares this piece's colour. The pieces are held
// first, the lightning is started, and all of them explode together when its total time has
// passed.
void CandySprite::explodeByBoosterRubic() {
    if (!board || !cell) {
        return;
    }
    const int color = getCandyColor(type);
    moveState = MOVE_WAITING;
    // Holds a reference to each piece while the lightning is being set up and the explosions are
    // scheduled.
    std::vector<RefPtr<CandySprite>> swept;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            CandySprite* piece = board->getCandy(r, c);
            if (piece && !piece->claimed && isColoredCandy(piece->type) &&
                getCandyColor(piece->type) == color) {
                piece->moveState = MOVE_WAITING;
                swept.push_back(piece);
            }
        }
    }
    if (!swept.empty()) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
    }
    // The handle is kept so that this sound can be stopped when the lightning ends and the break
    // sound takes over.
    const unsigned star = SoundManager::playEffectSound(SoundManager::SOUND_BREAK_STAR);
    // The same lightning as the colour piece's own strike, from this piece.
    const float total =
        RubicCandySprite::strike(board, getPosition(), color, swept, nullptr, nullptr);
    runAction(Sequence::create({DelayTime::create(total), CallFunc::create([star] {
                                    SoundManager::stopEffectSound(star);
                                    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOMB);
                                })}));
    // A coloured piece normally finds itself in the sweep and then explodes with the rest, so its
    // hold must stay.
    const bool struckItself =
        std::any_of(swept.begin(), swept.end(),
                    [this](const RefPtr<CandySprite>& piece) { return piece.get() == this; });
    if (!struckItself) {
        // Not coloured itself: it only points the sweep and stays.
        moveState = MOVE_REST;
    }
    for (const RefPtr<CandySprite>& piece : swept) {
        explodeLater(piece.get(), total, REASON_COLOR_PIECE);
    }
}

void CandySprite::resetForMove() {
    path.reset();
}

// Shows the picture for the current type: a .png name becomes this sprite's frame, a .csb name is
// loaded as a child layout with a looping timeline. PIECE_NONE and names too short to be a path
// leave the picture as it was.
void CandySprite::updateImage(bool) {
    if (type == PIECE_NONE) {
        return;
    }
    const char* name = getCandySpriteName(type);
    if (std::strlen(name) >= MIN_PICTURE_NAME) {
        if (endsWith(name, ".png")) {
            if (getChildrenCount() > 0) {
                // This clears an old layout and also detaches the hint sprite. mPictureNode is
                // reset so that it does not point to a removed node, and the block at the end
                // attaches the hint sprite again for plain candies.
                removeAllChildrenWithCleanup(true);
                mPictureNode.reset();
            }
            setSpriteFrame(name);
            setAnchorPoint(Vec2(0.5f, FRAME_ANCHOR_Y));
            if (type == FROZEN_1) {
                setOpacity(LAST_ICE_OPACITY);
            }
        } else if (endsWith(name, ".csb")) {
            // The frame is set before the layout is added, because addPictureLayout centres the
            // layout by this sprite's content size.
            setSpriteFrame(getCandySpriteName(PIECE_NONE));
            Node* picture = addPictureLayout(name);
            Timeline* timeline = runLayoutTimeline(picture, name);
            timeline->play(0, true);
        }
    }
    // The parent test keeps the hint sprite from being added twice when the picture is refreshed.
    if (type >= CANDY_RED && type <= CANDY_ORANGE && hintSprite->getParent() != this) {
        hintSprite->setPosition(OVERLAY_X, OVERLAY_Y);
        addChild(hintSprite.get());
    }
}

// The value is stored even when it lies outside the known range, but the face then stays
// unchanged.
void CandySprite::setHintType(CandyHintType hint) {
    hintType = hint;
    if (hint < HINT_NONE || hint > HINT_COLOR) {
        return;
    }
    // The faces are numbered in steps of ten for each hint: type 3 with hint 2 looks up 23. An
    // empty name keeps the previous face.
    const char* face = getCandyHintName(type + 10 * static_cast<int>(hint));
    if (*face) {
        hintSprite->setSpriteFrame(face);
    }
}

// Turns the stored path into one action sequence that ends in endMove. Without a path or a board
// nothing starts and the result is false.
bool CandySprite::startMove() {
    if (!path || !board) {
        return false;
    }
    moveState = MOVE_MOVING;
    std::vector<FiniteTimeAction*> actions;
    path->makeAction(actions, board->mCellSize);
    // Counted before the closing callback is added, so only real steps enter the sum. The sum
    // grows over chained paths until endMove finds no further one.
    moveSteps += static_cast<int32_t>(actions.size());
    actions.push_back(CallFunc::create([this] { endMove(); }));
    runAction(Sequence::create(actions));
    // The path is used up here, so one that endMove finds later was set during the movement.
    path.reset();
    return true;
}

// Continues with a path that was set while the piece was moving; otherwise the piece comes to rest
// and hops.
void CandySprite::endMove() {
    if (path) {
        startMove();
        return;
    }
    moveState = MOVE_REST;
    if (cell && board && board->mRows > 0) {
        // Pieces that land high hop most (row 0 is the top row).
        const float rise =
            static_cast<float>(board->mRows - cell->mRow) / static_cast<float>(board->mRows);
        runAction(JumpBy::create(rise * HOP_SECONDS, Vec2(0.0f, 0.0f), rise * HOP_HEIGHT, 1));
    }
    moveSteps = 0;
}

// Lets a piece run a combination with itself as the handler and the only member, as the boosters
// on special pieces need.
void CandySprite::runCombinationAlone(CombinationHandler combination) {
    List<CandySprite*> group;
    group.add(this);
    combination(*this, group);
}

void CandySprite::showBreakParticles() {
    EffectNode* particles =
        board ? SpawnManager::getInstance()->spawnEffect(PARTICLE_EFFECT_KIND) : nullptr;
    if (particles) {
        particles->setPieceId(type);
        board->showEffect(particles, getPosition(), EFFECT_SECONDS, 1.0f, false);
    }
}

// Breaks one layer by lowering the type by one, so the layers of a kind must have consecutive
// identifiers. With lastLayer 50 and type 52, two hits lead to 51 and 50, and the third runs the
// full explosion.
bool CandySprite::explodeOneLayer(ExplosionReason reason, CandyAndTargetID by,
                                  CandyAndTargetID lastLayer, int sound) {
    if (exploding) {
        return true;
    }
    SoundManager::playEffectSound(static_cast<SoundManager::SoundEffect>(sound));
    if (type <= lastLayer) {
        // The class is named so that the base version runs; a virtual call could lead back into an
        // override that uses this method.
        return CandySprite::explode(reason, by);
    }
    // The layer that breaks off scores and shatters like a whole piece would.
    addScore(HIT_POINTS);
    showBreakParticles();
    setType(type - 1);
    return true;
}

// Marks the piece as taken and tells whether its special explosion may go ahead. It returns false
// for a second call, and also without a board or cell, in which case the flags are set all the
// same.
bool CandySprite::startSpecialExplosion() {
    if (exploding) {
        return false;
    }
    exploding = true;
    claimed = true;
    moveState = MOVE_WAITING;
    return board && cell;
}

void CandySprite::releaseFactoryReferenceLater() {
    if (!mHoldsFactoryReference) {
        return;
    }
    // Clearing the flag first makes a repeated call do nothing, so the reference is handed back
    // only once.
    mHoldsFactoryReference = false;
    // While the timer waits the piece is alive, so its address names it uniquely.
    const std::string key = "piece-release-" + std::to_string(reinterpret_cast<uintptr_t>(this));
    // The timer owns the reference: if it is dropped before it fires (the stage is reset
    // while a dead piece waits), the reference goes with it instead of leaking.
    std::shared_ptr<CandySprite> reference(this, [](CandySprite* piece) { piece->release(); });
    Stage::getInstance().getTicker().scheduleOnce(
        &_releaseTimers, key, RELEASE_DELAY, [reference](float) mutable { reference.reset(); });
}

// Hands the reference back at once; the piece may be destroyed by this call, so nothing may touch
// it afterwards.
void CandySprite::releaseFactoryReference() {
    if (!mHoldsFactoryReference) {
        return;
    }
    mHoldsFactoryReference = false;
    release();
}

// Puts a layout in the middle of this sprite and removes the one shown before, so that only one
// picture layout is attached at a time.
Node* CandySprite::addPictureLayout(const std::string& file) {
    if (mPictureNode && mPictureNode->getParent() == this) {
        mPictureNode->removeFromParentAndCleanup(true);
    }
    Node* picture = LayoutLoader::load(file);
    const Size& size = getContentSize();
    picture->setPosition(size.width / 2.0f, size.height / 2.0f);
    addChild(picture);
    mPictureNode = picture;
    return picture;
}

Timeline* CandySprite::runLayoutTimeline(Node* node, const std::string& file) {
    Timeline* timeline = LayoutLoader::loadTimeline(file);
    // A piece's picture is only looked at; the board reads the piece itself.
    timeline->setDecorative(true);
    node->runAction(timeline);
    return timeline;
}

// Passes this piece along with the cell, so the board is told which piece is to be unbound.
void CandySprite::clearOwnCell() {
    if (board && cell) {
        board->unbindCandy(cell, this);
    }
}

void CandySprite::clearTwoByTwoCells() {
    if (!board || !cell) {
        return;
    }
    // The piece's cell is the upper left of the four: for (3, 4) they are (3, 4), (3, 5), (4, 4)
    // and (4, 5).
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            Cell* covered = board->getCell(cell->mRow + dr, cell->mCol + dc);
            if (covered) {
                board->unbindCandy(covered, this);
            }
        }
    }
}

Vec2 CandySprite::getWorldPosition() const {
    return TargetToken::worldPositionOf(this);
}

// Sends a separate token to the target slot instead of moving the piece, which stays for the
// caller to remove. False means that no target took this kind.
bool CandySprite::sendTokenForSelf(const char* frame, bool ownScale, bool sound) {
    const int target = TargetToken::takeTarget(type);
    if (target < 0 || !board) {
        return false;
    }
    if (sound) {
        SoundManager::playEffectSound(SoundManager::SOUND_POP_GET_ITEM);
    }
    targetIndex = target;
    TargetToken::send(board, frame, getWorldPosition(), ownScale ? getScaleX() : 1.0f,
                      TargetToken::ITEM_FLIGHT, target);
    return true;
}

// The common end of every departure. A repeated call hands nothing back twice, since the release
// checks its flag.
void CandySprite::leaveBoard() {
    // The parent may hold the last reference of a piece that has already handed back
    // the factory's.
    RefPtr<CandySprite> keep(this);
    removeFromParentAndCleanup(true);
    releaseFactoryReferenceLater();
}
