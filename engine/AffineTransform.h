#pragma once
// A 2D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty).
#include "engine/Types.h"

namespace engine {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // This map first, then `outer`.
    AffineTransform then(const AffineTransform& outer) const {
        return {a * outer.a + b * outer.c,        a * outer.b + b * outer.d,
                c * outer.a + d * outer.c,        c * outer.b + d * outer.d,
                tx * outer.a + ty * outer.c + outer.tx, tx * outer.b + ty * outer.d + outer.ty};
    }

    AffineTransform inverted() const {
        float det = a * d - b * c;
        if (det == 0) return identity();
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around the image of `r`.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
