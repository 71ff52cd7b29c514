// ChameleonCandySprite: a coloured piece (21..26) that takes a new colour at every turn
// start.
//
// In every group it behaves like the plain piece of its colour (identifier mod 10). Its
// picture is that plain face with the chameleon overlay of its colour on top, so the
// player reads its colour as for any piece. It holds nothing of its own but the overlay
// child.
#pragma once

#include "pieces/CandySprite.h"

class ChameleonCandySprite : public CandySprite {
public:
    void updateImage(bool flag) override;

    ChameleonCandySprite() = default;

protected:
    ~ChameleonCandySprite() override;
};
