#include "play/EffectNode.h"

#include "engine/core/Stage.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/CandyTables.h"

#include <cstring>

namespace {

const char* const PARTICLE_NODE = "Particle_1";

// What the break particles of piece `id` show: a picture of szParticleTextureNames (or -1
// for the layout's own) and a count (or -1 for the layout's own). Plain pieces break into
// shards of their colour; time bombs and chameleons keep what the layout shows; blockers
// throw more debris, in their own material where they have one.
struct ParticleLook {
    int picture;
    int total;
};

ParticleLook particleLookOf(CandyAndTargetID id) {
    if (id >= CANDY_RED && id <= CANDY_ORANGE) {
        return {id, -1};
    }
    if ((id >= TIME_BOMB_RED && id <= TIME_BOMB_ORANGE) ||
        (id >= CHAMELEON_RED && id <= CHAMELEON_ORANGE)) {
        return {-1, -1};
    }
    int picture = -1;
    switch (id) {
    case NORMAL_POT:
        picture = 7;
        break;
    case BUBBLE:
        picture = 13;
        break;
    case NORMAL_BLOCK_1:
    case NORMAL_BLOCK_2:
    case NORMAL_BLOCK_3:
        picture = 8;
        break;
    case FROZEN_1:
    case FROZEN_2:
    case FROZEN_3:
    case PEARL_1:
    case PEARL_2:
        picture = 11;
        break;
    case WIRED_1:
    case WIRED_2:
        picture = 9;
        break;
    case LETTER_1:
    case LETTER_2:
        picture = 12;
        break;
    case CROWN_1:
    case CROWN_2:
        picture = 10;
        break;
    default:
        break;
    }
    return {picture, EffectNode::BLOCKER_PARTICLES};
}

bool endsWith(const char* text, const char* suffix) {
    const size_t length = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

} // namespace

const char* const szEffectNodeFiles[EffectNode::KIND_COUNT] = {
    "",                                          // 0
    "effect/efx_die_normal_Candy_back.csb",      // 1
    "effect/efx_die_normal_Candy_particle.csb",  // 2
    "effect/efx_die_rotorH.csb",                 // 3
    "effect/efx_die_rotorV.csb",                 // 4
    "effect/efx_die_bomb.csb",                   // 5
    "effect/efx_die_rotor_rotor.csb",            // 6
    "effect/efx_die_bomb_rotorH.csb",            // 7
    "effect/efx_die_bomb_rotorV.csb",            // 8
    "effect/efx_die_bomb_bomb.csb",              // 9
    "effect/efx_die_rubic_rubic_bombing.csb",    // 10
    "effect/efx_die_rubic_rubic_explosing.csb",  // 11
    "effect/timebomb_explosing.csb",             // 12
    "effect/chameleon_changing_red.csb",         // 13
    "effect/chameleon_changing_yellow.csb",      // 14
    "effect/chameleon_changing_blue.csb",        // 15
    "effect/chameleon_changing_green.csb",       // 16
    "effect/chameleon_changing_purple.csb",      // 17
    "effect/chameleon_changing_orange.csb",      // 18
    "effect/efx_ramainHint.csb",                 // 19
    "effect/keybag_explosing.csb",               // 20
    "effect/efx_GameWin_popup.csb",              // 21
    "effect/timebomb_explosing_fail.csb",        // 22
    "",                                          // 23
    "",                                          // 24
    "effect/eff_rubic_lightening_red.csb",       // 25
    "effect/eff_rubic_lightening_yellow.csb",    // 26
    "effect/eff_rubic_lightening_blue.csb",      // 27
    "effect/eff_rubic_lightening_green.csb",     // 28
    "effect/eff_rubic_lightening_purple.csb",    // 29
    "effect/eff_rubic_lightening_orange.csb",    // 30
    "effect/efx_die_rubic_red_bombing.csb",      // 31
    "effect/efx_die_rubic_yellow_bombing.csb",   // 32
    "effect/efx_die_rubic_blue_bombing.csb",     // 33
    "effect/efx_die_rubic_green_bombing.csb",    // 34
    "effect/efx_die_rubic_purple_bombing.csb",   // 35
    "effect/efx_die_rubic_orange_bombing.csb",   // 36
    "effect/efx_die_rubic_red_explosing.csb",    // 37
    "effect/efx_die_rubic_yellow_explosing.csb", // 38
    "effect/efx_die_rubic_blue_explosing.csb",   // 39
    "effect/efx_die_rubic_green_explosing.csb",  // 40
    "effect/efx_die_rubic_purple_explosing.csb", // 41
    "effect/efx_die_rubic_orange_explosing.csb", // 42
    "effect/efx_rubic_lightening_tail.csb",      // 43
    "effect/efx_convert_special_candy.csb",      // 44
    "effect/efx_booster.csb",                    // 45
    "",                                          // 46
    "",                                          // 47
    "",                                          // 48
};

const char* getEffectNodeFile(int kind) {
    return kind >= 0 && kind < EffectNode::KIND_COUNT ? szEffectNodeFiles[kind] : "";
}

EffectNode* EffectNode::create(int kind) {
    EffectNode* effect = createAutoreleased<EffectNode>();
    if (effect && !effect->initWithKind(kind)) {
        return nullptr;
    }
    return effect;
}

EffectNode::~EffectNode() = default;

bool EffectNode::initWithKind(int kind) {
    mKind = kind;
    if (Stage::getInstance().isDrawingEnabled()) {
        build();
    }
    return true;
}

void EffectNode::build() {
    mBuilt = true;
    // Every file of the table is a layout; anything else shows nothing.
    const char* file = getEffectNodeFile(mKind);
    if (std::strlen(file) < 5 || !endsWith(file, ".csb")) {
        return;
    }
    mEffectRoot = LayoutLoader::load(file);
    addChild(mEffectRoot.get());
    mTimeline = LayoutLoader::loadTimeline(file);
    // Nothing of the game reads an effect's nodes: unwatched, it need not move them.
    mTimeline->setDecorative(true);
    mParticle = dynamic_cast<ParticleEmitter*>(mEffectRoot->getChildByName(PARTICLE_NODE));
    if (mParticle) {
        // Held until the effect is shown, so a pooled or hidden effect sheds nothing.
        mParticle->pause();
    }
}

void EffectNode::showEffect() {
    if (!mBuilt && Stage::getInstance().isDrawingEnabled()) {
        build();
    }
    if (!mEffectRoot) {
        return;
    }
    // Shown again while still playing: start over rather than run the timeline twice.
    mEffectRoot->stopAction(mTimeline.get());
    mTimeline->play(0, mLoop);
    mEffectRoot->runAction(mTimeline.get());
    if (mParticle) {
        setUpParticle();
        mParticle->resetSystem();
        mParticle->resume();
    }
}

void EffectNode::stopEffect() {
    stopAllActions();
    if (mEffectRoot) {
        mEffectRoot->stopAction(mTimeline.get());
    }
    if (mParticle) {
        // As when new: nothing is shed until the next show.
        mParticle->pause();
    }
}

void EffectNode::setUpParticle() {
    const ParticleLook look = particleLookOf(mPieceId);
    if (look.total >= 0) {
        mParticle->setTotalParticles(look.total);
    }
    if (look.picture >= 0) {
        // The picture is a frame of the play screen's page when the atlas has it (so the
        // particles share the draw calls of the effects around them), else its own file.
        const char* name = getParticleTextureName(look.picture);
        if (SpriteFrame* frame = SpriteFrameCache::getInstance().findFrame(name)) {
            mParticle->setTextureFrame(frame);
        } else {
            mParticle->setTexture(TextureCache::getInstance().getTexture(name));
        }
    }
}
