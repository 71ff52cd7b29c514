// FadeIn: fades its node to full opacity over a duration (a FadeTo 255).
//
// Bad input: a negative duration counts as 0.
#pragma once

#include "engine/action/FadeTo.h"

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration);

    FadeIn* clone() const override;
    // A FadeOut over the same duration.
    FadeTo* reverse() const override;
};
