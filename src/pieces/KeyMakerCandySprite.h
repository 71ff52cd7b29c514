// KeyMakerCandySprite: the key bag (91), a fixed piece that hands out a key for every hit
// while a key target remains.
//
// Neighbouring explosions and special sweeps hit it; it never falls and is never tapped.
// Once hit it stays on the board alive (the board holds no dead piece), and `opened` says
// that it has been hit: the hammer no longer reaches it, as it reaches no piece the board
// is done with.
#pragma once

#include "pieces/CandySprite.h"

class KeyMakerCandySprite : public CandySprite {
public:
    // A hit shows nothing of its own: the key that comes out is the picture.
    void playExplosionAnimation(std::function<void()> done) override;
    // Hands out a key to the target that takes one and stays, ready for the next hit.
    void onDeath(bool keepCell, bool flag) override;
    bool isExplodableByNeighbor() const override;
    bool isExplodableByMatch() const override;
    bool isMovable() const override;
    bool isEffectiveToNeighbors() const override;

    bool opened = false; // hit at least once

    KeyMakerCandySprite() = default;

protected:
    ~KeyMakerCandySprite() override;
};
