// BotPolicy: which group the level bot taps next.
//
// Decisions a reader must know:
// - A legal move is what the touch controller would take on the settled board: a
//   playable, uncovered cell whose piece explodes by a match and whose group may explode
//   (during a tutorial, a group that touches the cell the tutorial points at). Pieces of
//   one coloured group are one move, tapped on the group's first cell in reading order; a
//   special piece's group is its direct special neighbours only, so each special piece is
//   a move of its own.
// - Random picks a legal move uniformly with its own std::mt19937 seeded from the run's
//   seed, never the C library's rand: the game draws its pieces from rand, and a policy
//   that drew from it too would give another board than a script with the same taps.
// - Greedy takes the move that takes the most things counting toward a target still to
//   collect (the game's countsTowardTarget rule), then the largest group, then the first
//   in reading order. What a move takes: its pieces, or the covers that take the hit for
//   covered ones (a layer of a blocker counts as its last layer would), the bubbles that
//   burst with them, and what the group breaks or strips next door (pots, crates, blocks
//   of its colour, ice). A time bomb in the group counts too, whatever the targets (a
//   player clears it before it goes off; one with 3 moves left or fewer outweighs any
//   other move), and so does a piece under a cup still to bring down. A special piece's move counts
//   what its sweep strikes (a line its row or column, a bomb its diamond, a colour piece its
//   colour; a combination the union of its members'). It does not look at what falls after a move.
//
// Ownership: holds its generator only; findMoves reads the board and level it is given.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Board;
class Level;

struct BotMove {
    int row = 0;
    int col = 0;
    int size = 0;         // pieces in the group
    int targetPieces = 0; // things the move takes that count toward a target still open
};

class BotPolicy {
public:
    enum Kind { POLICY_GREEDY, POLICY_RANDOM };

    BotPolicy(Kind kind, uint32_t seed) : mKind(kind), mRandom(seed) {}

    // "greedy" or "random" into `kind`; false for any other word.
    static bool parseKind(const std::string& word, Kind& kind);
    static const char* getKindName(Kind kind);

    // Every legal move of the settled board, in reading order of their tapped cells.
    static std::vector<BotMove> findMoves(Board& board, const Level& level);
    // The move to play among `moves` (not empty).
    const BotMove& choose(const std::vector<BotMove>& moves);

private:
    Kind mKind;
    std::mt19937 mRandom;
};
