// ColorBlockCandySprite: the fixed colour block (41..46), broken by a neighbouring
// coloured piece of its colour (identifier mod 10) exploding, or by a special sweep.
//
// It counts toward target 134. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class ColorBlockCandySprite : public CandySprite {
public:
    bool isExplodableByNeighborColorCandy() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    ColorBlockCandySprite() = default;

protected:
    ~ColorBlockCandySprite() override;
};
