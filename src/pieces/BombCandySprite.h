// BombCandySprite: the bomb piece (131) that a group of 7 or 8 leaves behind.
//
// Tapped alone it blasts the diamond of cells within two steps of it; beside a line piece
// it fires the wide cross, beside another bomb the 5 × 5 square. Its picture is the
// looping bomb animation. It holds nothing of its own.
//
// Like the line piece's, the combination handlers are static and take the touched piece
// that runs them, which need not be a bomb.
#pragma once

#include "pieces/CandySprite.h"

class BombCandySprite : public CandySprite {
public:
    static constexpr int BLAST_RADIUS = 2; // steps, counted along rows and columns
    static constexpr float BLAST_DELAY = 0.33f;
    static constexpr float BLAST_COOLDOWN = 0.5f;
    static constexpr int SQUARE_POINTS = 300;
    static constexpr int SQUARE_RADIUS = 2;
    static constexpr float SQUARE_DELAY = 0.9f;
    static constexpr int BOOSTER_RADIUS = 3;
    static constexpr float BOOSTER_SCALE = 2.0f;
    static constexpr float LINE_BOOSTER_ROW_DELAY = 0.4f;
    static constexpr float LINE_BOOSTER_COLUMN_DELAY = 1.2f;
    static constexpr float LINE_BOOSTER_STEP = 0.03f;
    static constexpr float LINE_BOOSTER_SECOND_EFFECT = 0.8f;
    static constexpr float LINE_BOOSTER_COOLDOWN = 1.6f;

    // The blast; true.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // The bomb booster on a bomb: a diamond of radius 3, the bomb itself included, which
    // then blasts as usual.
    void explodeByBoosterBomb() override;
    // The line booster on a bomb: a cross three cells wide around where the pieces are
    // drawn; the bomb itself is lifted off.
    void explodeByBoosterHV() override;
    // The colour booster on a bomb strikes a colour of the level.
    void explodeByBoosterRubic() override;

    // Bomb with line: the same wide cross as the line piece's.
    static void specialExplodeWithHVCandy(CandySprite& handler, List<CandySprite*>& group);
    // Bomb with bomb: every piece of the 5 × 5 square at once, 0.9 s after it starts.
    static void specialExplodeWithBombCandy(CandySprite& handler, List<CandySprite*>& group);
    // Bomb with colour: lightning turns the pieces of the colour piece's colour into bombs,
    // which go off one by one.
    static void specialExplodeWithRubicCandy(CandySprite& handler, List<CandySprite*>& group);

    BombCandySprite() = default;

protected:
    ~BombCandySprite() override;
};
