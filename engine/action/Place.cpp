/*
 * Sets its node's position outright when updated, ignoring progress; without a target it does
 * nothing.
 */
#include "engine/action/Place.h"

#include "engine/scene/Node.h"

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    mPosition = position;
    return true;
}

Place* Place::clone() const {
    return create(mPosition);
}

void Place::update(float) {
    if (mTarget) {
        mTarget->setPosition(mPosition);
    }
}
