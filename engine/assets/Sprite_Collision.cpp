// Precise collision tests: whether a sprite's frame, placed, scaled and
// rotated as an instance draws it, has a solid pixel at a point, in a
// rectangle, in an ellipse, on a line or in common with another sprite.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "assets/Sprite_Class.h"
#include "runtime/Profiler.h"

namespace {

constexpr float kPi = 3.1415927f;

bool Unrotated(float angle) { return fabsf(angle) < 0.0001f; }

// Intersection of two inclusive rectangles; false when empty.
bool Intersect(const SpriteRect& a, const SpriteRect& b, SpriteRect* out)
{
    out->left = a.left > b.left ? a.left : b.left;
    out->top = a.top > b.top ? a.top : b.top;
    out->right = a.right < b.right ? a.right : b.right;
    out->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return out->left <= out->right && out->top <= out->bottom;
}

// Index of a mapped coordinate that is floored: inside when 0 <= f < limit.
bool FloorIndex(float f, int32_t limit, int32_t* out)
{
    if (!(f >= 0.0f && f < static_cast<float>(limit))) return false;
    *out = static_cast<int32_t>(f);
    if (*out >= limit) return false;
    return true;
}

// Sprite-against-sprite mapping of one axis; values below 0 (after
// truncation toward zero, or before it when `truncatedBelow` is false) are outside.
bool TruncIndex(float f, int32_t limit, bool truncatedBelow, int32_t* out)
{
    if (f != f) return false;
    if (truncatedBelow ? f <= -1.0f : f < 0.0f) return false;
    if (f >= static_cast<float>(limit)) return false;
    *out = f < 0.0f ? 0 : static_cast<int32_t>(f);
    return *out < limit;
}

// (v - base + 0.5) truncated toward zero, in integers: the column just left
// of the frame reads as column 0.
int64_t HalfShiftTrunc(int64_t d) { return d >= 0 ? d : d + 1; }

}  // namespace

bool CSprite::MaskHolds(const SpriteMask* mask, int32_t mx, int32_t my) const
{
    if (mx < 0 || my < 0 || mx >= m_width || my >= m_height) return false;
    const int64_t i = int64_t(my) * m_width + mx;
    return i < mask->size && mask->bytes[i] != 0;
}

bool CSprite::PointSolidGeneral(const SpriteMask* mask, float px, float py, int32_t x, int32_t y, float sx, float sy,
                                float c, float s) const
{
    const float dx = px - (static_cast<float>(x) - 0.5f), dy = py - (static_cast<float>(y) - 0.5f);
    int32_t mx, my;
    if (!FloorIndex(floorf((dx * c + dy * s) / sx + static_cast<float>(m_xOrigin)), m_width, &mx)) return false;
    if (!FloorIndex(floorf((dy * c - dx * s) / sy + static_cast<float>(m_yOrigin)), m_height, &my)) return false;
    return MaskHolds(mask, mx, my);
}

#define LX_SINGLE_TEST_START()                 \
    UnpackMasks();                             \
    if (!m_masksReady) return true;            \
    if (m_frameCount <= 0) return false;       \
    const SpriteMask* mask = MaskForFrame(frame); \
    if (!mask) return true

bool CSprite::PreciseCollisionPoint(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                    float yscale, float angle, float px, float py)
{
    (void)box;
    LX_SINGLE_TEST_START();
    if (Unrotated(angle)) {
        int32_t mx, my;
        const float fx = floorf((px - (static_cast<float>(x) - 0.5f)) / xscale + static_cast<float>(m_xOrigin));
        const float fy = floorf((py - (static_cast<float>(y) - 0.5f)) / yscale + static_cast<float>(m_yOrigin));
        if (!FloorIndex(fx, m_width, &mx) || !FloorIndex(fy, m_height, &my)) return false;
        return MaskHolds(mask, mx, my);
    }
    const float t = -angle * kPi / 180.0f;
    return PointSolidGeneral(mask, px, py, x, y, xscale, yscale, cosf(t), sinf(t));
}

bool CSprite::PreciseCollisionRect(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                   float yscale, float angle, const SpriteRect& rect)
{
    LX_SINGLE_TEST_START();
    SpriteRect area;
    if (!Intersect(box, rect, &area)) return false;
    if (xscale == 1.0f && yscale == 1.0f && Unrotated(angle)) {
        for (int64_t px = area.left; px <= area.right; ++px) {
            const int64_t mx = HalfShiftTrunc(px - x + m_xOrigin);
            if (mx < 0 || mx >= m_width) continue;
            for (int64_t py = area.top; py <= area.bottom; ++py) {
                const int64_t my = HalfShiftTrunc(py - y + m_yOrigin);
                if (my >= 0 && my < m_height && mask->bytes[my * m_width + mx]) return true;
            }
        }
        return false;
    }
    const float t = -angle * kPi / 180.0f, c = cosf(t), s = sinf(t);
    for (int64_t px = area.left; px <= area.right; ++px)
        for (int64_t py = area.top; py <= area.bottom; ++py)
            if (PointSolidGeneral(mask, static_cast<float>(px), static_cast<float>(py), x, y, xscale, yscale, c, s))
                return true;
    return false;
}

bool CSprite::PreciseCollisionEllipse(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                      float yscale, float angle, const SpriteRect& rect)
{
    LX_SINGLE_TEST_START();
    SpriteRect area;
    if (!Intersect(box, rect, &area)) return false;
    const int32_t cx = static_cast<int32_t>((int64_t(rect.left) + rect.right) / 2);
    const int32_t cy = static_cast<int32_t>((int64_t(rect.top) + rect.bottom) / 2);
    const float rx = static_cast<float>((int64_t(rect.right) - rect.left) / 2);
    const float ry = static_cast<float>((int64_t(rect.bottom) - rect.top) / 2);
    const bool shortcut = xscale == 1.0f && yscale == 1.0f && Unrotated(angle);
    const float t = -angle * kPi / 180.0f, c = cosf(t), s = sinf(t);
    for (int64_t px = area.left; px <= area.right; ++px) {
        const float u = static_cast<float>(px - cx) / rx;
        for (int64_t py = area.top; py <= area.bottom; ++py) {
            const float v = static_cast<float>(py - cy) / ry;
            if (!(u * u + v * v <= 1.0f)) continue;
            if (shortcut) {
                const int64_t mx = px - x + m_xOrigin, my = py - y + m_yOrigin;
                if (mx >= 0 && my >= 0 && mx < m_width && my < m_height && mask->bytes[my * m_width + mx])
                    return true;
            } else if (PointSolidGeneral(mask, static_cast<float>(px), static_cast<float>(py), x, y, xscale, yscale, c,
                                         s)) {
                return true;
            }
        }
    }
    return false;
}

bool CSprite::PreciseCollisionLine(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                   float yscale, float angle, float x1, float y1, float x2, float y2)
{
    if (x1 == x2 || y1 == y2) {
        SpriteRect r;
        r.left = static_cast<int32_t>(floorf(fminf(x1, x2)));
        r.right = static_cast<int32_t>(floorf(fmaxf(x1, x2)));
        r.top = static_cast<int32_t>(floorf(fminf(y1, y2)));
        r.bottom = static_cast<int32_t>(floorf(fmaxf(y1, y2)));
        return PreciseCollisionRect(frame, box, x, y, xscale, yscale, angle, r);
    }
    LX_SINGLE_TEST_START();
    const float t = -angle * kPi / 180.0f, c = cosf(t), s = sinf(t);
    const bool alongY = fabsf(x2 - x1) < fabsf(y2 - y1);
    // Walk axis a, other axis b, from the end with the smaller a.
    float a0 = alongY ? y1 : x1, b0 = alongY ? x1 : y1;
    float a1 = alongY ? y2 : x2, b1 = alongY ? x2 : y2;
    if (a1 < a0) {
        float tmp = a0;
        a0 = a1;
        a1 = tmp;
        tmp = b0;
        b0 = b1;
        b1 = tmp;
    }
    const float slope = (b1 - b0) / (a1 - a0);
    const float lo = static_cast<float>(alongY ? box.top : box.left);
    const float hi = static_cast<float>(alongY ? box.bottom : box.right);
    const float first = lo > a0 ? ceilf(lo - a0) : 0.0f;
    const float last = floorf((hi < a1 ? hi : a1) - a0);
    for (float k = first; k <= last; k += 1.0f) {
        const float a = a0 + k, b = b0 + k * slope;
        const float px = alongY ? b : a, py = alongY ? a : b;
        if (PointSolidGeneral(mask, px, py, x, y, xscale, yscale, c, s)) return true;
    }
    return false;
}

bool CSprite::PreciseCollision(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                               float angle, CSprite* other, int32_t otherFrame, const SpriteRect& otherBox,
                               int32_t otherX, int32_t otherY, float otherXscale, float otherYscale, float otherAngle)
{
    ProfileScope marker(kProfile_PreciseCollision);
    if (!other || m_frameCount <= 0 || other->m_frameCount <= 0) return false;
    UnpackMasks();
    other->UnpackMasks();
    const SpriteMask* m1 = MaskForFrame(frame);
    const SpriteMask* m2 = other->MaskForFrame(otherFrame);
    SpriteRect area;
    if (!Intersect(box, otherBox, &area)) return false;

    struct Side {
        const CSprite* s;
        const SpriteMask* m;
        int32_t x, y;
        float sx, sy, c, sn;
    };
    Side a{this, m1, x, y, xscale, yscale, 1.0f, 0.0f};
    Side b{other, m2, otherX, otherY, otherXscale, otherYscale, 1.0f, 0.0f};
    auto solid = [](const Side& d, int32_t mx, int32_t my) {
        return !d.m || d.m->bytes[int64_t(my) * d.s->m_width + mx] != 0;
    };

    if (xscale == 1.0f && yscale == 1.0f && otherXscale == 1.0f && otherYscale == 1.0f && angle == 0.0f &&
        otherAngle == 0.0f) {
        for (int64_t px = area.left; px <= area.right; ++px) {
            const int64_t ax = px - x + m_xOrigin, bx = px - otherX + other->m_xOrigin;
            if (ax < 0 || ax >= m_width || bx < 0 || bx >= other->m_width) continue;
            for (int64_t py = area.top; py <= area.bottom; ++py) {
                const int64_t ay = py - y + m_yOrigin, by = py - otherY + other->m_yOrigin;
                if (ay < 0 || ay >= m_height || by < 0 || by >= other->m_height) continue;
                if (solid(a, int32_t(ax), int32_t(ay)) && solid(b, int32_t(bx), int32_t(by))) return true;
            }
        }
        return false;
    }

    const bool rotated = !(angle == 0.0f && otherAngle == 0.0f);
    for (Side* d : {&a, &b}) {
        if (d->sx < 0) d->x -= 1;
        if (d->sy < 0) d->y -= 1;
        if (rotated) {
            const float t = -(d == &a ? angle : otherAngle) * kPi / 180.0f;
            d->c = cosf(t);
            d->sn = sinf(t);
        }
    }
    auto map = [rotated](const Side& d, int64_t px, int64_t py, int32_t* mx, int32_t* my) {
        const float dx = static_cast<float>(px - d.x), dy = static_cast<float>(py - d.y);
        const float u = (dx * d.c + dy * d.sn) * (1.0f / d.sx) + static_cast<float>(d.s->m_xOrigin);
        const float v = (dy * d.c - dx * d.sn) * (1.0f / d.sy) + static_cast<float>(d.s->m_yOrigin);
        return TruncIndex(u, d.s->m_width, !rotated, mx) && TruncIndex(v, d.s->m_height, !rotated, my);
    };
    for (int64_t px = area.left; px <= area.right; ++px) {
        for (int64_t py = area.top; py <= area.bottom; ++py) {
            int32_t ax, ay, bx, by;
            if (!map(a, px, py, &ax, &ay) || !map(b, px, py, &bx, &by)) continue;
            if (solid(a, ax, ay) && solid(b, bx, by)) return true;
        }
    }
    return false;
}
