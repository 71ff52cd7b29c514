// BonusTime: what a won level does with the moves it did not need.
//
// The turn cycle starts it 3 s after the win (when the win effect is over). Every move
// left, as far as there are coloured pieces to take, turns a random coloured piece into a
// line piece (a random direction): 500 points at once and 500 more when the piece has
// popped up, one move off the bar as it does. The line pieces pop up 0.1 s apart and go
// off three at a time, 0.5 s apart, from n × 0.1 s on (n the pieces made); every special
// piece already on the board goes off by itself after n × 0.2 + 0.1 s. What they hit, and
// the falls that follow, run through the board's normal frame logic.
//
// Moves left beyond the coloured pieces on the board are neither counted down nor scored.
//
// The board's mBonusPending holds from the win until the last of these explosions and
// points has happened: the board's verdict waits for it as well as for a board at rest,
// because a board can rest for a moment between two batches of line pieces. The timing
// runs on the board, not on the pieces, so a piece struck early by another line never
// leaves bonus time waiting for it.
//
// Ownership: it points at the board that owns it. Bad input: no moves left, or no coloured
// piece, makes no line piece; a board without a level does nothing.
#pragma once

class Board;

class BonusTime {
public:
    // Bonus time starts this long after the win.
    static constexpr float START_DELAY = 3.0f;
    // Points of a move: half when its line piece is made, half when it has popped up.
    static constexpr int HALF_MOVE_POINTS = 500;
    static constexpr float POP_STEP = 0.1f;
    static constexpr float POP_SCALE = 1.1f;
    static constexpr float POP_SHRINK_SECONDS = 0.1f;
    static constexpr int BATCH = 3;
    static constexpr float BATCH_SECONDS = 0.5f;
    static constexpr float SPECIAL_STEP = 0.2f;
    static constexpr float SPECIAL_LEAD = 0.1f;
    // The glow under a line piece as it pops up.
    static constexpr int POP_EFFECT_KIND = 44;
    static constexpr float POP_EFFECT_SECONDS = 1.0f;

    explicit BonusTime(Board& board) : mBoard(board) {}

    // Runs startBonusTime START_DELAY seconds from now; mBonusPending holds from now on.
    void schedule();
    // Turns the moves left into line pieces and sets every special piece off (see above).
    void startBonusTime();

private:
    Board& mBoard;
};
