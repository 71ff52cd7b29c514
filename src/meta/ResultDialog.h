// ResultDialog: what the win and the lose dialog share.
//
// Both show the attempt's score and the player's coins with a "+" that opens the coin shop
// over the dialog ("lbl_score", "lbl_totalGold", "btn_addGold"; coins bought there show at
// once), hide the promotion table, loop
// "FileNode_1", and lead back to the map with "btn_close" or the back key. Every result
// button reports its click to the analytics ("click_winlose_button" with its label;
// "closereturn" for the back key), closes the dialog and then runs the action the play
// scene installed.
//
// What the dialog shows is kept as numbers (getShownStars, getShownScore,
// getShownCoins), so tools read the dialog rather than the game behind it.
#pragma once

#include "meta/LayoutDialog.h"

class ResultDialog : public LayoutDialog {
public:
    // Run after btn_close or the back key has closed the dialog; empty: only the close.
    void setMapAction(Callback action) { mMapAction = std::move(action); }
    // Shows the balance again; a dialog in a scene does it whenever the coins change.
    void updateGold();

    int getShownStars() const { return mStars; }
    int getShownScore() const { return mScore; }
    int getShownCoins() const { return mCoins; }

    void onEnter() override;
    void onExit() override;

    Button* mCloseButton = nullptr;
    Button* mAddGoldButton = nullptr;

    ResultDialog() = default;

protected:
    ~ResultDialog() override;

    // After loadLayoutFile: the score, the coins, the map and shop buttons.
    void initResult(int stars, int score);
    // A result button: the click event with `label`, the close, then `*action`.
    Button* wireResultButton(const char* name, const char* label, const Callback* action);

    void onClose() override;

    int mStars = 0;
    int mScore = 0;
    int mCoins = 0;

private:
    Callback mMapAction;
};
