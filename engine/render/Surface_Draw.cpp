// Drawing surfaces: the surface's whole render-target texture (or a part of
// it) as quads of the vertex batch.
#include <cmath>

#include "draw/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

uint32_t TruncAlpha(float alpha)
{
    const float a = alpha * 255.0f;
    if (!(a > 0.0f)) return 0;
    if (a >= 255.0f) return 255;
    return uint32_t(a);
}

uint32_t RoundAlpha(float alpha)
{
    float a = alpha * 255.0f;
    if (!(a > 0.0f)) a = 0.0f;
    if (a > 255.0f) a = 255.0f;
    return uint32_t(std::nearbyint(a));
}

uint32_t WithAlpha(uint32_t colour, uint32_t alphaByte) { return (colour & 0xFFFFFFu) | alphaByte << 24; }

struct Source {
    const TexturePage* page;
    const Surface* surface;
};

Source Find(int32_t id)
{
    const Surface* s = Surface_Get(id);
    if (!s) return {nullptr, nullptr};
    return {Texture_Get(s->texture), s};
}

// The quad from (x0, y0) to (x1, y1) relative to the pivot, turned by the
// angle (radians) when it is not below the threshold; vertices TL, TR, BR,
// BR, BL, TL.
void EmitQuad(const TexturePage* page, float px, float py, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, const uint32_t colours[4], float angle, float threshold)
{
    float cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
    if (std::fabs(angle) >= threshold) {
        const float c = std::cos(angle), s = std::sin(angle);
        for (int i = 0; i < 4; ++i) {
            const float dx = cx[i], dy = cy[i];
            cx[i] = dx * c + dy * s;
            cy[i] = -dx * s + dy * c;
        }
    }
    const float z = GR_GetDepth();
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, page->texture, kVertexTextured, 6));
    const VertexTextured tl = {u0, v0, colours[0], px + cx[0], py + cy[0], z};
    const VertexTextured tr = {u1, v0, colours[1], px + cx[1], py + cy[1], z};
    const VertexTextured br = {u1, v1, colours[2], px + cx[2], py + cy[2], z};
    const VertexTextured bl = {u0, v1, colours[3], px + cx[3], py + cy[3], z};
    v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
}

void EmitPart(const TexturePage* page, float left, float top, float width, float height, float x, float y,
              float xscale, float yscale, float angle, const uint32_t colours[4], float threshold)
{
    const float u0 = left * page->texelWidth, v0 = top * page->texelHeight;
    const float u1 = (left + width) * page->texelWidth, v1 = (top + height) * page->texelHeight;
    EmitQuad(page, x, y, 0, 0, width * xscale, height * yscale, u0, v0, u1, v1, colours, angle, threshold);
}

}  // namespace

bool Surface_Draw(int32_t id, float x, float y)
{
    const Source src = Find(id);
    if (!src.page) return false;
    const uint32_t c = WithAlpha(0xFFFFFF, TruncAlpha(Draw_GetAlpha()));
    const uint32_t colours[4] = {c, c, c, c};
    EmitPart(src.page, 0, 0, src.page->width, src.page->height, x, y, 1, 1, 0, colours, 0.001f);
    return true;
}

bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angleDegrees, uint32_t colour,
                     float alpha)
{
    const Source src = Find(id);
    if (!src.page) return false;
    const uint32_t c = WithAlpha(colour, TruncAlpha(alpha));
    const uint32_t colours[4] = {c, c, c, c};
    EmitPart(src.page, 0, 0, src.page->width, src.page->height, x, y, xscale, yscale, angleDegrees * kDegToRad,
             colours, 0.001f);
    return true;
}

bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha)
{
    const Source src = Find(id);
    if (!src.page) return false;
    if (!(width > 0) || !(height > 0) || src.surface->width <= 0 || src.surface->height <= 0) return true;
    return Surface_DrawExt(id, x, y, width / float(src.surface->width), height / float(src.surface->height), 0, colour,
                           alpha);
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha)
{
    const Source src = Find(id);
    if (!src.page) {
        Error_ReportRuntime("Trying to use non-existing surface.", false);
        return false;
    }
    const uint32_t c = WithAlpha(colour, TruncAlpha(alpha));
    const uint32_t colours[4] = {c, c, c, c};
    EmitPart(src.page, left, top, width, height, x, y, xscale, yscale, 0, colours, 0.001f);
    return true;
}

bool Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angleDegrees, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha)
{
    const Source src = Find(id);
    if (!src.page) return false;
    const uint32_t a = TruncAlpha(alpha);
    const uint32_t colours[4] = {WithAlpha(c1, a), WithAlpha(c2, a), WithAlpha(c3, a), WithAlpha(c4, a)};
    EmitPart(src.page, left, top, width, height, x, y, xscale, yscale, angleDegrees * kDegToRad, colours, 0.0001f);
    return true;
}

bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha)
{
    const Source src = Find(id);
    if (!src.page) return false;
    const TexturePage* page = src.page;
    const int32_t w = int32_t(float(page->width) * xscale), h = int32_t(float(page->height) * yscale);
    if (w <= 0 || h <= 0) return false;
    int32_t x0 = int32_t(std::nearbyint(x)), y0 = int32_t(std::nearbyint(y));
    if (horizontal) {
        x0 %= w;
        if (x0 >= 1) x0 -= w;
        while (float(x0 + w) < regionLeft) x0 += w;
    }
    if (vertical) {
        y0 %= h;
        if (y0 >= 1) y0 -= h;
        while (float(y0 + h) < regionTop) y0 += h;
    }
    const uint32_t c = WithAlpha(colour, RoundAlpha(alpha));
    const float u1 = page->width * page->texelWidth, v1 = page->height * page->texelHeight;
    const float z = GR_GetDepth();
    const float tw = float(page->width) * xscale, th = float(page->height) * yscale;
    for (int64_t tx = x0;; tx += w) {
        for (int64_t ty = y0;; ty += h) {
            auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLEFAN, page->texture, kVertexTextured, 4));
            const float fx = float(tx), fy = float(ty);
            v[0] = {0, 0, c, fx, fy, z};
            v[1] = {u1, 0, c, fx + tw, fy, z};
            v[2] = {u1, v1, c, fx + tw, fy + th, z};
            v[3] = {0, v1, c, fx, fy + th, z};
            if (!vertical || float(ty + h) >= regionTop + regionHeight) break;
        }
        if (!horizontal || float(tx + w) >= regionLeft + regionWidth) break;
    }
    return true;
}
