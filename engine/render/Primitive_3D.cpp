#include "render/Primitive_3D.h"

#include <cmath>
#include <cstring>

#include "render/Draw_State.h"
#include "render/StateManagerM.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"

namespace {
PrimitiveBuilder s_prim = {0, 0, kPrimitiveMaxVertices, -1, false, 0, 0, 0, 0, 1, 1, {}};
PrimitiveSink s_recorder = nullptr;
constexpr float kPi = 3.1415927f;

int32_t CapacityOf(int32_t kind) { return kind == PR_TRIANGLELIST ? 999 : kPrimitiveMaxVertices; }

void ResolveTexture(intptr_t value)
{
    s_prim.textureId = -1;
    s_prim.hasEntry = false;
    if (value == -1) return;
    if (value >= 0 && value <= INT32_MAX && Texture_Exists(int32_t(value))) {
        s_prim.textureId = int32_t(value);
        return;
    }
    const TexturePageEntry* e = TPE_FromValue(uintptr_t(value));
    const int32_t id = e ? TPE_TextureId(e) : -1;
    const TexturePage* page = id >= 0 ? Texture_Get(id) : nullptr;
    if (!page || page->texelWidth <= 0.0f || page->texelHeight <= 0.0f) return;
    s_prim.textureId = id;
    s_prim.hasEntry = true;
    s_prim.entryX = e->sourceX;
    s_prim.entryY = e->sourceY;
    s_prim.entryW = e->targetWidth;
    s_prim.entryH = e->targetHeight;
    s_prim.pageW = 1.0f / page->texelWidth;
    s_prim.pageH = 1.0f / page->texelHeight;
}

// Ends the full list and starts it again with what continues the primitive.
void FlushFull()
{
    VertexNormal* v = s_prim.vertices;
    const int32_t n = s_prim.count;
    VertexNormal keep[3];
    int32_t kept = 0;
    switch (s_prim.kind) {
    case PR_LINESTRIP: keep[kept++] = v[n - 1]; break;
    case PR_TRIANGLESTRIP:
        keep[kept++] = v[n - 2];
        if (n % 2) keep[kept++] = v[n - 2];  // keeps the winding of later triangles
        keep[kept++] = v[n - 1];
        break;
    case PR_TRIANGLEFAN:
        keep[kept++] = v[0];
        keep[kept++] = v[n - 1];
        break;
    default: break;
    }
    GR_Prim_End();
    std::memcpy(v, keep, sizeof(VertexNormal) * size_t(kept));
    s_prim.count = kept;
}

// ---- shapes

struct ShapeScope {
    bool repeat;
    ShapeScope() : repeat(GR_GetTextureRepeat())
    {
        GR_Batch_Flush();
        GR_SetTextureRepeat(true);
    }
    ~ShapeScope()
    {
        GR_Batch_Flush();
        GR_SetTextureRepeat(repeat);
    }
};

int32_t ClampSteps(int32_t steps) { return steps < 3 ? 3 : steps > 128 ? 128 : steps; }

struct Ring {
    float c[129], s[129];
    explicit Ring(int32_t steps)
    {
        for (int32_t k = 0; k <= steps; ++k) {
            const float a = float(k) * 2.0f * kPi / float(steps);
            c[k] = std::cos(a);
            s[k] = std::sin(a);
        }
    }
};

void V(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    GR_Prim_AddVertex(x, y, z, nx, ny, nz, GR_Prim_DrawColour(), u, v);
}

// The closing fan of a cone or cylinder at z: the centre, then the rim from
// the last step back to the first, facing down.
void BaseFan(const Ring& ring, int32_t s, float cx, float cy, float rx, float ry, float z, intptr_t texture)
{
    GR_Prim_Begin(PR_TRIANGLEFAN, texture);
    V(cx, cy, z, 0, 0, -1, 0, 0);
    for (int32_t k = s; k >= 0; --k) V(cx + rx * ring.c[k], cy + ry * ring.s[k], z, 0, 0, -1, 0, 0);
    GR_Prim_End();
}
}  // namespace

const PrimitiveBuilder& GR_Prim_State() { return s_prim; }
void GR_Prim_SetRecorder(PrimitiveSink sink) { s_recorder = sink; }

void GR_Prim_Begin(int32_t kind, intptr_t texture)
{
    s_prim.count = 0;
    s_prim.kind = kind;
    ResolveTexture(texture);
    s_prim.capacity = CapacityOf(kind);
}

void GR_Prim_End()
{
    if (s_prim.kind < PR_POINTLIST || s_prim.kind > PR_TRIANGLEFAN) return;
    if (s_recorder) {
        s_recorder(s_prim.kind, s_prim.count, s_prim.vertices);
        return;
    }
    D3DTexture* texture = s_prim.textureId >= 0 ? Texture_GetD3DTexture(s_prim.textureId) : nullptr;
    void* to = GR_Batch_Alloc(s_prim.kind, texture, kVertexNormal, s_prim.count);
    std::memcpy(to, s_prim.vertices, sizeof(VertexNormal) * size_t(s_prim.count));
}

uint32_t GR_Prim_GivenColour(int32_t colour, float alpha)
{
    const float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    return (uint32_t(a * 255.0f) << 24) | ((uint32_t(colour) | 1u) & 0xFFFFFFu);
}

uint32_t GR_Prim_DrawColour() { return Draw_GetColour() & ~1u; }

void GR_Prim_AddVertex(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v)
{
    if (s_prim.count >= s_prim.capacity) FlushFull();
    if (s_prim.hasEntry) {
        u = (s_prim.entryW * u + s_prim.entryX) / s_prim.pageW;
        v = (s_prim.entryH * v + s_prim.entryY) / s_prim.pageH;
    }
    s_prim.vertices[s_prim.count++] = {x, y, z, nx, ny, nz, colour, u, v};
}

void GR_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v)
{
    ShapeScope scope;
    GR_Prim_Begin(PR_TRIANGLELIST, texture);
    // Each face: its corners in the two coordinates it spans, its normal, and
    // whether its texture runs the other way round.
    struct Corner {
        float a, b;
    };
    const float uv[6][2] = {{0, 0}, {0, v}, {h, v}, {h, v}, {h, 0}, {0, 0}};
    const float uvTop[6][2] = {{0, 0}, {h, 0}, {h, v}, {h, v}, {0, v}, {0, 0}};
    auto face = [&](const Corner (&c)[6], int axis, float at, float nx, float ny, float nz, const float (&t)[6][2]) {
        for (int i = 0; i < 6; ++i) {
            float p[3];
            if (axis == 2) p[0] = c[i].a, p[1] = c[i].b, p[2] = at;
            else if (axis == 1) p[0] = c[i].a, p[1] = at, p[2] = c[i].b;
            else p[0] = at, p[1] = c[i].a, p[2] = c[i].b;
            s_prim.vertices[s_prim.count++] = {p[0], p[1], p[2], nx, ny, nz, GR_Prim_DrawColour(), t[i][0], t[i][1]};
        }
    };
    // Written without the capacity test: 36 vertices always fit.
    face({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y2}, {x2, y1}, {x1, y1}}, 2, z1, 0, 0, -1, uv);
    face({{x1, y1}, {x2, y1}, {x2, y2}, {x2, y2}, {x1, y2}, {x1, y1}}, 2, z2, 0, 0, 1, uvTop);
    face({{x1, z1}, {x1, z2}, {x2, z2}, {x2, z2}, {x2, z1}, {x1, z1}}, 1, y2, 0, 1, 0, uv);
    face({{y2, z1}, {y2, z2}, {y1, z2}, {y1, z2}, {y1, z1}, {y2, z1}}, 0, x2, 1, 0, 0, uv);
    face({{x2, z1}, {x2, z2}, {x1, z2}, {x1, z2}, {x1, z1}, {x2, z1}}, 1, y1, 0, -1, 0, uv);
    face({{y1, z1}, {y1, z2}, {y2, z2}, {y2, z2}, {y2, z1}, {y1, z1}}, 0, x1, -1, 0, 0, uv);
    if (s_prim.hasEntry) {
        // The page-entry mapping of the vertex adders applies to every corner.
        for (int i = 0; i < s_prim.count; ++i) {
            VertexNormal& vx = s_prim.vertices[i];
            vx.u = (s_prim.entryW * vx.u + s_prim.entryX) / s_prim.pageW;
            vx.v = (s_prim.entryH * vx.v + s_prim.entryY) / s_prim.pageH;
        }
    }
    GR_Prim_End();
}

void GR_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                 bool closed, int32_t steps)
{
    ShapeScope scope;
    const int32_t s = ClampSteps(steps);
    const Ring ring(s);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    GR_Prim_Begin(PR_TRIANGLESTRIP, texture);
    for (int32_t k = 0; k <= s; ++k) {
        const float u = float(k) * h / float(s);
        V(cx, cy, z2, 0, 0, 1, u, v);
        V(cx + rx * ring.c[k], cy + ry * ring.s[k], z1, ring.c[k], ring.s[k], 0, u, 0);
    }
    GR_Prim_End();
    if (closed) BaseFan(ring, s, cx, cy, rx, ry, z1, texture);
}

void GR_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                     bool closed, int32_t steps)
{
    ShapeScope scope;
    const int32_t s = ClampSteps(steps);
    const Ring ring(s);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (closed) {
        GR_Prim_Begin(PR_TRIANGLEFAN, texture);
        V(cx, cy, z2, 0, 0, 1, 0, v);
        for (int32_t k = 0; k <= s; ++k) V(cx + rx * ring.c[k], cy + ry * ring.s[k], z2, 0, 0, 1, 0, v);
        GR_Prim_End();
    }
    GR_Prim_Begin(PR_TRIANGLESTRIP, texture);
    for (int32_t k = 0; k <= s; ++k) {
        const float u = float(k) * h / float(s);
        V(cx + rx * ring.c[k], cy + ry * ring.s[k], z2, ring.c[k], ring.s[k], 0, u, v);
        V(cx + rx * ring.c[k], cy + ry * ring.s[k], z1, ring.c[k], ring.s[k], 0, u, 0);
    }
    GR_Prim_End();
    if (closed) BaseFan(ring, s, cx, cy, rx, ry, z1, texture);
}

void GR_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                      int32_t steps)
{
    ShapeScope scope;
    const int32_t s = ClampSteps(steps);
    const Ring ring(s);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    const int32_t rings = (s + 1) / 2;
    for (int32_t j = 0; j < rings; ++j) {
        const float a[2] = {float(j) * kPi / float(rings), float(j + 1) * kPi / float(rings)};
        GR_Prim_Begin(PR_TRIANGLESTRIP, texture);
        for (int32_t k = 0; k <= s; ++k) {
            const float u = float(k) * h / float(s);
            for (int e = 0; e < 2; ++e) {
                const float sa = std::sin(a[e]), ca = std::cos(a[e]);
                V(cx + rx * sa * ring.c[k], cy + ry * sa * ring.s[k], cz + rz * ca, ring.c[k] * sa, ring.s[k] * sa, ca,
                  u, float(j + e) * v / float(rings));
            }
        }
        GR_Prim_End();
    }
}

void GR_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v)
{
    ShapeScope scope;
    const float dx = x2 - x1, dz = z2 - z1, len = std::sqrt(dx * dx + dz * dz);
    if (len == 0.0f) return;
    const float nx = -dz / len, nz = dx / len;
    GR_Prim_Begin(PR_TRIANGLEFAN, texture);
    V(x1, y1, z1, nx, 0, nz, 0, 0);
    V(x1, y2, z1, nx, 0, nz, 0, v);
    V(x2, y2, z2, nx, 0, nz, h, v);
    V(x2, y1, z2, nx, 0, nz, h, 0);
    GR_Prim_End();
}

void GR_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v)
{
    ShapeScope scope;
    const float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return;
    const float nx = dy / len, ny = -dx / len;
    GR_Prim_Begin(PR_TRIANGLEFAN, texture);
    V(x1, y1, z1, nx, ny, 0, 0, 0);
    V(x2, y2, z1, nx, ny, 0, h, 0);
    V(x2, y2, z2, nx, ny, 0, h, v);
    V(x1, y1, z2, nx, ny, 0, 0, v);
    GR_Prim_End();
}
