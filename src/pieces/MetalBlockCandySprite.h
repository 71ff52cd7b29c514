// MetalBlockCandySprite: the fixed metal block (123), broken by special sweeps only.
//
// It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class MetalBlockCandySprite : public CandySprite {
public:
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    MetalBlockCandySprite() = default;

protected:
    ~MetalBlockCandySprite() override;
};
