#include "world/Path_Class.h"

#include <algorithm>
#include <cmath>

namespace {
const PathPoint kDefaultPoint = {0.0f, 0.0f, 1.0f};

PathPoint Mid(const PathPoint& a, const PathPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

float Dist2(const PathPoint& a, const PathPoint& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

void CPath::LoadFromData(int32_t kind, bool closed, int32_t precision, const PathPoint* points, int32_t count)
{
    m_kind = kind;
    m_closed = closed;
    m_precision = precision;
    m_points.assign(points, points + std::max(count, 0));
    Compute();
}

int32_t CPath::AddPoint(float x, float y, float speed)
{
    const int32_t index = GetCount();
    InsertPoint(index, x, y, speed);
    return index;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed)
{
    if (index < 0 || index > GetCount()) return;
    m_points.insert(m_points.begin() + index, PathPoint{x, y, speed});
    Compute();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed)
{
    if (index < 0 || index >= GetCount()) return;
    m_points[static_cast<size_t>(index)] = PathPoint{x, y, speed};
    Compute();
}

void CPath::DeletePoint(int32_t index)
{
    if (index < 0 || index >= GetCount()) return;
    m_points.erase(m_points.begin() + index);
    Compute();
}

void CPath::Clear()
{
    m_points.clear();
    m_points.shrink_to_fit();
    m_curve.clear();
    m_curve.shrink_to_fit();
    m_length = m_timeLength = 0;
}

void CPath::Assign(const CPath* source)
{
    if (!source || source == this) return;
    m_kind = source->m_kind;
    m_closed = source->m_closed;
    m_precision = source->m_precision;
    m_points = source->m_points;
    Compute();
}

void CPath::Append(const CPath* source)
{
    if (!source) return;
    const std::vector<PathPoint> copy = source->m_points;  // the source may be this path
    m_points.insert(m_points.end(), copy.begin(), copy.end());
    Compute();
}

void CPath::SetKind(int32_t kind)
{
    m_kind = kind == 1 ? 1 : 0;
    Compute();
}

void CPath::SetClosed(bool closed)
{
    m_closed = closed;
    Compute();
}

void CPath::SetPrecision(int32_t precision)
{
    m_precision = std::clamp(precision, 0, 8);
    Compute();
}

void CPath::Shift(float dx, float dy)
{
    for (PathPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    Compute();
}

template <class Map>
void CPath::AboutCentre(Map map)
{
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (const PathPoint& p : m_points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
    for (PathPoint& p : m_points) {
        float x = p.x - cx, y = p.y - cy;
        map(&x, &y);
        p.x = x + cx;
        p.y = y + cy;
    }
    Compute();
}

void CPath::Rotate(float degrees)
{
    const float a = degrees * 3.1415927f / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    AboutCentre([s, c](float* x, float* y) {
        const float nx = c * *x + s * *y;
        *y = c * *y - s * *x;
        *x = nx;
    });
}

void CPath::Rescale(float xs, float ys)
{
    AboutCentre([xs, ys](float* x, float* y) {
        *x *= xs;
        *y *= ys;
    });
}

void CPath::Flip()
{
    AboutCentre([](float*, float* y) { *y = -*y; });
}

void CPath::Mirror()
{
    AboutCentre([](float* x, float*) { *x = -*x; });
}

void CPath::Reverse()
{
    if (m_points.size() < 2) return;
    std::reverse(m_points.begin(), m_points.end());
    Compute();
}

const PathPoint& CPath::GetPoint(int32_t index) const
{
    if (index < 0 || index >= GetCount()) return kDefaultPoint;
    return m_points[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- the curve

void CPath::Compute()
{
    m_curve.clear();
    if (m_kind == 1) ComputeSmooth();
    else ComputeStraight();
    ComputeLengths();
}

void CPath::AppendCurve(const PathPoint& p) { m_curve.push_back(PathCurvePoint{p.x, p.y, p.speed, 0.0f}); }

void CPath::ComputeStraight()
{
    for (const PathPoint& p : m_points) AppendCurve(p);
    if (m_closed && !m_points.empty()) AppendCurve(m_points.front());
}

// Quadratic curves through the midpoints of consecutive legs, each defining
// point the control point of its curve.
void CPath::ComputeSmooth()
{
    const int32_t n = GetCount();
    if (n == 0) return;
    if (!m_closed) AppendCurve(m_points.front());
    const int32_t last = m_closed ? n : n - 2;
    // A file's precision is kept as stored, but the splitting never goes
    // deeper than the settable range: far-apart points of a damaged file
    // would otherwise split into more points than memory holds.
    const int32_t depth = std::clamp(m_precision, 0, 8);
    for (int32_t i = 1; i <= last; ++i) {
        const PathPoint& a = m_points[static_cast<size_t>((i - 1) % n)];
        const PathPoint& b = m_points[static_cast<size_t>(i % n)];
        const PathPoint& c = m_points[static_cast<size_t>((i + 1) % n)];
        Subdivide(Mid(a, b), b, Mid(b, c), depth);
    }
    if (m_closed) {
        // Precision 0 splits no curve at all: there is nothing to close.
        if (m_curve.empty()) return;
        const PathCurvePoint first = m_curve.front();
        m_curve.push_back(first);
    } else {
        AppendCurve(m_points.back());
    }
}

// Emits the points of one quadratic curve in order; legs shorter than four
// pixels end the splitting, the depth bounds it.
void CPath::Subdivide(PathPoint p0, PathPoint p1, PathPoint p2, int32_t depth)
{
    for (int32_t r = 0; r < depth;) {
        const PathPoint m = {(p0.x + 2 * p1.x + p2.x) / 4, (p0.y + 2 * p1.y + p2.y) / 4,
                             (p0.speed + 2 * p1.speed + p2.speed) / 4};
        if (Dist2(p0, p1) > 16.0f) Subdivide(p0, Mid(p0, p1), m, depth - r - 1);
        AppendCurve(m);
        ++r;
        if (Dist2(p1, p2) <= 16.0f) break;
        p0 = m;
        p1 = Mid(p1, p2);
    }
}

void CPath::ComputeLengths()
{
    m_length = m_timeLength = 0;
    for (size_t i = 1; i < m_curve.size(); ++i) {
        PathCurvePoint& b = m_curve[i];
        const PathCurvePoint& a = m_curve[i - 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        b.distance = a.distance + d;
        m_timeLength += d / ((a.speed + b.speed) / 2 / 100);
    }
    if (!m_curve.empty()) {
        m_curve.front().distance = 0;
        m_length = m_curve.back().distance;
    }
}

// ---------------------------------------------------------------- positions

void CPath::GetPosition(float t, float* x, float* y, float* speed) const
{
    const int32_t n = GetCurveCount();
    if (n == 0) {
        *x = *y = 0;
        *speed = 100;
        return;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const PathCurvePoint* p = &m_curve.front();
    if (n > 1 && m_length != 0 && t > 0) {
        if (t == 1.0f) {
            p = &m_curve.back();
        } else {
            const float l = m_length * t;
            // The first interval whose end lies beyond l, the last one at most.
            auto end = std::upper_bound(m_curve.begin() + 1, m_curve.end() - 1, l,
                                        [](float v, const PathCurvePoint& c) { return v < c.distance; });
            const PathCurvePoint& b = *end;
            const PathCurvePoint& a = *(end - 1);
            const float span = b.distance - a.distance;
            if (span != 0) {
                const float f = (l - a.distance) / span;
                *x = a.x + (b.x - a.x) * f;
                *y = a.y + (b.y - a.y) * f;
                *speed = a.speed + (b.speed - a.speed) * f;
                return;
            }
            p = &a;
        }
    }
    *x = p->x;
    *y = p->y;
    *speed = p->speed;
}

float CPath::GetX(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return x;
}

float CPath::GetY(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return y;
}

float CPath::GetSpeed(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return s;
}
