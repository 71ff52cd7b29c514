/*
 * Makes the effects, looping animations and score labels shown around the pieces, and keeps
 * returned effects and labels so that later requests can reuse them. A spawn call takes an object
 * from its pool or creates one, and on both paths the caller ends up owning one reference; a
 * return call moves that reference into the pool. Effects are pooled per kind, score labels all
 * together. A piece explosion is first mapped from animation type and piece id to an effect kind,
 * then spawned by that kind.
 */
#include "play/SpawnManager.h"

#include "engine/core/Log.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/CandyTables.h"
#include "level/ExplosionAnimType.h"
#include "pieces/CandyFactory.h"
#include "play/EffectNode.h"

#include <algorithm>
#include <string>

namespace {

const char* const TAG = "SpawnManager";

// The one reference the pool held goes to the caller.
template <class T>
T* takeLast(std::vector<T*>& pool) {
    // back() is undefined on an empty vector, so callers test empty() first. The object returned
    // last is reused first.
    T* object = pool.back();
    pool.pop_back();
    return object;
}

// Off its parent and stopped, so that it comes out of the pool clean; the caller's
// reference becomes the pool's.
template <class T>
void putBack(std::vector<T*>& pool, T* object) {
    object->stopAllActions();
    if (object->getParent()) {
        // The parent lets go of the object here, so the caller's reference must still be held to
        // keep it alive until the pool has it.
        object->removeFromParentAndCleanup(true);
    }
    pool.push_back(object);
}

template <class T>
bool contains(const std::vector<T*>& pool, const T* object) {
    return std::find(pool.begin(), pool.end(), object) != pool.end();
}

} // namespace

SpawnManager* SpawnManager::_instance = nullptr;

SpawnManager* SpawnManager::getInstance() {
    if (!_instance) {
        _instance = new SpawnManager();
    }
    return _instance;
}

SpawnManager::SpawnManager() {
    clear();
}

SpawnManager::~SpawnManager() {
    clear();
}

void SpawnManager::clear() {
    for (std::vector<EffectNode*>& pool : mEffects) {
        for (EffectNode* effect : pool) {
            // Drops the pool's own reference. The vector is emptied afterwards so that no released
            // pointer can be handed out.
            effect->release();
        }
        pool.clear();
    }
    for (BitmapLabel* label : mScoreLabels) {
        label->release();
    }
    mScoreLabels.clear();
}

// --- Effects -------------------------------------------------------------------------------

EffectNode* SpawnManager::createEffect(int kind, bool retain) {
    // There is no upper limit here, so kinds above LAST_POOLED_KIND also reach EffectNode::create.
    if (kind <= 0) {
        return nullptr;
    }
    EffectNode* effect = EffectNode::create(kind);
    if (effect && retain) {
        effect->retain();
    }
    return effect;
}

EffectNode* SpawnManager::spawnEffect(int kind) {
    // This has to precede the lookup: mEffects has 48 entries, so 47 is the last valid index.
    if (kind < 1 || kind > LAST_POOLED_KIND) {
        return nullptr;
    }
    std::vector<EffectNode*>& pool = mEffects[kind];
    return pool.empty() ? createEffect(kind, true) : takeLast(pool);
}

void SpawnManager::returnEffect(EffectNode* effect) {
    if (!effect) {
        return;
    }
    const int kind = effect->getKind();
    if (kind < 1 || kind > LAST_POOLED_KIND) {
        LOG_WARNING(TAG, "an effect of kind %d was given back, but that kind is not pooled", kind);
        return;
    }
    // Tested before the effect is stopped or detached, so a duplicate is left untouched. The
    // search is linear in the size of that kind's pool.
    if (contains(mEffects[kind], effect)) {
        LOG_WARNING(TAG, "an effect of kind %d was given back twice", kind);
        return;
    }
    effect->stopEffect();
    putBack(mEffects[kind], effect);
}

int SpawnManager::getPieceExplosionKind(CandyAndTargetID id) {
    // The two range tests depend on the enum order: ids inserted between the red and orange ends
    // would take the same kind. CANDY_RED gives 1, TIME_BOMB_RED gives 12.
    if (id >= CANDY_RED && id <= CANDY_ORANGE) {
        return 1;
    }
    if (id >= TIME_BOMB_RED && id <= TIME_BOMB_ORANGE) {
        return 12;
    }
    switch (id) {
    case NORMAL_POT:
    case BUBBLE:
    case NORMAL_BLOCK_1:
    case NORMAL_BLOCK_2:
    case FROZEN_1:
    case FROZEN_2:
    case FROZEN_3:
    case LETTER_1:
    case LETTER_2:
    case CROWN_1:
    case CROWN_2:
    case PEARL_1:
    case PEARL_2:
    case METAL_BLOCK:
        return 1;
    default:
        return 0;
    }
}

EffectNode* SpawnManager::spawnCandyExplosionEffect(int animType, CandyAndTargetID id) {
    // The piece's own kind is worked out for every animation type and passed on;
    // getExplosionEffectKind makes the final choice.
    const int kind = getExplosionEffectKind(animType, getPieceExplosionKind(id));
    return kind > 0 ? spawnEffect(kind) : nullptr;
}

EffectNode* SpawnManager::spawnBoosterUseEffect(int) {
    return spawnEffect(BOOSTER_EFFECT_KIND);
}

EffectNode* SpawnManager::spawnFiveExplosionEffect(int kind) {
    // Calls createEffect directly, so the 1..47 limit of spawnEffect does not apply.
    EffectNode* effect = createEffect(kind, true);
    if (effect) {
        effect->setLoop(true);
    }
    return effect;
}

size_t SpawnManager::getPooledEffectCount(int kind) const {
    return kind >= 1 && kind <= LAST_POOLED_KIND ? mEffects[kind].size() : 0;
}

// --- Animation sprites -----------------------------------------------------------------------

Node* SpawnManager::createAnimationSprite(int type) {
    const std::string file = getAnimationSpriteName(type);
    // Every entry of the table is a looping layout.
    if (file.empty()) {
        return nullptr;
    }
    Node* root = LayoutLoader::load(file);
    Timeline* timeline = LayoutLoader::loadTimeline(file);
    timeline->play(0, true);
    root->runAction(timeline);
    return root;
}

// --- Score labels ------------------------------------------------------------------------------

BitmapLabel* SpawnManager::createScoreLabel(int score) {
    BitmapLabel* label = BitmapLabel::create(std::to_string(score), SCORE_FONT);
    if (!label) {
        return nullptr;
    }
    // Alignment and scale are set only on creation. A reused label gets just its text and opacity
    // set again.
    label->setHorizontalAlignment(TextHAlignment::Center);
    label->setScale(SCORE_LABEL_SCALE);
    label->retain();
    return label;
}

BitmapLabel* SpawnManager::spawnScoreLabel(int score) {
    if (mScoreLabels.empty()) {
        return createScoreLabel(score);
    }
    BitmapLabel* label = takeLast(mScoreLabels);
    label->setString(std::to_string(score));
    // The board fades its labels out as they rise.
    label->setOpacity(255);
    return label;
}

void SpawnManager::returnScoreLabel(BitmapLabel* label) {
    if (!label) {
        return;
    }
    if (contains(mScoreLabels, label)) {
        LOG_WARNING(TAG, "a score label was given back twice");
        return;
    }
    putBack(mScoreLabels, label);
}

// --- Pieces ------------------------------------------------------------------------------------

CandySprite* SpawnManager::spawnCandySprite(CandyAndTargetID id, Board* board) {
    return CandyFactory::spawnCandySprite(id, board);
}
