// ColorPotCandySprite: the colour pot (31..36), broken by a neighbouring coloured piece
// of its colour (identifier mod 10) exploding, or by a special sweep.
//
// It falls like a piece but cannot be tapped. It counts toward target 71 and toward its
// own identifier. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class ColorPotCandySprite : public CandySprite {
public:
    // The standard explosion, with the break sound of its kind on the hit that breaks it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByNeighborColorCandy() const override;
    bool isExplodableByMatch() const override;
    bool isEffectiveToNeighbors() const override;

    ColorPotCandySprite() = default;

protected:
    ~ColorPotCandySprite() override;
};
