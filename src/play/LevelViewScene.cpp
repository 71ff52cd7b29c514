/*
 * Builds a playable level screen and then lets callbacks drive it. init stacks a background, a
 * board, a target bar and a booster bar on one scaled root layer; the board answers through
 * mOnVerdict and mOnSwitchBoard, and the pause button through its click callback. mBoard is the
 * board in play and moves on to the second one at a switch. The two banner labels double as state:
 * a non-null mPauseLabel means paused, a non-null mVerdictLabel means decided. The touch listeners
 * sit in the stage's input router, not in this scene's tree, so the scene retains them and has to
 * unregister them itself.
 */
#include "play/LevelViewScene.h"

#include "app/LoadingScene.h"
#include "app/Popup.h"
#include "app/ScaledLayer.h"
#include "board/Board.h"
#include "board/TurnCycle.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Sprite.h"
#include "level/LevelManager.h"
#include "meta/GameState.h"
#include "play/BoosterBar.h"
#include "play/SpawnManager.h"
#include "play/TargetBar.h"

namespace {

const char* const kBackground = "images/background/GameBack.jpg";

// Any verdict without a case of its own reads as a failed level.
const char* verdictText(int verdict) {
    switch (verdict) {
    case Board::VERDICT_WON:
        return "Level complete! Tap to play again";
    case Board::VERDICT_OUT_OF_MOVES:
        return "Out of moves. Tap to try again";
    default:
        return "Level failed. Tap to try again";
    }
}

} // namespace

void LevelViewScene::loadArt() {
    LoadingScene::addAtlases();
}

LevelViewScene* LevelViewScene::create(int levelNumber) {
    return createAutoreleased<LevelViewScene>(levelNumber);
}

bool LevelViewScene::init(int levelNumber) {
    if (!Scene::init()) {
        return false;
    }
    setName(SCENE_NAME);
    mLevelNumber = levelNumber;
    LevelManager* levels = LevelManager::getInstance();
    // Done before any node is built or flag cleared, so a refused level number leaves nothing half
    // set up.
    if (!levels->setCurrentLevel(levelNumber)) {
        return false;
    }
    Level* level = levels->getCurrentLevel();

    auto* root = pro::ScaledLayer::create();
    addChild(root);
    mRoot = root;
    GameState::clearLevelFlags();

    // Stretched over the whole design space, as the play scene shows it.
    Sprite* background = Sprite::create(kBackground);
    background->setPosition(360.0f, 640.0f);
    const Size& size = background->getContentSize();
    // Guards the divisions below. Each axis gets its own factor, so proportions may change: a 360
    // x 1280 image is scaled by 2 across and 1 down.
    if (size.width > 0.0f && size.height > 0.0f) {
        background->setScale(720.0f / size.width, 1280.0f / size.height);
    }
    root->addChild(background, -1);

    Board* board = Board::create();
    board->initWithLevel(level, 0);
    // The first board is ready at once because it does not slide in; a second board starts as
    // BOARD_ENTERING and becomes ready on arrival.
    board->mState = Board::BOARD_READY;
    board->getTurnCycle().setTutMask(true);
    board->mOnVerdict = [this](int32_t verdict) { showVerdict(verdict); };
    board->mOnSwitchBoard = [this, board] { switchBoard(board); };
    // Draw order under the root: background -1, target bar 1, booster bar 2, board 4, banners 100.
    root->addChildLayout(board, pro::SCALE_FIT, Vec2(Board::POSITION_X, Board::POSITION_Y),
                         pro::V_ANCHOR_NONE, pro::H_ANCHOR_NONE, 4);

    TargetBar* bar = TargetBar::create();
    bar->initWithLevel(level);
    root->addChildLayout(bar, pro::SCALE_FIT, Vec2(0.0f, 0.0f), pro::V_ANCHOR_TOP,
                         pro::H_ANCHOR_NONE, 1);

    BoosterBar* boosters = BoosterBar::create();
    boosters->initWithLevel(level);
    // The bar and the board point at each other, so whoever swaps the board must reset both links,
    // as switchBoard does.
    boosters->mBoard = board;
    board->mBoosterBar = boosters;
    if (boosters->mPauseButton) {
        boosters->mPauseButton->setClickCallback([this](Control*) { showPause(); });
    }
    root->addChildLayout(boosters, pro::SCALE_FIT, Vec2(0.0f, 0.0f), pro::V_ANCHOR_BOTTOM,
                         pro::H_ANCHOR_NONE, 2);
    mBoard = board;
    return true;
}

// Slides the parent that addChildLayout gave each board, not the board itself. Since mBoard
// changes here, a repeated request from the first board fails the check below and cannot bring in
// another one.
void LevelViewScene::switchBoard(Board* first) {
    Node* firstPlace = first->getParent();
    if (mBoard != first || !firstPlace) {
        return;
    }
    Board* second = Board::create();
    second->initWithLevel(LevelManager::getInstance()->getCurrentLevel(), 1);
    second->mState = Board::BOARD_ENTERING;
    // mOnSwitchBoard is left unset on this board, so the switch happens once per scene.
    second->mOnVerdict = [this](int32_t verdict) { showVerdict(verdict); };
    // One screen below the first board; the two slide up together.
    mRoot->addChildLayout(second, pro::SCALE_FIT,
                          Vec2(Board::POSITION_X, Board::POSITION_Y - SWITCH_DISTANCE),
                          pro::V_ANCHOR_NONE, pro::H_ANCHOR_NONE, 4);
    // Pause and the boosters act on the second board from now on.
    mBoard = second;
    if (BoosterBar* boosters = first->mBoosterBar) {
        boosters->mBoard = second;
        second->mBoosterBar = boosters;
    }
    // Read before the slide starts, while it is still the resting place; the second board ends
    // exactly there.
    const Vec2 place = firstPlace->getPosition();
    // At 0 both boards pass above the background (-1) but beneath the target bar (1) and the
    // booster bar (2).
    firstPlace->setLocalZOrder(0);
    firstPlace->runAction(Sequence::create(
        {MoveBy::create(SWITCH_SECONDS, Vec2(0.0f, SWITCH_DISTANCE)), RemoveSelf::create()}));
    Node* secondPlace = second->getParent();
    secondPlace->setLocalZOrder(0);
    // The callback runs only after the move has finished, so the board turns ready and returns to
    // its usual layer, 4, once it is in place.
    secondPlace->runAction(Sequence::create(
        {MoveTo::create(SWITCH_SECONDS, place), CallFunc::create([second, secondPlace] {
             second->mState = Board::BOARD_READY;
             secondPlace->setLocalZOrder(4);
         })}));
}

// Each listener leaves the router before its release, because its callbacks capture this scene or
// its level number and the router must not call them afterwards.
LevelViewScene::~LevelViewScene() {
    if (mRestartListener) {
        Stage::getInstance().getInputRouter().removeTouchListener(mRestartListener);
        mRestartListener->release();
    }
    if (mPauseListener) {
        Stage::getInstance().getInputRouter().removeTouchListener(mPauseListener);
        mPauseListener->release();
    }
}

void LevelViewScene::showPause() {
    if (GameState::_isPaused || mVerdictLabel || !mBoard) {
        return;
    }
    // The game stands still: the board's frame logic, its actions and its timers.
    GameState::_isPaused = true;
    mBoard->pause();
    mPauseLabel = addBanner("Paused. Tap to go on");

    // Created at the first pause and kept for later ones. hidePause does not unregister it, so
    // onTouchBegan claims a touch only while the pause label exists.
    if (!mPauseListener) {
        mPauseListener = TouchListener::create();
        mPauseListener->retain();
        mPauseListener->setSwallowTouches(true);
        mPauseListener->onTouchBegan = [this](Touch*, InputEvent*) {
            return mPauseLabel != nullptr && !hasOpenDialog();
        };
        mPauseListener->onTouchEnded = [this](Touch*, InputEvent*) { hidePause(); };
        Stage::getInstance().getInputRouter().addTouchListenerWithFixedPriority(mPauseListener, -1);
    }
}

// A label exists only if showPause found a board, which is why mBoard is used here without a
// check.
void LevelViewScene::hidePause() {
    if (!mPauseLabel) {
        return;
    }
    mPauseLabel->removeFromParentAndCleanup(true);
    mPauseLabel = nullptr;
    GameState::_isPaused = false;
    mBoard->resume();
}

Node* LevelViewScene::addBanner(const char* text) {
    BitmapLabel* label = BitmapLabel::create(text, SpawnManager::SCORE_FONT);
    label->setPosition(360.0f, 640.0f);
    // Twice the score numbers' size, but never wider than the screen.
    const float width = label->getContentSize().width;
    float scale = SpawnManager::SCORE_LABEL_SCALE * 2.0f;
    // With a width of 1000 and a scale of 0.8 the text would take 800 points, so the scale becomes
    // 660 / 1000 = 0.66. A zero width never reaches the division.
    if (width * scale > BANNER_WIDTH) {
        scale = BANNER_WIDTH / width;
    }
    label->setScale(scale);
    mRoot->addChild(label, 100);
    return label;
}

void LevelViewScene::continueLevel() {
    if (mVerdictLabel) {
        mVerdictLabel->removeFromParentAndCleanup(true);
        mVerdictLabel = nullptr;
    }
    // Left registered, this listener would swallow the next tap and restart the level that was
    // just continued.
    if (mRestartListener) {
        Stage::getInstance().getInputRouter().removeTouchListener(mRestartListener);
        mRestartListener->release();
        mRestartListener = nullptr;
    }
    if (mBoard) {
        mBoard->mResultShown = false;
        mBoard->mVerdict = Board::VERDICT_NONE;
    }
}

// Looks only at direct children of the scene and of the root layer; a dialog nested deeper is not
// found, and one that is not shown does not count.
bool LevelViewScene::hasOpenDialog() const {
    for (const Node* parent : {static_cast<const Node*>(this), static_cast<const Node*>(mRoot)}) {
        for (const Node* child : parent->getChildren()) {
            const auto* dialog = dynamic_cast<const Popup*>(child);
            if (dialog && dialog->isShown()) {
                return true;
            }
        }
    }
    return false;
}

// The first verdict stands until continueLevel clears the label. The early return also keeps a
// retained restart listener from being overwritten.
void LevelViewScene::showVerdict(int verdict) {
    if (mVerdictLabel) {
        return;
    }
    mVerdictLabel = addBanner(verdictText(verdict));

    // Heard before the board, so the tap never reaches a piece.
    mRestartListener = TouchListener::create();
    mRestartListener->retain();
    mRestartListener->setSwallowTouches(true);
    mRestartListener->onTouchBegan = [this](Touch*, InputEvent*) { return !hasOpenDialog(); };
    // Copied so that the handler does not depend on this scene while replacing it.
    const int levelNumber = mLevelNumber;
    mRestartListener->onTouchEnded = [levelNumber](Touch*, InputEvent*) {
        if (LevelViewScene* next = LevelViewScene::create(levelNumber)) {
            Stage::getInstance().replaceScene(next);
        }
    };
    Stage::getInstance().getInputRouter().addTouchListenerWithFixedPriority(mRestartListener, -1);
}
