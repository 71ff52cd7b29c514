// PearlCandySprite: the pearl, closed (121) or open (122). A hit opens it; a second hit
// while it is open takes it; an opened pearl stays open through the next turn start and
// closes at the one after.
//
// Neighbouring explosions and special sweeps hit it; it falls but is never tapped. Its
// picture is the layout "effect/oven_init_show_hide.csb" on a transparent frame, built
// once; a change of kind plays the layout's animation "hide" (121) or "show" (122) on it.
//
// Ownership: the piece keeps the layout's timeline for as long as it lives.
//
// Bad input: a layout without those animations keeps its current look (the timeline
// warns once).
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/ui/Timeline.h"
#include "pieces/CandySprite.h"

class PearlCandySprite : public CandySprite {
public:
    // Closed (121), a hit opens it (50 points); open (122), a hit takes it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // Sends the pearl's token to the target that takes it, or goes.
    void onDeath(bool keepCell, bool flag) override;
    static constexpr const char* LAYOUT = "effect/oven_init_show_hide.csb";

    void updateImage(bool flag) override;

    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isEffectiveToNeighbors() const override;

    // Set when the pearl opens, so that it stays open through the next turn start.
    bool justOpened = false;

    PearlCandySprite() = default;

protected:
    ~PearlCandySprite() override;

private:
    RefPtr<Timeline> mTimeline;
};
