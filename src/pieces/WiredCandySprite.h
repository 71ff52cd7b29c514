// WiredCandySprite: the wire cage with two (103) or one (102) layers left, over another
// piece, which it shields from hits and holds in place; unlike ice it ignores explosions
// next to it.
//
// Every hit plays the cage break sound. Each hit but the last takes one layer (50 points,
// break particles; the identifier steps down and the picture with it) without marking the
// cage as exploding, so a second hit in the same turn takes the next layer; the hit on the
// last layer is the standard explosion. It holds nothing of
// its own.
#pragma once

#include "pieces/CandySprite.h"

class WiredCandySprite : public CandySprite {
public:
    // The identifier of the last layer; every hit above it steps down one.
    static constexpr CandyAndTargetID LAST_LAYER = WIRED_1;

    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isFixed() const override;

    WiredCandySprite() = default;

protected:
    ~WiredCandySprite() override;
};
