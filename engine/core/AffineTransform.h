// AffineTransform: a 2D affine map, x' = a x + c y + tx, y' = b x + d y + ty.
//
// Node transforms are built from these: parent-to-world times node-to-parent gives
// node-to-world. `concat(t1, t2)` applies t1 first, then t2.
#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) {
        return {1.0f, 0.0f, 0.0f, 1.0f, x, y};
    }

    constexpr Vec2 apply(const Vec2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The bounding box of the image of `r`.
    Rect apply(const Rect& r) const;
    // `first` then `second`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& second);
    // The inverse map; a degenerate transform (scale 0) inverts to identity so that a
    // hidden, zero-scaled node never yields NaN positions.
    AffineTransform inverse() const;

    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};
