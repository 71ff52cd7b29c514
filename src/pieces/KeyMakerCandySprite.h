// KeyMakerCandySprite: the key bag (91), a fixed piece that hands out a key for every hit
// while a key target remains.
//
// Neighbouring explosions and special sweeps hit it; it never falls and is never tapped.
// It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class KeyMakerCandySprite : public CandySprite {
public:
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    KeyMakerCandySprite() = default;

protected:
    ~KeyMakerCandySprite() override;
};
