#include "draw/Draw_Primitive.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/Colour_Convert.h"
#include "render/Graphics_3D.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/Pixel_Mapping.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "runtime/Error_Report.h"

PrimitiveVertexList g_PrimitiveVertexList = {{}, 0, 0, -1, nullptr, 0, 0, 0, 0, 0.0f, 0.0f};

namespace {

constexpr uint32_t kButtonLight = 0xFFFFFFu;
constexpr uint32_t kButtonDark = 0x808080u;

float OffsetX() { return g_DrawState.primXOffset; }
float OffsetY() { return g_DrawState.primYOffset; }
uint32_t Current() { return g_DrawState.colourWord; }
uint32_t WithAlpha(int32_t c) { return Draw_ColourWithCurrentAlpha(c); }

VertexColour* Colour16(int32_t type, int32_t count)
{
    return static_cast<VertexColour*>(GR_Batch_Alloc(type, Draw_WhiteTexture(), kVertexColour, count));
}
// Where the shape being written samples white: (0, 0) on the white texture,
// or the white block of the texture the batch was already drawing with.
float s_whiteU = 0.0f, s_whiteV = 0.0f;

VertexTextured* Colour24(int32_t type, int32_t count)
{
    return GR_Batch_AllocShape(type, count, &s_whiteU, &s_whiteV);
}
// Untextured vertices of the textured kind all sample a white texel; every
// one is written with its coordinates so what reaches the device never
// depends on what the batch held before.
inline void Put(VertexTextured& v, float x, float y, float z, uint32_t colour)
{
    v = {s_whiteU, s_whiteV, colour, x, y, z};
}

bool s_fansAsLists = true;

// sqrt of a single-precision sum, taken in double and brought back to float.
float Length(float dx, float dy) { return float(std::sqrt(double(dx * dx + dy * dy))); }

void LineWidth(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2)
{
    const float len = Length(x2 - x1, y2 - y1);
    // A line without a direction has no sides: nothing to draw (and no
    // division by its length).
    if (len == 0.0f) return;
    const float X1 = x1 + OffsetX(), Y1 = y1 + OffsetY(), X2 = x2 + OffsetX(), Y2 = y2 + OffsetY();
    const float h = w * 0.5f;
    const float px = (Y2 - Y1) * h / len;
    const float py = (X2 - X1) * h / len;
    const float z = GR_GetDepth();
    if (s_fansAsLists) {
        VertexTextured* v = Colour24(PR_TRIANGLELIST, 6);
        if (!v) return;
        Put(v[0], X1 - px, Y1 + py, z, c1);
        Put(v[1], X2 - px, Y2 + py, z, c2);
        Put(v[2], X2 + px, Y2 - py, z, c2);
        v[3] = v[0];
        v[4] = v[2];
        Put(v[5], X1 + px, Y1 - py, z, c1);
        return;
    }
    VertexTextured* v = Colour24(PR_TRIANGLEFAN, 4);
    if (!v) return;
    Put(v[0], X1 - px, Y1 + py, z, c1);
    Put(v[1], X2 - px, Y2 + py, z, c2);
    Put(v[2], X2 + px, Y2 - py, z, c2);
    Put(v[3], X1 + px, Y1 - py, z, c1);
}

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
              bool outline)
{
    const float ox = OffsetX(), oy = OffsetY();
    VertexTextured* v = Colour24(outline ? PR_LINESTRIP : PR_TRIANGLELIST, outline ? 4 : 3);
    if (!v) return;
    const float z = GR_GetDepth();
    Put(v[0], x1 + ox, y1 + oy, z, c1);
    Put(v[1], x2 + ox, y2 + oy, z, c2);
    Put(v[2], x3 + ox, y3 + oy, z, c3);
    if (outline) v[3] = v[0];
}

// Whole-number far edges move out by 0.01 so that the edge pixel's centre is
// covered.
float NudgeWhole(float v) { return v == std::floor(v) ? v + 0.01f : v; }

// Orders the corners as the coloured rectangle and the round rectangle see
// them: (xa, ya) the smaller, (xb, yb) the larger, whole-number far edges nudged.
void OrderBox(float x1, float y1, float x2, float y2, float* xa, float* ya, float* xb, float* yb)
{
    *xa = x1 <= x2 ? x1 : x2;
    *xb = x1 <= x2 ? x2 : x1;
    *ya = y1 <= y2 ? y1 : y2;
    *yb = y1 <= y2 ? y2 : y1;
    *xb = NudgeWhole(*xb);
    *yb = NudgeWhole(*yb);
}

uint32_t AlphaWord(int32_t colour, float alpha) { return Colour_WithAlpha(colour, alpha); }

// ---- texture lookups of script primitives

bool TextureIdExists(int64_t id) { return id >= 0 && id <= INT32_MAX && Texture_Exists(int32_t(id)); }
D3DTexture* TextureIdDevice(int32_t id) { return Texture_GetD3DTexture(id); }

// A value is resolved only when it is a page entry the engine handed to
// scripts; it is never read as an address on trust.
bool PageEntryFromValue(intptr_t value, PrimitivePage* out)
{
    const TexturePageEntry* e = TPE_FromValue(uintptr_t(value));
    if (!e) return false;
    const int32_t id = TPE_TextureId(e);
    const TexturePage* page = id >= 0 ? Texture_Get(id) : nullptr;
    if (!page || page->texelWidth <= 0.0f || page->texelHeight <= 0.0f) return false;
    *out = {e, id, e->sourceX, e->sourceY, e->targetWidth, e->targetHeight, 1.0f / page->texelWidth,
            1.0f / page->texelHeight};
    return true;
}

void AddVertex(float x, float y, float u, float v, uint32_t colour)
{
    PrimitiveVertexList& list = g_PrimitiveVertexList;
    if (list.count < 0 || list.count >= kPrimitiveVertexSlots) return;
    list.vertices[list.count] = {u, v, colour, x, y, GR_GetDepth()};
    ++list.count;
}

void AddTexturedVertex(float x, float y, float u, float v, uint32_t colour)
{
    const PrimitiveVertexList& list = g_PrimitiveVertexList;
    if (list.pageEntry) {
        u = (float(list.entryTargetWidth) * u + float(list.entrySourceX)) / list.pageWidth;
        v = (float(list.entryTargetHeight) * v + float(list.entrySourceY)) / list.pageHeight;
    }
    AddVertex(x, y, u, v, colour);
}

void ResetList(int32_t type, int32_t textureId)
{
    PrimitiveVertexList& list = g_PrimitiveVertexList;
    list.count = 0;
    list.type = type;
    list.textureId = textureId;
    list.pageEntry = nullptr;
    list.entrySourceX = list.entrySourceY = list.entryTargetWidth = list.entryTargetHeight = 0;
    list.pageWidth = list.pageHeight = 0.0f;
}

// ---- fewer triangles for a one-colour disc
//
// A filled one-colour ellipse is a fan of thin triangles about its centre; a
// run of them may be drawn as one triangle from the centre to the run's ends
// when no pixel centre lies in the sliver between that chord and the rim, so
// the rasteriser lights exactly the same pixels with the same colour. This
// is judged in window coordinates, with every point allowed to move by the
// snapping of a fixed-point rasteriser and float rounding (kPixelSlack
// pixels), and further by twice kReuse, so that the judgement also holds for
// every copy of the disc whose window points lie within kReuse of the judged
// ones, shifted by whole pixels (see the disc plans below); anything that
// could be judged wrong keeps the whole fan.

bool s_mergeFans = true;
bool s_discStrips = true;
bool s_primitivesAsShapes = true;
constexpr float kReuse = 1.0f / 1024.0f;
constexpr float kSlack = kPixelSlack + 2.0f * kReuse;
constexpr int32_t kMaxRun = 16;  // a quarter of the finest circle: a run's rim stays well short of a half turn
constexpr float kWindowLimit = kPixelWindowLimit;

using Window = PixelMapping;

Window WindowMapping(float z)
{
    if (!s_mergeFans) return Window{};
    return Pixel_Mapping(z);
}

struct Point {
    float x, y;
};

bool Place(const Window& w, float x, float y, Point* out)
{
    out->x = x * w.m0 + y * w.m4 + w.zx;
    out->y = x * w.m1 + y * w.m5 + w.zy;
    return std::fabs(out->x) < kWindowLimit && std::fabs(out->y) < kWindowLimit;
}

float Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
float Manhattan(Point a, Point b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// The triangle's orientation survives any move of its corners by kSlack.
bool Robust(Point a, Point b, Point c, float cross)
{
    const float bound = 3.0f * kSlack * (Manhattan(a, b) + Manhattan(b, c) + Manhattan(c, a)) + 8.0f * kSlack * kSlack;
    return std::fabs(cross) > bound;
}

// No pixel centre lies within 2 kSlack of the sliver between the chord
// rim[a] - rim[b] and the rim points between them (sign: the fan's
// orientation). Where the fan and the one triangle over the chord light
// different pixel centres, those lie between the chord and the rim: inside
// the hull of the rim points, whichever side of the chord they fall on once
// snapped, so inside the box of their distances from the chord and of their
// extent along it.
bool SliverEmpty(const Point* rim, int32_t a, int32_t b, float sign)
{
    const Point p = rim[a], q = rim[b];
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0f)) return false;
    const float ux = dx / len, uy = dy / len;
    // Distance outwards from the chord (the centre is at negative distances)
    // and along it.
    auto out = [&](float x, float y) { return -sign * (ux * (y - p.y) - uy * (x - p.x)); };
    auto along = [&](float x, float y) { return ux * (x - p.x) + uy * (y - p.y); };
    float nearest = 0.0f, furthest = 0.0f, first = 0.0f, last = len;
    float minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x), minY = std::min(p.y, q.y), maxY = std::max(p.y, q.y);
    for (int32_t i = a + 1; i < b; ++i) {
        const float d = out(rim[i].x, rim[i].y), t = along(rim[i].x, rim[i].y);
        if (!std::isfinite(d) || !std::isfinite(t)) return false;
        nearest = std::min(nearest, d), furthest = std::max(furthest, d);
        first = std::min(first, t), last = std::max(last, t);
        minX = std::min(minX, rim[i].x), maxX = std::max(maxX, rim[i].x);
        minY = std::min(minY, rim[i].y), maxY = std::max(maxY, rim[i].y);
    }
    const float margin = 2.0f * kSlack;
    const float x0 = std::ceil(minX - margin - 0.5f), x1 = std::floor(maxX + margin - 0.5f);
    const float y0 = std::ceil(minY - margin - 0.5f), y1 = std::floor(maxY + margin - 0.5f);
    if ((x1 - x0 + 1.0f) * (y1 - y0 + 1.0f) > 64.0f) return false;
    for (float sy = y0 + 0.5f; sy <= y1 + 0.5f; sy += 1.0f)
        for (float sx = x0 + 0.5f; sx <= x1 + 0.5f; sx += 1.0f) {
            const float d = out(sx, sy), t = along(sx, sy);
            if (d >= nearest - margin && d <= furthest + margin && t >= first - margin && t <= last + margin)
                return false;
        }
    return true;
}

// The run's own triangle keeps the fan's orientation whatever the snapping.
bool Joined(Point centre, Point a, Point b, float sign)
{
    const float c = Cross(centre, a, b);
    return c * sign > 0.0f && Robust(centre, a, b, c);
}

// The fan's runs as rim indices: triangle k is (centre, rim[ends[k]],
// rim[ends[k + 1]]). False when the fan must be drawn as it is.
bool MergeFan(const Point& centre, const Point* rim, int32_t n, int32_t* ends, int32_t* count, float* orientation)
{
    // A disc with no pixel centre near its box lights nothing.
    float minX = centre.x, maxX = centre.x, minY = centre.y, maxY = centre.y;
    for (int32_t i = 0; i <= n; ++i) {
        minX = std::min(minX, rim[i].x), maxX = std::max(maxX, rim[i].x);
        minY = std::min(minY, rim[i].y), maxY = std::max(maxY, rim[i].y);
    }
    const float margin = 2.0f * kSlack;
    if (std::ceil(minX - margin - 0.5f) > std::floor(maxX + margin - 0.5f) ||
        std::ceil(minY - margin - 0.5f) > std::floor(maxY + margin - 0.5f)) {
        *count = 0;
        return true;
    }
    float sign = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float c = Cross(centre, rim[i], rim[i + 1]);
        if (!Robust(centre, rim[i], rim[i + 1], c)) return false;
        const float s = c > 0.0f ? 1.0f : -1.0f;
        if (sign != 0.0f && s != sign) return false;
        sign = s;
    }
    int32_t k = 0;
    ends[k++] = 0;
    for (int32_t a = 0; a < n;) {
        int32_t b = a + 1;
        while (b < n && b + 1 - a <= kMaxRun && SliverEmpty(rim, a, b + 1, sign) &&
               Joined(centre, rim[a], rim[b + 1], sign))
            ++b;
        ends[k++] = b;
        a = b;
    }
    *count = k - 1;
    *orientation = sign;
    return true;
}

// ---- how a disc is sent, judged once for its copies
//
// The runs' ends are the corners of a convex polygon: it lights the same
// pixels whichever way it is cut into triangles, as long as every triangle
// keeps the polygon's orientation whatever the snapping (a watertight
// rasteriser gives each pixel centre inside to exactly one of them). It is
// cut as a strip across its longer side, which leaves two triangles fewer
// than the fan and shorter inner edges: a thin disc of long wedges costs the
// rasteriser a fifth more. The strip closes on the fan's first rim vertex
// where the fan closes on its last one, a hair away (the last angle is 2 pi
// only up to rounding), and has no edge along the fan's first spoke: it
// lights the same pixels when no pixel centre lies near that spoke.
//
// Discs of one size drawn under one view at one offset from the pixel grid
// (a row of turrets, lamps on a tiled floor) are judged alike: the judgement
// is kept with the window points it was made on, relative to the pixel the
// centre lies in, and taken again for a disc whose own points all lie within
// kReuse of those (the slack above covers the difference).

// No pixel centre within `margin` of the segment from c to p.
bool SpokeClear(Point c, Point p, float margin)
{
    const float x0 = std::ceil(std::min(c.x, p.x) - margin - 0.5f), x1 = std::floor(std::max(c.x, p.x) + margin - 0.5f);
    const float y0 = std::ceil(std::min(c.y, p.y) - margin - 0.5f), y1 = std::floor(std::max(c.y, p.y) + margin - 0.5f);
    if ((x1 - x0 + 1.0f) * (y1 - y0 + 1.0f) > 1024.0f) return false;
    const float dx = p.x - c.x, dy = p.y - c.y, length2 = dx * dx + dy * dy;
    if (!(length2 > 0.0f)) return false;
    for (float sy = y0 + 0.5f; sy <= y1 + 0.5f; sy += 1.0f)
        for (float sx = x0 + 0.5f; sx <= x1 + 0.5f; sx += 1.0f) {
            const float t = std::clamp(((sx - c.x) * dx + (sy - c.y) * dy) / length2, 0.0f, 1.0f);
            const float ex = sx - (c.x + t * dx), ey = sy - (c.y + t * dy);
            if (!(ex * ex + ey * ey > margin * margin)) return false;
        }
    return true;
}

struct DiscPlan {
    int32_t runs = -1;   // -1: the whole fan; 0: nothing lit
    bool strip = false;  // sent as the strip below; otherwise as the merged fan
    uint8_t ends[kCirclePrecisionMax + 1];
    uint8_t order[3 * kCirclePrecisionMax];  // the strip's triangles as corners (indices into ends)
};

// Corner k of the strip, counted from its first corner: 0, 1, -1, 2, -2,
// ... around the polygon.
int32_t StripCorner(int32_t k, int32_t corners)
{
    const int32_t step = (k + 1) / 2;
    return ((k & 1) ? step : corners - step) % corners;
}

// The strip across the polygon rim[ends[0]], ..., rim[ends[runs - 1]]
// (orientation `sign`), from a corner at one end of its longer extent: its
// triangles as corners (indices into ends) into order, each in the polygon's
// own order. False when one of them could turn over once snapped.
bool StripOf(Point centre, const Point* rim, int32_t n, const int32_t* ends, int32_t runs, float sign, uint8_t* order)
{
    if (runs < 3 || Manhattan(rim[0], rim[n]) > kReuse || !SpokeClear(centre, rim[0], 2.0f * kSlack + kReuse))
        return false;
    float minX = rim[0].x, maxX = minX, minY = rim[0].y, maxY = minY;
    for (int32_t j = 1; j < runs; ++j) {
        const Point& p = rim[ends[j]];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const bool acrossY = maxX - minX >= maxY - minY;  // the strip runs along x, its triangles span y
    int32_t start = 0;
    for (int32_t j = 1; j < runs; ++j) {
        const Point &p = rim[ends[j]], &q = rim[ends[start]];
        if (acrossY ? p.x < q.x : p.y < q.y) start = j;
    }
    for (int32_t k = 0; k + 2 < runs; ++k) {
        // Counted from the start, sorted: the polygon's own order, so every
        // triangle turns its way.
        int32_t t[3] = {StripCorner(k, runs), StripCorner(k + 1, runs), StripCorner(k + 2, runs)};
        std::sort(t, t + 3);
        for (int32_t j = 0; j < 3; ++j) order[3 * k + j] = uint8_t((t[j] + start) % runs);
        const Point a = rim[ends[order[3 * k]]], b = rim[ends[order[3 * k + 1]]], c = rim[ends[order[3 * k + 2]]];
        const float cross = Cross(a, b, c);
        if (!(cross * sign > 0.0f) || !Robust(a, b, c, cross)) return false;
    }
    return true;
}

struct DiscEntry {
    const float* table = nullptr;  // the precision's table of angles
    int32_t n = 0;
    float rx = 0, ry = 0, m0 = 0, m1 = 0, m4 = 0, m5 = 0;
    int32_t phaseX = 0, phaseY = 0;
    Point points[kCirclePrecisionMax + 2];  // the rim, then the centre, relative to the centre's pixel
    DiscPlan plan;
};

constexpr int32_t kDiscEntries = 128;
DiscEntry s_discs[kDiscEntries];

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// `points` are the n + 1 rim points then the centre, already relative.
const DiscPlan& PlanDisc(const Window& w, const float* table, int32_t n, float rx, float ry, const Point* points)
{
    const Point& centre = points[n + 1];
    const int32_t phaseX = int32_t(centre.x * 256.0f), phaseY = int32_t(centre.y * 256.0f);
    uint32_t h = uint32_t(n) * 0x9E3779B1u;
    for (uint32_t v : {Bits(rx), Bits(ry), Bits(w.m0), Bits(w.m1), Bits(w.m4), Bits(w.m5), uint32_t(phaseX),
                       uint32_t(phaseY)})
        h = (h ^ v) * 0x01000193u;
    DiscEntry& e = s_discs[(h ^ (h >> 15)) % kDiscEntries];
    if (e.table == table && e.n == n && e.rx == rx && e.ry == ry && e.m0 == w.m0 && e.m1 == w.m1 && e.m4 == w.m4 &&
        e.m5 == w.m5 && e.phaseX == phaseX && e.phaseY == phaseY) {
        float furthest = 0.0f;
        for (int32_t i = 0; i <= n + 1; ++i)
            furthest = std::max(furthest, std::max(std::fabs(points[i].x - e.points[i].x),
                                                   std::fabs(points[i].y - e.points[i].y)));
        if (furthest <= kReuse) return e.plan;
    }
    e.table = table, e.n = n, e.rx = rx, e.ry = ry, e.m0 = w.m0, e.m1 = w.m1, e.m4 = w.m4, e.m5 = w.m5;
    e.phaseX = phaseX, e.phaseY = phaseY;
    std::copy(points, points + n + 2, e.points);
    int32_t ends[kCirclePrecisionMax + 1], runs = 0;
    float sign = 0.0f;
    e.plan.runs = -1, e.plan.strip = false;
    if (MergeFan(centre, points, n, ends, &runs, &sign)) {
        e.plan.runs = runs;
        for (int32_t k = 0; k <= runs; ++k) e.plan.ends[k] = uint8_t(ends[k]);
        e.plan.strip = runs > 0 && StripOf(centre, points, n, ends, runs, sign, e.plan.order);
    }
    return e.plan;
}

// Whether an untextured list may go as an untextured shape. A script's
// shader may read the coordinates or the texture itself; vertices given
// texture coordinates keep them; a list with vertices left over after its
// last whole primitive shifts whatever follows it in the batch, and a batch
// already on no texture (such a list's) is joined as before. In each of
// these the list keeps its own way.
bool JoinsAsShape(const PrimitiveVertexList& list)
{
    if (Shader_Active()) return false;
    const VertexBatch& b = g_VertexBatch;
    if (b.type != -1 && !b.texture) return false;
    if ((list.type == PR_LINELIST && list.count % 2 != 0) || (list.type == PR_TRIANGLELIST && list.count % 3 != 0))
        return false;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.vertices[i].u != 0.0f || list.vertices[i].v != 0.0f) return false;
    return true;
}
}  // namespace

void Draw_SetMergeFans(bool on) { s_mergeFans = on; }
void Draw_SetDiscStrips(bool on) { s_discStrips = on; }
void Draw_SetFansAsLists(bool on) { s_fansAsLists = on; }
void Draw_SetPrimitivesAsShapes(bool on) { s_primitivesAsShapes = on; }

D3DTexture* Draw_WhiteTexture() { return GR_DefaultStageTexture(); }

// ---------------------------------------------------------------- points and lines

void Draw_Point(float x, float y)
{
    VertexColour* v = Colour16(PR_POINTLIST, 1);
    if (v) v[0] = {x + OffsetX(), y + OffsetY(), GR_GetDepth(), Current()};
}

void Draw_PointColour(float x, float y, int32_t colour)
{
    VertexColour* v = Colour16(PR_POINTLIST, 1);
    if (v) v[0] = {x + OffsetX(), y + OffsetY(), GR_GetDepth(), WithAlpha(colour)};
}

void Draw_Line(float x1, float y1, float x2, float y2)
{
    VertexColour* v = Colour16(PR_LINELIST, 2);
    if (!v) return;
    const float z = GR_GetDepth();
    v[0] = {x1 + OffsetX(), y1 + OffsetY(), z, Current()};
    v[1] = {x2 + OffsetX(), y2 + OffsetY(), z, Current()};
}

void Draw_LineColour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2)
{
    VertexColour* v = Colour16(PR_LINELIST, 2);
    if (!v) return;
    const float z = GR_GetDepth();
    v[0] = {x1 + OffsetX(), y1 + OffsetY(), z, WithAlpha(c1)};
    v[1] = {x2 + OffsetX(), y2 + OffsetY(), z, WithAlpha(c2)};
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float w)
{
    LineWidth(x1, y1, x2, y2, w, Current(), Current());
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float w, int32_t c1, int32_t c2)
{
    LineWidth(x1, y1, x2, y2, w, WithAlpha(c1), WithAlpha(c2));
}

// ---------------------------------------------------------------- rectangles and triangles

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const float ox = OffsetX(), oy = OffsetY();
    const uint32_t c = Current();
    const float z = GR_GetDepth();
    if (!outline) {
        // The near corner is not offset: the rectangle covers x1..x2 + 1.
        VertexTextured* v = Colour24(PR_TRIANGLELIST, 6);
        if (!v) return;
        Put(v[0], x1, y1, z, c);
        Put(v[1], x2 + ox, y1, z, c);
        Put(v[2], x2 + ox, y2 + oy, z, c);
        v[3] = v[2];
        Put(v[4], x1, y2 + oy, z, c);
        v[5] = v[0];
        return;
    }
    const float l = x1 + ox, t = y1 + oy, r = x2 + ox, b = y2 + oy;
    VertexTextured* v = Colour24(PR_LINESTRIP, 5);
    if (v) {
        Put(v[0], l, t, z, c);
        Put(v[1], r, t, z, c);
        Put(v[2], r, b, z, c);
        Put(v[3], l, b, z, c);
        v[4] = v[0];
    }
    // A line strip may leave out its end pixels: the corners are lit as points.
    v = Colour24(PR_POINTLIST, 4);
    if (!v) return;
    Put(v[0], l, t, z, c);
    Put(v[1], r, t, z, c);
    Put(v[2], r, b, z, c);
    Put(v[3], l, b, z, c);
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                          bool outline)
{
    float xa, ya, xb, yb;
    OrderBox(x1, y1, x2 + OffsetX(), y2 + OffsetY(), &xa, &ya, &xb, &yb);
    const float z = GR_GetDepth();
    if (!outline && s_fansAsLists) {
        VertexTextured* v = Colour24(PR_TRIANGLELIST, 9);
        if (!v) return;
        Put(v[0], xa, ya, z, WithAlpha(c1));
        Put(v[1], xb, ya, z, WithAlpha(c2));
        Put(v[2], xb, yb, z, WithAlpha(c3));
        Put(v[5], xa, yb, z, WithAlpha(c4));
        // The fan closed on its first corner: (0, 1, 2), (0, 2, 3), (0, 3, 0).
        v[3] = v[6] = v[8] = v[0];
        v[4] = v[2];
        v[7] = v[5];
        return;
    }
    VertexTextured* v = Colour24(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, 5);
    if (!v) return;
    Put(v[0], xa, ya, z, WithAlpha(c1));
    Put(v[1], xb, ya, z, WithAlpha(c2));
    Put(v[2], xb, yb, z, WithAlpha(c3));
    Put(v[3], xa, yb, z, WithAlpha(c4));
    v[4] = v[0];
}

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    Triangle(x1, y1, x2, y2, x3, y3, Current(), Current(), Current(), outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, int32_t c1, int32_t c2,
                         int32_t c3, bool outline)
{
    Triangle(x1, y1, x2, y2, x3, y3, WithAlpha(c1), WithAlpha(c2), WithAlpha(c3), outline);
}

// ---------------------------------------------------------------- ellipses and circles

void Draw_EllipseVertices(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline)
{
    const float X1 = x1 + OffsetX(), X2 = x2 + OffsetX(), Y1 = y1 + OffsetY(), Y2 = y2 + OffsetY();
    const float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    const float rx = std::fabs((X1 - X2) * 0.5f), ry = std::fabs((Y1 - Y2) * 0.5f);
    const int32_t n = g_DrawState.circlePrecision;
    const float* cosT = g_DrawState.cosTable;
    const float* sinT = g_DrawState.sinTable;
    const float z = GR_GetDepth();
    if (outline) {
        VertexTextured* v = Colour24(PR_LINESTRIP, n + 1);
        if (!v) return;
        for (int32_t i = 0; i <= n; ++i) Put(v[i], cosT[i] * rx + cx, sinT[i] * ry + cy, z, edge);
        return;
    }
    if (centre == edge && n <= kCirclePrecisionMax) {
        const Window w = WindowMapping(z);
        // The very rim points the fan's vertices carry, then its centre,
        // relative to the pixel the centre lies in: whole-pixel shifts keep
        // every pixel centre where it was, and are exact.
        Point points[kCirclePrecisionMax + 2];
        if (w.ok && Place(w, cx, cy, &points[n + 1])) {
            const float ox = std::floor(points[n + 1].x), oy = std::floor(points[n + 1].y);
            bool placed = true;
            for (int32_t i = 0; i <= n; ++i) {
                const float x = cosT[i] * rx + cx, y = sinT[i] * ry + cy;
                const float px = x * w.m0 + y * w.m4 + w.zx, py = x * w.m1 + y * w.m5 + w.zy;
                placed &= (std::fabs(px) < kWindowLimit) & (std::fabs(py) < kWindowLimit);
                points[i] = {px - ox, py - oy};
            }
            points[n + 1].x -= ox, points[n + 1].y -= oy;
            const DiscPlan* plan = placed ? &PlanDisc(w, cosT, n, rx, ry, points) : nullptr;
            if (plan && plan->runs == 0) return;
            const bool strip = plan && plan->strip && s_discStrips;
            if (plan && plan->runs > 0) {
                const int32_t runs = plan->runs;
                VertexTextured* v = Colour24(PR_TRIANGLELIST, strip ? 3 * (runs - 2) : 3 * runs);
                if (!v) return;
                // Each corner is written once and copied where it recurs.
                VertexTextured corners[kCirclePrecisionMax + 1];
                for (int32_t j = 0; j <= runs; ++j)
                    Put(corners[j], cosT[plan->ends[j]] * rx + cx, sinT[plan->ends[j]] * ry + cy, z, edge);
                if (strip) {
                    for (int32_t i = 0; i < 3 * (runs - 2); ++i) v[i] = corners[plan->order[i]];
                    return;
                }
                VertexTextured middle;
                Put(middle, cx, cy, z, centre);
                for (int32_t k = 0; k < runs; ++k, v += 3) {
                    v[0] = middle;
                    v[1] = corners[k];
                    v[2] = corners[k + 1];
                }
                return;
            }
        }
    }
    VertexTextured* v = Colour24(PR_TRIANGLELIST, 3 * n);
    if (!v) return;
    // Each rim point ends one triangle and starts the next: worked out once.
    VertexTextured middle, last;
    Put(middle, cx, cy, z, centre);
    Put(last, cosT[0] * rx + cx, sinT[0] * ry + cy, z, edge);
    for (int32_t i = 0; i < n; ++i, v += 3) {
        v[0] = middle;
        v[1] = last;
        Put(v[2], cosT[i + 1] * rx + cx, sinT[i + 1] * ry + cy, z, edge);
        last = v[2];
    }
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    Draw_EllipseVertices(x1, y1, x2, y2, Current(), Current(), outline);
}

void Draw_EllipseColour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, bool outline)
{
    Draw_EllipseVertices(x1, y1, x2, y2, WithAlpha(c1), WithAlpha(c2), outline);
}

void Draw_Circle(float x, float y, float r, bool outline)
{
    Draw_EllipseVertices(x - r, y - r, x + r, y + r, Current(), Current(), outline);
}

void Draw_CircleColour(float x, float y, float r, int32_t c1, int32_t c2, bool outline)
{
    Draw_EllipseVertices(x - r, y - r, x + r, y + r, WithAlpha(c1), WithAlpha(c2), outline);
}

// ---------------------------------------------------------------- round rectangles

void Draw_RoundRectVertices(float xa, float ya, float xb, float yb, float rx, float ry, uint32_t centre,
                            uint32_t edge, bool outline)
{
    const float X1 = xa + OffsetX(), X2 = xb + OffsetX(), Y1 = ya + OffsetY(), Y2 = yb + OffsetY();
    const float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    const float W = std::fabs(X2 - X1), H = std::fabs(Y2 - Y1);
    rx = std::min(W, rx);
    ry = std::min(H, ry);
    const float dx = W * 0.5f - rx * 0.5f, dy = H * 0.5f - ry * 0.5f;
    const int32_t n = g_DrawState.circlePrecision;
    const int32_t q = n / 4;
    const float* cosT = g_DrawState.cosTable;
    const float* sinT = g_DrawState.sinTable;
    VertexTextured* v = Colour24(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, n + 6);
    if (!v) return;
    const float z = GR_GetDepth();
    Put(v[0], cx, cy, z, centre);
    // Four quarter arcs, each starting where the last ended.
    const float ax[4] = {cx + dx, cx - dx, cx - dx, cx + dx};
    const float ay[4] = {cy + dy, cy + dy, cy - dy, cy - dy};
    int32_t k = 1;
    for (int32_t arc = 0; arc < 4; ++arc)
        for (int32_t i = arc * q; i <= (arc == 3 ? n : (arc + 1) * q); ++i)
            Put(v[k++], cosT[i] * rx * 0.5f + ax[arc], sinT[i] * ry * 0.5f + ay[arc], z, edge);
    v[k] = v[1];
    if (outline) v[0] = v[1];
}

void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline)
{
    float xa, ya, xb, yb;
    OrderBox(x1, y1, x2, y2, &xa, &ya, &xb, &yb);
    Draw_RoundRectVertices(xa, ya, xb, yb, rx, ry, Current(), Current(), outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, int32_t c1, int32_t c2,
                          bool outline)
{
    float xa, ya, xb, yb;
    OrderBox(x1, y1, x2, y2, &xa, &ya, &xb, &yb);
    Draw_RoundRectVertices(xa, ya, xb, yb, rx, ry, WithAlpha(c1), WithAlpha(c2), outline);
}

// ---------------------------------------------------------------- arrows, buttons, health bars

void Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float len = Length(dx, dy);
    if (len == 0.0f) return;
    const float ox = OffsetX(), oy = OffsetY();
    const uint32_t c = Current();
    const float z = GR_GetDepth();
    VertexColour* line = Colour16(PR_LINELIST, 2);
    if (line) {
        line[0] = {x1 + ox, y1 + oy, z, c};
        line[1] = {x2 + ox, y2 + oy, z, c};
    }
    const float s = std::min(len, size);
    const float ax = dx * s / len, ay = dy * s / len;
    VertexTextured* head = Colour24(PR_TRIANGLELIST, 3);
    if (!head) return;
    Put(head[0], x2 - ax - ay / 3.0f + ox, y2 - ay + ax / 3.0f + oy, z, c);
    Put(head[1], x2 + ox, y2 + oy, z, c);
    Put(head[2], x2 - ax + ay / 3.0f + ox, y2 - ay - ax / 3.0f + oy, z, c);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up)
{
    const int32_t first = int32_t(up ? kButtonLight : kButtonDark);
    const int32_t second = int32_t(up ? kButtonDark : kButtonLight);
    Draw_TriangleColour(x1, y1, x2, y1, x1, y2, first, first, first, false);
    Draw_TriangleColour(x1, y2, x2, y1, x2, y2, second, second, second, false);
    Draw_Rectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, int32_t back, int32_t cmin, int32_t cmid,
                    int32_t cmax, int32_t direction, bool showback, bool showborder)
{
    if (showback) {
        Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showborder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    const float a = std::min(100.0f, std::max(0.0f, amount));
    if (a <= 0.0f) return;
    const float f = a / 100.0f;
    switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
    }
    const int32_t colour = a > 50.0f ? int32_t(Colour_Merge(cmid, cmax, (a - 50.0f) / 50.0f))
                                     : int32_t(Colour_Merge(cmin, cmid, a / 50.0f));
    Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
    if (showborder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// ---------------------------------------------------------------- primitives built by scripts

int32_t Draw_PrimitiveCount(int32_t type, int32_t count)
{
    switch (type) {
    case PR_POINTLIST: return count;
    case PR_LINELIST: return count / 2;
    case PR_LINESTRIP: return count - 1;
    case PR_TRIANGLELIST: return count / 3;
    case PR_TRIANGLESTRIP:
    case PR_TRIANGLEFAN: return count - 2;
    default: return 0;
    }
}

void Draw_PrimitiveBegin(int32_t type, intptr_t texture)
{
    ResetList(type, -1);
    if (texture == -1) return;
    if (TextureIdExists(int64_t(texture))) {
        g_PrimitiveVertexList.textureId = int32_t(texture);
        return;
    }
    // Below the first page-entry value only texture ids live; at and above it
    // only values issued as page entries are accepted. Negative values other
    // than -1 are neither.
    PrimitivePage page;
    if (int64_t(texture) >= kPrimitivePageEntryFirst && PageEntryFromValue(texture, &page)) {
        Draw_PrimitiveBeginOnPage(type, page);
        return;
    }
    Error_ReportRuntime("Illegal texture supplied.", true);
}

void Draw_PrimitiveBeginOnPage(int32_t type, const PrimitivePage& page)
{
    ResetList(type, page.textureId);
    PrimitiveVertexList& list = g_PrimitiveVertexList;
    list.pageEntry = page.entry;
    list.entrySourceX = page.sourceX;
    list.entrySourceY = page.sourceY;
    list.entryTargetWidth = page.targetWidth;
    list.entryTargetHeight = page.targetHeight;
    list.pageWidth = page.pageWidth;
    list.pageHeight = page.pageHeight;
}

void Draw_Vertex(float x, float y) { AddVertex(x, y, 0.0f, 0.0f, Current()); }

void Draw_VertexColour(float x, float y, int32_t colour, float alpha)
{
    AddVertex(x, y, 0.0f, 0.0f, AlphaWord(colour, alpha));
}

void Draw_VertexTexture(float x, float y, float u, float v) { AddTexturedVertex(x, y, u, v, Current()); }

void Draw_VertexTextureColour(float x, float y, float u, float v, int32_t colour, float alpha)
{
    AddTexturedVertex(x, y, u, v, AlphaWord(colour, alpha));
}

void Draw_PrimitiveEnd()
{
    const PrimitiveVertexList& list = g_PrimitiveVertexList;
    if (Draw_PrimitiveCount(list.type, list.count) <= 0) return;
    if (list.textureId < 0 && s_primitivesAsShapes && JoinsAsShape(list)) {
        // Without a texture the built-in programs sample white, so the list
        // is drawn as the other untextured shapes are and joins the batch
        // around it.
        VertexTextured* out = Colour24(list.type, list.count);
        if (!out) return;
        for (int32_t i = 0; i < list.count; ++i) {
            const PrimitiveVertexList::Vertex& in = list.vertices[i];
            Put(out[i], in.x, in.y, in.z, in.colour);
        }
        return;
    }
    D3DTexture* texture = list.textureId >= 0 ? TextureIdDevice(list.textureId) : nullptr;
    void* out = GR_Batch_Alloc(list.type, texture, kVertexTextured, list.count);
    if (out) std::memcpy(out, list.vertices, sizeof(list.vertices[0]) * size_t(list.count));
}
