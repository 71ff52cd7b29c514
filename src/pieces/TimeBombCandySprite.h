// TimeBombCandySprite: a coloured piece (11..16) with a move counter; when the counter
// runs out at a turn start, the level is lost.
//
// In every group it behaves like the plain piece of its colour (identifier mod 10). Its
// picture is the time-bomb layout of its colour on a transparent frame, with the moves
// left in the layout's text node "lbl". The board sets the counter when it places the
// bomb and counts it down at every turn start.
//
// Ownership: `timeLabel` points into the layout, a child of the piece.
//
// Bad input: a layout without "lbl" shows no number (the counter still counts); a
// counter at 0 or below stays at 0.
#pragma once

#include "pieces/CandySprite.h"

#include <cstdint>

class TimeBombCandySprite : public CandySprite {
public:
    bool initWithType(CandyAndTargetID id, Board* owner) override;

    // Sets the moves left and shows them.
    virtual void setTime(int moves);
    // One move less (never below 0); shows it. True while moves are left.
    virtual bool decTime();
    virtual bool isTimeOver() const;

    Node* timeLabel = nullptr; // the layout's "lbl", or null
    int32_t time = 0;          // moves left

    TimeBombCandySprite() = default;

protected:
    ~TimeBombCandySprite() override;

private:
    void showTime();
};
