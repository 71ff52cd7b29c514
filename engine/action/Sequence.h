// Sequence: runs actions one after another.
//
// The sequence drives its parts by its own double-precision time: when a step crosses
// from one part into the next, the part that ends gets its final update(1) and stop(),
// the next one starts and sees the leftover time in the same step. A part without
// duration (an instant, a zero delay) runs on the step its time is reached, exactly
// once, however many of them sit at the same moment.
//
// Time only moves forward through the parts: if an overshooting ease hands the sequence
// an earlier time, the running part follows it back but finished parts are not re-entered,
// so an instant never runs twice. The last part stays current until the sequence stops,
// so an ease that swings past the end (back out, elastic) swings the last part with it.
//
// Ownership: the sequence retains its parts. A part is one action instance; the same
// instance must not run in two places at once (use clone()).
//
// Bad input: null entries are skipped; a list with no action in it makes create return
// null.
//
//   node->runAction(Sequence::create({MoveBy::create(0.24f, {0, 70}), RemoveSelf::create()}));
#pragma once

#include "engine/action/Action.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    // The reversed parts in reverse order; null when a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateAtTime(double seconds) override;

    const std::vector<FiniteTimeAction*>& getActions() const { return mActions; }

protected:
    ~Sequence() override;

private:
    // Moves to `seconds`; with `overshoot`, time past the end swings the last part on.
    void advance(double seconds, bool overshoot);

    std::vector<FiniteTimeAction*> mActions; // retained
    std::vector<double> mEnds;               // the time each part ends, from the start
    size_t mCurrent = 0;                     // the first part not finished
    bool mCurrentStarted = false;
    bool mLastApplied = false; // a last part without duration has run
};
