// Clipping by a polygon attachment (a concave polygon is cut into convex
// parts, each triangle then clipped against every part) and the bounding
// polygons of a posed skeleton with their point and segment tests.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

float Cross(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

float SignedArea(const std::vector<float>& p)
{
    float area = 0;
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    return area / 2;
}

bool InTriangle(float px, float py, const float* a, const float* b, const float* c)
{
    return Cross(a[0], a[1], b[0], b[1], px, py) >= 0 && Cross(b[0], b[1], c[0], c[1], px, py) >= 0 &&
           Cross(c[0], c[1], a[0], a[1], px, py) >= 0;
}

// Sutherland-Hodgman: the polygon (x, y, u, v per point) inside the convex
// counter-clockwise part.
std::vector<float> ClipConvex(std::vector<float> poly, const std::vector<float>& part)
{
    const size_t edges = part.size() / 2;
    for (size_t e = 0; e < edges && !poly.empty(); ++e) {
        const float ax = part[2 * e], ay = part[2 * e + 1];
        const float bx = part[(2 * e + 2) % part.size()], by = part[(2 * e + 3) % part.size()];
        std::vector<float> out;
        const size_t n = poly.size() / 4;
        for (size_t i = 0; i < n; ++i) {
            const float* p = &poly[4 * i];
            const float* q = &poly[4 * ((i + 1) % n)];
            const float sp = Cross(ax, ay, bx, by, p[0], p[1]);
            const float sq = Cross(ax, ay, bx, by, q[0], q[1]);
            if (sp >= 0) out.insert(out.end(), p, p + 4);
            if ((sp >= 0) != (sq >= 0)) {
                const float t = sp / (sp - sq);
                for (int k = 0; k < 4; ++k) out.push_back(p[k] + (q[k] - p[k]) * t);
            }
        }
        poly = std::move(out);
    }
    return poly.size() >= 12 ? poly : std::vector<float>();
}

}  // namespace

std::vector<std::vector<float>> spSkeletonClipping_decompose(const std::vector<float>& polygon)
{
    std::vector<std::vector<float>> parts;
    std::vector<float> p(polygon.begin(), polygon.begin() + (polygon.size() & ~size_t(1)));
    if (p.size() < 6) return parts;
    if (SignedArea(p) < 0)
        for (size_t i = 0, j = p.size() - 2; i < j; i += 2, j -= 2) std::swap(p[i], p[j]), std::swap(p[i + 1], p[j + 1]);
    // Ear clipping: each ear cut off is a convex triangle.
    std::vector<size_t> idx(p.size() / 2);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    while (idx.size() > 3) {
        const size_t n = idx.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            const float* a = &p[2 * idx[(i + n - 1) % n]];
            const float* b = &p[2 * idx[i]];
            const float* c = &p[2 * idx[(i + 1) % n]];
            if (Cross(a[0], a[1], b[0], b[1], c[0], c[1]) <= 0) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
                empty = !InTriangle(p[2 * idx[k]], p[2 * idx[k] + 1], a, b, c);
            }
            if (empty) ear = i;
        }
        // A degenerate polygon has no proper ear: cut any corner to go on.
        if (ear == n) ear = 0;
        const float* a = &p[2 * idx[(ear + n - 1) % n]];
        const float* b = &p[2 * idx[ear]];
        const float* c = &p[2 * idx[(ear + 1) % n]];
        if (Cross(a[0], a[1], b[0], b[1], c[0], c[1]) > 0) parts.push_back({a[0], a[1], b[0], b[1], c[0], c[1]});
        idx.erase(idx.begin() + ear);
    }
    const float* a = &p[2 * idx[0]];
    const float* b = &p[2 * idx[1]];
    const float* c = &p[2 * idx[2]];
    if (Cross(a[0], a[1], b[0], b[1], c[0], c[1]) > 0) parts.push_back({a[0], a[1], b[0], b[1], c[0], c[1]});
    return parts;
}

spSkeletonClipping* spSkeletonClipping_create() { return new spSkeletonClipping(); }
void spSkeletonClipping_dispose(spSkeletonClipping* clipping) { delete clipping; }

int spSkeletonClipping_clipStart(spSkeletonClipping* self, spSlot* slot, spClippingAttachment* clip)
{
    if (self->clipAttachment) return 0;
    const int n = clip->worldVerticesLength;
    if (n < 6) return 0;
    std::vector<float> world(n);
    spVertexAttachment_computeWorldVertices(clip, slot, 0, n, world.data(), 0, 2);
    self->convexParts = spSkeletonClipping_decompose(world);
    self->clipAttachment = clip;
    return static_cast<int>(self->convexParts.size());
}

void spSkeletonClipping_clipEnd(spSkeletonClipping* self, spSlot* slot)
{
    if (self->clipAttachment && self->clipAttachment->endSlot == slot->data) spSkeletonClipping_clipEnd2(self);
}

void spSkeletonClipping_clipEnd2(spSkeletonClipping* self)
{
    self->clipAttachment = nullptr;
    self->convexParts.clear();
    self->clippedVertices.clear();
    self->clippedUVs.clear();
    self->clippedTriangles.clear();
}

bool spSkeletonClipping_isClipping(const spSkeletonClipping* self) { return self->clipAttachment != nullptr; }

void spSkeletonClipping_clipTriangles(spSkeletonClipping* self, const float* vertices, int verticesLength,
                                      const unsigned short* triangles, int trianglesLength, const float* uvs,
                                      int stride)
{
    self->clippedVertices.clear();
    self->clippedUVs.clear();
    self->clippedTriangles.clear();
    const int points = verticesLength / stride;
    for (int t = 0; t + 2 < trianglesLength; t += 3) {
        std::vector<float> tri;
        for (int k = 0; k < 3; ++k) {
            const int i = triangles[t + k];
            if (i >= points) return;
            tri.insert(tri.end(), {vertices[i * stride], vertices[i * stride + 1], uvs[i * stride], uvs[i * stride + 1]});
        }
        // The parts need the triangle counter-clockwise too.
        if (Cross(tri[0], tri[1], tri[4], tri[5], tri[8], tri[9]) < 0)
            for (int k = 0; k < 4; ++k) std::swap(tri[4 + k], tri[8 + k]);
        for (const std::vector<float>& part : self->convexParts) {
            const std::vector<float> poly = ClipConvex(tri, part);
            if (poly.empty() || self->clippedVertices.size() / 2 + poly.size() / 4 > 65535) continue;
            const unsigned short base = static_cast<unsigned short>(self->clippedVertices.size() / 2);
            const size_t n = poly.size() / 4;
            for (size_t i = 0; i < n; ++i) {
                self->clippedVertices.insert(self->clippedVertices.end(), {poly[4 * i], poly[4 * i + 1]});
                self->clippedUVs.insert(self->clippedUVs.end(), {poly[4 * i + 2], poly[4 * i + 3]});
            }
            for (size_t i = 1; i + 1 < n; ++i)
                self->clippedTriangles.insert(self->clippedTriangles.end(),
                                              {base, static_cast<unsigned short>(base + i),
                                               static_cast<unsigned short>(base + i + 1)});
        }
    }
}

// ---- bounds --------------------------------------------------------------------

spSkeletonBounds* spSkeletonBounds_create() { return new spSkeletonBounds(); }
void spSkeletonBounds_dispose(spSkeletonBounds* bounds) { delete bounds; }

void spSkeletonBounds_update(spSkeletonBounds* self, const spSkeleton* skeleton, bool updateAabb)
{
    self->boundingBoxes.clear();
    self->polygons.clear();
    for (const spSlot* slot : skeleton->slots) {
        if (!slot->attachment || slot->attachment->type != SP_ATTACHMENT_BOUNDING_BOX || !slot->bone->active) continue;
        spBoundingBoxAttachment* box = static_cast<spBoundingBoxAttachment*>(slot->attachment);
        std::vector<float> poly(box->worldVerticesLength);
        if (!poly.empty()) spVertexAttachment_computeWorldVertices(box, slot, 0, box->worldVerticesLength, poly.data(), 0, 2);
        self->boundingBoxes.push_back(box);
        self->polygons.push_back(std::move(poly));
    }
    if (!updateAabb) return;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const std::vector<float>& p : self->polygons)
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            minX = std::min(minX, p[i]);
            maxX = std::max(maxX, p[i]);
            minY = std::min(minY, p[i + 1]);
            maxY = std::max(maxY, p[i + 1]);
        }
    if (minX > maxX) minX = minY = maxX = maxY = 0;
    self->minX = minX;
    self->minY = minY;
    self->maxX = maxX;
    self->maxY = maxY;
}

spBoundingBoxAttachment* spSkeletonBounds_containsPoint(const spSkeletonBounds* self, float x, float y)
{
    for (size_t k = 0; k < self->polygons.size(); ++k) {
        const std::vector<float>& p = self->polygons[k];
        const size_t n = p.size() / 2;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float yi = p[2 * i + 1], yj = p[2 * j + 1];
            if ((yi < y && yj >= y) || (yj < y && yi >= y)) {
                const float xi = p[2 * i], xj = p[2 * j];
                if (xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
            }
        }
        if (inside) return self->boundingBoxes[k];
    }
    return nullptr;
}

spBoundingBoxAttachment* spSkeletonBounds_intersectsSegment(const spSkeletonBounds* self, float x1, float y1, float x2,
                                                            float y2)
{
    const float w12 = x1 - x2, h12 = y1 - y2;
    const float det1 = x1 * y2 - y1 * x2;
    for (size_t k = 0; k < self->polygons.size(); ++k) {
        const std::vector<float>& p = self->polygons[k];
        const size_t n = p.size() / 2;
        if (n < 2) continue;
        float x3 = p[2 * n - 2], y3 = p[2 * n - 1];
        for (size_t i = 0; i < n; ++i) {
            const float x4 = p[2 * i], y4 = p[2 * i + 1];
            const float det2 = x3 * y4 - y3 * x4;
            const float w34 = x3 - x4, h34 = y3 - y4;
            const float det3 = w12 * h34 - h12 * w34;
            if (det3 != 0) {
                const float x = (det1 * w34 - w12 * det2) / det3;
                const float y = (det1 * h34 - h12 * det2) / det3;
                const bool on12 = ((x >= x1 && x <= x2) || (x >= x2 && x <= x1)) && ((y >= y1 && y <= y2) || (y >= y2 && y <= y1));
                const bool on34 = ((x >= x3 && x <= x4) || (x >= x4 && x <= x3)) && ((y >= y3 && y <= y4) || (y >= y4 && y <= y3));
                if (on12 && on34) return self->boundingBoxes[k];
            }
            x3 = x4;
            y3 = y4;
        }
    }
    return nullptr;
}
