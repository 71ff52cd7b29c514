// Board engine: the grid of one level's board and everything that happens on it.
//
// What the subsystem does:
// - Board builds one board of a Level: the grid of Cells with their neighbour links, the
//   stack of drawing layers, the cell tiles, the outline (BorderCell), exit markers and
//   conveyor tiles, the covers (bubble, wire cage, ice) and the spawn points
//   (CandySource), and it places the level's initial pieces. It answers where things
//   are: the cell under a point, the centre of a cell, the piece on a cell.
// - Cell (the Level owns them) carries what the level file says of a square and what the
//   board puts on it; its cover and neighbour-explosion rules live there.
// - IntVec2, List and CandyPath are the small value types the rest of the board works
//   with; BoardTables the tile pictures.
// - A move, from touch to rest, is split over one class per mechanism, each owned by the
//   board: TouchController (press, drag, release), GroupFinder (which pieces form a group,
//   CandyList being one), ExplosionPipeline (exploding released groups, forming special
//   pieces), DropPlanner (gravity and refill) and TurnCycle (the frame logic, the turn
//   start, hints, shuffles and the verdict). What is not a move of the player's groups
//   has its own two: BoosterController (the in-level boosters applied to a piece) and
//   BonusTime (a won level's moves left turned into line pieces). What changes the board
//   between moves has three more: ConveyorBelts (belts carrying their pieces on at each
//   turn start), MovingCells (squares that open the blank beyond them) and BoardSwitch
//   (when the first of two boards is done, and the announcement of the second; the scene
//   brings it in through mOnSwitchBoard). The board registers the touch listener and the
//   frame update when it enters the stage, and holds the state they share.
//
// Decisions a reader must know:
// - Geometry: everything lives in one container node at the board's origin. The centre
//   of cell (row, col) is mOrigin + (col × width, −row × height): row 0 is the top row,
//   and mOrigin is chosen so that the grid is centred on the container. Every placement
//   on the board goes through getCellCenter.
// - Size: the cell is 70 points times a scale picked from the board's rows and columns
//   (the smaller of two tables), so a small board shows big pieces and a 9 × 9 one fits.
// - Drawing order is by layer (z in LayerZ); pieces and the ice and wire covers sit in a
//   clip node whose stencil is the tile layer, so a piece only shows over a playable cell
//   and new pieces slide in from under the mask. Within the clip, a row's covers draw just
//   over its pieces and under the row below.
// - Per-cell arrays are fixed at 10 × 9 and indexed [row][column]; only mRows × mCols is
//   the board. Entries outside it are null, and every lookup outside gives null/false.
// - Scratch maps of the board's passes are members, not globals: while a second board
//   slides in, two boards are alive.
//
// Ownership: the Level owns the cells (and outlives the board); the board owns its spawn
// points, conveyor chains, pending groups and its mechanism objects; pieces, covers, tiles and
// markers are nodes owned by their layers, and the board's arrays point at them. A board that goes
// away hands back the factory's reference of every piece still on it.
//
// Bad input: a missing level, a board index the level does not have, or a board with no
// rows, no columns or no playable cell gives an empty board, with one warning naming the
// level and the board. A spawn point outside the board's rows and columns is ignored, and
// a two-by-two piece that does not fit on four free playable cells is left out, each with
// one warning; a piece kind the factory does not know leaves its cell empty (the factory
// warns).
//
// Usage:
//   Board* board = Board::create();
//   board->initWithLevel(LevelManager::getInstance()->getCurrentLevel(), 0);
//   scene->addChild(board);
//   Cell* cell = board->getTouchCell(point.x, point.y); // point in piece-layer space
#pragma once

#include "board/Cell.h"
#include "board/IntVec2.h"
#include "board/List.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Layer.h"
#include "level/CandyAndTargetID.h"
#include "level/ConvertTo.h"
#include "level/ExplosionReason.h"

#include <cstdint>
#include <functional>
#include <memory>

class BonusTime;
class BoardSwitch;
class BoosterBar;
class BoosterController;
class CandyList;
class ConveyorBelts;
class MovingCells;
class DropPlanner;
class EffectNode;
class ExplosionPipeline;
class GroupFinder;
class TouchListener;
class TouchController;
class TurnCycle;
class CandySource;
class CandySprite;
class Level;
class Node;
class StencilClip;

// Board: the layer on which one board of a level is played.
//
// Ownership and bad input: see the subsystem notes above.
class Board : public Layer {
public:
    enum BoardState : int32_t {
        BOARD_INIT = 0,     // constructed
        BOARD_ENTERING = 1, // a second board is sliding in
        BOARD_READY = 2,    // waiting for the player
        BOARD_BOOSTER = 5,  // a booster is armed
        BOARD_BUSY = 6,     // a conversion, shuffle, conveyor move or failure is running
    };

    // The engine z-order of each layer inside the container.
    enum LayerZ : int {
        Z_BORDER = 5,
        Z_MARKER = 6,
        Z_TILE = 7,
        Z_CONVERT = 8,
        Z_PIECE = 9,
        Z_BOOSTER = 11,
        Z_CONVEYOR = 13,
        Z_BUBBLE = 14,
        Z_ROAD = 15,
        Z_LIGHTNING = 18,
        Z_TUTORIAL = 18, // added after the lightning layer, so it draws over it
        Z_EFFECT = 19,
        Z_SCORE = 21,
    };

    // A cell at scale 1, in design points.
    static constexpr float CELL_POINTS = 70.0f;
    // Where the board sits in its parent: 50 points above the centre of the 720 × 1280 screen.
    static constexpr float POSITION_X = 360.0f;
    static constexpr float POSITION_Y = 690.0f;
    // An exit marker is drawn at this fraction of the piece scale.
    static constexpr float EXIT_MARKER_SCALE = 0.5f;
    // A bubble is drawn at this fraction of the piece scale.
    static constexpr float BUBBLE_SCALE = 0.95f;
    static constexpr int32_t HINT_CAPACITY = 80;
    static constexpr int32_t PENDING_CAPACITY = 16;

    // The live board (the newest one built), or null.
    static Board* getInstance() { return _instance; }
    static Board* create();

    // Builds board `boardIndex` of `level` (see the subsystem notes). Always true: what
    // cannot be built is left out with a warning. Building again starts from nothing.
    bool initWithLevel(Level* level, int boardIndex);
    // Places the level's initial pieces (and the outline).
    void initFill();
    // Creates a piece of `kind` on (row, col), a time bomb with `bombTime` moves; a
    // two-by-two kind covers (row, col) to (row + 1, col + 1). Returns the piece, or null
    // (with a warning) when the cell is off the board or blank, the block does not fit,
    // or the kind makes no piece.
    CandySprite* addNewCandy(int row, int col, CandyAndTargetID kind, int bombTime);
    // Adds a piece node under the clip node, at its own local z-order.
    void addChildCandy(CandySprite* piece);
    // The playable cell under (x, y), a point in the piece layer's space; null off the
    // grid or on a blank cell.
    Cell* getTouchCell(float x, float y) const;
    // Writes the (row, column) nearest to `point` to `out` (when not null) and tells
    // whether it lies on the grid; points less than a cell beyond the top or left edge
    // still map to row or column 0.
    bool getInBoardPos(const Vec2& point, IntVec2* out) const;
    // Rebuilds the outline in the border layer from the board's current shape; while the
    // stage draws nothing it is made at the first frame that draws the board instead.
    void setBorders();
    // Draws the background tile of (row, col), which also opens the pieces' clip there.
    void addCellTile(int row, int col);

    // --- Lookups (null / false outside the board) ------------------------------------
    // Inline: the board's rules look cells up millions of times a game.
    bool isInBoard(int row, int col) const {
        return row >= 0 && row < mRows && col >= 0 && col < mCols;
    }
    Cell* getCell(int row, int col) const {
        return isInBoard(row, col) ? mCells[row][col] : nullptr;
    }
    CandySprite* getCandy(int row, int col) const {
        return isInBoard(row, col) ? mCandies[row][col] : nullptr;
    }
    // The centre of (row, col) in container space, for any row and column (spawn points
    // sit one cell beyond the edge).
    Vec2 getCellCenter(int row, int col) const;
    // The local z-order under the clip node of a piece in `row`, and of the covers there.
    int getCandyZOrder(int row) const { return (mRows - row - 1) * 2; }
    int getCoverZOrder(int row) const { return (mRows - row) * 2 - 1; }
    // Makes `cell` the piece's cell and the piece the cell's (and the grid's) piece.
    void bindCandy(Cell* cell, CandySprite* piece);
    // Frees `cell` and its grid entry, as far as they hold `piece`.
    void unbindCandy(Cell* cell, CandySprite* piece);

    // --- A move (the mechanisms live in the classes named; these are their doors) ---------
    GroupFinder& getGroupFinder() { return *mGroupFinder; }
    DropPlanner& getDropPlanner() { return *mDropPlanner; }
    ExplosionPipeline& getExplosions() { return *mExplosions; }
    TouchController& getTouchController() { return *mTouch; }
    TurnCycle& getTurnCycle() { return *mTurn; }
    BoosterController& getBoosters() { return *mBoosters; }
    BonusTime& getBonusTime() { return *mBonusTime; }
    ConveyorBelts& getConveyors() { return *mConveyorBelts; }
    MovingCells& getMovingCells() { return *mMovingCells; }
    BoardSwitch& getBoardSwitch() { return *mBoardSwitch; }
    // The largest moveState of the pieces on the board: 0 when every piece rests.
    int getWholeCandyState() const;
    // getWholeCandyState() == 0, told at the first piece that moves (asked every frame).
    bool isEveryCandyAtRest() const;
    // The cell side of one piece's explosion (covers, neighbours, conversion).
    void explodeCandy(CandySprite* piece, ExplosionReason reason, ConvertTo convert,
                      IntVec2 target);
    // Shows `effect` on the effect layer at `pos`, scaled by `scale` × the piece scale, for
    // `duration` seconds (after `delay`), then calls `done`, takes it off and gives it back
    // to its pool (`pooled`) or releases it. A null effect only schedules `done`.
    void showEffect(EffectNode* effect, const Vec2& pos, float duration, float scale, bool pooled,
                    std::function<void()> done = nullptr);
    void showEffectDelay(EffectNode* effect, const Vec2& pos, float delay, float duration,
                         float scale, bool pooled, std::function<void()> done = nullptr);
    // The same on `layer`, one of the board's layers, instead of the effect layer.
    void showEffectIn(Node* layer, EffectNode* effect, const Vec2& pos, float delay, float duration,
                      float scale, bool pooled, std::function<void()> done = nullptr);
    // Collectors, row by row: the living pieces whose kind passes `test`, or of exactly
    // `kind`; getAliveCandies2 tests the piece itself and keeps dead ones too. A two-by-two
    // piece is met once per cell it covers. Each returns the number appended to `out`.
    int getAliveCandies(const std::function<bool(CandyAndTargetID)>& test,
                        List<CandySprite*>& out) const;
    int getAliveCandies(CandyAndTargetID kind, List<CandySprite*>& out) const;
    int getAliveCandies2(const std::function<bool(CandySprite*)>& test,
                         List<CandySprite*>& out) const;
    // Raises the cooldown to at least `seconds`.
    void raiseCooldown(float seconds);
    // The frame logic of the turn cycle.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // --- The board (fields other parts of the board engine read and write) ------------
    Level* mLevel = nullptr; // not owned
    int32_t mBoardIndex = 0;
    int32_t mRows = 0; // 0 for an empty board
    int32_t mCols = 0;
    Cell* mCells[GRID_ROWS][GRID_COLS] = {};
    // The piece on each cell; a two-by-two piece is entered in all four of its cells.
    CandySprite* mCandies[GRID_ROWS][GRID_COLS] = {};
    List<CandySource*> mSources; // owned
    Node* mContainer = nullptr;  // holds every layer
    Vec2 mOrigin;                // centre of cell (0, 0) in container space
    Size mCellSize;
    float mScale = 1.0f; // of pieces and cell art

    Node* mBorderLayer = nullptr;
    Node* mMarkerLayer = nullptr;
    Node* mTileLayer = nullptr; // also the stencil of mClipNode
    Node* mConvertLayer = nullptr;
    Node* mPieceLayer = nullptr; // touch points are given in its space
    Node* mBoosterLayer = nullptr;
    Node* mConveyorLayer = nullptr;
    Node* mBubbleLayer = nullptr;
    Node* mRoadLayer = nullptr;
    Node* mLightningLayer = nullptr;
    Node* mTutorialLayer = nullptr;
    Node* mEffectLayer = nullptr;
    Node* mScoreLayer = nullptr;
    StencilClip* mClipNode = nullptr; // pieces and the ice and wire covers

    // Scratch maps of the board's passes, [row][column].
    bool mCheckPath[GRID_ROWS][GRID_COLS] = {};       // visited by the group flood fill
    bool mCheckFlagKettle[GRID_ROWS][GRID_COLS] = {}; // under a cup
    bool mCheck2x2Pos[GRID_ROWS][GRID_COLS] = {};     // handled as part of a 2 × 2 piece
    int32_t mBoardMap[GRID_ROWS][GRID_COLS] = {};     // drop planning

    // --- Turn state (set up here, driven by the turn cycle) ---------------------------
    int32_t mState = BOARD_INIT;
    Cell* mTouchedCell = nullptr;         // under the press; null when no gesture runs
    CandySprite* mTouchedCandy = nullptr; // piece under the press
    float mCooldown = 0.0f;               // seconds during which touches are refused
    float mHintTimer = 0.0f;              // idle seconds before a hint
    float mRoadTimer = 0.0f;              // idle seconds before the road arrows
    int32_t mTutorialTurns = 0;           // tutorial turns left
    bool mMovePlayed = false;             // a group was released since the last turn start
    bool mBoosterPlayed = false;          // a booster was applied since the board last settled
    // Nothing exploded or fell since the frame update last found every piece at rest (a
    // board just filled is settled).
    bool mSettled = true;
    BoosterBar* mBoosterBar = nullptr; // the play scene's, not owned
    List<CandySprite*> mHintCandies;   // the hinted group
    bool mTurnArmed = false;
    bool mShuffling = false;
    bool mFiveMovesWarned = false;
    bool mBonusStarted = false;
    // Bonus time has explosions or points still to come; the verdict waits for them.
    bool mBonusPending = false;
    // The score the level was won with, before bonus time added to it.
    int32_t mScoreAtWin = 0;
    bool mResultShown = false;
    float mWinTimer = 0.0f;
    int32_t mLastGroupSize = 0;
    int32_t mDropPhase = 0;
    bool mHasCup = false;
    // Conveyor chains, each an owned list of cells from upstream to downstream.
    List<List<Cell*>*> mConveyors;
    bool mBoardSwitched = false; // the switch to the level's next board has started
    // Called once the first board has announced the next one (BoardSwitch): the scene
    // brings the next board in. May be empty, and then the board never switches.
    std::function<void()> mOnSwitchBoard;
    // Groups waiting to explode, oldest first; owned. A gesture works on the newest.
    List<CandyList*> mPendingGroups;
    // What the turn cycle decided, for the scene that shows it.
    enum Verdict : int32_t {
        VERDICT_NONE = 0,
        VERDICT_WON = 1,
        VERDICT_LOST = 2,         // a time bomb went off, or no move can ever be made
        VERDICT_OUT_OF_MOVES = 3, // no move left
    };
    int32_t mVerdict = VERDICT_NONE;
    // Called once when mVerdict is decided (the scene shows it); may be empty.
    std::function<void(int32_t verdict)> mOnVerdict;

    // Public for the create pattern; boards die by release().
    Board();

    // "level N, board K: ..." as one warning.
    void warn(const char* format, ...) const __attribute__((format(printf, 2, 3)));

protected:
    ~Board() override;

private:
    // What setBorders makes: a BorderCell for every playable cell.
    void buildBorders();
    static Board* _instance;

    // Undoes a build: hands back the pieces' references, drops layers and spawn points.
    void teardown();
    void buildLayers();
    void linkCells();
    void decorateCells();
    void addCover(Cell* cell, CandyAndTargetID kind, Node* parent, float scale, int z);
    void addExitMarker(Cell* cell);
    // Draws the covers of a two-by-two piece's top-left cell (row, col) over the whole
    // block and drops those of its three other cells (one warning).
    void coverWholeBlock(int row, int col);
    // Whether (row, col) .. (row + 1, col + 1) are all playable cells.
    bool isPlayableBlock(int row, int col) const;
    void resetTurnState();
    void clearPendingGroups();

    std::unique_ptr<GroupFinder> mGroupFinder;
    std::unique_ptr<DropPlanner> mDropPlanner;
    std::unique_ptr<ExplosionPipeline> mExplosions;
    std::unique_ptr<TouchController> mTouch;
    std::unique_ptr<TurnCycle> mTurn;
    std::unique_ptr<BoosterController> mBoosters;
    std::unique_ptr<BonusTime> mBonusTime;
    std::unique_ptr<ConveyorBelts> mConveyorBelts;
    std::unique_ptr<MovingCells> mMovingCells;
    std::unique_ptr<BoardSwitch> mBoardSwitch;
    TouchListener* mTouchListener = nullptr; // retained
    int mEffectTimerKey = 0;
};
