// CandySource: the spawn point of one source cell, where new pieces enter the board.
//
// New pieces appear one cell upstream of the source cell (the side pieces flow in from,
// by the cell's flow direction), which is usually outside the grid: the board's tile mask
// hides them until they slide in. During one drop step the spawn point keeps the pieces
// it made, in order, so the planner can queue each one behind the last.
//
// Ownership: the board owns its spawn points. The spawn point points at its cell (owned
// by the level), the board and the level; it keeps the pieces of mReserved as plain
// pointers (their parent layer owns them).
//
// Bad input: a spawn point that was never bound to a cell, board and level makes no
// pieces; a kind the factory refuses gives no piece (the factory warns).
#pragma once

#include "board/List.h"
#include "engine/core/Vec2.h"

#include <cstdint>

class Board;
class CandySprite;
class Cell;
class Level;

class CandySource {
public:
    // Which side of the cell new pieces appear on.
    enum Direction : int32_t {
        SPAWN_ABOVE = 0,
        SPAWN_LEFT = 1,
        SPAWN_BELOW = 2,
        SPAWN_RIGHT = 3,
    };
    static constexpr int32_t RESERVED_CAPACITY = 32;

    CandySource();
    CandySource(const CandySource&) = delete;
    CandySource& operator=(const CandySource&) = delete;

    // Binds the spawn point to its cell and places mSpawnPos one cell upstream of it.
    void initWithCell(Cell* cell, Board* board, Level* level);
    // A new piece of the level's choosing at mSpawnPos, under the board's clip node; null
    // when none could be made.
    CandySprite* spawnNewCandy();
    // The same, remembered as the next piece of this drop step.
    CandySprite* reserveCandy();
    // A new drop step: no piece reserved yet.
    void resetForMove() { mReserved.clear(); }
    // How many pieces this drop step has made so far: the queue place of the next.
    int32_t getReservedCount() const { return mReserved.getCount(); }

    Board* mBoard = nullptr;
    Cell* mCell = nullptr;
    Level* mLevel = nullptr;
    Vec2 mSpawnPos; // in the board container's space
    List<CandySprite*> mReserved;
    int32_t mDirection = SPAWN_ABOVE;
};
