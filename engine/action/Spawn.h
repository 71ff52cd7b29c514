// Spawn: runs actions side by side; it lasts as long as the longest of them.
//
// All parts start on the spawn's first step. A part that is shorter than the spawn gets
// its final update(1) and stop() on the step its end is reached and is left alone from
// then on, so whatever it set stays set. The longest parts stay current until the spawn
// stops, so an ease that swings past the end swings them with it.
//
// Ownership: the spawn retains its parts; one action instance must not appear twice.
//
// Bad input: null entries are skipped; a list with no action in it makes create return
// null.
//
//   piece->runAction(Spawn::create({ScaleTo::create(0.2f, 1.2f), FadeOut::create(0.3f)}));
#pragma once

#include "engine/action/Action.h"

#include <initializer_list>
#include <vector>

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    // Each part reversed, mirrored in time: a part shorter than the spawn starts late
    // (after a DelayTime) so that it ends with the spawn, as its forward run began with
    // it. Null when a part has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateAtTime(double seconds) override;

    const std::vector<FiniteTimeAction*>& getActions() const { return mActions; }

protected:
    ~Spawn() override;

private:
    // Waiting to start, running, ended but not yet stopped (a longest part without
    // duration), stopped.
    enum class PartState { Waiting, Running, Applied, Finished };

    // Moves to `seconds`; with `overshoot`, time past the end swings the longest parts on.
    void advance(double seconds, bool overshoot);

    std::vector<FiniteTimeAction*> mActions; // retained
    std::vector<PartState> mStates;
};
