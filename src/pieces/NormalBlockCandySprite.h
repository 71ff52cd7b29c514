// NormalBlockCandySprite: the crate with three (77), two (76) or one (75) layers left.
//
// Neighbouring explosions and special sweeps hit it; it is fixed and never tapped. Every
// hit plays the crate break sound. Each hit but the last takes one layer (50 points, break
// particles; the identifier steps down and the picture with it) without marking the crate
// as exploding, so a second hit in the same turn takes the next layer; the hit on the last
// layer is the standard explosion. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class NormalBlockCandySprite : public CandySprite {
public:
    // The identifier of the last layer; every hit above it steps down one.
    static constexpr CandyAndTargetID LAST_LAYER = NORMAL_BLOCK_1;

    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    NormalBlockCandySprite() = default;

protected:
    ~NormalBlockCandySprite() override;
};
