// Level play: the play scene and its result flow, the target bar, the booster bars, the
// pools of effects and score labels, and sound (SoundManager.h).
//
// SpawnManager makes what the board shows around its pieces: explosion and blast effects
// (EffectNode, one layout file per effect kind), the decorative looping animations
// (exit markers, pointers, the map's marker), and the floating score numbers. It is also
// the piece factory's front door (spawnCandySprite, forwarded to CandyFactory). Where an
// effect goes, how long it stays and when it is given back are the caller's business;
// this only makes, resets and recycles.
//
// Decisions a reader must know:
// - Effects of kinds 1..47 and score labels are pooled: a kind's pool grows to the most
//   used at once and is never filled ahead, so a level costs only what it shows. Pools
//   live as long as the process, across levels and scenes; only clear() empties them.
// - A pooled object is handed out with one reference that belongs to the caller until it
//   gives the object back (returnEffect, returnScoreLabel); then the pool holds it. Effects
//   made by createEffect and spawnFiveExplosionEffect, and animation sprites, are never
//   pooled: their users release them.
// - Giving an object back takes it off its parent and stops its actions, so what comes
//   out of a pool again starts clean. Giving back null does nothing; giving back an effect
//   of a kind outside 1..47 or an object already in its pool changes nothing and warns:
//   the caller has a bug, and a second copy in a pool would be handed out twice.
// - Effect kinds are the numbers of szEffectNodeFiles (EffectNode.h); what piece
//   explosions, boosters and special-piece combinations show maps onto them here.
// - Main thread only, like every node.
//
// Usage:
//   SpawnManager* spawn = SpawnManager::getInstance();
//   EffectNode* effect = spawn->spawnCandyExplosionEffect(EXPLODE_ANIM_PIECE, CANDY_RED);
//   if (effect) {
//       effectLayer->addChild(effect);
//       effect->showEffect();
//       // ... when its time is up:
//       effect->removeFromParent();
//       spawn->returnEffect(effect);
//   }
#pragma once

#include "level/CandyAndTargetID.h"

#include <cstddef>
#include <vector>

class BitmapLabel;
class Board;
class CandySprite;
class EffectNode;
class Node;

class SpawnManager {
public:
    // Effect kinds 1..LAST_POOLED_KIND are pooled.
    static constexpr int LAST_POOLED_KIND = 47;
    // The effect every booster shows where it is applied.
    static constexpr int BOOSTER_EFFECT_KIND = 45;
    static constexpr const char* SCORE_FONT = "Font/fnt_commen.fnt";
    static constexpr float SCORE_LABEL_SCALE = 0.33f;

    // The instance of the run, made on first use and kept until the process ends.
    static SpawnManager* getInstance();

    // Releases everything the pools hold. Objects handed out are not affected.
    void clear();

    // --- Effects --------------------------------------------------------------------------
    // A new effect of `kind` (> 0; null otherwise), autoreleased and, with `retain`, with
    // one more reference for the caller.
    EffectNode* createEffect(int kind, bool retain);
    // An effect of `kind` 1..47 (null for any other kind): a pooled one when there is one,
    // otherwise a new one. The caller owns one reference.
    EffectNode* spawnEffect(int kind);
    // Gives an effect of kind 1..47 back to its pool, off its parent and stopped.
    void returnEffect(EffectNode* effect);
    // The explosion a piece of kind `id` shows for `animType` (an ExplosionAnimType), from
    // the pool; null when that explosion shows nothing.
    EffectNode* spawnCandyExplosionEffect(int animType, CandyAndTargetID id);
    // The effect shown where a booster (any BoosterType) is applied, from the pool.
    EffectNode* spawnBoosterUseEffect(int boosterType);
    // A new, looping, unpooled effect of `kind` (null for kind <= 0) for the special-piece
    // combinations, which keep it playing as long as they need. The caller owns one
    // reference.
    EffectNode* spawnFiveExplosionEffect(int kind);
    // The effect kind of `id`'s own explosion (EXPLODE_ANIM_PIECE), 0 for none.
    static int getPieceExplosionKind(CandyAndTargetID id);

    // --- Animation sprites ------------------------------------------------------------------
    // The looping animation of `type` (an AnimationSpriteType), playing from its first
    // frame; autoreleased. Null for types outside 1..8.
    Node* createAnimationSprite(int type);

    // --- Score labels -----------------------------------------------------------------------
    // A new score label showing `score`, centred, at SCORE_LABEL_SCALE; the caller owns one
    // reference besides the autoreleased one.
    BitmapLabel* createScoreLabel(int score);
    // A pooled label (showing `score`, fully opaque) or a new one; the caller owns one
    // reference.
    BitmapLabel* spawnScoreLabel(int score);
    // Gives a label back to the pool, off its parent and stopped.
    void returnScoreLabel(BitmapLabel* label);

    // --- Pieces -----------------------------------------------------------------------------
    // A new piece of kind `id` for `board` (see CandyFactory).
    CandySprite* spawnCandySprite(CandyAndTargetID id, Board* board);

    // How many objects wait in a pool, for the tests and the leak checks.
    size_t getPooledEffectCount(int kind) const;
    size_t getPooledScoreLabelCount() const { return mScoreLabels.size(); }

    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

private:
    SpawnManager();
    ~SpawnManager();

    static SpawnManager* _instance;

    // Indexed by effect kind; entry 0 is never used. Each pointer holds one reference.
    std::vector<EffectNode*> mEffects[LAST_POOLED_KIND + 1];
    std::vector<BitmapLabel*> mScoreLabels;
};
