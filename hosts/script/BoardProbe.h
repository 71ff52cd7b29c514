// BoardProbe: what a script may ask of the live board without changing it: whether it
// takes a touch now, which verdict the level has reached, and whether the board and the
// counters still hold together.
//
// Decisions a reader must know:
// - "At rest" means the turn is over and the board would take a touch: the board is in
//   BOARD_READY (or BOARD_BOOSTER, where a touch applies the booster), no touch cooldown
//   is left, no shuffle runs, no released group waits to explode, the turn end of the last
//   move has been played (mMovePlayed is clear again), a level that has ended has its
//   verdict, every piece on the grid is at MOVE_REST with no fall waiting, and the
//   board's last frame update found nothing to explode or drop (mSettled; a booster's
//   blast has no turn end to wait for). The touch controller alone would take a press a
//   frame earlier, between an explosion and the fall it starts; a script wants the
//   settled board.
// - The verdict is the board's own decision (mVerdict, made once the board has settled
//   after the deciding move), not a guess from the counters: a level whose last target
//   piece is still flying to the bar has not been won yet.
// - A paused board is not waited for: pausing is what the script asked for, and `rest`
//   would only run into its time limit.
// - The grid checks only run at rest: while pieces fall, a cell and the grid may name
//   different pieces for a frame by design. They include each cell's covers: its layer
//   counters in range and matched by the cover pieces it lists, bubble, cage, ice.
//
// Ownership: holds nothing; every call reads Board::getInstance(), the current Level and
// the target bar as they are. With no board (or no level) at all, the board is not at
// rest, the verdict is "none" and there is nothing to check.
#pragma once

#include <string>

class Board;

class BoardProbe {
public:
    enum Verdict { VERDICT_NONE, VERDICT_WON, VERDICT_LOST, VERDICT_OUT_OF_MOVES };

    // Whether the live board would take a touch now (see the notes above). Asked every
    // frame of a `rest`, so it builds no message.
    static bool isBoardAtRest();
    // What keeps the board from being at rest ("a released group waits to explode", ...),
    // "" when it is at rest; for messages.
    static std::string whyNotAtRest();
    // The verdict the live board has decided; VERDICT_NONE without a board.
    static Verdict getVerdict();
    static const char* getVerdictName(Verdict verdict);
    // The board's state as a word ("ready", "busy", ...); "state N" for a number the
    // board does not name.
    static std::string getStateName(int state);
    // The first broken invariant of the live board and the current level, or "" when all
    // hold. `atRest` says whether the grid checks apply.
    static std::string findViolation(bool atRest);

    BoardProbe() = delete;

private:
    static std::string findGridViolation(const Board* board);
};
