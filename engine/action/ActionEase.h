// ActionEase: the base of the eases, which run an inner interval action along a curve.
//
// An ease takes the inner action's duration and hands it progress curve(t) in place of t;
// every curve starts at exactly 0 and ends at exactly 1, so an eased move lands where the
// plain one would. Some curves overshoot (elastic, back): the inner action then sees
// progress beyond 1 for a while, which a move or a scale shows as a swing past its end.
// The inner action may be any interval action, the game's own subclasses included.
//
// Reverse plays the same curve mirrored in time (1 - curve(1 - t)) around the reversed
// inner action, so an eased action followed by its reverse retraces its path exactly;
// the mirror of sine in is sine out, of bounce in bounce out. Null when the inner action
// has no reverse.
//
// Ownership: the ease retains its inner action.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/Action.h"

class ActionEase : public ActionInterval {
public:
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return mInner; }
    // The curve applied to progress t.
    virtual float ease(float t) const = 0;

protected:
    ~ActionEase() override;

    bool initWithAction(ActionInterval* action);
    // A new autoreleased ease of the same kind and parameters around `inner`.
    virtual ActionEase* withInner(ActionInterval* inner) const = 0;

    ActionInterval* mInner = nullptr; // retained
    bool mMirrored = false;           // true in a reverse: runs 1 - ease(1 - t)
};
