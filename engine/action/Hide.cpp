/*
 * Makes its node invisible when updated and does nothing without a target; reverse gives a Show
 * even if the node was already hidden.
 */
#include "engine/action/Hide.h"

#include "engine/action/Show.h"
#include "engine/scene/Node.h"

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (mTarget) {
        mTarget->setVisible(false);
    }
}
