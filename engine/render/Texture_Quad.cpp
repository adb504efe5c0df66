#include "render/Texture_Quad.h"
#include "render/Texture_QuadExt.h"

#include <cmath>

#include "render/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Pixel_Mapping.h"
#include "render/Render_Sources.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "gamedata/Game_Header.h"

namespace {

constexpr float kTurnThresholdGeneral = 0.0001f;

inline void Vertex(VertexTextured& v, float x, float y, float z, float u, float tv, uint32_t colour)
{
    v.u = u;
    v.v = tv;
    v.colour = colour;
    v.x = x;
    v.y = y;
    v.z = z;
}

// alpha x 255 clamped to 0..255, rounded to the nearest byte (ties to even).
inline uint32_t RoundedAlphaByte(float alpha)
{
    float a = alpha * 255.0f;
    if (!(a > 0.0f)) return 0;  // NaN included
    if (a > 255.0f) a = 255.0f;
    return uint32_t(std::nearbyint(a));
}

inline void FillOne(uint32_t out[4], uint32_t c) { out[0] = out[1] = out[2] = out[3] = c; }

// A part of a page entry given in the uncropped image's pixels, after the
// crop: the position moved past the cropped-away margins, the left and top
// inside the stored image and the size left to draw.
struct CroppedPart {
    float x, y, left, top, width, height;
};

CroppedPart Crop(const TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                 float xscale, float yscale, float c, float s)
{
    CroppedPart p{x, y, 0, 0, width, height};
    const float tx = float(e->targetX), ty = float(e->targetY);
    if (tx > left) {
        const float cut = tx - left;
        p.width -= cut;
        p.x += std::trunc(cut * c * xscale);
        p.y -= std::trunc(cut * s * xscale);
    } else {
        p.left = left - tx;
    }
    if (ty > top) {
        const float cut = ty - top;
        p.height -= cut;
        p.x += std::trunc(cut * s * yscale);
        p.y += std::trunc(cut * c * yscale);
    } else {
        p.top = top - ty;
    }
    if (p.left + p.width > float(e->targetWidth)) p.width = float(e->targetWidth) - p.left;
    if (p.top + p.height > float(e->targetHeight)) p.height = float(e->targetHeight) - p.top;
    return p;
}

// Texture coordinates of a cropped part: stored pixels scale to page pixels
// by source size / target size.
void PartUVs(const TexturePageEntry* e, const TexturePage* page, const CroppedPart& p, float uv[4])
{
    const float rx = float(e->sourceWidth) / float(e->targetWidth);
    const float ry = float(e->sourceHeight) / float(e->targetHeight);
    uv[0] = (float(e->sourceX) + rx * p.left) * page->texelWidth;
    uv[2] = uv[0] + rx * p.width * page->texelWidth;
    uv[1] = (float(e->sourceY) + ry * p.top) * page->texelHeight;
    uv[3] = uv[1] + ry * p.height * page->texelHeight;
}

}  // namespace

bool Texture_EmitCorners(D3DTexture* texture, const QuadCorners& q, float u0, float v0, float u1, float v1,
                         const uint32_t col[4], const int (&order)[6])
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, kVertexTextured, 6));
    if (!v) return false;
    const float z = GR_GetDepth();
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        Vertex(v[i], q.x[k], q.y[k], z, us[k], vs[k], col[k]);
    }
    return true;
}

bool Texture_EmitQuad(D3DTexture* texture, const float px[4], const float py[4], float u0, float v0, float u1,
                      float v1, const uint32_t colours[4])
{
    QuadCorners q;
    for (int i = 0; i < 4; ++i) q.x[i] = px[i], q.y[i] = py[i];
    return Texture_EmitCorners(texture, q, u0, v0, u1, v1, colours, kQuadListOrder);
}

bool Texture_DrawExt(int32_t id, float xo, float yo, float x, float y, float xscale, float yscale, float angle,
                     int32_t colour, float alpha)
{
    TexturePage* page = Texture_Get(id);
    if (!page) return false;
    if (page->width == 0 || page->height == 0) {
        page->width = 8;
        page->height = 8;
        page->texelWidth = 0.125f;
        page->texelHeight = 0.125f;
    }
    const float w = float(page->width), h = float(page->height);
    QuadCorners q;
    Texture_PlaceCorners(q, x, y, -xo * xscale, -yo * yscale, (w - xo) * xscale, (h - yo) * yscale, angle,
                         kQuadTurnThreshold);
    uint32_t col[4];
    FillOne(col, Colour_WithAlpha(colour, alpha));
    return Texture_EmitCorners(page->texture, q, 0, 0, w * page->texelWidth, h * page->texelHeight, col,
                               kQuadListOrder);
}

bool TPE_DrawExt(TexturePageEntry* e, float xo, float yo, float x, float y, float xscale, float yscale, float angle,
                 int32_t colour, float alpha)
{
    return TPE_DrawExtInline(e, xo, yo, x, y, xscale, yscale, angle, colour, alpha);
}

bool Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, float angle, int32_t colour, float alpha)
{
    TexturePage* page = Texture_Get(id);
    if (!page) return false;
    QuadCorners q;
    Texture_PlaceCorners(q, x, y, 0, 0, width * xscale, height * yscale, angle, kQuadTurnThreshold);
    uint32_t col[4];
    FillOne(col, Colour_WithAlpha(colour, alpha));
    return Texture_EmitCorners(page->texture, q, left * page->texelWidth, top * page->texelHeight,
                               (left + width) * page->texelWidth, (top + height) * page->texelHeight, col,
                               kQuadListOrder);
}

bool TPE_DrawPart(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                  float xscale, float yscale, float angle, int32_t colour, float alpha)
{
    TexturePage* page = Texture_PageOfEntry(e);
    if (!page) return false;
    const float c = std::cos(angle), s = std::sin(angle);
    const CroppedPart p = Crop(e, left, top, width, height, x, y, xscale, yscale, c, s);
    if (!(p.width > 0.0f) || !(p.height > 0.0f)) return true;
    QuadCorners q;
    Texture_PlaceCorners(q, p.x, p.y, 0, 0, p.width * xscale, p.height * yscale, angle, kQuadTurnThreshold);
    float uv[4];
    PartUVs(e, page, p, uv);
    return Texture_EmitCorners(page->texture, q, uv[0], uv[1], uv[2], uv[3], Draw_GetQuadColours(colour, alpha),
                               kQuadPartOrder);
}

bool Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                         float alpha)
{
    TexturePage* page = Texture_Get(id);
    if (!page) return false;
    QuadCorners q;
    Texture_PlaceCorners(q, x, y, 0, 0, width * xscale, height * yscale, angle, kTurnThresholdGeneral);
    const uint32_t a = Colour_AlphaToByte(alpha) << 24;
    const uint32_t col[4] = {(uint32_t(c1) & 0xFFFFFFu) | a, (uint32_t(c2) & 0xFFFFFFu) | a,
                             (uint32_t(c3) & 0xFFFFFFu) | a, (uint32_t(c4) & 0xFFFFFFu) | a};
    return Texture_EmitCorners(page->texture, q, left * page->texelWidth, top * page->texelHeight,
                               (left + width) * page->texelWidth, (top + height) * page->texelHeight, col,
                               kQuadListOrder);
}

bool TPE_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                     float alpha)
{
    TexturePage* page = Texture_PageOfEntry(e);
    if (!page) return false;
    const float c = std::cos(angle), s = std::sin(angle);
    const CroppedPart p = Crop(e, left, top, width, height, x, y, xscale, yscale, c, s);
    if (!(p.width > 0.0f) || !(p.height > 0.0f)) return true;
    QuadCorners q;
    Texture_PlaceCorners(q, p.x, p.y, 0, 0, p.width * xscale, p.height * yscale, angle, kTurnThresholdGeneral);
    float uv[4];
    PartUVs(e, page, p, uv);
    const uint32_t a = RoundedAlphaByte(alpha) << 24;
    uint32_t col[4] = {(uint32_t(c1) & 0xFFFFFFu) | a, (uint32_t(c2) & 0xFFFFFFu) | a, (uint32_t(c3) & 0xFFFFFFu) | a,
                       (uint32_t(c4) & 0xFFFFFFu) | a};
    if (Draw_GetCornerIds()) {
        // Corner ids ride in the lowest bits of red (corners 1, 3) and blue (2, 3).
        for (int i = 0; i < 4; ++i)
            col[i] = (col[i] & ~0x10001u) | ((i & 1) ? 0x1u : 0u) | ((i & 2) ? 0x10000u : 0u);
    }
    return Texture_EmitQuad(page->texture, q.x, q.y, uv[0], uv[1], uv[2], uv[3], col);
}

bool TPE_DrawStretched(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4, int32_t colour, float alpha)
{
    TexturePage* page = Texture_PageOfEntry(e);
    if (!page) return false;
    const QuadCorners q = {{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    float uv[4];
    Texture_SourceUVs(e, page, uv);
    return Texture_EmitCorners(page->texture, q, uv[0], uv[1], uv[2], uv[3], Draw_GetQuadColours(colour, alpha),
                               kQuadListOrder);
}

bool Texture_DrawSimple(int32_t id, float x, float y)
{
    TexturePage* page = Texture_Get(id);
    if (!page) return false;
    const float w = float(page->width), h = float(page->height);
    QuadCorners q;
    Texture_PlaceCorners(q, x, y, 0, 0, w, h, 0, kQuadTurnThreshold);
    return Texture_EmitCorners(page->texture, q, 0, 0, w * page->texelWidth, h * page->texelHeight,
                               Draw_GetQuadColours(0xFFFFFF, Draw_GetAlpha()), kQuadListOrder);
}

bool TPE_DrawSimple(TexturePageEntry* e, float x, float y)
{
    TexturePage* page = Texture_PageOfEntry(e);
    if (!page) return false;
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    const float l = x + float(e->targetX), t = y + float(e->targetY);
    QuadCorners q;
    Texture_PlaceCorners(q, l, t, 0, 0, float(e->targetWidth), float(e->targetHeight), 0, kQuadTurnThreshold);
    float uv[4];
    Texture_SourceUVs(e, page, uv);
    return Texture_EmitCorners(page->texture, q, uv[0], uv[1], uv[2], uv[3],
                               Draw_GetQuadColours(0xFFFFFF, Draw_GetAlpha()), kQuadListOrder);
}

namespace {

// The first tile position of a whole-texture tiling: aligned with `start`
// modulo the tile size, then moved to the last tile that still reaches the
// region's near edge.
int64_t FirstTile(int64_t start, int64_t size, float regionStart)
{
    int64_t p = start % size;
    if (p >= 1) p -= size;
    const double gap = double(regionStart) - double(p + size);
    if (gap > 0) p += int64_t(std::ceil(gap / double(size))) * size;
    return p;
}

}  // namespace

bool Texture_DrawTiled(int32_t id, float xo, float yo, float x, float y, float xscale, float yscale,
                       bool horizontal, bool vertical, float left, float top, float width, float height,
                       int32_t colour, float alpha)
{
    TexturePage* page = Texture_Get(id);
    if (!page) return false;
    const float fw = std::trunc(float(page->width) * xscale), fh = std::trunc(float(page->height) * yscale);
    if (!(fw > 0.0f) || !(fh > 0.0f) || fw > 2147483647.0f || fh > 2147483647.0f) return false;
    const int64_t w = int64_t(fw), h = int64_t(fh);
    const float sx = std::nearbyint(x), sy = std::nearbyint(y);
    if (!std::isfinite(sx) || !std::isfinite(sy)) return true;
    int64_t x0 = int64_t(sx), y0 = int64_t(sy);
    if (horizontal) x0 = FirstTile(x0, w, left);
    if (vertical) y0 = FirstTile(y0, h, top);
    const double right = double(left) + double(width), bottom = double(top) + double(height);
    const uint32_t col = (uint32_t(colour) & 0xFFFFFFu) | (RoundedAlphaByte(alpha) << 24);
    const float z = GR_GetDepth();
    const float u1 = float(page->width) * page->texelWidth, v1 = float(page->height) * page->texelHeight;
    const float l = -xo * xscale, t = -yo * yscale;
    const float r = (float(page->width) - xo) * xscale, b = (float(page->height) - yo) * yscale;
    for (int64_t cx = x0; horizontal ? double(cx) < right : cx == x0; cx += w) {
        for (int64_t cy = y0; vertical ? double(cy) < bottom : cy == y0; cy += h) {
            auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLEFAN, page->texture, kVertexTextured, 4));
            if (!v) return false;
            const float px = float(cx), py = float(cy);
            Vertex(v[0], px + l, py + t, z, 0, 0, col);
            Vertex(v[1], px + r, py + t, z, u1, 0, col);
            Vertex(v[2], px + r, py + b, z, u1, v1, col);
            Vertex(v[3], px + l, py + b, z, 0, v1, col);
        }
    }
    return true;
}

bool TPE_DrawTiled(TexturePageEntry* e, float xo, float yo, float x, float y, float xscale, float yscale,
                   bool horizontal, bool vertical, float left, float top, float width, float height, int32_t colour,
                   float alpha)
{
    (void)left, (void)top, (void)width, (void)height;
    if (!e || !(xscale >= 0.0001f) || !(yscale >= 0.0001f)) return false;
    TexturePage* page = Texture_PageOfEntry(e);
    if (!page) return false;
    if ((Header_IsVersion2() && RenderCamera_Active3D()) || (!horizontal && !vertical)) {
        TPE_DrawExt(e, xo, yo, x, y, xscale, yscale, 0, colour, alpha);
        return true;
    }
    // Tiles step by the uncropped image's size; an entry without one cannot cover anything.
    if (e->boundingWidth <= 0 || e->boundingHeight <= 0) return false;
    const GRRect area = GR_GetVisibleArea();
    const float sx = float(e->boundingWidth) * xscale, sy = float(e->boundingHeight) * yscale;
    float firstX = x, firstY = y;
    int64_t columns = 1, rows = 1;
    if (horizontal) {
        firstX = std::fmod(x - float(area.left), sx) + float(area.left) - sx;
        columns = int64_t(std::trunc((float(area.right) - float(area.left) + sx - 1.0f) / sx + 2.0f));
    }
    if (vertical) {
        firstY = std::fmod(y - float(area.top), sy) + float(area.top) - sy;
        rows = int64_t(std::trunc((float(area.bottom) - float(area.top) + sy - 1.0f) / sy + 2.0f));
    }
    if (columns <= 0 || rows <= 0 || !std::isfinite(firstX) || !std::isfinite(firstY)) return true;

    float uv[4];
    Texture_SourceUVs(e, page, uv);
    const uint32_t* q = Draw_GetQuadColours(colour, alpha);
    const uint32_t cBL = q[0], cTL = q[1], cTR = q[2], cBR = q[3];
    const float ox = float(e->targetX) * xscale, oy = float(e->targetY) * yscale;
    const float tw = float(e->targetWidth) * xscale, th = float(e->targetHeight) * yscale;
    const float z = GR_GetDepth();

    int64_t remaining = columns * rows * 6;
    VertexTextured* v = nullptr;
    int64_t room = 0;
    for (int64_t i = 0; i < rows; ++i) {
        const float ty = firstY + float(i) * sy + oy;
        for (int64_t j = 0; j < columns; ++j) {
            if (room == 0) {
                int64_t n = remaining < GR_Batch_MaxVertices() ? remaining : GR_Batch_MaxVertices();
                if (n > 6) n -= n % 6;
                v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, page->texture, kVertexTextured,
                                                                int32_t(n)));
                if (!v) return false;
                room = n;
                remaining -= n;
            }
            const float tx = firstX + float(j) * sx + ox;
            Vertex(v[0], tx, ty + th, z, uv[0], uv[3], cBL);
            Vertex(v[1], tx, ty, z, uv[0], uv[1], cTL);
            Vertex(v[2], tx + tw, ty, z, uv[2], uv[1], cTR);
            Vertex(v[3], tx + tw, ty, z, uv[2], uv[1], cTR);
            Vertex(v[4], tx + tw, ty + th, z, uv[2], uv[3], cBR);
            Vertex(v[5], tx, ty + th, z, uv[0], uv[3], cBL);
            v += 6;
            room -= 6;
        }
    }
    return true;
}
