// MultiplyCandySprite: the indestructible box (101).
//
// Every predicate is false: nothing hits, moves or breaks it, and it stays for the whole
// level. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class MultiplyCandySprite : public CandySprite {
public:
    // Nothing breaks it, not even a hit that reaches it unasked (the hammer's): false.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByMatch() const override;
    bool isExplodableBySpecialItem() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    MultiplyCandySprite() = default;

protected:
    ~MultiplyCandySprite() override;
};
