// LetterCandySprite: the letter blocker with two layers (105) or one (104).
//
// Neighbouring explosions and special sweeps hit it; the first hit takes the outer layer,
// the second collects it. Each layer is a looping animation; a new layer's animation
// replaces the old one. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class LetterCandySprite : public CandySprite {
public:
    // The outer layer (105) breaks off (50 points, particles); the inner one (104)
    // explodes as any piece does.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // Sends the letter's token to the target that takes it, or goes.
    void onDeath(bool keepCell, bool flag) override;
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isEffectiveToNeighbors() const override;

    LetterCandySprite() = default;

protected:
    ~LetterCandySprite() override;
};
