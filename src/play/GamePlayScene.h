// GamePlayScene: one attempt at one level, from the target banner to the result.
//
// The scene shows the background and its atmosphere animation, the board, the target bar
// at the top and the booster bar at the bottom. It owns pausing and the result flow: the
// board's verdicts become the win dialog, the lose dialog or the out-of-moves offer, and
// their buttons lead on: continue with five more moves, replay, the next level, or back to
// the level map. Progress goes to GameData at the moments below.
//
// Decisions a reader must know:
// - The scene is paused from its construction until it has entered the stage (the fade
//   that brought it in is over); then play starts (startGame) and the target banner, shown
//   at once, still holds every touch until it has passed.
// - Pausing stops everything the level shows moving: the board and every piece, the
//   flights to the bars, the bars and the atmosphere, and the result flow's own timers;
//   nothing a dialog shows over it. Resuming goes on exactly where the pause stopped.
// - A win is stored in one write when the win dialog opens: the streak, the next level
//   unlocked, the best score and stars, the three-star coins (GameData::onLevelWon). A
//   player who leaves a won level before that (the pause dialog's replay or way out during
//   bonus time, or while the last pieces fly to the bar) keeps the win, stored the same
//   way; a win is stored once per attempt, whichever comes first. A kill before that
//   write leaves the level not won (and the streak broken, as for any level left open).
// - One result at a time: while a result is on its way or shown, the board's verdicts and
//   the hardware keys that open a result (0 win, 1 lose, 2 out of moves) are ignored,
//   except that giving up the out-of-moves offer leads to the lose dialog. A continue ends
//   the result and lets the board decide again.
// - Scene changes are the game's: the map (endGame, or the next level after the
//   second-to-last), and the open-level dialog for a replay or the next level, whose play
//   button builds a new play scene. Each way out happens once, however often it is asked.
// - _instance is the newest play scene; a scene that dies while it is the newest clears it
//   (getInstance() then gives null rather than building a scene nobody shows).
//
// Ownership: the scene owns its children (bars, boards, atmosphere, dialogs shown over
// it); mLevel belongs to the level catalogue. The board reaches the scene only through the
// verdict callback the scene installs, and the special pieces through
// requestSpecialAtmosphere().
//
// Bad input: a level number outside the catalogue makes createScene return null (the
// catalogue warns); a level whose board cannot be built plays what could be built; a
// missing atmosphere layout or animation leaves the background still, with one warning
// from the layout reader.
//
// Usage:
//   Scene* scene = GamePlayScene::createScene(7); // makes level 7 current
//   Stage::getInstance().replaceScene(FadeTransition::create(1.0f, scene));
#pragma once

#include "app/ScaledLayer.h"
#include "engine/core/RefCounted.h"

#include <functional>
#include <vector>

class Board;
class BoosterBar;
class GameData;
class KeyListener;
class Level;
class LevelManager;
class Scene;
class TargetBar;
class Timeline;

enum ATMOSPHERETYPE : int {
    ATMOSPHERE_NORMAL = 0,
    ATMOSPHERE_SPECIAL = 1,
};

class GamePlayScene : public pro::ScaledLayer {
public:
    // The scene's name, which tools read as the kind of screen shown.
    static constexpr const char* SCENE_NAME = "play";
    static constexpr const char* BACKGROUND = "images/background/GameBack.jpg";
    static constexpr const char* ATMOSPHERE_FILE = "dialog/AtmosphereLayer.csb";
    static constexpr const char* ATMOSPHERE_NODE = "ui_effect";
    static constexpr const char* ATMOSPHERE_NORMAL_ANIMATION = "atmosphereNormal";
    static constexpr const char* ATMOSPHERE_SPECIAL_ANIMATION = "atmosphereSpecial";
    // Where the boards sit: the first one above the screen's middle, a second one a
    // screen's height below it until it slides up.
    static constexpr float BOARD_X = 360.0f;
    static constexpr float BOARD_Y = 690.0f;
    static constexpr float SECOND_BOARD_Y = BOARD_Y - 1280.0f;
    static constexpr float BOARD_SWITCH_SECONDS = 2.0f;
    // A result dialog opens this long after the verdict, with the early advert half way.
    static constexpr float RESULT_STEP_SECONDS = 0.3f;
    static constexpr float MAP_FADE_SECONDS = 1.0f;
    // The win dialog's next-level button pulses this much wider and back, each way in 1 s.
    static constexpr float NEXT_PULSE_WIDTH = 1.1f;
    static constexpr float NEXT_PULSE_SECONDS = 1.0f;
    // The pointer beside the next-level button on the first levels sits this far right.
    static constexpr float NEXT_POINTER_OFFSET_X = 50.0f;
    static constexpr int NEXT_POINTER_LAST_LEVEL = 3;
    // Interstitial adverts: the lose flow's early one up to this level, the late one (as
    // the dialog shows) above it; the win flow's early one from the third unlocked level
    // on, up to level 9, the late one above 9.
    static constexpr int LOSE_EARLY_ADVERT_LAST_LEVEL = 4;
    static constexpr int WIN_EARLY_ADVERT_MIN_TOP_LEVEL = 3;
    static constexpr int WIN_EARLY_ADVERT_LAST_LEVEL = 9;
    static constexpr float LATE_ADVERT_DELAY = 0.4f;
    static constexpr float LATE_ADVERT_SPREAD = 0.2f;
    // The bit of the win dialog's mode that allows interstitial adverts.
    static constexpr int MODE_ADVERTS = 2;

    // Z-orders of the scene's parts.
    static constexpr int Z_ATMOSPHERE = 0;
    static constexpr int Z_TARGET_BAR = 1;
    static constexpr int Z_BOARD = 4;
    static constexpr int Z_BOOSTER_BAR = 5;

    static GamePlayScene* _instance;

    // A new scene (named SCENE_NAME) playing the current level; null when no level is
    // current.
    static Scene* createScene();
    // Makes level `levelNumber` (1-based) current, as a fresh attempt, and plays it; null
    // when the catalogue has no such level.
    static Scene* createScene(int levelNumber);
    // The newest live play scene, or null.
    static GamePlayScene* getInstance() { return _instance; }
    // Loads the atlases every piece, tile, bar and dialog frame comes from; safe to repeat.
    static void loadArt();
    // What the special pieces' big blasts ask for: the special atmosphere on the live play
    // scene, if there is one.
    static void requestSpecialAtmosphere();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Play runs: the level flags are cleared.
    void startGame();
    // Holds play (see the notes above); with `showDialog`, the pause dialog opens. Nothing
    // when play is held already.
    void pauseGame(bool showDialog);
    // Goes on after a pause; nothing when play is not held.
    void resumeGame();
    // The open-level dialog of this level, over the held scene; its close leads to the map.
    void restartGame();
    // Back to the level map, through a fade.
    void endGame();
    // The open-level dialog of the next level, or the map after the second-to-last level.
    void startNextLevel();

    void showPauseDlg();
    void showWinDlg();
    void showLoseDlg();
    void showOutOfMoveDlg();
    void showLevelTask();
    // Five more moves after running out: play goes on with the same board, score and
    // targets, and the board may decide the level again.
    void continueGame();

    // The first board is done and the level has a second one: it slides in from below
    // while the first slides out above. Once only.
    void switchBoard();

    void initAtmosphereEffect();
    void showAtmosphereEffect();
    // Ignored while the special animation plays; otherwise plays the animation of `type`.
    void setAtmosphereType(ATMOSPHERETYPE type);
    ATMOSPHERETYPE getAtmosphereType() const { return mAtmosphereType; }

    // The board play happens on: the second one after a switch.
    Board* getActiveBoard() const { return mBoards[mCurBoardIndex]; }
    // Whether this attempt's win has been stored.
    bool isWinRecorded() const { return mWinRecorded; }
    // Whether a verdict's dialog waits to open (the short wait after the verdict).
    bool isResultComing() const { return mResultTimer != nullptr; }

    Timeline* mAtmosphereTimeline = nullptr; // retained
    Node* mAtmosphereNode = nullptr;
    ATMOSPHERETYPE mAtmosphereType = ATMOSPHERE_NORMAL;
    Level* mLevel = nullptr;
    LevelManager* mLevelManager = nullptr;
    GameData* mGameData = nullptr;
    Board* mBoards[2] = {};
    TargetBar* mTargetBar = nullptr;
    BoosterBar* mBoosterBar = nullptr;
    int mCurBoardIndex = 0;
    int mBoardCount = 0;

    GamePlayScene() = default;

protected:
    ~GamePlayScene() override;

private:
    // What the scene is showing of the level's end.
    enum class Result { NONE, WIN, LOSE, OUT_OF_MOVES };

    void onVerdict(int verdict);
    void onKeyReleased(int keyCode);
    // Wires a board to the scene and the booster bar.
    void linkBoard(Board* board);
    // Stops (or restarts) every node of the level below the dialogs.
    void holdPlay();
    void releasePlay();
    // Stores the win, once per attempt.
    void recordWin();
    // The player leaves the attempt: a won level keeps its win, any other ends the streak.
    void leaveLevel();
    // The steps of the win and lose flows once their wait is over.
    void winStep(int mode);
    void loseStep();
    // `step` after the result wait, with `early` half way through it.
    void runAfterResultWait(std::function<void()> early, std::function<void()> step);
    // Offers level `number` in the open-level dialog, whose close leads to the map.
    void offerLevel(Level* level);
    // An interstitial advert 0.4 to 0.6 s from now, as a result dialog has slid in.
    static void requestLateAdvert();
    int getLevelNumber() const;

    KeyListener* mKeyListener = nullptr; // retained
    Node* mResultTimer = nullptr;        // a child while a result waits to open
    // What holdPlay paused, to be resumed (the scene itself by mHeldSelf).
    std::vector<RefPtr<Node>> mHeldNodes;
    bool mHeldSelf = false;
    Result mResult = Result::NONE;
    bool mStarted = false;
    bool mWinRecorded = false;
    bool mLeaving = false;
};
