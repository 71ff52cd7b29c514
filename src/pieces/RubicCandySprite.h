// RubicCandySprite: the colour piece (61..66) that a group of 9 or more leaves behind; its
// colour (identifier mod 10) is the colour of the group that made it.
//
// Tapped, it strikes every coloured piece of its colour with lightning. Beside line or
// bomb pieces its lightning turns the pieces of its colour into lines or bombs that then
// go off; beside another colour piece the whole board goes off from it outward. Sweeps of
// other special pieces pass over it: only a tap or a combination sets it off. Its picture
// is the looping colour-piece animation of its colour. It holds nothing of its own.
//
// The combination handlers are static and take the touched piece that runs them (see
// HVCandySprite); the line and bomb pieces' colour combinations are the same lightning.
#pragma once

#include "engine/core/RefCounted.h"
#include "pieces/CandySprite.h"

#include <vector>

class RubicCandySprite : public CandySprite {
public:
    // The lightning strike: T = LEAD + STEP × pieces + TAIL seconds.
    static constexpr float STRIKE_LEAD = 0.3f;
    static constexpr float STRIKE_STEP = 0.08f;
    static constexpr float STRIKE_TAIL = 0.6f;
    static constexpr float STRIKE_STRETCH = 0.3f;
    static constexpr float STRIKE_COOLDOWN_EXTRA = 0.2f;
    static constexpr int LINE_POINTS = 300;
    static constexpr int BOMB_POINTS = 350;
    static constexpr int BOARD_POINTS = 400;
    // Converted lines go off in threes, half a second apart; converted bombs one by one.
    static constexpr int LINE_BATCH = 3;
    static constexpr float LINE_BATCH_SECONDS = 0.5f;
    static constexpr float BOMB_STEP_SECONDS = 0.1f;
    // The whole-board blast.
    static constexpr float BOARD_DELAY = 2.6f;
    static constexpr float BOARD_STEP = 0.05f;
    static constexpr float BOARD_COOLDOWN = 4.0f;
    // The whole-board blast darkens the sky as its charge lets go.
    static constexpr float BOARD_ATMOSPHERE_DELAY = 2.3f;

    bool isExplodableBySpecialItem() const override;
    // The strike on every coloured piece of its colour; true.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // The boosters on a colour piece run its combinations alone.
    void explodeByBoosterHV() override;
    void explodeByBoosterBomb() override;
    void explodeByBoosterRubic() override;

    // Colour with line, and colour with bomb: the pieces of this piece's colour become
    // lines (or bombs) and go off.
    static void specialExplodeWithHVCandy(CandySprite& handler, List<CandySprite*>& group);
    static void specialExplodeWithBombCandy(CandySprite& handler, List<CandySprite*>& group);
    // Colour with colour: every piece special items break, from `handler` outward.
    static void specialExplodeWithRubicCandy(CandySprite& handler, List<CandySprite*>& group);

    // How a lightning combination treats what it strikes.
    struct Conversion {
        int colour;          // 1..6: the colour struck
        CandyAndTargetID to; // LINE_H (a random direction each) or BOMB_PIECE
        int points;
        bool departSound; // the members' pick-up sound
        bool holdStruck;  // struck pieces wait (moveState 5) for their lightning
        bool hideHandler; // the handler vanishes once the strike is set up
        int bombSounds;   // bomb sounds when the strike ends
    };
    // The lightning combination of `handler`'s group (colour with line or bomb, line or
    // bomb with colour).
    static void lightningCombo(CandySprite& handler, List<CandySprite*>& group,
                               const Conversion& how);
    // The colour a line or bomb combination with a colour piece strikes: that of the last
    // colour piece of `group`, or a colour of the level.
    static int comboColour(const CandySprite& handler, const List<CandySprite*>& group);

    // Runs the lightning from `from` to each struck piece and shows the strike's effects;
    // `atMidpoint(i)` runs when lightning i is halfway, `atEnd(i)` when it is removed.
    // Returns T. The colour booster on a plain piece strikes with it too.
    static float strike(Board* board, const Vec2& from, int colour,
                        const std::vector<RefPtr<CandySprite>>& struck,
                        const std::function<void(int)>& atMidpoint,
                        const std::function<void(int)>& atEnd);

    RubicCandySprite() = default;

protected:
    ~RubicCandySprite() override;
};
