/*
 * Runs one attempt at a level: init() resets the level and builds background, bars and first
 * board, and the end of the entry transition starts play and key input. Board verdicts arrive
 * through the callback linkBoard() installs, and each passes the mResult guard before a result
 * dialog is prepared. Wins and losses go through runAfterResultWait() to winStep() or loseStep(),
 * while the out-of-moves offer opens at once. Dialog buttons then call restartGame(),
 * startNextLevel(), continueGame() or endGame(). GameState::_isPaused is the shared gate for
 * pausing, and mLeaving, set once in endGame(), shuts off later results and ways out.
 */
#include "play/GamePlayScene.h"

#include "app/LoadingScene.h"
#include "board/Board.h"
#include "board/TurnCycle.h"
#include "bridge/GGBridge.h"
#include "bridge/NativeAdsNode.h"
#include "bridge/StatsEvent.h"
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/AnimationSpriteType.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameLoseDialog.h"
#include "meta/GamePauseDialog.h"
#include "meta/GameState.h"
#include "meta/GameWinDialog.h"
#include "meta/LevelSelectScene.h"
#include "meta/LevelTaskDialog.h"
#include "meta/OpenLevelDialog.h"
#include "meta/OutOfMoveDialog.h"
#include "play/BoosterBar.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"
#include "play/TargetBar.h"

#include <algorithm>
#include <utility>

namespace {

const char* const TAG = "play";

// Lets callers pass on the result of a dialog factory directly: a null dialog simply shows
// nothing.
void showDialog(Node* parent, Popup* dialog) {
    if (dialog) {
        dialog->show(parent, Popup::DIALOG_Z_ORDER, nullptr, false);
    }
}

} // namespace

GamePlayScene* GamePlayScene::_instance = nullptr;

// The current level is checked before anything is built, because init() would already have changed
// the shared pause flag and _instance by the time it found the level missing.
Scene* GamePlayScene::createScene() {
    if (!LevelManager::getInstance()->getCurrentLevel()) {
        LOG_WARNING(TAG, "no level is current: there is nothing to play");
        return nullptr;
    }
    Scene* scene = Scene::create();
    scene->setName(SCENE_NAME);
    auto* layer = createAutoreleased<GamePlayScene>();
    if (!layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

// The level must become current first, since the overload without arguments and init() both read
// it from LevelManager rather than taking it as a parameter.
Scene* GamePlayScene::createScene(int levelNumber) {
    if (!LevelManager::getInstance()->setCurrentLevel(levelNumber)) {
        return nullptr;
    }
    return createScene();
}

void GamePlayScene::loadArt() {
    LoadingScene::addAtlases();
}

// Static, so callers need no scene pointer; without a live play scene the request is dropped, not
// kept for the next one.
void GamePlayScene::requestSpecialAtmosphere() {
    if (_instance) {
        _instance->setAtmosphereType(ATMOSPHERE_SPECIAL);
    }
}

GamePlayScene::~GamePlayScene() {
    // Stays null when the scene dies before its entry transition ends, since the listener is made
    // only then. Otherwise it must leave the router before the release, as its callback captures
    // this scene.
    if (mKeyListener) {
        Stage::getInstance().getInputRouter().removeKeyListener(mKeyListener);
        mKeyListener->release();
    }
    if (mAtmosphereTimeline) {
        mAtmosphereTimeline->release();
    }
    // During a change from one play scene to the next, the new scene's init() has already put
    // itself in _instance before the old one dies. Clearing without this test would wipe out the
    // newer scene's entry.
    if (_instance == this) {
        _instance = nullptr;
    }
}

bool GamePlayScene::init() {
    if (!ScaledLayer::init()) {
        return false;
    }
    // Held until the transition that brings the scene in is over.
    GameState::_isPaused = true;
    // Set before the bars and boards are built, so getInstance() already answers with this scene
    // while they are being set up.
    _instance = this;

    mGameData = GameData::getInstance();
    SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);

    mLevelManager = LevelManager::getInstance();
    mLevel = mLevelManager->getCurrentLevel();
    if (!mLevel) {
        return false;
    }
    // Must come before the bars and the board are built, because all of them are initialised from
    // this same Level object and would otherwise start from what an earlier attempt left in it.
    mLevel->reset();
    mCurBoardIndex = 0;
    mAtmosphereType = ATMOSPHERE_NORMAL;

    mGameData->enterGame();

    // Stretched over the whole design space, whatever the picture's own size.
    Sprite* background = Sprite::create(BACKGROUND);
    background->setPosition(360.0f, 640.0f);
    const Size& size = background->getContentSize();
    // The two axes scale separately, so the picture may be distorted but leaves no gap: one of 640
    // by 960 would get 1.125 across and 1.333 down. A picture without a size is left unscaled,
    // which avoids dividing by zero.
    if (size.width > 0.0f && size.height > 0.0f) {
        background->setScale(720.0f / size.width, 1280.0f / size.height);
    }
    addChild(background, -1);

    mBoardCount = mLevel->mBoardCount;

    // Made before the board because linkBoard() stores pointers in both directions and needs the
    // bar to exist.
    mBoosterBar = BoosterBar::create();
    mBoosterBar->initWithLevel(mLevel);
    addChildLayout(mBoosterBar, pro::SCALE_FIT, Vec2(0.0f, 0.0f), pro::V_ANCHOR_NONE,
                   pro::H_ANCHOR_NONE, Z_BOOSTER_BAR);

    Board* board = Board::create();
    // The second argument is the board's index within the level. Only this first board is built
    // here; switchBoard() builds index 1 when it is needed.
    board->initWithLevel(mLevel, 0);
    board->mState = Board::BOARD_READY;
    addChildLayout(board, pro::SCALE_FIT, Vec2(BOARD_X, BOARD_Y), pro::V_ANCHOR_NONE,
                   pro::H_ANCHOR_NONE, Z_BOARD);
    mBoards[0] = board;
    linkBoard(board);
    board->getTurnCycle().setTutMask(true);

    mTargetBar = TargetBar::create();
    mTargetBar->initWithLevel(mLevel);
    addChildLayout(mTargetBar, pro::SCALE_FIT, Vec2(0.0f, 0.0f), pro::V_ANCHOR_TOP,
                   pro::H_ANCHOR_NONE, Z_TARGET_BAR);

    if (mBoosterBar->mPauseButton) {
        mBoosterBar->mPauseButton->setClickCallback([this](Control*) { pauseGame(true); });
    }
    showLevelTask();
    initAtmosphereEffect();
    GGBridge::sendStatsEvent(getLevelNumber(), GGBridge::LEVEL_STARTED);
    return true;
}

void GamePlayScene::onEnterTransitionDidFinish() {
    ScaledLayer::onEnterTransitionDidFinish();
    // A node can enter the stage more than once. Without this guard a second entry would register
    // another key listener, lose the pointer to the retained first one and start the level again.
    if (mStarted) {
        return;
    }
    mStarted = true;
    mKeyListener = KeyListener::create();
    // The scene keeps its own reference, balanced by the release in the destructor, so that the
    // pointer is still valid when the listener is removed there.
    mKeyListener->retain();
    mKeyListener->onKeyReleased = [this](int keyCode, InputEvent* event) {
        event->stopPropagation();
        onKeyReleased(keyCode);
    };
    Stage::getInstance().getInputRouter().addKeyListener(mKeyListener, this);
    startGame();
    GGBridge::showBanner();
}

int GamePlayScene::getLevelNumber() const {
    return mLevel ? mLevel->mLevelId : 0;
}

// Needs mBoosterBar to be set already. Run again for the second board, it points the bar at that
// board, so boosters stop acting on the one sliding away.
void GamePlayScene::linkBoard(Board* board) {
    board->mBoosterBar = mBoosterBar;
    mBoosterBar->mBoard = board;
    board->mOnVerdict = [this](int32_t verdict) { onVerdict(verdict); };
    // Only the first board can ask for a switch; board 1 gets no callback, as there is nothing
    // after it.
    if (board->mBoardIndex == 0) {
        board->mOnSwitchBoard = [this] { switchBoard(); };
    }
}

void GamePlayScene::onVerdict(int verdict) {
    switch (verdict) {
    case Board::VERDICT_WON:
        showWinDlg();
        break;
    case Board::VERDICT_LOST:
        showLoseDlg();
        break;
    case Board::VERDICT_OUT_OF_MOVES:
        showOutOfMoveDlg();
        break;
    // Covers VERDICT_NONE and values the scene has no dialog for: play simply goes on.
    default:
        break;
    }
}

// Back and Backspace pause or resume; a hardware keyboard's 0, 1 and 2 open the win, lose
// and out-of-moves results at once, for trying the result flow.
void GamePlayScene::onKeyReleased(int keyCode) {
    switch (keyCode) {
    case KEY_BACK:
    case KEY_BACKSPACE:
        if (GameState::_isPaused) {
            resumeGame();
        } else {
            pauseGame(true);
        }
        break;
    case KEY_0:
        showWinDlg();
        break;
    case KEY_1:
        showLoseDlg();
        break;
    case KEY_2:
        showOutOfMoveDlg();
        break;
    default:
        break;
    }
}

// --- Playing and holding -----------------------------------------------------------------

void GamePlayScene::startGame() {
    GameState::clearLevelFlags();
}

// The early return also drops the dialog request: pauseGame(true) on a scene already held opens
// nothing. The ways out rely on this too, calling pauseGame(false) without checking whether the
// pause dialog or an earlier step has already held play.
void GamePlayScene::pauseGame(bool showDialog) {
    if (GameState::_isPaused) {
        return;
    }
    GameState::_isPaused = true;
    // Runs before the dialog is added. The flag alone stops no actions; holdPlay() is what freezes
    // the nodes.
    holdPlay();
    if (showDialog) {
        showPauseDlg();
    }
}

void GamePlayScene::resumeGame() {
    if (!GameState::_isPaused) {
        return;
    }
    GameState::_isPaused = false;
    releasePlay();
    if (GameState::_isMusicOn) {
        SoundManager::resumeBgMusic();
    }
}

// Walks the tree with an explicit stack and records just the nodes it paused itself, so
// releasePlay() cannot wake one that was paused for another reason. Children of an already paused
// node are still visited, since pausing a node here does not reach its children.
void GamePlayScene::holdPlay() {
    // Every node of the level, not only the scene and the board: a piece mid-fall, a
    // blast timed on a piece or a flight to the bar would otherwise go on under the pause
    // dialog. Nodes something else paused stay as they were.
    std::vector<Node*> pending = {this};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!node->isPaused()) {
            node->pause();
            // The scene itself is not kept by reference: it would keep itself alive.
            if (node != this) {
                mHeldNodes.emplace_back(node);
            } else {
                mHeldSelf = true;
            }
        }
        for (Node* child : node->getChildren()) {
            // Skips a popup together with its whole subtree, so dialogs keep animating and
            // answering while the level stands still.
            if (!dynamic_cast<Popup*>(child)) {
                pending.push_back(child);
            }
        }
    }
}

// The list is moved to a local first, so mHeldNodes is already empty if resuming a node leads to
// another pause. The references keep nodes alive that were removed from the tree during the pause;
// they are dropped when the local goes out of scope.
void GamePlayScene::releasePlay() {
    std::vector<RefPtr<Node>> held;
    held.swap(mHeldNodes);
    for (const RefPtr<Node>& node : held) {
        node->resume();
    }
    if (mHeldSelf) {
        mHeldSelf = false;
        resume();
    }
}

// --- The ways on -------------------------------------------------------------------------

void GamePlayScene::restartGame() {
    pauseGame(false);
    // The number is passed again although this level is already current, because setCurrentLevel()
    // is what prepares the fresh attempt. If the scene is leaving or the catalogue refuses, no
    // dialog opens.
    if (mLeaving || !mLevelManager->setCurrentLevel(getLevelNumber())) {
        return;
    }
    // Fetched again instead of keeping the old pointer, and given to the target bar so that it
    // shows the new attempt behind the dialog. The old score is gone from here on, so a win has to
    // be stored earlier.
    mLevel = mLevelManager->getCurrentLevel();
    mTargetBar->initWithLevel(mLevel);
    offerLevel(mLevel);
}

void GamePlayScene::startNextLevel() {
    pauseGame(false);
    if (mLeaving) {
        return;
    }
    const int number = getLevelNumber();
    // The last level of the file is reached from the map, never as the next one.
    if (number < mLevelManager->getLevelCount() - 1 && mLevelManager->setCurrentLevel(number + 1)) {
        mLevel = mLevelManager->getCurrentLevel();
        offerLevel(mLevel);
        return;
    }
    endGame();
}

// Both outcomes without play end on the map: a dialog that could not be made goes there at once, a
// closed one through its close action.
void GamePlayScene::offerLevel(Level* level) {
    OpenLevelDialog* dialog = OpenLevelDialog::createWithLevel(level);
    if (!dialog) {
        endGame();
        return;
    }
    dialog->setCloseAction([this] { endGame(); });
    showDialog(this, dialog);
}

void GamePlayScene::endGame() {
    pauseGame(false);
    if (mLeaving) {
        return;
    }
    // Set before the scene change is requested and never cleared. From here verdicts, replays,
    // next-level requests and a second endGame() during the fade all return early.
    mLeaving = true;
    Stage::getInstance().replaceScene(
        FadeTransition::create(MAP_FADE_SECONDS, LevelSelectScene::createScene()));
}

void GamePlayScene::recordWin() {
    // Two paths lead here, winStep() and leaveLevel(); the flag keeps the second from adding the
    // rewards and streak again.
    if (mWinRecorded) {
        return;
    }
    mWinRecorded = true;
    // Read before onLevelWon(), which may raise it. With top level 7, a win that makes it 8 sets
    // the marker flag, while replaying level 3 leaves it at 7 and sets nothing.
    const int topBefore = mGameData->getTopLevel();
    mGameData->onLevelWon(getLevelNumber(), mTargetBar->mScore, mTargetBar->mStarState);
    // The next map walks its marker up to a level this win unlocked (a replayed level
    // unlocks nothing, winning the top level does).
    if (mGameData->getTopLevel() > topBefore) {
        LevelSelectScene::_topLevelSuccesed = true;
    }
}

// Asks the level itself rather than mResult, because the targets can be met before the board has
// given its verdict. An attempt whose win is already stored is never reported as left unfinished.
void GamePlayScene::leaveLevel() {
    if (mLevel && mLevel->isSuccess()) {
        recordWin();
    } else if (!mWinRecorded) {
        mGameData->leaveGame(false);
    }
}

// --- Dialogs -----------------------------------------------------------------------------

void GamePlayScene::showLevelTask() {
    // On a stage that draws nothing (the level bot) nobody would see the banner, nor the
    // lanes' arrows its end shows, and nobody waits three seconds for it: the level
    // starts as after its pass.
    if (!Stage::getInstance().isDrawingEnabled()) {
        LevelTaskDialog::showStep(mLevel ? mLevel->mBoardCount : 0);
        return;
    }
    showDialog(this, LevelTaskDialog::createWithLevel(mLevel));
}

void GamePlayScene::showPauseDlg() {
    GamePauseDialog* dialog = GamePauseDialog::create();
    dialog->setResumeAction([this] { resumeGame(); });
    // leaveLevel() has to run first: it reads the level's success and the target bar's score and
    // stars, which restartGame() replaces with those of a fresh attempt.
    dialog->setReplayAction([this] {
        leaveLevel();
        restartGame();
    });
    dialog->setReturnAction([this] {
        leaveLevel();
        endGame();
    });
    showDialog(this, dialog);
}

// With a step of 0.3 s, `early` runs 0.3 s after the call and `step` 0.6 s after it. The timer is
// a child of the scene, so the callbacks that capture the scene go away with it.
void GamePlayScene::runAfterResultWait(std::function<void()> early, std::function<void()> step) {
    // On a node of its own, so that a pause holds it like the rest of the level.
    Node* timer = Node::create();
    addChild(timer);
    mResultTimer = timer;
    timer->runAction(Sequence::create(
        {DelayTime::create(RESULT_STEP_SECONDS), CallFunc::create(std::move(early)),
         DelayTime::create(RESULT_STEP_SECONDS), CallFunc::create([this, step] {
             // Cleared before `step`, so isResultComing() is already false when the dialog opens,
             // and the pointer does not outlive the node that RemoveSelf takes away next.
             mResultTimer = nullptr;
             step();
         }),
         RemoveSelf::create()}));
}

// The random part spreads the request: a draw of 0.5 gives 0.4 + 0.2 * 0.5 = 0.5 s.
void GamePlayScene::requestLateAdvert() {
    const float delay =
        LATE_ADVERT_DELAY + LATE_ADVERT_SPREAD * Random::getInstance().nextFloat(0.0f, 1.0f);
    GGBridge::delayShowInterstitialAd(delay, 0);
}

void GamePlayScene::showWinDlg() {
    if (mResult != Result::NONE || mLeaving) {
        return;
    }
    // Claimed at once, not when the dialog opens, so a second verdict or key press during the wait
    // cannot start another result.
    mResult = Result::WIN;
    if (Board* board = getActiveBoard()) {
        board->mResultShown = true;
    }
    const int number = getLevelNumber();
    // Worked out once here and handed to both the early step and the dialog, so the two agree on
    // whether adverts are allowed.
    const int mode = NativeAdsNode::useNativeType(number, mLevel && mLevel->isSuccess());
    runAfterResultWait(
        [this, number, mode] {
            // The top level is read before winStep() stores this win. A first win of level 2 with
            // top level 2 therefore gets no early advert, while level 3 with top level 3 does if
            // the mode has the advert bit.
            if (mGameData->getTopLevel() >= WIN_EARLY_ADVERT_MIN_TOP_LEVEL &&
                number <= WIN_EARLY_ADVERT_LAST_LEVEL && (mode & MODE_ADVERTS)) {
                GGBridge::delayShowInterstitialAd(0.0f, 0);
            }
        },
        [this, mode] { winStep(mode); });
    GGBridge::sendStatsEvent(number, GGBridge::LEVEL_WON);
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_WIN_LOSE, StatsEvent::WIN);
}

void GamePlayScene::winStep(int mode) {
    const int number = getLevelNumber();
    // Comes before the statistics call, so the reported top level includes a level this win
    // unlocked, and before the dialog, so the win is stored even if no dialog can be made.
    recordWin();
    GGBridge::sendStatsPlayerLevel(mGameData->getTopLevel());

    GameWinDialog* dialog = GameWinDialog::createWithLevel(mLevel, mode);
    if (!dialog) {
        return;
    }
    dialog->setNextAction([this] { startNextLevel(); });
    dialog->setReplayAction([this] { restartGame(); });
    dialog->setMapAction([this] { endGame(); });
    dialog->setShowCallback([dialog, number, mode] {
        if (Button* next = dialog->mContinueButton) {
            // Wider by a tenth and back, from whatever scale the layout gave it.
            ScaleBy* widen = ScaleBy::create(NEXT_PULSE_SECONDS, NEXT_PULSE_WIDTH, 1.0f);
            next->runAction(RepeatForever::create(Sequence::create({widen, widen->reverse()})));
            if (number <= NEXT_POINTER_LAST_LEVEL && next->getParent()) {
                if (Node* pointer =
                        SpawnManager::getInstance()->createAnimationSprite(ANIM_CLICK_BUTTON)) {
                    pointer->setPosition(next->getPosition() + Vec2(NEXT_POINTER_OFFSET_X, 0.0f));
                    // Added beside the button, not inside it, so the pulse does not stretch the
                    // pointer; one z-order higher keeps it in front.
                    next->getParent()->addChild(pointer, next->getLocalZOrder() + 1);
                }
            }
        }
        // The counterpart of the early advert in showWinDlg(): level 9 can get the early one,
        // level 10 the late one, and no level both.
        if (number > WIN_EARLY_ADVERT_LAST_LEVEL && (mode & MODE_ADVERTS)) {
            requestLateAdvert();
        }
    });
    showDialog(this, dialog);
    SoundManager::playEffectSound(SoundManager::SOUND_POP_COMPLETE);
}

void GamePlayScene::showLoseDlg() {
    // Giving up the out-of-moves offer is the one way from one result to another.
    if ((mResult != Result::NONE && mResult != Result::OUT_OF_MOVES) || mLeaving) {
        return;
    }
    mResult = Result::LOSE;
    if (Board* board = getActiveBoard()) {
        board->mResultShown = true;
    }
    // The loss is recorded at once, without waiting for the dialog as a win does, so closing the
    // game during the wait changes nothing.
    mGameData->leaveGame(false);
    const int number = getLevelNumber();
    runAfterResultWait(
        [number] {
            if (number <= LOSE_EARLY_ADVERT_LAST_LEVEL) {
                GGBridge::delayShowInterstitialAd(0.0f, 0);
            }
        },
        [this] { loseStep(); });
    GGBridge::sendStatsEvent(number, GGBridge::LEVEL_LOST);
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_WIN_LOSE, StatsEvent::LOSE);
}

void GamePlayScene::loseStep() {
    GameLoseDialog* dialog = GameLoseDialog::create();
    dialog->setReplayAction([this] { restartGame(); });
    dialog->setMapAction([this] { endGame(); });
    showDialog(this, dialog);
    SoundManager::playEffectSound(SoundManager::SOUND_POP_FAILED);
    const int number = getLevelNumber();
    dialog->setShowCallback([number] {
        if (number > LOSE_EARLY_ADVERT_LAST_LEVEL) {
            requestLateAdvert();
        }
    });
}

// Unlike a win or loss, this opens without the wait and records nothing in GameData, since the
// attempt may still go on.
void GamePlayScene::showOutOfMoveDlg() {
    if (mResult != Result::NONE || mLeaving) {
        return;
    }
    mResult = Result::OUT_OF_MOVES;
    if (Board* board = getActiveBoard()) {
        board->mResultShown = true;
    }
    OutOfMoveDialog* dialog = OutOfMoveDialog::create();
    // The dialog takes the coins (or hears the video's reward) and closes itself first.
    dialog->setContinueAction([this] { continueGame(); });
    dialog->setGiveUpAction([this] { showLoseDlg(); });
    showDialog(this, dialog);
}

void GamePlayScene::continueGame() {
    // A continue never takes back a win or a loss.
    if (mResult == Result::WIN || mResult == Result::LOSE) {
        return;
    }
    // All three resets belong together: mResult lets the scene accept a new result, and the
    // board's mResultShown and mVerdict let it reach a new verdict.
    mResult = Result::NONE;
    if (Board* board = getActiveBoard()) {
        board->mResultShown = false;
        board->mVerdict = Board::VERDICT_NONE;
    }
    mTargetBar->addMoveCount();
    GameState::clearLevelFlags();
}

// --- The second board --------------------------------------------------------------------

void GamePlayScene::switchBoard() {
    // mCurBoardIndex leaves 0 on the first switch and never returns, which makes a repeated
    // request end here with the warning.
    if (mCurBoardIndex != 0 || mBoardCount < 2 || !mBoards[0]) {
        LOG_WARNING(TAG, "level %d: no second board to switch to", getLevelNumber());
        return;
    }
    mCurBoardIndex = 1;
    Board* second = Board::create();
    second->initWithLevel(mLevel, 1);
    second->mState = Board::BOARD_ENTERING;
    addChildLayout(second, pro::SCALE_FIT, Vec2(BOARD_X, SECOND_BOARD_Y), pro::V_ANCHOR_NONE,
                   pro::H_ANCHOR_NONE, Z_BOARD);
    mBoards[1] = second;

    // The boards move as a whole: their wrappers, which hold the screen's correction.
    Node* firstPlace = mBoards[0]->getParent();
    Node* secondPlace = second->getParent();
    // Taken before the first wrapper starts moving, since it is the spot where the second board
    // has to come to rest.
    const Vec2 place = firstPlace->getPosition();
    firstPlace->setLocalZOrder(0);
    // The first board goes with its wrapper; the scene forgets it before it dies.
    mBoards[0]->mOnVerdict = nullptr;
    mBoards[0]->mOnSwitchBoard = nullptr;
    firstPlace->runAction(Sequence::create(
        {MoveBy::create(BOARD_SWITCH_SECONDS, Vec2(0.0f, 1280.0f)), RemoveSelf::create()}));
    mBoards[0] = nullptr;
    secondPlace->setLocalZOrder(0);
    // Keeps the board alive until the closing callback has marked it ready, even if it were taken
    // off its wrapper during the slide.
    RefPtr<Board> entering(second);
    secondPlace->runAction(Sequence::create(
        {MoveTo::create(BOARD_SWITCH_SECONDS, place), CallFunc::create([entering, secondPlace] {
             entering->mState = Board::BOARD_READY;
             secondPlace->setLocalZOrder(Z_BOARD);
         })}));
    linkBoard(second);
}

// --- Atmosphere --------------------------------------------------------------------------

void GamePlayScene::initAtmosphereEffect() {
    Node* layout = LayoutLoader::load(ATMOSPHERE_FILE);
    Node* effect = Node::findByName(layout, ATMOSPHERE_NODE);
    if (!effect) {
        LOG_WARNING(TAG, "%s has no node \"%s\": the background stays still", ATMOSPHERE_FILE,
                    ATMOSPHERE_NODE);
        return;
    }
    // Holds the node between leaving the loaded layout and joining the scene; removal could
    // otherwise drop its last reference.
    RefPtr<Node> keep(effect);
    effect->removeFromParent();
    const Vec2 position = effect->getPosition();
    addChildLayout(effect, pro::SCALE_FIT, position, pro::V_ANCHOR_NONE, pro::H_ANCHOR_NONE,
                   Z_ATMOSPHERE);
    mAtmosphereNode = effect;
    mAtmosphereTimeline = LayoutLoader::loadTimeline(ATMOSPHERE_FILE);
    // Kept for the scene's lifetime, because showAtmosphereEffect() starts animations on it again
    // and again; the destructor releases it.
    mAtmosphereTimeline->retain();
    // Only ever looked at: the level bot, which draws nothing, need not move it.
    mAtmosphereTimeline->setDecorative(true);
    effect->runAction(mAtmosphereTimeline);
    showAtmosphereEffect();
}

// The special animation plays once, and its last frame switches the type back and calls this
// method again for the looping normal one.
void GamePlayScene::showAtmosphereEffect() {
    if (!mAtmosphereTimeline) {
        return;
    }
    if (mAtmosphereType == ATMOSPHERE_SPECIAL) {
        mAtmosphereTimeline->setLastFrameCallback([this] {
            mAtmosphereType = ATMOSPHERE_NORMAL;
            showAtmosphereEffect();
        });
        if (!mAtmosphereTimeline->playAnimation(ATMOSPHERE_SPECIAL_ANIMATION, false)) {
            // With the type left at special, setAtmosphereType() would ignore every later request,
            // as the last frame that resets it would never come.
            mAtmosphereType = ATMOSPHERE_NORMAL;
            mAtmosphereTimeline->setLastFrameCallback(nullptr);
        }
        return;
    }
    // Removes the callback left by the special animation, which would otherwise fire at the end of
    // the normal animation's passes too.
    mAtmosphereTimeline->setLastFrameCallback(nullptr);
    mAtmosphereTimeline->playAnimation(ATMOSPHERE_NORMAL_ANIMATION, true);
}

void GamePlayScene::setAtmosphereType(ATMOSPHERETYPE type) {
    if (mAtmosphereType == ATMOSPHERE_SPECIAL) {
        return;
    }
    mAtmosphereType = type;
    showAtmosphereEffect();
}
