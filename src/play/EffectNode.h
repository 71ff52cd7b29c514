// EffectNode: one short animated effect (an explosion, a blast, a booster hit), made from
// the layout file of its kind and replayed from the start each time it is shown.
//
// The kind is a number into szEffectNodeFiles; kinds with an empty entry, and numbers
// outside the table, make an effect node with nothing in it, which the game may place and
// show like any other. SpawnManager makes effects and keeps used ones for reuse; the board
// places, shows and removes them.
//
// The layout's direct child "Particle_1", when it has one, is the piece's break particles:
// showing the effect gives them the picture (and, for blockers, the count) of the piece
// kind set with setPieceId, and starts them afresh, so a reused effect bursts again.
//
// Nobody watches while the stage draws nothing (the level bot): an effect made then loads
// no layout, since nothing of the game reads one (its timing is the board's timers, and the
// tweaks of an effect's parts skip parts that are not there). It loads its layout the
// first time it is shown while someone watches, so a pooled effect looks as it should.
//
// Ownership: the node owns its layout tree (a child) and retains its timeline. Whoever
// took the effect from SpawnManager owns one reference until it gives it back or
// releases it.
//
// Bad input: a missing or broken layout file leaves the node empty (the layout loader
// warns once naming the file); a piece identifier outside the particle table keeps the
// layout's own picture.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Node.h"
#include "level/CandyAndTargetID.h"

class ParticleEmitter;
class Timeline;

class EffectNode : public Node {
public:
    static constexpr int KIND_COUNT = 49;
    // What the break particles show for blockers (pieces without a colour of their own).
    static constexpr int BLOCKER_PARTICLES = 100;

    // An effect of `kind`; autoreleased.
    static EffectNode* create(int kind);
    // Loads the layout of `kind` into a node made by init().
    bool initWithKind(int kind);

    // Plays the effect from its first frame (looping when setLoop was given true) and
    // starts its break particles for the piece kind of setPieceId.
    void showEffect();
    // Stops the node's actions, its animation and its break particles; the effect keeps
    // its last picture until it is shown again.
    void stopEffect();

    int getKind() const { return mKind; }
    void setLoop(bool loop) { mLoop = loop; }
    bool isLoop() const { return mLoop; }
    // The piece the break particles come from; read by showEffect.
    void setPieceId(CandyAndTargetID id) { mPieceId = id; }
    CandyAndTargetID getPieceId() const { return mPieceId; }

    // The loaded layout, or null for an effect with nothing in it (or none loaded yet).
    Node* getEffectRoot() const { return mEffectRoot.get(); }
    Timeline* getTimeline() const { return mTimeline.get(); }
    // The break particles, or null.
    ParticleEmitter* getParticle() const { return mParticle.get(); }

    EffectNode() = default;

protected:
    ~EffectNode() override;

private:
    // Loads the layout of mKind, once.
    void build();
    void setUpParticle();

    int mKind = 0;
    bool mBuilt = false;
    bool mLoop = false;
    RefPtr<Timeline> mTimeline;
    RefPtr<Node> mEffectRoot;
    RefPtr<ParticleEmitter> mParticle;
    CandyAndTargetID mPieceId = PIECE_NONE;
};

// The layout file of each effect kind; "" where a kind shows nothing.
extern const char* const szEffectNodeFiles[EffectNode::KIND_COUNT];

// The file of `kind`, "" for an empty entry and for numbers outside the table.
const char* getEffectNodeFile(int kind);
