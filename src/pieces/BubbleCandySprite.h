// BubbleCandySprite: the bubble cover (74) over another piece; one layer.
//
// It does not shield the piece under it: it bursts when that piece explodes in a group
// or is struck by a sweep. The board draws it in its bubble layer, above the pieces. It
// holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class BubbleCandySprite : public CandySprite {
public:
    // The standard explosion, with the break sound of its kind on the hit that breaks it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isEffectiveToNeighbors() const override;

    BubbleCandySprite() = default;

protected:
    ~BubbleCandySprite() override;
};
