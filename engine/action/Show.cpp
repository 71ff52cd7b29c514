/*
 * Sets the node visible on each update, whatever the time passed in; its reverse is the opposite
 * instant.
 */
#include "engine/action/Show.h"

#include "engine/action/Hide.h"
#include "engine/scene/Node.h"

Show* Show::create() {
    return createAutoreleased<Show>();
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (mTarget) {
        mTarget->setVisible(true);
    }
}
