/*
 * Builds and holds one board of a level: its grid of cells and pieces, its drawing layers and the
 * parts that play it. initWithLevel clears what was there, sizes the grid, makes the layers, links
 * and decorates the cells, resets the turn and fills in the pieces, in an order where later steps
 * read what earlier ones set. After that touches go to mTouch and each frame's update to mTurn. A
 * piece is recorded both in mCandies and in its cell's mCandy, and the two must agree. Rows count
 * downwards while y grows upwards.
 */
#include "board/Board.h"

#include "board/BoardSwitch.h"
#include "board/BoardTables.h"
#include "board/BonusTime.h"
#include "board/BoosterController.h"
#include "board/BorderCell.h"
#include "board/CandyList.h"
#include "board/CandySource.h"
#include "board/ConveyorBelts.h"
#include "board/DropPlanner.h"
#include "board/ExplosionPipeline.h"
#include "board/GroupFinder.h"
#include "board/MovingCells.h"
#include "board/TouchController.h"
#include "board/TurnCycle.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StencilClip.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/AnimationSpriteType.h"
#include "level/CandyTables.h"
#include "level/Level.h"
#include "pieces/CandyFactory.h"
#include "pieces/CandySprite.h"
#include "pieces/TimeBombCandySprite.h"
#include "play/BoosterBar.h"
#include "play/EffectNode.h"
#include "play/SpawnManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>

namespace {

const char* const TAG = "board";

// The piece scale by number of columns (0..9) and of rows (0..10); a board uses the
// smaller of its two.
constexpr float COLUMN_SCALES[GRID_COLS + 1] = {0.0f, 3.5f, 3.4f, 1.45f, 1.4f,
                                                1.5f, 1.4f, 1.3f, 1.2f,  1.1f};
// A board of 9 rows by 7 columns takes the smaller of 1.1 and 1.3, so 1.1. Index 0 stands for an
// empty board, whose scale initWithLevel replaces with 1.
constexpr float ROW_SCALES[GRID_ROWS + 1] = {0.0f, 3.5f, 3.4f, 1.45f, 1.4f, 1.5f,
                                             1.4f, 1.3f, 1.2f, 1.1f,  1.15f};

// The outline art is 86 × 100 units a cell (plus a point of overlap between cells).
constexpr float BORDER_ART_WIDTH = 86.0f;
constexpr float BORDER_ART_HEIGHT = 100.0f;

// getInBoardPos truncates toward zero; values far off the grid are held here first, so
// that the conversion to int is always defined.
constexpr float FAR_OFF_GRID = 1000000.0f;

// The outline's layer. Nothing of the game reads the outline, so while the stage draws
// nothing (the level bot) it is only asked for, and made when a frame first draws the board.
class OutlineLayer : public Node {
public:
    std::function<void()> build;
    bool pending = false;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        if (pending && build) {
            // Cleared before building, so one request builds the outline once; the visit below
            // then draws the new children in the same frame.
            pending = false;
            build();
        }
        Node::visit(renderer, parentToWorld);
    }
};

// Gives back the factory's reference of every piece in the tree under `node`.
void releasePieceReferences(Node* node) {
    for (Node* child : node->getChildren()) {
        // The subtree is walked before the piece gives its reference back, so nothing below a
        // piece is visited after that.
        releasePieceReferences(child);
        if (auto* piece = dynamic_cast<CandySprite*>(child)) {
            piece->releaseFactoryReference();
        }
    }
}

int32_t toGridIndex(float value) {
    // The negated test also catches NaN, which fails every comparison: it becomes -1000000, well
    // off the grid.
    if (!(value > -FAR_OFF_GRID)) {
        return static_cast<int32_t>(-FAR_OFF_GRID);
    }
    return static_cast<int32_t>(std::min(value, FAR_OFF_GRID));
}

} // namespace

Board* Board::_instance = nullptr;

Board* Board::create() {
    return createAutoreleased<Board>();
}

// The parts receive a reference to a board that is still being constructed, so their constructors
// can rely only on members declared before them.
Board::Board()
    : mHintCandies(HINT_CAPACITY), mPendingGroups(PENDING_CAPACITY),
      mGroupFinder(std::make_unique<GroupFinder>(*this)),
      mDropPlanner(std::make_unique<DropPlanner>(*this)),
      mExplosions(std::make_unique<ExplosionPipeline>(*this)),
      mTouch(std::make_unique<TouchController>(*this)), mTurn(std::make_unique<TurnCycle>(*this)),
      mBoosters(std::make_unique<BoosterController>(*this)),
      mBonusTime(std::make_unique<BonusTime>(*this)),
      mConveyorBelts(std::make_unique<ConveyorBelts>(*this)),
      mMovingCells(std::make_unique<MovingCells>(*this)),
      mBoardSwitch(std::make_unique<BoardSwitch>(*this)) {
    _instance = this;
}

Board::~Board() {
    teardown();
    if (mTouchListener) {
        Stage::getInstance().getInputRouter().removeTouchListener(mTouchListener);
        // Matches the retain in onEnter, and comes after the router has been told to drop the
        // listener.
        mTouchListener->release();
    }
    // The bar may already serve another board, so its pointer is cleared only while it still names
    // this one.
    if (BoosterBar::_instance && BoosterBar::_instance->mBoard == this) {
        BoosterBar::_instance->mBoard = nullptr;
    }
    // A newer board may have taken over _instance in its constructor; an older one that is
    // destroyed later must not clear it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void Board::warn(const char* format, ...) const {
    char text[256];
    va_list args;
    va_start(args, format);
    // The text is cut at 255 characters plus the closing zero, so a long message is shortened and
    // cannot overrun the buffer.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (mLevel) {
        LOG_WARNING(TAG, "level %d, board %d: %s", mLevel->mLevelId, mBoardIndex, text);
    } else {
        LOG_WARNING(TAG, "board %d: %s", mBoardIndex, text);
    }
}

bool Board::initWithLevel(Level* level, int boardIndex) {
    // Whatever an earlier call built goes first, because the steps below add to mSources and to
    // the tree without emptying them.
    teardown();
    Layer::init();
    mLevel = level;
    mBoardIndex = boardIndex;
    mRows = 0;
    mCols = 0;
    // Bad input is not reported through the return value: both counts stay 0, the loops over the
    // board run zero times, and the result is still true, with an empty board.
    if (!level) {
        warn("no level to show: the board is empty");
    } else if (boardIndex < 0 || boardIndex >= level->mBoardCount ||
               boardIndex >= Level::MAX_BOARDS) {
        warn("the level has %d board(s): the board is empty", level->mBoardCount);
    } else {
        mRows = std::clamp(level->mBoardHeight[boardIndex], 0, GRID_ROWS);
        mCols = std::clamp(level->mBoardWidth[boardIndex], 0, GRID_COLS);
        if (mRows == 0 || mCols == 0) {
            warn("%d rows by %d columns: the board is empty", mRows, mCols);
            // If one count is 0 the other is set to 0 as well, so a test of mRows alone is enough
            // to recognise an empty board, as for mOrigin below and in linkCells.
            mRows = 0;
            mCols = 0;
        }
    }

    setPosition(POSITION_X, POSITION_Y);
    mContainer = Node::create();
    addChild(mContainer);

    mScale = std::min(COLUMN_SCALES[mCols], ROW_SCALES[mRows]);
    // An empty board reads 0 from both tables. A scale of 1 keeps the cell size from becoming 0,
    // since getTouchCell and getInBoardPos divide by it.
    if (!(mScale > 0.0f)) {
        mScale = 1.0f;
    }
    mCellSize = Size(CELL_POINTS * mScale, CELL_POINTS * mScale);
    // mOrigin is the centre of the cell at row 0, column 0, chosen so that the grid is centred on
    // the container: with 9 columns of width w the first centre is at -4w and the last at +4w.
    mOrigin = mRows > 0 ? Vec2(-(mCols - 1) * mCellSize.width / 2.0f,
                               (mRows - 1) * mCellSize.height / 2.0f)
                        : Vec2();

    buildLayers();
    linkCells();
    int tutorialSteps = 0;
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            tutorialSteps = std::max(tutorialSteps, mCells[row][col]->mTutorialStep);
        }
    }
    decorateCells();
    resetTurnState();
    // Stored only now because resetTurnState sets mTutorialTurns to 0; the value is the highest
    // tutorial step found in the cells.
    mTutorialTurns = tutorialSteps;
    mConveyorBelts->composeConveyorList();
    initFill();
    return true;
}

// The board owns these lists through plain pointers, so each is deleted before the outer list is
// emptied.
void Board::clearPendingGroups() {
    for (CandyList* group : mPendingGroups) {
        delete group;
    }
    mPendingGroups.clear();
}

void Board::onEnter() {
    Layer::onEnter();
    // The listener is made on the first entry and kept until the destructor, so a board that
    // leaves the scene and comes back does not register a second one. The retain keeps it alive in
    // between.
    if (!mTouchListener) {
        mTouchListener = TouchListener::create();
        mTouchListener->retain();
        mTouchListener->setSwallowTouches(true);
        mTouchListener->onTouchBegan = [this](Touch* touch, InputEvent*) {
            return mTouch->onTouchBegan(*touch);
        };
        mTouchListener->onTouchMoved = [this](Touch* touch, InputEvent*) {
            mTouch->onTouchMoved(*touch);
        };
        mTouchListener->onTouchEnded = [this](Touch* touch, InputEvent*) {
            mTouch->onTouchEnded(*touch);
        };
        mTouchListener->onTouchCancelled = [this](Touch*, InputEvent*) {
            mTouch->onTouchCancelled();
        };
        Stage::getInstance().getInputRouter().addTouchListener(mTouchListener, this);
    }
    scheduleUpdate();
}

void Board::onExit() {
    unscheduleUpdate();
    Layer::onExit();
}

void Board::update(float dt) {
    mTurn->update(dt);
}

// Stops at the first piece whose moveState is above 0. Empty slots do not count, so a board
// without pieces is at rest.
bool Board::isEveryCandyAtRest() const {
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            const CandySprite* piece = mCandies[row][col];
            if (piece && piece->moveState > 0) {
                return false;
            }
        }
    }
    return true;
}

// Gives the highest moveState on the board, and 0 when there are no pieces. A two-by-two piece is
// met in four slots, which makes no difference to a maximum.
int Board::getWholeCandyState() const {
    int state = 0;
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            const CandySprite* piece = mCandies[row][col];
            if (piece && piece->moveState > state) {
                state = piece->moveState;
            }
        }
    }
    return state;
}

void Board::explodeCandy(CandySprite* piece, ExplosionReason reason, ConvertTo convert,
                         IntVec2 target) {
    mExplosions->explodeCandy(piece, reason, convert, target);
}

int Board::getAliveCandies(const std::function<bool(CandyAndTargetID)>& test,
                           List<CandySprite*>& out) const {
    // Dead pieces are filtered out here. getAliveCandies2 applies nothing but the caller's own
    // test, so a caller that goes to it directly has to check dead itself if that matters.
    return getAliveCandies2(
        [&test](CandySprite* piece) { return !piece->dead && test(piece->type); }, out);
}

int Board::getAliveCandies(CandyAndTargetID kind, List<CandySprite*>& out) const {
    return getAliveCandies([kind](CandyAndTargetID id) { return id == kind; }, out);
}

int Board::getAliveCandies2(const std::function<bool(CandySprite*)>& test,
                            List<CandySprite*>& out) const {
    // The count is of slots: a two-by-two piece fills four of them, so it is offered to the test,
    // and counted when accepted, four times. out is added to and not cleared first.
    int added = 0;
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            CandySprite* piece = mCandies[row][col];
            if (piece && test(piece)) {
                out.add(piece);
                ++added;
            }
        }
    }
    return added;
}

void Board::raiseCooldown(float seconds) {
    // The wait can only grow here: with 0.5 s left, a request for 0.3 changes nothing and one for
    // 0.8 makes it 0.8.
    mCooldown = std::max(mCooldown, seconds);
}

// A short form of showEffectDelay without a delay, which in turn calls showEffectIn with the
// effect layer; the work is done there.
void Board::showEffect(EffectNode* effect, const Vec2& pos, float duration, float scale,
                       bool pooled, std::function<void()> done) {
    showEffectDelay(effect, pos, 0.0f, duration, scale, pooled, std::move(done));
}

void Board::showEffectDelay(EffectNode* effect, const Vec2& pos, float delay, float duration,
                            float scale, bool pooled, std::function<void()> done) {
    showEffectIn(mEffectLayer, effect, pos, delay, duration, scale, pooled, std::move(done));
}

// Takes over the caller's reference to the effect, starts it after delay and removes it after
// delay + duration: with 0.2 and 1.0 it starts at 0.2 s and goes at 1.2 s. A null effect shows
// nothing, but done is still called at that time.
void Board::showEffectIn(Node* layer, EffectNode* effect, const Vec2& pos, float delay,
                         float duration, float scale, bool pooled, std::function<void()> done) {
    if (effect) {
        effect->setPosition(pos);
        effect->setScale(scale * mScale);
        layer->addChild(effect);
        // The layer now holds the only reference: an effect whose board goes first
        // goes with it, and the timers below (the board's) go too.
        effect->release();
        if (delay > 0.0f) {
            effect->setVisible(false);
        } else {
            effect->showEffect();
        }
    }
    // A fresh number for each call keeps the timers of overlapping effects apart, and the "-start"
    // ending keeps an effect's two timers apart from each other.
    const std::string key = "effect-" + std::to_string(mEffectTimerKey++);
    if (delay > 0.0f && effect) {
        scheduleOnce(
            [effect](float) {
                effect->setVisible(true);
                effect->showEffect();
            },
            delay, key + "-start");
    }
    scheduleOnce(
        [effect, pooled, done](float) {
            if (done) {
                done();
            }
            if (effect) {
                // removeFromParent drops the layer's reference, so the effect is retained first.
                // That extra reference is then handed to the pool, or released when the effect is
                // not pooled.
                effect->retain();
                effect->removeFromParent();
                if (pooled) {
                    SpawnManager::getInstance()->returnEffect(effect);
                } else {
                    effect->release();
                }
            }
        },
        delay + duration, key);
}

void Board::teardown() {
    clearPendingGroups();
    if (mContainer) {
        // The pieces are found by walking the tree, so the factory's references have to go back
        // before the container is taken down.
        releasePieceReferences(mContainer);
        mContainer->removeFromParentAndCleanup(true);
        mContainer = nullptr;
    }
    // The spawn points were made with new in linkCells, and mSources is the list they are deleted
    // from.
    for (CandySource* source : mSources) {
        delete source;
    }
    mSources.clear();
    for (List<Cell*>* chain : mConveyors) {
        delete chain;
    }
    mConveyors.clear();
    // The cells come from the level and the pieces went with the container, so only pointers are
    // cleared here, over the full grid whatever size the last board had.
    for (int row = 0; row < GRID_ROWS; ++row) {
        for (int col = 0; col < GRID_COLS; ++col) {
            mCells[row][col] = nullptr;
            mCandies[row][col] = nullptr;
        }
    }
    mClipNode = nullptr;
}

void Board::buildLayers() {
    auto makeLayer = [this](int z) {
        Node* layer = Node::create();
        mContainer->addChild(layer, z);
        return layer;
    };
    // The Z constants decide the drawing order, so a new layer needs a constant that puts it in
    // its place.
    mTileLayer = makeLayer(Z_TILE);
    auto* outline = createAutoreleased<OutlineLayer>();
    // Only stored at this point: buildBorders needs the cells, which linkCells fills in later, and
    // pending stays false until setBorders asks for the outline.
    outline->build = [this] { buildBorders(); };
    mContainer->addChild(outline, Z_BORDER);
    mBorderLayer = outline;
    mMarkerLayer = makeLayer(Z_MARKER);
    mConvertLayer = makeLayer(Z_CONVERT);
    mPieceLayer = makeLayer(Z_PIECE);
    mBoosterLayer = makeLayer(Z_BOOSTER);
    mConveyorLayer = makeLayer(Z_CONVEYOR);
    mBubbleLayer = makeLayer(Z_BUBBLE);
    mRoadLayer = makeLayer(Z_ROAD);
    mLightningLayer = makeLayer(Z_LIGHTNING);
    mTutorialLayer = makeLayer(Z_TUTORIAL);
    mEffectLayer = makeLayer(Z_EFFECT);
    mScoreLayer = makeLayer(Z_SCORE);
    // The tile layer is the stencil, so what is added to mClipNode shows only where a tile lies.
    // That goes for the pieces and also for the wire and ice covers.
    mClipNode = StencilClip::create(mTileLayer);
    mPieceLayer->addChild(mClipNode);
}

void Board::linkCells() {
    int ignoredSources = 0;
    // The scan covers the full grid and not just the board, so that spawn points placed outside it
    // can be counted for the warning below.
    for (int row = 0; row < GRID_ROWS; ++row) {
        for (int col = 0; col < GRID_COLS; ++col) {
            Cell* cell = mLevel && mRows > 0 ? mLevel->getCell(row, col, mBoardIndex) : nullptr;
            if (!cell) {
                continue;
            }
            if (!isInBoard(row, col)) {
                ignoredSources += cell->mHasSource ? 1 : 0;
                continue;
            }
            // Done before the neighbour links and the spawn point are set in the second pass, so
            // that it cannot undo them.
            cell->clearBoardState();
            mCells[row][col] = cell;
        }
    }
    // A second pass is needed because the cells to the right and below are not in mCells until the
    // first has finished. From here on the cells within the board are used without a null test, so
    // the level has to supply each of them.
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            Cell* cell = mCells[row][col];
            cell->mUp = getCell(row - 1, col);
            cell->mLeft = getCell(row, col - 1);
            cell->mRight = getCell(row, col + 1);
            cell->mDown = getCell(row + 1, col);
            if (cell->mHasSource) {
                auto* source = new CandySource();
                source->initWithCell(cell, this, mLevel);
                cell->mSource = source;
                mSources.add(source);
            }
        }
    }
    if (ignoredSources > 0) {
        warn("%d spawn point(s) outside its %d rows by %d columns feed nothing: ignored",
             ignoredSources, mRows, mCols);
    }
}

void Board::decorateCells() {
    int playable = 0;
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            Cell* cell = mCells[row][col];
            if (cell->mIsBlank) {
                continue;
            }
            ++playable;
            const Vec2 center = getCellCenter(row, col);
            addCellTile(row, col);

            if (cell->mHasExit) {
                addExitMarker(cell);
            }
            if (cell->mBubble > 0) {
                addCover(cell, BUBBLE, mBubbleLayer, BUBBLE_SCALE * mScale, 0);
            }
            if (cell->mWiredLayers > 0) {
                // One layer gives WIRED_1, two layers give the kind numbered one higher, and so
                // on, so these kinds must stay consecutive; the FROZEN_1 kinds below follow the
                // same rule.
                addCover(cell, WIRED_1 - 1 + cell->mWiredLayers, mClipNode, mScale,
                         getCoverZOrder(row));
            }
            if (cell->mIceLayers > 0) {
                addCover(cell, FROZEN_1 - 1 + cell->mIceLayers, mClipNode, mScale,
                         getCoverZOrder(row));
            }
            if (cell->mConveyorKind > 0) {
                Sprite* conveyor =
                    Sprite::createFromFrameName(getConveyorName(cell->mConveyorKind));
                conveyor->setPosition(center);
                conveyor->setScale(mScale);
                mConveyorLayer->addChild(conveyor);
            }
        }
    }
    if (mRows > 0 && playable == 0) {
        warn("no playable cell: the board is empty");
    }
    mMovingCells->addRolls();
}

void Board::addCellTile(int row, int col) {
    Sprite* tile = Sprite::createFromFrameName(getCellTileName(row, col));
    tile->setPosition(getCellCenter(row, col));
    const Size& art = tile->getContentSize();
    // A tile without a size would mean a division by zero, so it keeps its own scale.
    if (art.width > 0.0f && art.height > 0.0f) {
        tile->setScale(mCellSize.width / art.width, mCellSize.height / art.height);
    }
    mTileLayer->addChild(tile);
}

void Board::addCover(Cell* cell, CandyAndTargetID kind, Node* parent, float scale, int z) {
    CandySprite* cover = CandyFactory::spawnCandySprite(kind, this);
    if (!cover) {
        return;
    }
    cover->setPosition(getCellCenter(cell->mRow, cell->mCol));
    cover->setScale(scale);
    cover->cell = cell;
    parent->addChild(cover, z);
    // The cover is now both in the tree and in its cell's list, so whoever removes it has to take
    // it out of both, as coverWholeBlock does.
    cell->mCovers->add(cover);
}

void Board::addExitMarker(Cell* cell) {
    // Positions in cells from the cell's centre, and the turn that points the marker
    // downstream.
    struct Placement {
        float dCol;
        float dRow;
        float rotation;
    };
    static const Placement placements[] = {
        {0.0f, 0.5f, 0.0f},    // flowing down
        {0.0f, -0.5f, 180.0f}, // up
        {-0.5f, 0.0f, 90.0f},  // left
        {0.5f, 0.0f, -90.0f},  // right
    };
    // The direction indexes the four placements above, so a value outside 0 to 3 is held at the
    // nearest end.
    const int flow = std::clamp(cell->mFlowDirection, 0, 3);
    const Placement& placement = placements[flow];
    const char* file = getAnimationSpriteName(ANIM_DROP_BOX);
    Node* marker = LayoutLoader::load(file);
    Timeline* timeline = LayoutLoader::loadTimeline(file);
    timeline->setDecorative(true);
    timeline->play(0, true);
    marker->runAction(timeline);
    marker->setScale(EXIT_MARKER_SCALE * mScale);
    marker->setRotation(placement.rotation);
    // The row is subtracted because y grows upwards: for a cell in row 2 flowing down, the marker
    // lies 2.5 cell heights below mOrigin.y, on the cell's lower edge.
    marker->setPosition(mOrigin.x + (cell->mCol + placement.dCol) * mCellSize.width,
                        mOrigin.y - (cell->mRow + placement.dRow) * mCellSize.height);
    mMarkerLayer->addChild(marker);
}

// Puts the turn's fields back to their starting values and leaves cells and pieces alone. A new
// field that belongs to one board's play needs its reset here too, or its value would carry over
// when initWithLevel runs again.
void Board::resetTurnState() {
    mState = BOARD_INIT;
    mTouchedCell = nullptr;
    mTouchedCandy = nullptr;
    mCooldown = 0.0f;
    mHintTimer = 0.0f;
    mRoadTimer = 0.0f;
    mTutorialTurns = 0;
    mMovePlayed = false;
    mBoosterPlayed = false;
    mSettled = true;
    mHintCandies.clear();
    mHintCandies.reserve(HINT_CAPACITY);
    mTurnArmed = false;
    mShuffling = false;
    mFiveMovesWarned = false;
    mBonusStarted = false;
    mBonusPending = false;
    mScoreAtWin = 0;
    mResultShown = false;
    mWinTimer = 0.0f;
    mLastGroupSize = 0;
    mDropPhase = 0;
    mHasCup = false;
    mBoardSwitched = false;
    mBoardSwitch->reset();
    mVerdict = VERDICT_NONE;
}

void Board::initFill() {
    // In the fill below mCheck2x2Pos marks cells already dealt with, so the other three cells of a
    // two-by-two piece get no piece of their own. mCheckFlagKettle is set by addNewCandy for the
    // four cells of a CUP.
    for (int row = 0; row < GRID_ROWS; ++row) {
        for (int col = 0; col < GRID_COLS; ++col) {
            mCheckFlagKettle[row][col] = false;
            mCheck2x2Pos[row][col] = false;
        }
    }
    setBorders();
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            if (mCheck2x2Pos[row][col]) {
                continue;
            }
            mCheck2x2Pos[row][col] = true;
            Cell* cell = mCells[row][col];
            if (cell->mIsBlank) {
                continue;
            }
            CandyAndTargetID kind = cell->mCandyType;
            if (kind == NO_CANDY) {
                continue;
            }
            // PIECE_NONE leaves the choice of kind to the level, unlike NO_CANDY above, which
            // leaves the cell empty. The kind chosen goes through the same two-by-two check as a
            // fixed one.
            if (kind == PIECE_NONE && mLevel) {
                kind = mLevel->generateNewDropCandy(cell);
            }
            if (CandySprite::isTwoByTwo(kind)) {
                // The other three cells' own codes are ignored; they must be free.
                if (!isPlayableBlock(row, col) || mCheck2x2Pos[row][col + 1] ||
                    mCheck2x2Pos[row + 1][col] || mCheck2x2Pos[row + 1][col + 1]) {
                    warn("two-by-two piece %d at row %d, column %d needs four free playable "
                         "cells: left out",
                         kind, row, col);
                    continue;
                }
                mCheck2x2Pos[row][col + 1] = true;
                mCheck2x2Pos[row + 1][col] = true;
                mCheck2x2Pos[row + 1][col + 1] = true;
                if (addNewCandy(row, col, kind, cell->mBombTime)) {
                    coverWholeBlock(row, col);
                }
                continue;
            }
            addNewCandy(row, col, kind, cell->mBombTime);
        }
    }
}

void Board::coverWholeBlock(int row, int col) {
    // A two-by-two piece answers for the covers of its top-left cell, so they are drawn
    // over the whole block.
    const Vec2 centre = getCellCenter(row, col).lerp(getCellCenter(row + 1, col + 1), 0.5f);
    for (CandySprite* cover : *mCells[row][col]->mCovers) {
        cover->setPosition(centre);
        // The single value sets both axes, so a cover at scale 1.1 becomes 2.2 each way and spans
        // the two cells.
        cover->setScale(cover->getScaleX() * 2.0f);
    }
    bool dropped = false;
    for (int dr = 0; dr < 2; ++dr) {
        // The starting column skips the top-left cell, whose covers stay: the visits are (0, 1),
        // (1, 0) and (1, 1).
        for (int dc = dr == 0 ? 1 : 0; dc < 2; ++dc) {
            Cell* other = mCells[row + dr][col + dc];
            dropped = dropped || !other->mCovers->isEmpty();
            for (CandySprite* cover : *other->mCovers) {
                // The parent's reference goes first and then the factory's, after which the cover
                // may be gone. Nothing may use it from then on, and the list that still names it
                // is cleared straight after the loop.
                cover->removeFromParentAndCleanup(true);
                cover->releaseFactoryReference();
            }
            other->mCovers->clear();
            // The counts go together with the pictures; otherwise the cell would still count as
            // iced, wired or bubbled with nothing drawn on it.
            other->mIceLayers = 0;
            other->mWiredLayers = 0;
            other->mBubble = 0;
            other->mCoverCount = 0;
        }
    }
    if (dropped) {
        warn("covers on the other three cells of the two-by-two piece at row %d, column %d "
             "are ignored: its top-left cell's covers cover it",
             row, col);
    }
}

// Makes a piece, adds it to the clipped layer and records it in the grid. The result is null, with
// nothing placed, when the cell is missing or blank, when a two-by-two block is not fully
// playable, or when the factory gives no piece.
CandySprite* Board::addNewCandy(int row, int col, CandyAndTargetID kind, int bombTime) {
    Cell* cell = getCell(row, col);
    if (!cell || cell->mIsBlank) {
        warn("no playable cell at row %d, column %d for piece %d: left out", row, col, kind);
        return nullptr;
    }
    const bool twoByTwo = CandySprite::isTwoByTwo(kind);
    if (twoByTwo && !isPlayableBlock(row, col)) {
        warn("two-by-two piece %d at row %d, column %d needs four playable cells: left out", kind,
             row, col);
        return nullptr;
    }
    CandySprite* piece = CandyFactory::spawnCandySprite(kind, this);
    if (!piece) {
        return nullptr;
    }
    // Set before addChildCandy, which reads the order back from the piece when it adds it.
    piece->setLocalZOrder(getCandyZOrder(row));
    addChildCandy(piece);
    piece->setScale(mScale);
    if (twoByTwo) {
        const Vec2 topLeft = getCellCenter(row, col);
        const Vec2 bottomRight = getCellCenter(row + 1, col + 1);
        piece->setPosition((topLeft.x + bottomRight.x) / 2.0f, (topLeft.y + bottomRight.y) / 2.0f);
        // The piece names only its top-left cell, while all four cells name the piece. bindCandy
        // links a single cell, so these links are written by hand.
        piece->cell = cell;
        for (int dr = 0; dr < 2; ++dr) {
            for (int dc = 0; dc < 2; ++dc) {
                mCells[row + dr][col + dc]->mCandy = piece;
                mCandies[row + dr][col + dc] = piece;
                if (kind == CUP) {
                    mCheckFlagKettle[row + dr][col + dc] = true;
                }
            }
        }
        return piece;
    }
    piece->setPosition(getCellCenter(row, col));
    bindCandy(cell, piece);
    // bombTime matters for this class alone; for other pieces the argument is ignored.
    if (auto* bomb = dynamic_cast<TimeBombCandySprite*>(piece)) {
        bomb->setTime(bombTime);
    }
    return piece;
}

// A block is named by its top-left cell, and one missing or blank cell among the four is enough to
// refuse it. Whether the cells are already occupied is not looked at here.
bool Board::isPlayableBlock(int row, int col) const {
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            const Cell* cell = getCell(row + dr, col + dc);
            if (!cell || cell->mIsBlank) {
                return false;
            }
        }
    }
    return true;
}

void Board::addChildCandy(CandySprite* piece) {
    // mClipNode is null from teardown until buildLayers has run again; with nowhere to put a
    // piece, the call does nothing.
    if (!piece || !mClipNode) {
        return;
    }
    mClipNode->addChild(piece, piece->getLocalZOrder());
}

Cell* Board::getTouchCell(float x, float y) const {
    // mOrigin is a cell's centre, so the added half moves the count to the cell's edge: with cells
    // 100 high, a point 140 below mOrigin.y gives 1.4 + 0.5 = 1.9, which is row 1.
    const float row = (mOrigin.y - y) / mCellSize.height + 0.5f;
    const float col = (x - mOrigin.x) / mCellSize.width + 0.5f;
    // Written so that NaN fails too.
    if (!(row >= 0.0f && col >= 0.0f && row < mRows && col < mCols)) {
        return nullptr;
    }
    Cell* cell = getCell(static_cast<int>(row), static_cast<int>(col));
    return cell && !cell->mIsBlank ? cell : nullptr;
}

bool Board::getInBoardPos(const Vec2& point, IntVec2* out) const {
    // Truncation goes toward zero, so values between -1 and 0 also give index 0, whereas
    // getTouchCell tests the range before converting. out is filled in even when the result is
    // false, and blank cells count as on the board.
    const int32_t row = toGridIndex((mOrigin.y - point.y) / mCellSize.height + 0.5f);
    const int32_t col = toGridIndex((point.x - mOrigin.x) / mCellSize.width + 0.5f);
    if (out) {
        *out = IntVec2(row, col);
    }
    return isInBoard(row, col);
}

void Board::setBorders() {
    if (!mBorderLayer) {
        return;
    }
    mBorderLayer->removeAllChildrenWithCleanup(true);
    // The cast holds because buildLayers puts an OutlineLayer, and no other class, into
    // mBorderLayer.
    auto* outline = static_cast<OutlineLayer*>(mBorderLayer);
    // With drawing off the outline is left to the layer's first visit; with drawing on it is built
    // at once. The old outline is already gone in both cases.
    outline->pending = !Stage::getInstance().isDrawingEnabled();
    if (!outline->pending) {
        buildBorders();
    }
}

void Board::buildBorders() {
    // Cells that do not exist count as empty just like blank ones, so the outline also runs along
    // the edge of the grid.
    auto empty = [this](int row, int col) {
        const Cell* cell = getCell(row, col);
        return !cell || cell->mIsBlank ? 1 : 0;
    };
    const float scaleX = (mCellSize.width + 1.0f) / BORDER_ART_WIDTH;
    const float scaleY = (mCellSize.height + 1.0f) / BORDER_ART_HEIGHT;
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mCols; ++col) {
            if (empty(row, col)) {
                continue;
            }
            // The eight neighbours go clockwise from the upper left, and BorderCell takes them by
            // position, so the order must stay as it is.
            BorderCell* border = BorderCell::create(empty(row - 1, col - 1), empty(row - 1, col),
                                                    empty(row - 1, col + 1), empty(row, col + 1),
                                                    empty(row + 1, col + 1), empty(row + 1, col),
                                                    empty(row + 1, col - 1), empty(row, col - 1));
            border->setPosition(getCellCenter(row, col));
            border->setScale(scaleX, scaleY);
            mBorderLayer->addChild(border);
        }
    }
}

// The reverse of the sum in getTouchCell: row 0, column 0 gives mOrigin itself. The range is not
// checked, so positions off the grid can be worked out too.
Vec2 Board::getCellCenter(int row, int col) const {
    return Vec2(mOrigin.x + static_cast<float>(col) * mCellSize.width,
                mOrigin.y - static_cast<float>(row) * mCellSize.height);
}

void Board::bindCandy(Cell* cell, CandySprite* piece) {
    if (!cell || !piece) {
        return;
    }
    piece->cell = cell;
    cell->mCandy = piece;
    // mCandies is changed only when the cell is the very one this board holds at that place.
    // Another cell with the same row and column gets its own link to the piece without disturbing
    // this grid.
    if (isInBoard(cell->mRow, cell->mCol) && mCells[cell->mRow][cell->mCol] == cell) {
        mCandies[cell->mRow][cell->mCol] = piece;
    }
}

// Each link is cleared only while it still names this piece, so unbinding a piece late does not
// erase one bound to the cell since. Just one cell is handled, so a two-by-two piece needs a call
// for each of its four, and piece->cell is left as it was.
void Board::unbindCandy(Cell* cell, CandySprite* piece) {
    if (!cell || !piece) {
        return;
    }
    if (cell->mCandy == piece) {
        cell->mCandy = nullptr;
    }
    if (isInBoard(cell->mRow, cell->mCol) && mCandies[cell->mRow][cell->mCol] == piece) {
        mCandies[cell->mRow][cell->mCol] = nullptr;
    }
}
