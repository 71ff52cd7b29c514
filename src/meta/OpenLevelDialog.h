// OpenLevelDialog: the dialog before a level, opened from a level button of the map, and
// by the play scene for the next level and for a replay.
//
// It shows "level N", the player's best stars on the level, the level's targets with
// their counts and the player's booster stocks (what the player takes into the level).
// "btn_play" closes it, clears the level flags and replaces the running scene, through a
// one-second fade, with the level's play scene; "btn_close" closes it and then runs the
// close action, which the play scene installs to lead back to the map.
//
// Ownership: the dialog keeps the level's number, not the level: the play button makes a
// fresh current level, and the Level passed in may go with it.
//
// Bad input: a null level makes createWithLevel return null. Missing nodes: see
// LayoutDialog.
#pragma once

#include "meta/LayoutDialog.h"

class Level;

class OpenLevelDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/OpenLevelDlg.csb";
    static constexpr float PLAY_FADE_TIME = 1.0f;

    static OpenLevelDialog* createWithLevel(Level* level);
    bool initWithLevel(Level* level);

    // Runs after "btn_close" has started the close; empty: only the close.
    void setCloseAction(Callback action) { mCloseAction = std::move(action); }

    int getLevelNumber() const { return mLevelNumber; }

    Button* mPlayButton = nullptr;
    Button* mCloseButton = nullptr;

    OpenLevelDialog() = default;

protected:
    ~OpenLevelDialog() override = default;

private:
    void play();
    void showBestStars();
    void showBoosterStocks();

    int mLevelNumber = 0;
    Callback mCloseAction;
};
