// HVCandySprite: the line piece that a group of 5 or 6 leaves behind, horizontal (132) or
// vertical (133).
//
// Tapped alone it sweeps its row or column; beside other special pieces it starts a
// combination. Its picture is the looping rotor animation of its direction. It holds
// nothing of its own; every predicate is the plain piece's.
#pragma once

#include "pieces/CandySprite.h"

class HVCandySprite : public CandySprite {
public:
    HVCandySprite() = default;

protected:
    ~HVCandySprite() override;
};
