/*
 * Fixes FadeTo's end at 255 and leaves the stepping to it, so the fade begins from the opacity the
 * node has when it starts.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

bool FadeIn::init(float duration) {
    return FadeTo::init(duration, 255);
}

FadeIn* FadeIn::clone() const {
    return create(mDuration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(mDuration);
}
