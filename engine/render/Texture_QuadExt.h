#pragma once
// The page-entry form of the full quad drawer (TPE_DrawExt) as an inline
// body, for the sprite layer's full forms: a sprite drawn with scale and
// rotation then reaches the batch without a second call boundary, whose
// register saves and argument moves cost about as much as the sprite's own
// frame choice and culling. TPE_DrawExt is this body, so both draw the same.
#include <cmath>
#include <cstdint>

#include "render/Draw_State.h"
#include "render/Pixel_Mapping.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"

struct D3DTexture;

// The four corners of a quad on screen, top-left, top-right, bottom-right,
// bottom-left.
struct QuadCorners {
    float x[4], y[4];
};

// Angles below this many radians draw the quad unturned.
constexpr float kQuadTurnThreshold = 0.001f;

// The rectangle (l, t)-(r, b) of offsets from the pivot (px, py), turned by
// the angle unless it is below the threshold.
inline void Texture_PlaceCorners(QuadCorners& q, float px, float py, float l, float t, float r, float b, float angle,
                                 float threshold)
{
    if (std::fabs(angle) < threshold) {
        q.x[0] = px + l, q.y[0] = py + t;
        q.x[1] = px + r, q.y[1] = py + t;
        q.x[2] = px + r, q.y[2] = py + b;
        q.x[3] = px + l, q.y[3] = py + b;
        return;
    }
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx[4] = {l, r, r, l}, dy[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        q.x[i] = px + dx[i] * c + dy[i] * s;
        q.y[i] = py - dx[i] * s + dy[i] * c;
    }
}

// Corner orders of the six vertices of a quad's two list triangles (indices
// into the corners: 0 TL, 1 TR, 2 BR, 3 BL).
inline constexpr int kQuadListOrder[6] = {0, 1, 2, 2, 3, 0};  // TL TR BR, BR BL TL
inline constexpr int kQuadPartOrder[6] = {0, 1, 3, 1, 2, 3};  // TL TR BL, TR BR BL

// Six vertices of the quad into the batch in the corner order, with the
// corner colours, at the current depth; false when the batch gives no room.
bool Texture_EmitCorners(D3DTexture* texture, const QuadCorners& q, float u0, float v0, float u1, float v1,
                         const uint32_t col[4], const int (&order)[6]);

// The six vertices Texture_EmitCorners writes in the list order for the
// unturned rectangle (l, t)-(r, b) (corners {l, r, r, l}, {t, t, b, b}) at
// depth z, written at v straight from their values: for runs of quads, such
// as a line of glyphs, that would otherwise stage every quad's corners.
inline void Texture_PutRect(VertexTextured* v, float l, float t, float r, float b, float u0, float v0, float u1,
                            float v1, const uint32_t col[4], float z)
{
    v[0] = {u0, v0, col[0], l, t, z};
    v[1] = {u1, v0, col[1], r, t, z};
    v[2] = {u1, v1, col[2], r, b, z};
    v[3] = v[2];
    v[4] = {u0, v1, col[3], l, b, z};
    v[5] = v[0];
}

// The page an entry lies on; null for no entry or an unknown page.
inline TexturePage* Texture_PageOfEntry(const TexturePageEntry* entry)
{
    if (!entry) return nullptr;
    const int32_t id = TPE_TextureId(entry);
    return id < 0 ? nullptr : Texture_Get(id);
}

// The texture coordinates (u0, v0, u1, v1) of the entry's whole stored image.
inline void Texture_SourceUVs(const TexturePageEntry* e, const TexturePage* page, float uv[4])
{
    uv[0] = float(e->sourceX) * page->texelWidth;
    uv[1] = float(e->sourceY) * page->texelHeight;
    uv[2] = float(e->sourceX + e->sourceWidth) * page->texelWidth;
    uv[3] = float(e->sourceY + e->sourceHeight) * page->texelHeight;
}

// TPE_DrawExt (see Texture_Quad.h).
[[gnu::always_inline]] inline bool TPE_DrawExtInline(TexturePageEntry* e, float xo, float yo, float x, float y,
                                                     float xscale, float yscale, float angle, int32_t colour,
                                                     float alpha)
{
    const TexturePage* page = Texture_PageOfEntry(e);
    if (!page) return false;
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    const float l = (float(e->targetX) - xo) * xscale, t = (float(e->targetY) - yo) * yscale;
    QuadCorners q;
    Texture_PlaceCorners(q, x, y, l, t, l + float(e->targetWidth) * xscale, t + float(e->targetHeight) * yscale, angle,
                         kQuadTurnThreshold);
    // A sprite shrunk below a pixel between pixel centres (a whole level
    // drawn into a small surface) lights nothing: the batch is spared it.
    if (Pixel_QuadLightsNothing(q.x, q.y)) return true;
    float uv[4];
    Texture_SourceUVs(e, page, uv);
    return Texture_EmitCorners(page->texture, q, uv[0], uv[1], uv[2], uv[3], Draw_GetQuadColours(colour, alpha),
                               kQuadListOrder);
}
