// RubicCandySprite: the colour piece (61..66) that a group of 9 or more leaves behind; its
// colour (identifier mod 10) is the colour of the group that made it.
//
// Tapped, it clears every coloured piece of its colour. Sweeps of other special pieces
// pass over it: only a tap or a combination sets it off. Its picture is the looping
// colour-piece animation of its colour. It holds nothing of its own.
#pragma once

#include "pieces/CandySprite.h"

class RubicCandySprite : public CandySprite {
public:
    bool isExplodableBySpecialItem() const override;

    RubicCandySprite() = default;

protected:
    ~RubicCandySprite() override;
};
