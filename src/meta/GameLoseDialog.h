// GameLoseDialog: the dialog of a lost level.
//
// It shows "Level N" of the attempt's level, the target bar's targets with the counts
// still missing (the missing ones marked failed, the reached ones ticked), the score and
// the coins (ResultDialog). "btnReplay" replays the level through the play scene's
// action; "btn_close" and the back key lead back to the map.
//
// Bad input: without a level (the bar has none and none is current) the label shows
// level 0; missing nodes: see
// LayoutDialog.
#pragma once

#include "meta/ResultDialog.h"

class GameLoseDialog : public ResultDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/GameLoseDlg.csb";

    static GameLoseDialog* create();
    bool init() override;

    void setReplayAction(Callback action) { mReplayAction = std::move(action); }

    Button* mReplayButton = nullptr;

    GameLoseDialog() = default;

protected:
    ~GameLoseDialog() override = default;

private:
    Callback mReplayAction;
};
