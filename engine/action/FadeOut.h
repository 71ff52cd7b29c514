// FadeOut: fades its node to full transparency over a duration (a FadeTo 0).
//
// Bad input: a negative duration counts as 0.
#pragma once

#include "engine/action/FadeTo.h"

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration);

    FadeOut* clone() const override;
    // A FadeIn over the same duration.
    FadeTo* reverse() const override;
};
