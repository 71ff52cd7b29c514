// CrownCandySprite: the crown, hidden (108) or shown (109); it flips between the two at
// every turn start and can only be taken while shown.
//
// Neighbouring explosions and special sweeps hit it; it is fixed and never tapped. Its
// picture is the layout "effect/eff_crown_show_hide.csb" on a transparent frame, built
// once; a change of kind plays the layout's animation "hide" (108) or "show" (109) on it.
//
// Ownership: the piece keeps the layout's timeline for as long as it lives.
//
// Bad input: a layout without those animations keeps its current look (the timeline
// warns once).
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/ui/Timeline.h"
#include "pieces/CandySprite.h"

class CrownCandySprite : public CandySprite {
public:
    // Hidden (108), a hit does nothing and is not taken (false); shown (109), it scores
    // 50 and explodes as any piece does.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // Sends the crown's token to the target that takes it, or goes.
    void onDeath(bool keepCell, bool flag) override;
    static constexpr const char* LAYOUT = "effect/eff_crown_show_hide.csb";

    void updateImage(bool flag) override;

    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    CrownCandySprite() = default;

protected:
    ~CrownCandySprite() override;

private:
    RefPtr<Timeline> mTimeline;
};
