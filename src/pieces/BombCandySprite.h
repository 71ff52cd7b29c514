// BombCandySprite: the bomb piece (131) that a group of 7 or 8 leaves behind.
//
// Tapped alone it blasts the cells around it; pressed beside other special pieces it
// starts a combination. Its picture is the looping bomb animation. It holds nothing of
// its own; every predicate is the plain piece's.
#pragma once

#include "pieces/CandySprite.h"

class BombCandySprite : public CandySprite {
public:
    BombCandySprite() = default;

protected:
    ~BombCandySprite() override;
};
