/*
 * Fixes FadeTo's end at 0; its reverse climbs to 255, not to the opacity this fade started from.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

bool FadeOut::init(float duration) {
    return FadeTo::init(duration, 0);
}

FadeOut* FadeOut::clone() const {
    return create(mDuration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(mDuration);
}
