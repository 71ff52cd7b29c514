#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    mEnd = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return create(mDuration, mEnd);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStart = target->getPosition();
}

void MoveTo::update(float t) {
    if (!mTarget) {
        return;
    }
    // Weighted sum rather than start + (end - start) * t, so t = 1 gives the point exactly.
    mTarget->setPosition(mStart * (1.0f - t) + mEnd * t);
}
