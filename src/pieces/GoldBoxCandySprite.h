// GoldBoxCandySprite: the two-by-two gold box (96) holding six gold bars, one handed out
// per hit.
//
// It stands on the top-left cell of a 2 x 2 block, drawn at the block's centre, and all
// four cells point at it. Neighbouring explosions (except those of special pieces) and
// special sweeps hit it; it is fixed and never tapped. Its picture is the layout
// "effect/candy_init_GoldBox.csb" on a transparent frame, whose children "1" .. "6" are
// the bars; the first `barsLeft` of them show. Its death frees all four cells.
//
// Ownership: `barNodes` point into the layout, a child of the piece.
//
// Bad input: a layout without some bar node simply has nothing to show or hide there.
#pragma once

#include "pieces/CandySprite.h"

#include <cstdint>

class GoldBoxCandySprite : public CandySprite {
public:
    static constexpr int BAR_COUNT = 6;
    static constexpr const char* LAYOUT = "effect/candy_init_GoldBox.csb";

    bool initWithType(CandyAndTargetID id, Board* owner) override;
    // Every hit, whatever its reason, hands out a bar (50 points) to the target that takes
    // one; the last bar goes with the box, which explodes. It is never claimed, so every
    // sweep of a turn takes its own bar.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void onDeath(bool keepCell, bool flag) override;
    void updateImage(bool flag) override;

    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    Node* barNodes[BAR_COUNT] = {}; // "1" .. "6" of the layout
    int32_t barsLeft = BAR_COUNT;

    GoldBoxCandySprite() = default;

protected:
    ~GoldBoxCandySprite() override;
};
