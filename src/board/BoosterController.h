// BoosterController: the in-level boosters on the board: whether the armed booster may be
// used on the pressed piece, and carrying it out.
//
// The player arms a booster on the booster bar; the board's next press applies it
// (TouchController), and only when it was applied does the press handler spend it. Every
// booster shows its effect on the pressed cell at once and strikes 1.25 s later:
// - hammer: the piece alone explodes as a group of one (a special hit, worth the group's
//   10 points), through the normal explosion of released groups;
// - line, bomb, colour: the piece runs its own answer to that booster (CandySprite's
//   explodeByBoosterHV, ...Bomb, ...Rubic: its row and column, a diamond around it, or its
//   colour; special pieces answer with their combinations).
// The line booster holds touches off for 2.45 s in all.
//
// Who may take which booster: the hammer anything but the drop items and the cup; the line
// and the bomb what special items break; the colour booster coloured and special pieces.
//
// While a booster waits to strike, its piece is held (not at rest), so the board takes no
// press and the bar offers no booster until it has struck: a piece could otherwise be
// tapped away, or struck twice, under a booster that is about to strike it.
//
// Ownership: the controller points at the board that owns it. Bad input: no pressed cell,
// an empty cell or no armed booster is refused (false) and changes nothing.
#pragma once

class Board;
class CandySprite;

class BoosterController {
public:
    // The booster strikes this long after it was applied.
    static constexpr float STRIKE_DELAY = 1.25f;
    // Touches are refused this long after the line booster was applied.
    static constexpr float LINE_COOLDOWN = 2.45f;
    // The booster's effect on the pressed cell.
    static constexpr float EFFECT_SECONDS = 2.0f;

    explicit BoosterController(Board& board) : mBoard(board) {}

    // The booster armed on the board's booster bar (BoosterType), BOOSTER_NONE without one.
    int getArmedBooster() const;
    // May the armed booster be used on the piece of the pressed cell (mTouchedCell)?
    bool canUseBooster() const;
    // Applies the armed booster to the piece of the pressed cell; true when it did.
    bool useBooster();

private:
    // The piece on the pressed cell, or null.
    CandySprite* touchedPiece() const;

    Board& mBoard;
};
