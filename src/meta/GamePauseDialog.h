// GamePauseDialog: the dialog of a paused level.
//
// It holds the music and sound switches ("chk_music", "chk_effect": ticked while that
// sound is off; a click switches it and keeps the choice in the store), "btn_close"
// (resume), "btnReplay" and "btnReturn" (back to the map). Each button closes the dialog
// and then runs the play scene's action for it; the back key clicks, closes and resumes
// like "btn_close", and never reaches the play scene below.
//
// Bad input: missing nodes: see LayoutDialog.
#pragma once

#include "meta/LayoutDialog.h"

class GamePauseDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/PauseDlg.csb";

    static GamePauseDialog* create();
    bool init() override;

    // Each runs after its button (the resume action also after the back key) has started
    // the close; empty: only the close.
    void setResumeAction(Callback action) { mResumeAction = std::move(action); }
    void setReplayAction(Callback action) { mReplayAction = std::move(action); }
    void setReturnAction(Callback action) { mReturnAction = std::move(action); }

    Button* mCloseButton = nullptr;
    Button* mReplayButton = nullptr;
    Button* mReturnButton = nullptr;

    GamePauseDialog() = default;

protected:
    ~GamePauseDialog() override = default;

    void onKeyReleased(int keyCode, InputEvent* event) override;

private:
    Button* wireClosingButton(const char* name, const Callback* action);

    Callback mResumeAction;
    Callback mReplayAction;
    Callback mReturnAction;
};
