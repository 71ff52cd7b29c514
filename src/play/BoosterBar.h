// BoosterBar: the bottom strip of the play screen: the four in-level boosters with the
// player's stock of each, the pause button, and the win-streak badge.
//
// Ticking a booster that the player has in stock arms it: the board goes into its booster
// state, the booster's explanation (BoosterExplainDialog, not modal) shows at the top of
// the screen, and the board's next press applies the booster (the board's press handler
// then lowers the stock and disarms, see TouchController; the explanation closes).
// Ticking it again disarms it. A booster without stock is never armed: its tick opens the
// booster shop (BoosterBuyDialog) instead, and a purchase there shows the new stock.
//
// Decisions a reader must know:
// - The board drives the bar's enabled state every frame (TurnCycle): the boxes take taps
//   only while the board waits for the player. With a booster armed, only its own box
//   follows the board (so it can be unticked); the other three stay off until it is
//   used or unticked, so a booster is never switched under a press.
// - Arming is refused unless the board is waiting for the player: a tap that reaches a
//   box in the frame the board starts a shuffle or a time-bomb failure must not pull the
//   board out of that state.
// - _instance is the newest bar (the constructor sets it); a bar that dies while it is the
//   newest clears it. getInstance() makes an autoreleased bar without a level when there
//   is none, which arms nothing and goes away at the end of the frame.
// - The win-streak badge ("win_mark") waits off the right edge; with a streak it slides in
//   at the start of the level, plays "dialog/WinMark.csb" once, stays 2 s and slides out.
//
// Ownership: the bar owns its layout (its child) and the booster nodes in it; the fields
// point into it and are null when the layout lacks them. mLevel and mBoard are not owned:
// the play scene sets mBoard, and a board that dies forgets the bar and the bar the board.
//
// Bad input: a null level leaves the bar without boosters (one warning); a layout node
// that is missing is skipped (one warning from LayoutChild); a type outside 1..4 is
// ignored.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "level/BoosterType.h"
#include "play/BoosterNode.h"

class Board;
class Level;

class BoosterBar : public Layer {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/BoosterBar.csb";
    static constexpr const char* WIN_MARK_FILE = "dialog/WinMark.csb";
    static constexpr int BOOSTER_COUNT = BOOSTER_TYPE_COUNT - 1;
    // The badge waits at this x, off the right edge of the 720-point screen.
    static constexpr float WIN_MARK_AWAY_X = 850.0f;
    static constexpr float WIN_MARK_SLIDE_SECONDS = 0.8f;
    static constexpr float WIN_MARK_STAY_SECONDS = 2.0f;

    static BoosterBar* create();
    static BoosterBar* getInstance();
    static BoosterBar* _instance;

    // Builds the bar for `level` with the stocks of the progress store; false for a null
    // level. Nothing is armed.
    bool initWithLevel(Level* level);

    // Whether the boxes take taps (see the notes above).
    void setEnabled(bool enabled);
    // Arms booster `type` (1..4): the board goes into its booster state, box `type` is
    // ticked and the others are not.
    void boosterClicked(int type);
    // Disarms: nothing armed, every box unticked and enabled, the board back to waiting
    // for a group. The board calls it right after a booster was applied.
    void boosterCanceled();
    // The node of booster `type` (1..4), or null.
    BoosterNode* getBoosterNode(int type) const;

    Level* mLevel = nullptr;
    BoosterNode* mBoosterNodes[BOOSTER_COUNT] = {};
    Button* mPauseButton = nullptr;
    Board* mBoard = nullptr;
    int mSelectedBooster = BOOSTER_NONE;
    Node* mWinMark = nullptr;

    BoosterBar();

protected:
    ~BoosterBar() override;

private:
    void clear();
    void buildBoosters(Node* layout);
    void showWinStreak(Node* layout);
    void onBoxToggled(int type, bool ticked);
    // Closes the booster explanation when one is open.
    void closeExplanation();
    // The booster shop for `type`, over the running scene; a purchase shows the new stock.
    void showShop(int type);
};
