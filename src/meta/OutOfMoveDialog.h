// OutOfMoveDialog: the offer when a level's moves run out before its targets are met:
// five more moves for 90 coins, or for watching a rewarded video.
//
// "btn_continue" pays: with 90 coins or more they are taken, the balance label is
// rewritten, the dialog closes and the continue action (the play scene's: five more
// moves, play goes on) runs; with fewer, the coin shop opens over the dialog, which stays
// open and shows the coins bought there at once. "btn_continue_video" is offered only when the Java
// side has a video ready (otherwise it is hidden and the coin button moves to the middle); it asks
// for the video, and when the reward for it arrives (onRewardedVideoFinish) the dialog
// closes and runs the continue action. "btn_close" and the back key close it and run the
// give-up action (the play scene's: the lose dialog).
//
// Decisions a reader must know:
// - _instance is the open dialog of this kind, for the bridge's reward. It is cleared
//   when that dialog goes, so it never points at a dead one. The dialog takes the reward
//   of code REWARD_CONTINUE from the bridge while it is in a scene.
// - One outcome: once the dialog closes (paid, rewarded or given up), a reward that still
//   arrives and every button are ignored, so a video that ends during the slide-out never
//   continues a level the player gave up, and the coins are never taken twice.
//
// Bad input: missing nodes: see LayoutDialog.
#pragma once

#include "meta/LayoutDialog.h"

class OutOfMoveDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/OutOfMoveDlg.csb";
    static constexpr int CONTINUE_PRICE = 90;
    // Where the coin button goes when it is the only offer.
    static constexpr float LONE_BUTTON_X = 360.0f;

    static OutOfMoveDialog* _instance;

    static OutOfMoveDialog* create();
    bool init() override;

    // What continuing does, after the dialog has started to close.
    void setContinueAction(Callback action) { mContinueAction = std::move(action); }
    // What giving up does, after the dialog has started to close.
    void setGiveUpAction(Callback action) { mGiveUpAction = std::move(action); }

    // Rewrites the balance label.
    void updateGold();
    // The video for this offer was watched: close and continue.
    void onRewardedVideoFinish();

    int getShownCoins() const { return mCoins; }
    bool isVideoOffered() const { return mVideoOffered; }

    Button* mContinueButton = nullptr;
    Button* mVideoButton = nullptr;
    Button* mCloseButton = nullptr;

    void onEnter() override;
    void onExit() override;

    OutOfMoveDialog();

protected:
    ~OutOfMoveDialog() override;

    void onClose() override;

private:
    void payToContinue();
    void watchVideo();
    void giveUp();

    int mCoins = 0;
    bool mVideoOffered = false;
    Callback mContinueAction;
    Callback mGiveUpAction;
};
