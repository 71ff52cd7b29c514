/*
 * Gathers the coloured pieces of one colour and strikes them with lightning, or blasts the whole
 * board in rings. collect claims the pieces, strike draws the lightning and returns how long it
 * lasts, and explode and lightningCombo use that length to time the sounds, the blasts and the
 * departures. They differ in what the lightning does: explode blows the struck pieces up together,
 * while lightningCombo converts them as it arrives and sets them off in turn afterwards. Much of
 * the timing runs as actions on the board after these calls have returned, so the callbacks hold
 * counted references or look a cell up again.
 */
#include "pieces/RubicCandySprite.h"

#include "app/Math.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleEmitter.h"
#include "level/Level.h"
#include "play/EffectNode.h"
#include "play/GamePlayScene.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"

#include <cstdlib>

namespace {

// Colours run from 1 to 6, so these kinds fill 25 to 30, 31 to 36 and 37 to 42 without overlap. A
// colour of 0 would fall into the range before: 30 + 0 is the lightning of colour 6.
constexpr int LIGHTNING_KIND = 24; // + colour
constexpr int BOMBING_KIND = 30;   // + colour
constexpr int EXPLODING_KIND = 36; // + colour
constexpr int TAIL_KIND = 43;
constexpr float LIGHTNING_LENGTH = 128.0f; // of the lightning art at scale 1
constexpr float LIGHTNING_START_SCALE = 0.01f;
constexpr float TAIL_SCALE = 1.5f;
constexpr float BOMBING_SCALE = 1.3f;
constexpr float EFFECT_SECONDS = 1.0f;
constexpr float BOARD_EFFECT_SECONDS = 4.0f;
constexpr float BOARD_EFFECT_SCALE = 1.4f;
constexpr float SHADE_SECONDS = 3.0f;
constexpr uint8_t SHADE_OPACITY = 100;
// The charge of the whole-board blast (seconds from its start).
constexpr float BLAST_RELEASE_SECONDS = 2.3f;
constexpr float SWIRL_SPIN_SECONDS = 1.3f;
constexpr float SWIRL_SPIN_DEGREES = 500.0f;
constexpr float CORE_FIRST_SECONDS = 1.0f;
constexpr float CORE_FIRST_LIFE = 0.25f;
// Counted from the first step, so the core tightens for the second time 2.5 seconds into the
// blast.
constexpr float CORE_SECOND_SECONDS = 1.5f;
constexpr float CORE_SECOND_LIFE = 0.2f;

// The colour's coloured pieces on the board, row by row, that a strike from `own` may
// take; covered ones only when `covered`.
std::vector<RefPtr<CandySprite>> collect(Board* board, const Cell* own, int colour, bool covered) {
    // Counted references, because the strike's callbacks use these pieces after this call, when
    // the board may have let them go. The order found here, row by row, becomes the order in which
    // the lightning leaves.
    std::vector<RefPtr<CandySprite>> struck;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            const Cell* cell = board->getCell(r, c);
            CandySprite* piece = board->getCandy(r, c);
            if (!cell || cell == own || cell->mIsBlank || !piece || piece->claimed || piece->dead ||
                !isColoredCandy(piece->type) || getCandyColor(piece->type) != colour ||
                (!covered && cell->mIceLayers + cell->mWiredLayers > 0)) {
                continue;
            }
            // The claim keeps a piece out of a second collect, since claimed pieces are passed
            // over above.
            piece->claimed = true;
            struck.push_back(piece);
        }
    }
    return struck;
}

float strikeSeconds(size_t count) {
    // Ten pieces give 0.3 + 0.8 + 0.6 = 1.7 seconds; with none the strike still lasts 0.9.
    return RubicCandySprite::STRIKE_LEAD +
           RubicCandySprite::STRIKE_STEP * static_cast<float>(count) +
           RubicCandySprite::STRIKE_TAIL;
}

// After `delay` on the board, every member leaves lifted.
void departLiftedLater(Board* board, List<CandySprite*>& group, float delay, bool sound) {
    // The group is copied because the list need not outlive this call. Death is checked twice, now
    // and when the delay is over, as a member may die in between.
    std::vector<RefPtr<CandySprite>> members;
    for (CandySprite* member : group) {
        if (member && !member->dead) {
            members.push_back(member);
        }
    }
    board->runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([members, sound] {
                                           for (const RefPtr<CandySprite>& member : members) {
                                               if (!member->dead) {
                                                   member->departLifted(sound);
                                               }
                                           }
                                       })}));
}

// The colour-with-colour charge builds: its swirl starts spinning and its core tightens
// (shorter-lived particles) while the outward blast holds until the charge lets go.
void chargeBoardBlast(EffectNode* blast) {
    Node* root = blast ? blast->getEffectRoot() : nullptr;
    if (!root) {
        return;
    }
    Node* outward = root->getChildByName("explose_out");
    auto* swirl = dynamic_cast<ParticleEmitter*>(root->getChildByName("glow1"));
    auto* core = dynamic_cast<ParticleEmitter*>(root->getChildByName("inner"));
    if (outward) {
        outward->pause();
        // The delay runs on the blast, not on the node just paused, and so belongs to the effect
        // whose child it resumes.
        blast->runAction(Sequence::create({DelayTime::create(BLAST_RELEASE_SECONDS),
                                           CallFunc::create([outward] { outward->resume(); })}));
    }
    if (swirl) {
        blast->runAction(Sequence::create(
            {DelayTime::create(SWIRL_SPIN_SECONDS),
             CallFunc::create([swirl] { swirl->setRotationPerSecond(SWIRL_SPIN_DEGREES); })}));
    }
    if (core) {
        blast->runAction(
            Sequence::create({DelayTime::create(CORE_FIRST_SECONDS),
                              CallFunc::create([core] { core->setLife(CORE_FIRST_LIFE); }),
                              DelayTime::create(CORE_SECOND_SECONDS),
                              CallFunc::create([core] { core->setLife(CORE_SECOND_LIFE); })}));
    }
}

} // namespace

RubicCandySprite::~RubicCandySprite() = default;

bool RubicCandySprite::isExplodableBySpecialItem() const {
    return false;
}

float RubicCandySprite::strike(Board* board, const Vec2& from, int colour,
                               const std::vector<RefPtr<CandySprite>>& struck,
                               const std::function<void(int)>& atMidpoint,
                               const std::function<void(int)>& atEnd) {
    const int count = static_cast<int>(struck.size());
    const float total = strikeSeconds(struck.size());
    SpawnManager* spawner = SpawnManager::getInstance();
    for (int i = 0; i < count; ++i) {
        const Vec2 to = struck[static_cast<size_t>(i)]->getPosition();
        // Each lightning leaves 0.08 seconds after the one before, but `hold` shrinks by as much,
        // so all of them end together, one step before `total`. With ten pieces the first takes
        // 0.22 + 0.3 + 1.1 and the last 0.94 + 0.3 + 0.38, both 1.62 seconds against a total of
        // 1.7.
        const float lead = STRIKE_LEAD + STRIKE_STEP * static_cast<float>(i - 1);
        const float hold =
            STRIKE_TAIL + STRIKE_STEP * static_cast<float>(count - i) - STRIKE_STRETCH;
        // The timing lives on the board, so that it runs even where an effect is missing.
        board->runAction(Sequence::create({DelayTime::create(lead + STRIKE_STRETCH),
                                           CallFunc::create([atMidpoint, i] {
                                               // The stretch is over by now: the lightning has
                                               // reached its piece and stays there until `atEnd`.
                                               if (atMidpoint) {
                                                   atMidpoint(i);
                                               }
                                           }),
                                           DelayTime::create(hold), CallFunc::create([atEnd, i] {
                                               if (atEnd) {
                                                   atEnd(i);
                                               }
                                           })}));
        EffectNode* lightning = spawner->createEffect(LIGHTNING_KIND + colour, false);
        if (lightning && board->mLightningLayer) {
            lightning->setPosition(from);
            lightning->setAnchorPoint(Vec2(0.5f, 0.5f));
            lightning->setScaleX(LIGHTNING_START_SCALE);
            lightning->setRotation(Math::getRotation(from, to) + 90.0f);
            board->mLightningLayer->addChild(lightning);
            lightning->showEffect();
            // The lightning is anchored at its centre, so it must move to the middle of the path
            // as it grows for its near end to stay at `from`. For a piece 256 away it grows to
            // scale 2 and its centre moves 128.
            lightning->runAction(Sequence::create(
                {DelayTime::create(lead),
                 Spawn::create({ScaleTo::create(STRIKE_STRETCH,
                                                (to - from).length() / LIGHTNING_LENGTH, 1.0f),
                                MoveTo::create(STRIKE_STRETCH, (from + to) * 0.5f)}),
                 DelayTime::create(hold), RemoveSelf::create()}));
        }
        // The tail covers the whole path in the same 0.3 seconds as the stretch, so it rides on
        // the lightning's far end.
        EffectNode* tail = spawner->createEffect(TAIL_KIND, false);
        if (tail && board->mLightningLayer) {
            tail->setPosition(from);
            tail->setScale(TAIL_SCALE);
            board->mLightningLayer->addChild(tail);
            tail->showEffect();
            tail->runAction(
                Sequence::create({DelayTime::create(lead), MoveTo::create(STRIKE_STRETCH, to),
                                  DelayTime::create(hold), RemoveSelf::create()}));
        }
    }
    board->showEffect(spawner->spawnEffect(BOMBING_KIND + colour), from, total, BOMBING_SCALE,
                      false);
    board->showEffectDelay(spawner->spawnEffect(EXPLODING_KIND + colour), from, total,
                           EFFECT_SECONDS, 1.0f, true);
    // The cooldown outlasts the strike: ten pieces give 1.9 seconds.
    board->raiseCooldown(total + STRIKE_COOLDOWN_EXTRA);
    return total;
}

bool RubicCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    // A refused start is still answered with true, but nothing is struck or scheduled.
    if (!startSpecialExplosion()) {
        return true;
    }
    const int colour = getCandyColor(type);
    // Covered pieces are struck too: their cover takes the hit.
    std::vector<RefPtr<CandySprite>> struck = collect(board, cell, colour, true);
    for (const RefPtr<CandySprite>& piece : struck) {
        piece->moveState = MOVE_WAITING;
    }
    const unsigned star = SoundManager::playEffectSound(SoundManager::SOUND_BREAK_STAR);
    if (!struck.empty()) {
        SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BLOCK);
    }
    const float total = strike(board, getPosition(), colour, struck, nullptr, nullptr);
    // The strike got no callbacks, so the pieces are neither converted nor set off in turn: they
    // all explode at `total`, the moment this piece departs.
    for (const RefPtr<CandySprite>& piece : struck) {
        explodeLater(piece.get(), total, REASON_COLOR_PIECE);
    }
    // This delay runs on the piece itself and not on the board, so the action that captures `this`
    // belongs to the same piece.
    runAction(Sequence::create({DelayTime::create(total), CallFunc::create([this, star] {
                                    SoundManager::stopEffectSound(star);
                                    SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOMB);
                                    GamePlayScene::requestSpecialAtmosphere();
                                    departLifted(true);
                                })}));
    return true;
}

// The last colour piece in the group wins. Without one the level picks a colour, and without a
// level the result is 0, which lightningCombo turns away before it scores or holds anything.
int RubicCandySprite::comboColour(const CandySprite& handler, const List<CandySprite*>& group) {
    int colour = 0;
    for (const CandySprite* member : group) {
        if (member && isColourPiece(member->type)) {
            colour = getCandyColor(member->type);
        }
    }
    if (colour == 0 && handler.board && handler.board->mLevel) {
        colour = getCandyColor(handler.board->mLevel->generateNewColor());
    }
    return colour;
}

void RubicCandySprite::lightningCombo(CandySprite& handler, List<CandySprite*>& group,
                                      const Conversion& how) {
    Board* board = handler.board;
    if (!board || !handler.cell || how.colour < 1 || how.colour > COLOR_COUNT) {
        return;
    }
    handler.claimed = true;
    addScore(how.points);
    holdGroup(group, false);
    const unsigned star = SoundManager::playEffectSound(SoundManager::SOUND_BREAK_STAR);
    std::vector<RefPtr<CandySprite>> struck = collect(board, handler.cell, how.colour, false);
    std::vector<IntVec2> cells;
    for (const RefPtr<CandySprite>& piece : struck) {
        if (how.holdStruck) {
            piece->moveState = MOVE_WAITING;
        }
        cells.emplace_back(piece->cell->mRow, piece->cell->mCol);
    }
    // Copied out of `how`, which the callers here pass as a temporary: the callbacks run long
    // after this call has returned. `booms` below is copied for the same reason.
    const CandyAndTargetID into = how.to;
    auto atMidpoint = [struck, into](int i) {
        CandySprite* piece = struck[static_cast<size_t>(i)].get();
        // The piece may have gone while its lightning was still on the way.
        if (piece->dead || !piece->cell) {
            return;
        }
        if (into == BOMB_PIECE) {
            piece->convert(BOMB_PIECE);
        } else {
            piece->convert(Math::random(2) == 0 ? LINE_V : LINE_H);
        }
    };
    // Looks at the remembered cell and not at the struck piece, so whatever stands there when the
    // strike ends goes off, converted or not. `cells` and `struck` share their indices.
    auto atEnd = [board, cells, into](int i) {
        const IntVec2 at = cells[static_cast<size_t>(i)];
        CandySprite* piece = board->getCandy(at.row, at.col);
        if (!piece || piece->type == PIECE_NONE || piece->dead) {
            return;
        }
        // Integer division makes the batches of lines: pieces 0 to 2 go at once, 3 to 5 after 0.5
        // seconds, 6 to 8 after 1. Bombs follow singly, number 4 after 0.4. The lightnings all end
        // together, so this delay alone spreads the blasts.
        const float delay = into == BOMB_PIECE
                                ? BOMB_STEP_SECONDS * static_cast<float>(i)
                                : LINE_BATCH_SECONDS * static_cast<float>(i / LINE_BATCH);
        explodeLaterOn(board, piece, delay, REASON_SPECIAL);
    };
    const float total = strike(board, handler.getPosition(), how.colour, struck, atMidpoint, atEnd);
    if (how.hideHandler) {
        handler.setVisible(false);
    }
    const int booms = how.bombSounds;
    board->runAction(Sequence::create({DelayTime::create(total), CallFunc::create([star, booms] {
                                           SoundManager::stopEffectSound(star);
                                           for (int i = 0; i < booms; ++i) {
                                               SoundManager::playEffectSound(
                                                   SoundManager::SOUND_BREAK_BOMB);
                                           }
                                           GamePlayScene::requestSpecialAtmosphere();
                                       })}));
    departLiftedLater(board, group, total, how.departSound);
}

void RubicCandySprite::specialExplodeWithHVCandy(CandySprite& handler, List<CandySprite*>& group) {
    // LINE_H stands for both directions here: the conversion draws one at random for each piece.
    lightningCombo(handler, group,
                   {getCandyColor(handler.type), LINE_H, LINE_POINTS, true, true, true, 1});
}

void RubicCandySprite::specialExplodeWithBombCandy(CandySprite& handler,
                                                   List<CandySprite*>& group) {
    // Unlike the line combination, this one does not make the struck pieces wait, leaves the
    // handler visible and asks for no departure sound.
    lightningCombo(handler, group,
                   {getCandyColor(handler.type), BOMB_PIECE, BOMB_POINTS, true, false, false, 1});
}

void RubicCandySprite::specialExplodeWithRubicCandy(CandySprite& handler,
                                                    List<CandySprite*>& group) {
    Board* board = handler.board;
    if (!board || !handler.cell) {
        return;
    }
    addScore(BOARD_POINTS);
    handler.claimed = true;
    holdGroup(group, true);
    if (board->mEffectLayer) {
        ColorLayer* shade = ColorLayer::create(Color4B(0, 0, 0, SHADE_OPACITY), 1440.0f, 2560.0f);
        shade->setPosition(Vec2(-360.0f, -640.0f));
        board->mEffectLayer->addChild(shade);
        shade->runAction(
            Sequence::create({DelayTime::create(SHADE_SECONDS), RemoveSelf::create()}));
    }
    EffectNode* blast = SpawnManager::getInstance()->spawnCandyExplosionEffect(
        EXPLODE_ANIM_COLOR_COLOR, handler.type);
    // Not given back to the pool: its emitters are retuned as it charges.
    board->showEffect(blast, handler.getPosition(), BOARD_EFFECT_SECONDS, BOARD_EFFECT_SCALE,
                      false);
    chargeBoardBlast(blast);
    const unsigned star = SoundManager::playEffectSound(SoundManager::SOUND_BREAK_STAR);
    const int row = handler.cell->mRow;
    const int col = handler.cell->mCol;
    std::vector<SweepHit> hits;
    for (int r = 0; r < board->mRows; ++r) {
        for (int c = 0; c < board->mCols; ++c) {
            CandySprite* piece = board->getCandy(r, c);
            if (!isSweepTarget(piece, board->getCell(r, c))) {
                continue;
            }
            // Counts steps along rows and columns, so the blast spreads as a diamond: a piece
            // beside the handler goes at 2.65 seconds and one 8 steps away at 3.0.
            const int distance = std::abs(r - row) + std::abs(c - col);
            addSweepHit(hits, piece, BOARD_DELAY + BOARD_STEP * static_cast<float>(distance));
        }
    }
    // The answer decides whether the big star sound plays when the first ring is due; the charging
    // sound stops then in either case.
    const bool colored = fireSweep(board, hits, REASON_SPECIAL, true);
    board->runAction(
        Sequence::create({DelayTime::create(BOARD_DELAY), CallFunc::create([star, colored] {
                              SoundManager::stopEffectSound(star);
                              if (colored) {
                                  SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BIG_STAR);
                              }
                          })}));
    // At 2.3 seconds, the same moment at which chargeBoardBlast lets the outward particles go.
    board->runAction(Sequence::create({DelayTime::create(BOARD_ATMOSPHERE_DELAY),
                                       CallFunc::create(GamePlayScene::requestSpecialAtmosphere)}));
    board->raiseCooldown(BOARD_COOLDOWN);
    // The members vanish at once but depart only after 2.6 seconds, as the rings begin; until then
    // the blast effect is what shows in their place.
    for (CandySprite* member : group) {
        if (member) {
            member->setVisible(false);
        }
    }
    departLiftedLater(board, group, BOARD_DELAY, true);
}

// The three boosters differ only in the static handler they pass on, so a change to a combination
// reaches its booster as well.
void RubicCandySprite::explodeByBoosterHV() {
    runCombinationAlone(specialExplodeWithHVCandy);
}

void RubicCandySprite::explodeByBoosterBomb() {
    runCombinationAlone(specialExplodeWithBombCandy);
}

void RubicCandySprite::explodeByBoosterRubic() {
    runCombinationAlone(specialExplodeWithRubicCandy);
}
