// TurnCycle: the board's frame logic, from a released group to the next idle board, and
// the end of the level.
//
// Every frame (unless paused, busy, or not yet handed to the player): count the cooldown down;
// explode released groups; run drop steps until every piece rests; then handle the settled board
// (drop items at their exits, toys), prepare the next turn once per released group (time bombs
// count down, chameleons change colour, crowns and pearls turn, then the belts carry their
// pieces on), show group-size patterns on the plain pieces, see whether the first board of a
// two-board level is done (BoardSwitch), and decide: won (the win effect, then the verdict
// once the board rests), out of moves, or lost (a time bomb went off, or no shuffle can ever
// give a move). An idle board blinks a hint after 3 s and shuffles its coloured pieces when
// no group can be tapped.
//
// A won level plays the win effect, then bonus time (BonusTime) once the effect is over;
// the verdict comes when bonus time has played out and the board rests, and at the latest
// 10 s into bonus time. The verdict goes to the board's mVerdict and its mOnVerdict
// callback, once.
//
// The booster bar follows the board: its boxes take taps only while the board waits for
// the player (ready or armed, at rest, no cooldown, no tutorial, level not over), and a
// booster still armed when the level ends is disarmed without being spent. A shuffle or a
// time-bomb failure that ends gives the board back armed when a booster is armed.
//
// Ownership: the cycle points at the board that owns it; mHintCandies is the board's.
// Bad input: a board that shuffles MAX_IDLE_SHUFFLES times in a row without ever giving a
// tappable group is lost, so a board no shuffle can mend ends instead of shuffling for
// ever.
#pragma once

class Board;
class CandySprite;

class TurnCycle {
public:
    static constexpr float HINT_SECONDS = 3.0f;
    static constexpr float ROAD_SECONDS = 5.0f;
    static constexpr float HINT_FADE_SECONDS = 0.25f;
    static constexpr int HINT_OPACITY = 100;
    static constexpr float WIN_EFFECT_SECONDS = 3.0f;
    static constexpr float WIN_COOLDOWN = 3.5f;
    // The win is decided at the latest this long into bonus time.
    static constexpr float WIN_SAFETY_SECONDS = 10.0f;
    static constexpr float SHUFFLE_MOVE_SECONDS = 0.8f;
    static constexpr float SHUFFLE_SECONDS = 1.3f;
    static constexpr int MAX_IDLE_SHUFFLES = 10;
    static constexpr int WARNING_MOVES = 5;
    static constexpr const char* ROAD_ARROW = "images/plist/img_candy/move_arrow.png";
    static constexpr const char* TUTORIAL_CELL = "images/plist/img_effect/tutCell.png";
    static constexpr int TUTORIAL_HAND_TAG = 3;

    explicit TurnCycle(Board& board) : mBoard(board) {}

    void update(float dt);
    void prepareTurn();
    bool onAfterDrop();
    bool checkGameEnd();
    void changeBoardSurface();
    bool canBeShuffling();
    void shuffling();
    void swapCandiesInternal(CandySprite* a, CandySprite* b);
    // Blinks a tappable group (the stored one, else one found from a random cell);
    // returns the number of hinted pieces.
    int showHints();
    int showHintAnimation();
    void clearHints();
    void showFailedAnimByTimeBomb(CandySprite* piece);
    // A wave of arrows down every spawn point's lane.
    void showRoadDirection();
    // Darkens the cells outside the tutorial and points the hand at this turn's cell
    // (`show`), or hides the hand; once the tutorial is over the tutorial layer goes.
    void setTutMask(bool show);
    // A busy spell is over: back to waiting for the player (armed, if a booster is).
    void endBusy();

private:
    bool isAtRest() const;
    void resetIdleTimers();
    void showFiveMovesWarning();
    void decide(int verdict);
    // Enables the booster bar while the board waits for the player; disarms at the end.
    void updateBoosterBar();
    // A booster's blast has settled: what it took and left standing is free again, as a
    // turn start frees it after a move (a booster is no move, so no turn starts).
    void releaseBoosterClaims();
    // A lit fire house serves every fire-house target still open: one flame flies to each,
    // and the lamp leaves the board.
    void flyLampToTargets(CandySprite* lamp);

    Board& mBoard;
    int mIdleShuffles = 0;
};
