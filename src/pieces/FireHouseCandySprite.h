// FireHouseCandySprite: the fire house, unlit (106) or lit (107).
//
// A hit lights it; once no unlit house is left on the board, every lit one is collected.
// It is fixed and never tapped. The unlit house is a frame, the lit one a looping
// animation. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class FireHouseCandySprite : public CandySprite {
public:
    // Lights an unlit house (50 points); a lit one takes no more. It never explodes: lit
    // houses leave together once none is left unlit (the turn cycle sends them).
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    FireHouseCandySprite() = default;

protected:
    ~FireHouseCandySprite() override;
};
