// GroupFinder: which neighbouring pieces form one group, and whether a group may explode.
//
// Joining rule: special pieces join special pieces (any kinds) unless the joining cell is
// under ice or a wire cage; coloured pieces (plain, time bomb, chameleon) join pieces of
// their own colour unless the joining cell is under ice; a wire cage keeps its coloured
// piece in the group (the explosion then hits the cage). A fill from a special piece takes
// only its direct special neighbours; a fill from a coloured piece spreads depth first,
// visiting up, down, left, right.
//
// The visited set is the board's mCheckPath: the caller clears it and marks the start
// cell (startGroup does both).
//
// Ownership: the finder points at the board that owns it and holds nothing else.
// Bad input: positions off the board, blank cells and empty cells are never part of a
// group; the fill visits each cell at most once, so it always ends.
#pragma once

#include "board/List.h"
#include "level/ConvertTo.h"

class Board;
class Cell;
class CandySprite;

class GroupFinder {
public:
    explicit GroupFinder(Board& board) : mBoard(board) {}

    // May the piece on `to` join a group grown from the piece on `from`. Both cells must
    // hold pieces (false otherwise).
    bool isMatchingTypeSame(const Cell* from, const Cell* to) const;
    // Appends to `out` every piece that joins the group of the piece on (row, col),
    // marking their cells in the board's mCheckPath.
    void findSamePath(int row, int col, List<CandySprite*>& out);
    // Clears mCheckPath, marks (row, col), appends its piece and its group to `out`.
    void collectGroup(int row, int col, List<CandySprite*>& out);
    // May a collected group (touched piece first) explode.
    static bool canBeExplode(const List<CandySprite*>& group);
    // Whether any uncovered cell's group would explode when touched.
    bool canExplodeCandies();
    // The same for the groups a tutorial lets the player touch: those with a piece on a
    // cell whose tutorial step is 1.
    bool canExplodeTutorialCandies();
    // What a touched group of `size` pieces leaves on its touched cell, by the rule that
    // also gives its pieces' face (getHintTypeForGroupSize): 5-6 a line piece, whose
    // direction is drawn from the game's random numbers, 7-8 a bomb, 9 or more a colour
    // piece.
    static ConvertTo getConversionForSize(int size);

private:
    // Whether any uncovered cell's group would explode when touched (and, when asked,
    // holds a piece on a cell whose tutorial step is 1).
    bool findExplodableGroup(bool onTutorialStep);

    Board& mBoard;
};
