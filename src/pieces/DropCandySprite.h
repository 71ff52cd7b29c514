// DropCandySprite: an item (72, 73) that must be brought down to an exit cell.
//
// It falls and slides like a piece, but nothing explodes it except reaching an exit; then
// it flies to its target. Its picture is a looping animation. It holds nothing of its
// own.
#pragma once

#include "pieces/CandySprite.h"

class DropCandySprite : public CandySprite {
public:
    // Collected at an exit: it flies itself to the target that takes its kind, or goes.
    void onDeath(bool keepCell, bool flag) override;
    bool isExplodableByMatch() const override;
    bool isExplodableBySpecialItem() const override;
    bool isEffectiveToNeighbors() const override;

    DropCandySprite() = default;

protected:
    ~DropCandySprite() override;
};
