// FrozenCandySprite: the ice cover with three (94), two (93) or one (92) layers left, over
// another piece, which it shields from hits and holds in place.
//
// Every hit plays the ice break sound. Each hit but the last takes one layer (50 points,
// break particles; the identifier steps down and the picture with it) without marking the
// ice as exploding, so a second hit in the same turn takes the next layer; the hit on the
// last layer is the standard explosion. The last layer is drawn see-through. It holds
// nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class FrozenCandySprite : public CandySprite {
public:
    // The identifier of the last layer; every hit above it steps down one.
    static constexpr CandyAndTargetID LAST_LAYER = FROZEN_1;

    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isFixed() const override;

    FrozenCandySprite() = default;

protected:
    ~FrozenCandySprite() override;
};
