#include "engine/action/Sequence.h"

#include <algorithm>

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double end = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            continue;
        }
        action->retain();
        mActions.push_back(action);
        end += std::max(action->getDuration(), 0.0f);
        mEnds.push_back(end);
    }
    if (mActions.empty()) {
        return false;
    }
    return initWithDuration(static_cast<float>(end));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : mActions) {
        action->release();
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(mActions.size());
    for (const FiniteTimeAction* action : mActions) {
        copies.push_back(action->clone());
    }
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(mActions.size());
    for (auto it = mActions.rbegin(); it != mActions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) {
            return nullptr;
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mCurrent = 0;
    mCurrentStarted = false;
    mLastApplied = false;
}

void Sequence::stop() {
    if (mCurrentStarted) {
        mCurrentStarted = false;
        mActions[mCurrent]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    advance(static_cast<double>(t) * mDuration, t > 1.0f);
}

void Sequence::updateAtTime(double seconds) {
    advance(seconds, false);
}

void Sequence::advance(double seconds, bool overshoot) {
    // At the sequence's own end every part reaches its end, whatever rounding put between
    // the float duration and the sum of the parts.
    if (!overshoot && seconds + TIME_EPSILON >= mDuration) {
        seconds = mEnds.back();
    }
    const size_t last = mActions.size() - 1;
    while (mTarget) {
        FiniteTimeAction* action = mActions[mCurrent];
        if (!mCurrentStarted) {
            mCurrentStarted = true;
            action->startWithTarget(mTarget);
        }
        const double start = mCurrent == 0 ? 0.0 : mEnds[mCurrent - 1];
        const double local = std::max(seconds - start, 0.0);
        // The last part stays current until the sequence stops: an overshoot swings it
        // on, and a last part without duration runs only once.
        if (mCurrent == last) {
            const double duration = mEnds[last] - start;
            if (duration <= 0.0) {
                if (!mLastApplied) {
                    mLastApplied = true;
                    action->updateAtTime(0.0);
                }
            } else if (overshoot) {
                action->update(static_cast<float>(local / duration));
            } else {
                action->updateAtTime(local);
            }
            return;
        }
        if (seconds + TIME_EPSILON < mEnds[mCurrent]) {
            action->updateAtTime(local);
            return;
        }
        action->updateAtTime(mEnds[mCurrent] - start);
        // The part may have stopped this sequence (a call that stops its node's actions);
        // stop() has then already stopped the part.
        if (!mTarget) {
            return;
        }
        mCurrentStarted = false;
        ++mCurrent;
        action->stop();
    }
}
