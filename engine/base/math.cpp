/*
 * Holds the rectangle and transform operations too long for inline code; each works on edges or
 * matrix entries and returns a new value.
 */
#include "engine/base/math.h"

#include <algorithm>

namespace engine {

Rect Rect::unionWith(const Rect& r) const {
    float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    float inv = 1.0f / det;
    AffineTransform r{d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    // A usable determinant can still overflow here: a scale of 1e-20 on both axes gives about
    // 1e-40, whose reciprocal exceeds the float range.
    for (float v : {r.a, r.b, r.c, r.d, r.tx, r.ty})
        if (!std::isfinite(v)) return std::nullopt;
    return r;
}

// All four corners are needed because a turn can make any of them extreme: a counterclockwise
// quarter turn takes {0, 0, 2, 1} to {-1, 0, 1, 2}.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}), apply(Vec2{r.minX(), r.maxY()}),
                 apply(Vec2{r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
