/*
 * Turns a decoded level into a list of short names, and a run of levels into what each one adds.
 * One pass over the cells of every board gathers flags and a set of piece kinds, and the names are
 * then laid out from that summary in table order, so cell order and repeats never affect the
 * result. The catalogue walk calls the same naming for each level and keeps the names it has not
 * met before, comparing them as plain text.
 */
#include "script/LevelMechanics.h"

#include "board/Cell.h"
#include "level/Level.h"
#include "level/LevelManager.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Pieces a level may place at the start, by their kinds' range, in the order named.
struct PieceMechanic {
    // Both ends are included, and the match is by enum value: a kind inserted between them in
    // CandyAndTargetID joins this mechanic without any change here.
    CandyAndTargetID first;
    CandyAndTargetID last;
    const char* name;
};

// Row order is the order of the names in the output, so moving a row changes the lists.
const PieceMechanic szPieceMechanics[] = {
    {TIME_BOMB_RED, TIME_BOMB_ORANGE, "time bombs"},
    {CHAMELEON_RED, CHAMELEON_ORANGE, "chameleons"},
    {COLOR_POT_RED, COLOR_POT_ORANGE, "colour pots"},
    {COLOR_BLOCK_RED, COLOR_BLOCK_ORANGE, "colour blocks"},
    {COLOR_BOOK_RED, COLOR_BOOK_PURPLE, "colour books"},
    {NORMAL_POT, NORMAL_POT, "pots"},
    {DROP_1, DROP_2, "drop items"},
    {NORMAL_BLOCK_1, NORMAL_BLOCK_3, "boxes"},
    {CUP, CUP, "cups"},
    {KEY_MAKER, KEY_MAKER, "key makers"},
    {TOY, TOY, "toys"},
    {GOLD_BOX, GOLD_BOX, "gold boxes"},
    {MULTIPLY, MULTIPLY, "multipliers"},
    {LETTER_1, LETTER_2, "letters"},
    {FIRE_HOUSE_1, FIRE_HOUSE_2, "fire houses"},
    {CROWN_1, CROWN_2, "crowns"},
    {BOOK_SHELF, BOOK_SHELF, "book shelves"},
    {PEARL_1, PEARL_2, "pearls"},
    {METAL_BLOCK, METAL_BLOCK, "metal blocks"},
    {COLOR_PIECE_RED, COLOR_PIECE_ORANGE, "colour pieces"},
    {BOMB_PIECE, BOMB_PIECE, "bomb pieces"},
    {LINE_H, LINE_V, "line pieces"},
};

// What the cells of all the level's boards hold, as flags.
struct CellsSeen {
    bool holes = false;
    bool walls = false;
    bool ice = false;
    bool wire = false;
    bool bubbles = false;
    bool exits = false;
    bool conveyors = false;
    bool movingCells = false;
    bool otherFlow = false;
    bool tutorial = false;
    std::set<CandyAndTargetID> pieces;
};

// The counts are clamped to the array bounds because they come from level data and index mCells
// directly; a negative count reads nothing.
CellsSeen readCells(const Level& level) {
    CellsSeen seen;
    const int boards = std::clamp(level.mBoardCount, 0, Level::MAX_BOARDS);
    for (int board = 0; board < boards; ++board) {
        const int rows = std::clamp(level.mBoardHeight[board], 0, GRID_ROWS);
        const int cols = std::clamp(level.mBoardWidth[board], 0, GRID_COLS);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                const Cell& cell = level.mCells[row][col][board];
                // Read before the blank test, so a blank cell can still mark a tutorial or a
                // moving cell.
                seen.tutorial = seen.tutorial || cell.mInTutorial;
                seen.movingCells = seen.movingCells || cell.mMoveKind != 0;
                if (cell.mIsBlank) {
                    seen.holes = seen.holes || cell.mIsPassable;
                    seen.walls = seen.walls || !cell.mIsPassable;
                    // Covers, exits, flow and piece kind of a blank cell are ignored, so leftover
                    // values there name nothing.
                    continue;
                }
                seen.ice = seen.ice || cell.mIceLayers > 0;
                seen.wire = seen.wire || cell.mWiredLayers > 0;
                seen.bubbles = seen.bubbles || cell.mBubble > 0;
                seen.exits = seen.exits || cell.mHasExit;
                seen.conveyors = seen.conveyors || cell.mConveyorKind != 0;
                seen.otherFlow = seen.otherFlow || cell.mFlowDirection != Cell::FLOW_DOWN;
                seen.pieces.insert(cell.mCandyType);
                if (cell.mBombTime > 0) {
                    // A timer on a cell counts as a time bomb whatever its piece kind; one kind
                    // from the range is enough to match that row.
                    seen.pieces.insert(TIME_BOMB_RED);
                }
            }
        }
    }
    return seen;
}

// Counts the set bits below COLOR_COUNT and ignores higher ones: mask 5 (binary 101) gives 2.
int countColours(int mask) {
    int count = 0;
    for (int colour = 0; colour < COLOR_COUNT; ++colour) {
        count += (mask >> colour) & 1;
    }
    return count;
}

} // namespace

std::vector<std::string> LevelMechanics::of(const Level& level) {
    std::vector<std::string> names;
    names.push_back(std::to_string(countColours(level.mColorMask)) + " colours");
    const CellsSeen seen = readCells(level);
    const std::pair<bool, const char*> before[] = {
        {seen.walls, "shaped board"}, {seen.holes, "holes"},     {seen.ice, "ice"},
        {seen.wire, "wire"},          {seen.bubbles, "bubbles"},
    };
    for (const auto& [present, name] : before) {
        if (present) {
            names.push_back(name);
        }
    }
    for (const PieceMechanic& piece : szPieceMechanics) {
        // The set is sorted, so the first kind not below `first` decides the row: if it lies past
        // `last`, nothing in the range is present.
        const auto from = seen.pieces.lower_bound(piece.first);
        if (from != seen.pieces.end() && *from <= piece.last) {
            names.push_back(piece.name);
        }
    }
    const std::pair<bool, const char*> after[] = {
        {level.mLevelCandySource != PIECE_NONE, "source pieces"},
        {seen.exits, "exits"},
        {seen.conveyors, "conveyors"},
        {seen.movingCells, "moving cells"},
        {seen.otherFlow, "pieces falling up or sideways"},
        {level.mBoardCount > 1, "second board"},
        {seen.tutorial, "tutorial"},
    };
    for (const auto& [present, name] : after) {
        if (present) {
            names.push_back(name);
        }
    }
    // The number is part of the name, as with colours, so "2 targets" and "3 targets" count as
    // different mechanics in introduced().
    if (level.mTargetCount > 1) {
        names.push_back(std::to_string(level.mTargetCount) + " targets");
    }
    return names;
}

std::vector<std::vector<std::string>> LevelMechanics::introduced(const LevelManager& levels,
                                                                 int first, int last) {
    std::vector<std::vector<std::string>> result;
    std::set<std::string> seen;
    // Starts at 1 even when `first` is higher, to fill `seen`; levels before `first` add no entry.
    for (int number = 1; number <= last; ++number) {
        // getLevel counts from 0, `number` from 1.
        const std::unique_ptr<Level> level = levels.getLevel(number - 1);
        std::vector<std::string> fresh;
        if (level) {
            for (const std::string& name : of(*level)) {
                if (seen.insert(name).second) {
                    fresh.push_back(name);
                }
            }
        }
        // A level that fails to load still gets an empty entry, which keeps later entries on their
        // own level. With first 3 and last 5, the entries are levels 3, 4 and 5.
        if (number >= first) {
            result.push_back(fresh);
        }
    }
    return result;
}
