#pragma once
#include <cmath>
#include <optional>

#include "engine/core/Math.h"

namespace engine::detail {

// A 2D affine map p -> origin + axisX * p.x + axisY * p.y (element space to screen pixels).
struct Affine2 {
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
    Vec2 origin{0, 0};

    Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    Vec2 ApplyLinear(Vec2 v) const { return axisX * v.x + axisY * v.y; }

    Affine2 operator*(const Affine2& inner) const {
        return {ApplyLinear(inner.axisX), ApplyLinear(inner.axisY), Apply(inner.origin)};
    }

    // None when the map collapses (a scale of 0 on some axis).
    std::optional<Affine2> Inverse() const {
        const float det = axisX.x * axisY.y - axisY.x * axisX.y;
        if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
        Affine2 inv;
        inv.axisX = Vec2(axisY.y, -axisX.y) / det;
        inv.axisY = Vec2(-axisY.x, axisX.x) / det;
        inv.origin = -(inv.axisX * origin.x + inv.axisY * origin.y);
        return inv;
    }

    static Affine2 Translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
    static Affine2 Scale(float s) { return {{s, 0}, {0, s}, {0, 0}}; }
};

}  // namespace engine::detail
