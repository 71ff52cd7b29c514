// ExplosionPipeline: the board's side of exploding released groups.
//
// A ready pending group is exploded in list order: each piece's cell is told (a covered
// cell takes the hit on its cover and keeps its piece; a cleared group's piece tells its
// neighbours; a bubble is damaged), then the piece explodes itself, or, in a touched group
// of 5 or more, every other piece flies into the touched cell, where the touched piece
// turns into the special piece the size calls for. The board scores 10 points a piece of
// the group; the pieces add their own points (CandySprite).
//
// A touched special piece with special neighbours fires a combination: the group's cells
// take one hit, the members gather on the touched piece, and 0.4 s later the touched piece
// runs the combination of the group's class (the special pieces carry them out) on a copy
// of the group, while the board bounces.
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
    // Fires the combination of a touched group of special pieces; false (and nothing
    // done) when the group was not touched.
    bool explodeSpecialCandies(CandyList& group);
    // The members back away from `centre` and fly onto it.
    void showMoveAndMergeEffect(CandyList& group, CandySprite* centre);

    // How a merged group of specials is classed: by the sum of weights of its pieces.
    enum ComboClass : int32_t {
        COMBO_LINE_LINE = 0,
        COMBO_BOMB_LINE = 1,
        COMBO_BOMB_BOMB = 2,
        COMBO_COLOR_LINE = 3,
        COMBO_COLOR_BOMB = 4,
        COMBO_COLOR_COLOR = 5,
    };
    static ComboClass getComboClass(const CandyList& group);
    // The members start gathering; the touched piece fires after this long.
    static constexpr float COMBO_FIRE_DELAY = 0.4f;
    static constexpr float MERGE_BACK = 20.0f;

private:
    Board& mBoard;
};
