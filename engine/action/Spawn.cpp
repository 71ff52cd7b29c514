/*
 * Every step goes through advance, which offers the same time to each part in list order, and
 * mStates records how far each part has come. That state decides whether a part is started,
 * updated, skipped or stopped, so it must stay in step with mActions, index by index.
 */
#include "engine/action/Spawn.h"

#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"

#include <algorithm>

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            continue;
        }
        action->retain();
        mActions.push_back(action);
        // Starting from 0 keeps negative durations from counting.
        longest = std::max(longest, action->getDuration());
    }
    if (mActions.empty()) {
        return false;
    }
    mStates.assign(mActions.size(), PartState::Waiting);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : mActions) {
        action->release();
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(mActions.size());
    for (const FiniteTimeAction* action : mActions) {
        copies.push_back(action->clone());
    }
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(mActions.size());
    for (const FiniteTimeAction* action : mActions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) {
            return nullptr;
        }
        // With parts of 0.2 s and 0.3 s, the shorter one gets a lead of 0.1 s, and its reverse is
        // wrapped in a sequence behind that delay.
        const float lead = mDuration - std::max(action->getDuration(), 0.0f);
        if (lead > TIME_EPSILON) {
            back = Sequence::create({DelayTime::create(lead), back});
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without this reset a second run, as in a repeat, would skip the parts that finished in the
    // first.
    std::fill(mStates.begin(), mStates.end(), PartState::Waiting);
}

void Spawn::stop() {
    for (size_t i = 0; i < mActions.size(); ++i) {
        // Waiting parts were never started and Finished ones are already stopped, so neither gets
        // a stop here.
        if (mStates[i] == PartState::Running || mStates[i] == PartState::Applied) {
            mStates[i] = PartState::Finished;
            mActions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    advance(static_cast<double>(t) * mDuration, t > 1.0f);
}

void Spawn::updateAtTime(double seconds) {
    advance(seconds, false);
}

void Spawn::advance(double seconds, bool overshoot) {
    const double end = mDuration;
    if (!overshoot && seconds + TIME_EPSILON >= end) {
        seconds = end;
    }
    seconds = std::max(seconds, 0.0);
    // mTarget is tested again for each part, since an earlier one may have stopped the spawn; the
    // parts after it then must not start.
    for (size_t i = 0; i < mActions.size() && mTarget; ++i) {
        FiniteTimeAction* action = mActions[i];
        if (mStates[i] == PartState::Applied || mStates[i] == PartState::Finished) {
            continue;
        }
        if (mStates[i] == PartState::Waiting) {
            mStates[i] = PartState::Running;
            action->startWithTarget(mTarget);
        }
        const double duration = std::max(action->getDuration(), 0.0f);
        if (duration + TIME_EPSILON >= end) {
            // A longest part: it runs until the spawn stops.
            if (duration <= 0.0) {
                // Set before the update: if the part stops this spawn, stop() marks it Finished,
                // and a later assignment would undo that.
                mStates[i] = PartState::Applied;
                action->updateAtTime(0.0);
            } else if (overshoot) {
                // With a 0.3 s spawn, t = 1.1 gives 0.33 s, and the part gets 1.1 as well.
                action->update(static_cast<float>(seconds / duration));
            } else {
                action->updateAtTime(seconds);
            }
            continue;
        }
        // A part without duration fails this test at once, so in a longer spawn it runs and
        // finishes on the first step.
        if (seconds + TIME_EPSILON < duration) {
            action->updateAtTime(seconds);
            continue;
        }
        action->updateAtTime(duration);
        // The part may have stopped this spawn, which then stopped the part.
        if (mTarget && mStates[i] == PartState::Running) {
            mStates[i] = PartState::Finished;
            action->stop();
        }
    }
}
