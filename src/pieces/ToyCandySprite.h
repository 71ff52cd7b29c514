// ToyCandySprite: the fixed toy (95), freed once no ice or wire cage holds it.
//
// Only special sweeps hit it directly; the board explodes every uncovered toy after a
// drop. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class ToyCandySprite : public CandySprite {
public:
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    ToyCandySprite() = default;

protected:
    ~ToyCandySprite() override;
};
