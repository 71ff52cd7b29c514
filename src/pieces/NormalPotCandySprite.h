// NormalPotCandySprite: the plain pot (71), broken by any explosion next to it.
//
// It falls like a piece but cannot be tapped; a neighbouring group or colour sweep, or a
// special sweep, breaks it. It counts toward target 71. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class NormalPotCandySprite : public CandySprite {
public:
    // The standard explosion, with the break sound of its kind on the hit that breaks it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isEffectiveToNeighbors() const override;

    NormalPotCandySprite() = default;

protected:
    ~NormalPotCandySprite() override;
};
