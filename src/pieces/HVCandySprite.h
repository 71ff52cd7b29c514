// HVCandySprite: the line piece that a group of 5 or 6 leaves behind, horizontal (132) or
// vertical (133).
//
// Tapped alone it sweeps its row or column, the pieces nearer it first; tapped beside
// other line pieces it fires the line-with-line cross, beside a bomb the wide cross. Its picture is
// the looping rotor animation of its direction. It holds nothing of its own.
//
// The combination handlers are static and take the piece that handles them: the touched
// piece of a merged group runs them whatever special piece it is, so they may use only
// what every piece has (its cell, position, board and flags).
#pragma once

#include "pieces/CandySprite.h"

class HVCandySprite : public CandySprite {
public:
    // Hit pieces wait this long, plus STEP per cell of distance along the line.
    static constexpr float LINE_DELAY = 0.325f;
    static constexpr float LINE_STEP = 0.03f;
    static constexpr float LINE_COOLDOWN = 0.65f;
    // The cross of two or more lines.
    static constexpr int CROSS_POINTS = 200;
    static constexpr float CROSS_DELAY = 0.4f;
    static constexpr float CROSS_STEP = 0.03f;
    // The wide cross of a line with a bomb.
    static constexpr int WIDE_CROSS_POINTS = 250;
    static constexpr float WIDE_ROW_DELAY = 0.4f;
    static constexpr float WIDE_COLUMN_DELAY = 1.2f;
    static constexpr float WIDE_STEP = 0.03f;
    static constexpr float WIDE_SECOND_EFFECT = 0.8f;
    static constexpr float WIDE_COOLDOWN = 1.6f;

    // The row or column sweep; true.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // The line and bomb boosters on a line piece fire its cross, or its line with a bomb,
    // alone.
    void explodeByBoosterHV() override;
    void explodeByBoosterBomb() override;
    // The colour booster on a line piece strikes a colour of the level.
    void explodeByBoosterRubic() override;

    // Line with line: the whole row and column of `handler` go off, the farther the later;
    // the members leave without flying.
    static void specialExplodeWithHVCandy(CandySprite& handler, List<CandySprite*>& group);
    // Line with bomb: a cross three cells wide, the horizontal band first and the vertical
    // band 0.8 s later.
    static void specialExplodeWithBombCandy(CandySprite& handler, List<CandySprite*>& group);
    // Line with colour: lightning turns the pieces of the colour piece's colour into lines,
    // which go off in threes.
    static void specialExplodeWithRubicCandy(CandySprite& handler, List<CandySprite*>& group);

    HVCandySprite() = default;

protected:
    ~HVCandySprite() override;
};
