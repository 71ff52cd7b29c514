// Place: puts its node at a point at once.
//
// There is no reverse (null): the way back depends on where the node was.
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Vec2.h"

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);

    Place* clone() const override;
    Place* reverse() const override { return nullptr; }
    void update(float t) override;

private:
    Vec2 mPosition;
};
