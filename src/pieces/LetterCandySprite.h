// LetterCandySprite: the letter blocker with two layers (105) or one (104).
//
// Neighbouring explosions and special sweeps hit it; the first hit takes the outer layer,
// the second collects it. Each layer is a looping animation; a new layer's animation
// replaces the old one. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class LetterCandySprite : public CandySprite {
public:
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isEffectiveToNeighbors() const override;

    LetterCandySprite() = default;

protected:
    ~LetterCandySprite() override;
};
