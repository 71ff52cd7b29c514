// TouchController: the player's touches on the board, turned into moves.
//
// A press on a piece selects its group and shows it pressed (opacity 200, scale 0.9); a
// release on a piece of the same group commits it (one move is used at once, the group
// explodes on a later frame); a release anywhere else drops the selection. A press on a
// piece that cannot explode, alone or covered, wiggles it. Presses are refused while the
// game is paused or ended, while the board is not waiting for the player, while any piece
// moves and during the cooldown; a refused press claims no touch, so its moves and
// release never reach the board.
//
// While a booster is armed, a press applies it to the pressed piece instead
// (BoosterController); when the booster took the piece, the press spends one of the
// player's stock (the bar's count and the progress store) and disarms it. A booster the
// piece refuses, or a press on an empty cell, stays armed and costs nothing. Such a press
// never claims the touch. During a tutorial only a group that touches the cell the
// tutorial points at may be pressed.
//
// Ownership: the controller points at the board that owns it. Bad input: points off the
// board, on blanks or on empty cells do nothing.
#pragma once

#include <functional>

class Board;
class CandyList;
class CandySprite;
class Touch;

class TouchController {
public:
    static constexpr int GROUP_CAPACITY = 90;
    static constexpr int PRESSED_OPACITY = 200;
    static constexpr float PRESSED_SCALE = 0.9f;
    // The refusal wiggle: two swings, each there and back.
    static constexpr float WIGGLE_SECONDS = 0.02f;
    static constexpr float WIGGLE_FIRST_DEGREES = 12.0f;
    static constexpr float WIGGLE_SECOND_DEGREES = 6.0f;

    explicit TouchController(Board& board) : mBoard(board) {}

    // Touch points are in design (world) space.
    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    // The touch was taken away (the host lost focus): the selection is dropped.
    void onTouchCancelled();
    void playCannotExplodeAnimation(CandySprite* piece, std::function<void()> done);

private:
    // Whether a press or drag may be handled now (paused, ended, pieces moving).
    bool isIdle() const;
    // The group of the running gesture: the newest pending group.
    CandyList* selection() const;
    CandySprite* pieceUnder(const Touch& touch) const;
    void setPressedLook(bool pressed);
    void wiggleAndForget(CandySprite* piece);
    // Applies the armed booster to the pressed cell's piece and spends it when it took.
    void applyBooster();

    Board& mBoard;
};
