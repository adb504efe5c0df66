#pragma once
// Vector sprites made with the data-file builder's writer: a red square and
// a radial-gradient disc (white centre, blue rim) over its corner, the square
// a clip layer for the disc. Header only.
#include <cmath>
#include <vector>

#include "datafile/DataFile_Vector.h"

namespace vectortest {

constexpr float kTwips = 20.0f;

// A filled polygon as a fan of triangles, with anti-aliasing edges along its
// outline and outward offsets of one unit.
inline datafile::SVectorSubshape Polygon(const std::vector<float>& points, float cx, float cy)
{
    datafile::SVectorSubshape s;
    s.fill = 0;
    s.fillPoints = points;
    const size_t n = points.size() / 2;
    for (size_t i = 1; i + 1 < n; ++i) s.fillTriangles.insert(s.fillTriangles.end(), {0, uint16_t(i), uint16_t(i + 1)});
    for (size_t i = 0; i < n; ++i) {
        s.fillEdges.insert(s.fillEdges.end(), {uint16_t(i), uint16_t((i + 1) % n)});
        const float dx = points[i * 2] - cx, dy = points[i * 2 + 1] - cy, l = std::hypot(dx, dy);
        s.fillOffsets.insert(s.fillOffsets.end(), {dx / l, dy / l});
    }
    return s;
}

// The square covers pixels 0..20, the disc has its centre at (20, 20) and a
// radius of 15 pixels; `segments` sides make the disc.
inline datafile::SVectorData SquareAndDisc(bool clip, int segments = 32)
{
    datafile::SVectorData d;
    d.format = 7;
    datafile::SVectorItem square;
    square.id = 1;
    square.groups.resize(1);
    datafile::SVectorFill red;
    red.colour = 0xFF0000FFu;
    square.groups[0].fills.push_back(red);
    square.groups[0].subshapes.push_back(Polygon({0, 0, 400, 0, 400, 400, 0, 400}, 200, 200));
    datafile::SVectorItem disc;
    disc.id = 2;
    disc.groups.resize(1);
    datafile::SVectorFill gradient;
    gradient.kind = 2;
    gradient.gradientKind = 1;
    const float k = 16384.0f / 300.0f;
    const float m[6] = {k, 0, -400 * k, 0, k, -400 * k};
    std::copy(m, m + 6, gradient.matrix);
    gradient.stops = {{0, 0xFFFFFFFFu}, {255, 0xFFFF0000u}};
    disc.groups[0].fills.push_back(gradient);
    std::vector<float> rim;
    for (int i = 0; i < segments; ++i) {
        const float a = float(i) * 6.2831853f / float(segments);
        rim.insert(rim.end(), {400 + 300 * std::cos(a), 400 + 300 * std::sin(a)});
    }
    disc.groups[0].subshapes.push_back(Polygon(rim, 400, 400));
    d.items = {square, disc};
    d.minX = 0, d.maxX = 700, d.minY = 0, d.maxY = 700;
    datafile::SVectorFrame f;
    f.maxX = f.maxY = 700;
    datafile::SVectorObject a, b;
    a.id = 1, a.item = 0, a.depth = 1, a.clipDepth = clip ? 2 : 0;
    b.id = 2, b.item = 1, b.depth = 2;
    f.objects = {a, b};
    d.frames = {f};
    return d;
}

}  // namespace vectortest
