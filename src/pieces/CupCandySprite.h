// CupCandySprite: the two-by-two item (81) that must be brought down to an exit.
//
// It stands on the top-left cell of a 2 x 2 block, drawn at the block's centre, and all
// four cells point at it; it falls as a block. Nothing but an exit explodes it, and its
// death frees all four cells. Its picture is a looping animation. It holds nothing of its
// own.
#pragma once

#include "pieces/CandySprite.h"

class CupCandySprite : public CandySprite {
public:
    bool isExplodableByMatch() const override;
    bool isExplodableBySpecialItem() const override;
    bool isEffectiveToNeighbors() const override;

    CupCandySprite() = default;

protected:
    ~CupCandySprite() override;
};
