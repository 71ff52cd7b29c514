// LevelTaskDialog: the banner of a level's targets that passes over the screen when a
// level starts.
//
// It has no mask and no buttons: shown, it drops in from above (0.8 s), stays a second,
// drops out below (1 s) and removes itself. Then it asks the board to show its road
// arrows and, on a level of two boards, makes the target bar's step label ("Step 1/2")
// appear and jump. While it passes it takes every touch, and the back key does nothing
// (it is gone within three seconds and the level's start must not be skipped half way).
//
// Ownership: the banner keeps the level's board count only.
//
// Bad input: a null level makes createWithLevel return null; more than four targets show
// the first four; missing nodes: see LayoutDialog.
#pragma once

#include "meta/LayoutDialog.h"

class Level;

class LevelTaskDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/LevelTaskDlg.csb";
    static constexpr float DROP_IN_TIME = 0.8f;
    static constexpr float STAY_TIME = 1.0f;
    static constexpr float DROP_OUT_TIME = 1.0f;
    static constexpr float DROP_EASE_RATE = 0.5f;

    static LevelTaskDialog* createWithLevel(Level* level);
    bool initWithLevel(Level* level);

    // Adds the banner to `parent` at `zOrder` and runs its pass; the action and the delay
    // of a dialog's show do not apply.
    void show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) override;

    // On a level of `boardCount` boards, makes the target bar's step label appear and
    // jump, as the end of the pass does (for a screen that starts a level without it).
    static void showStep(int boardCount);

    LevelTaskDialog() = default;

protected:
    ~LevelTaskDialog() override = default;

    void onKeyReleased(int keyCode, InputEvent* event) override;

private:
    void placeTargets(Level* level);
    // The banner has passed: it leaves, the board shows its lanes, the step label jumps.
    void finish();

    int mBoardCount = 0;
};
