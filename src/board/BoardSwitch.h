// BoardSwitch: the move from a level's first board to its second.
//
// A level may have a second board. Once the first board holds nothing more that the
// level's open targets need (targets of colours and special pieces, which any board can
// serve, never hold it back), the first board announces "Step 2/2" on the target bar
// and, when the announcement has played, asks the scene to bring in the second board
// (the board's mOnSwitchBoard), which it builds from the same Level; the target bar,
// score and moves carry over. Checked on every idle frame of the first board, once.
//
// Decisions a reader must know:
// - From the announcement on, the first board is done with: it stays busy, so no touch,
//   hint, shuffle or verdict happens on a board that is about to leave.
// - A level that is already won or out of moves does not switch: the verdict comes first,
//   and a continue (more moves) lets the switch happen afterwards.
// - The switch needs a scene that can carry it out (a board without mOnSwitchBoard never
//   announces one) and a second board with a playable square.
//
// Ownership: points at the board that owns it. The announcement runs on the target bar's
// step label (or on the board, without one) and keeps the board alive until it is over.
//
// Bad input: a level whose second board has no playable square (no size, no square, or
// not a board at all) plays on its first board only, and a second board of another size
// than the first is shown at its own size; each with one warning.
#pragma once

#include "level/CandyAndTargetID.h"

class Board;
class Level;

class BoardSwitch {
public:
    static constexpr const char* STEP_TEXT = "Step 2/2";
    // The announcement: a wait, the text appears and hops, another wait, then the switch.
    static constexpr float STEP_DELAY = 1.5f;
    static constexpr float STEP_JUMP_SECONDS = 1.1f;
    static constexpr float STEP_JUMP_HEIGHT = 30.0f;
    static constexpr int STEP_JUMPS = 3;
    static constexpr float STEP_HOLD = 1.3f;

    explicit BoardSwitch(Board& board) : mBoard(board) {}

    // How many things on this board still count for target kind `target`: pieces by the
    // target rule (a two-by-two piece once per cell), crates and letters once more for a
    // target of their family, and the bubble, wire cage and ice on a cell for targets of
    // those kinds. Only whether it is 0 matters.
    int getCandyCount(CandyAndTargetID target) const;
    // Whether every open target of the level is one the next board can serve or one this
    // board holds nothing more for.
    bool isBoardDone() const;
    // Starts the switch when the board is done (see the notes above).
    void checkForBoardSwitch();
    // Forgets what it found out about the level (the board is being built again).
    void reset();
    // Whether board `index` of `level` has at least one playable square.
    static bool hasPlayableBoard(const Level& level, int index);

private:
    // Warns once about a second board that cannot be played, or of another size.
    bool checkSecondBoard();

    Board& mBoard;
    bool mSecondBoardChecked = false;
    bool mSecondBoardPlayable = false;
};
