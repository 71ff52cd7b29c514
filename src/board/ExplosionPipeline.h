// ExplosionPipeline: the board's side of exploding released groups.
//
// A ready pending group is exploded in list order: each piece's cell is told (a covered
// cell takes the hit on its cover and keeps its piece; a cleared group's piece tells its
// neighbours; a bubble is damaged), then the piece explodes itself, or, in a touched group
// of 5 or more, every other piece flies into the touched cell, where the touched piece
// turns into the special piece the size calls for. The board scores 10 points a piece of
// the group; the pieces add their own points (CandySprite).
//
// A touched special piece with special neighbours fires a combination: that belongs to
// the special pieces themselves, which have no combinations yet, so such a group's pieces
// each explode on their own, like a lone special piece.
//
// Ownership: the pipeline points at the board that owns it; groups passed in stay the
// caller's. Bad input: null entries of a group and dead pieces are skipped; an empty group
// does nothing.
#pragma once

#include "board/IntVec2.h"
#include "level/ConvertTo.h"
#include "level/ExplosionReason.h"

class Board;
class CandyList;
class CandySprite;

class ExplosionPipeline {
public:
    // Points the board adds per piece of an exploded group.
    static constexpr int GROUP_POINTS = 10;
    // The forming special piece takes its new kind after this long.
    static constexpr float CONVERT_DELAY = 0.4f;
    // Pieces flying into it first back away by this share of their distance...
    static constexpr float GATHER_BACK = 0.2f;
    static constexpr float GATHER_BACK_SECONDS = 0.24f;
    // ... then fly in.
    static constexpr float GATHER_IN_SECONDS = 0.16f;
    // After the conversion is due, the board stops waiting for it this much later.
    static constexpr float RELEASE_MARGIN = 0.3f;

    explicit ExplosionPipeline(Board& board) : mBoard(board) {}

    // Explodes (and deletes) every ready pending group; true when one exploded.
    bool explodeCandies();
    void explodeCandyList(CandyList& group);
    // explodeCandy unless the piece is null or dead; whether it did.
    bool explodeCandyByFunction(CandySprite* piece, ExplosionReason reason, ConvertTo convert,
                                IntVec2 target);
    void explodeCandy(CandySprite* piece, ExplosionReason reason, ConvertTo convert,
                      IntVec2 target);
    // Forms a special piece on `target`: the piece there converts, `piece` flies in.
    void convertCandy(CandySprite* piece, ConvertTo convert, IntVec2 target);

private:
    Board& mBoard;
};
