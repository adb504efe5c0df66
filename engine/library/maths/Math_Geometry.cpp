#include "library/maths/Math_Geometry.h"

#include <algorithm>
#include <cmath>

bool Math_PointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy)
{
    const float abx = bx - ax, aby = by - ay;
    const float acx = cx - ax, acy = cy - ay;
    const float apx = px - ax, apy = py - ay;
    const float abab = abx * abx + aby * aby;
    const float abac = abx * acx + aby * acy;
    const float abap = abx * apx + aby * apy;
    const float acac = acx * acx + acy * acy;
    const float acap = acx * apx + acy * apy;
    const float denominator = abab * acac - abac * abac;
    if (denominator == 0.0f) return false;
    const float inv = 1.0f / denominator;
    const float wc = (abab * acap - abac * abap) * inv;
    const float wb = (acac * abap - abac * acap) * inv;
    return wc >= 0.0f && wb >= 0.0f && wb + wc < 1.0f;
}

bool Math_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2)
{
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

bool Math_PointInCircle(float px, float py, float cx, float cy, float r)
{
    const float dx = px - cx, dy = py - cy;
    return std::sqrt(dx * dx + dy * dy) <= r;
}

MathOverlap Math_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                      float dy2)
{
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (dx1 > dx2) std::swap(dx1, dx2);
    if (dy1 > dy2) std::swap(dy1, dy2);
    if (dx1 <= sx1 && sx2 <= dx2 && dy1 <= sy1 && sy2 <= dy2) return MATH_INSIDE;
    // Closed rectangles meet exactly when both their ranges meet.
    if (sx1 <= dx2 && dx1 <= sx2 && sy1 <= dy2 && dy1 <= sy2) return MATH_OVERLAP;
    return MATH_APART;
}

MathOverlap Math_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r)
{
    const float r2 = r * r;
    auto within = [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r2;
    };
    const float nx = cx < sx1 ? sx1 : (cx > sx2 ? sx2 : cx);
    const float ny = cy < sy1 ? sy1 : (cy > sy2 ? sy2 : cy);
    if (!within(nx, ny)) return MATH_APART;
    const bool all = within(sx1, sy1) && within(sx2, sy1) && within(sx2, sy2) && within(sx1, sy2);
    return all ? MATH_INSIDE : MATH_OVERLAP;
}

MathOverlap Math_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float ax, float ay, float bx,
                                     float by, float cx, float cy)
{
    const float rx[4] = {sx1, sx2, sx2, sx1};
    const float ry[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int i = 0; i < 4; ++i)
        if (Math_PointInTriangle(rx[i], ry[i], ax, ay, bx, by, cx, cy)) ++inside;
    if (inside == 4) return MATH_INSIDE;
    if (inside > 0) return MATH_OVERLAP;

    const float tx[3] = {ax, bx, cx};
    const float ty[3] = {ay, by, cy};
    // The two axes of the rectangle and the normals of the triangle's edges.
    const float axes[5][2] = {
        {0.0f, 1.0f}, {1.0f, 0.0f}, {-(by - ay), bx - ax}, {-(cy - by), cx - bx}, {-(ay - cy), ax - cx},
    };
    for (const auto& axis : axes) {
        float rmin = INFINITY, rmax = -INFINITY, tmin = INFINITY, tmax = -INFINITY;
        for (int i = 0; i < 4; ++i) {
            const float p = rx[i] * axis[0] + ry[i] * axis[1];
            rmin = std::min(rmin, p);
            rmax = std::max(rmax, p);
        }
        for (int i = 0; i < 3; ++i) {
            const float p = tx[i] * axis[0] + ty[i] * axis[1];
            tmin = std::min(tmin, p);
            tmax = std::max(tmax, p);
        }
        if (rmax <= tmin || rmin >= tmax) return MATH_APART;
    }
    return MATH_OVERLAP;
}
