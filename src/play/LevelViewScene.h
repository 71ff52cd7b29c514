// LevelViewScene: one level's board and target bar on a plain scene, played to its end
// (tavrona --level N) while the play scene does not exist; the board, the target bar and
// the booster bar are placed exactly where the play scene puts them. When the board
// decides the level (won, lost, out of moves) the verdict shows as a text over the board,
// and the next tap anywhere starts the level again on a fresh scene. The booster bar's
// pause button stops the game under a text until the next tap. Those taps are the screen's
// own: while a dialog is open over it, the dialog has every touch. A level with a second
// board brings it in as the play scene does: the first board slides up off the screen
// while the second one comes up from below in its place.
//
// Bad input: a level number outside the catalogue makes create() return null (the
// catalogue logs why); a level whose board cannot be built shows what could be built.
#pragma once

#include "engine/scene/Scene.h"

class Board;
class TouchListener;
namespace pro {
class ScaledLayer;
}

class LevelViewScene : public Scene {
public:
    // The widest a text over the board may be, in design points.
    static constexpr float BANNER_WIDTH = 660.0f;
    // The scene's name, which tools read as the kind of screen shown.
    static constexpr const char* SCENE_NAME = "level";
    // The board switch: one screen height, in two seconds.
    static constexpr float SWITCH_DISTANCE = 1280.0f;
    static constexpr float SWITCH_SECONDS = 2.0f;

    // Loads the atlases every piece, tile and bar frame comes from; safe to call again.
    static void loadArt();

    static LevelViewScene* create(int levelNumber);
    bool init(int levelNumber);

    // The verdict text, or null while the level runs.
    Node* getVerdictLabel() const { return mVerdictLabel; }
    // Play goes on after a continue (five more moves bought when the moves ran out): the
    // verdict and its restart tap go, and the board may decide the level again.
    void continueLevel();

    LevelViewScene() = default;

protected:
    ~LevelViewScene() override;

private:
    void showVerdict(int verdict);
    void showPause();
    // A text across the middle of the screen, fitted to its width.
    Node* addBanner(const char* text);
    void hidePause();
    // Whether a dialog shown over the scene is open (and so takes the touches).
    bool hasOpenDialog() const;
    // Brings in the level's second board in place of `first`.
    void switchBoard(Board* first);

    int mLevelNumber = 0;
    pro::ScaledLayer* mRoot = nullptr;
    Node* mVerdictLabel = nullptr;
    TouchListener* mRestartListener = nullptr; // retained
    Board* mBoard = nullptr;                   // a child of mRoot
    Node* mPauseLabel = nullptr;
    TouchListener* mPauseListener = nullptr; // retained
};
