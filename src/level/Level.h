// Level: one level decoded from the level file, plus the running state of an attempt.
//
// The decoded part (boards, cells, moves, colours, targets, star scores, source-piece
// rules) is written once by init; the running part (mCurMoveCount, mCurTargets,
// mStarCount, mFailed, mDropCount, mSourceColumnCount) is changed during play by the
// board, the pieces and the target bar, and reset() puts moves, targets and the failed
// flag back on a restart.
// Fields are public because those parts of the game read and write them directly; a
// Level has no virtual operations.
//
// Ownership: the Level owns its 10 × 9 × 5 cells and its source-column list. Whoever
// asked the catalogue for the Level owns it (LevelManager for the current one).
//
// Bad input: init accepts any JSON value. What the level file leaves out reads as the
// file format says (mostly 0), and anything out of range is clamped or dropped with one
// warning that names the file, the level and the key, so the Level is always safe to
// play: at most 5 boards of 1..10 rows and 1..9 columns, codes the game can show, counts
// the game can add to without overflowing. A level missing what play needs (no board, no
// moves) stays clearly unplayable rather than being invented.
#pragma once

#include "board/Cell.h"
#include "board/List.h"
#include "level/CandyAndTargetID.h"
#include "level/LevelTarget.h"

#include <rapidjson/fwd.h>

#include <string>

class Level {
public:
    static constexpr int MAX_BOARDS = 5;
    static constexpr int MAX_TARGETS = 4;
    static constexpr int STAR_COUNT = 3;
    static constexpr int MAX_MOVES = 999;
    static constexpr int MAX_TARGET_COUNT = 9999;
    static constexpr int MAX_SCORE = 10000000;
    static constexpr int MAX_DROP_PROB = 100;
    // Source pieces beyond the source target's count that an attempt may get.
    static constexpr int SOURCE_SPARE = 5;
    // Every colour: what an empty colour mask falls back to.
    static constexpr int ALL_COLORS = (1 << COLOR_COUNT) - 1;

    Level() = default;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Decodes one element of the file's "levels" array as level number `id` (1-based),
    // then runs reset(). `fileName` only names the file in warnings.
    void init(int id, const rapidjson::Value& value, const std::string& fileName = "levels");
    // Back to the start of an attempt: full moves, full targets, not failed. The cells,
    // mStarCount and mDropCount are left as they are.
    void reset();

    // No moves left, or the board found the level cannot go on.
    bool isEnded() const;
    // Every active target collected (true from the start for a level without targets).
    bool isSuccess() const;

    // A colour 1..6 from the colour mask, each colour of the mask equally likely. A mask
    // without any of the six colours gives any of the six rather than none.
    CandyAndTargetID generateNewColor() const;
    // How many colours generateNewColor chooses from (six for a mask without any).
    int getColorCount() const;
    // The kind of a new piece for `cell` (which may be null): mostly a colour, sometimes
    // the level's source piece, by the source-column and probability rules.
    CandyAndTargetID generateNewDropCandy(const Cell* cell);

    // The cell at (row, col) of board `board`, or null outside 10 × 9 × 5.
    Cell* getCell(int row, int col, int board);
    const Cell* getCell(int row, int col, int board) const;

    int mBoardHeight[MAX_BOARDS] = {};
    int mBoardWidth[MAX_BOARDS] = {};
    int mLevelId = 0;
    int mTargetCount = 0; // active targets, packed to the front of mTargets
    Cell mCells[GRID_ROWS][GRID_COLS][MAX_BOARDS];
    int mMoveCount = 0;
    int mColorMask = 0; // bit c - 1 set: colour c may be generated
    bool mFailed = false;
    int mCurMoveCount = 0;
    LevelTarget mTargets[MAX_TARGETS];
    LevelTarget mCurTargets[MAX_TARGETS];
    int mScores[STAR_COUNT] = {}; // score for 1, 2 and 3 stars
    int mStarCount = 0;
    int mBoardCount = 0;
    CandyAndTargetID mLevelCandySource = PIECE_NONE; // PIECE_NONE: no source piece
    List<int> mSourceRows;      // 1-based columns that always yield the source piece
    int mDropProb = 0;          // percent chance that a new piece is the source piece
    int mDropCount = 0;         // source pieces made so far while the source is a target
    int mSourceColumnCount = 0; // source pieces made so far by source columns
    int mDropTargetCount = 0;
    bool mDropIsTarget = false;

private:
    // Every field back to what a new Level holds.
    void clear();
};
