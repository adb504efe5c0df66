// Drawing surfaces: the surface's whole render-target texture (or a part of
// it) through the texture quad drawers.
#include "render/Surface_Main.h"
#include "render/Texture_Quad.h"
#include "render/Texture_Table.h"
#include "runtime/Error_Report.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// The texture id of a live surface, -1 for none.
int32_t TextureOf(int32_t id)
{
    const Surface* s = Surface_Get(id);
    return s ? s->texture : -1;
}

}  // namespace

bool Surface_Draw(int32_t id, float x, float y) { return Texture_DrawSimple(TextureOf(id), x, y); }

bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angleDegrees, uint32_t colour,
                     float alpha)
{
    return Texture_DrawExt(TextureOf(id), 0, 0, x, y, xscale, yscale, angleDegrees * kDegToRad, int32_t(colour),
                           alpha);
}

bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha)
{
    const Surface* s = Surface_Get(id);
    if (!s || !Texture_Exists(s->texture)) return false;
    if (!(width > 0) || !(height > 0) || s->width <= 0 || s->height <= 0) return true;
    return Surface_DrawExt(id, x, y, width / float(s->width), height / float(s->height), 0, colour, alpha);
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha)
{
    const int32_t texture = TextureOf(id);
    if (!Texture_Exists(texture)) {
        Error_ReportRuntime("Trying to use non-existing surface.", false);
        return false;
    }
    return Texture_DrawPart(texture, left, top, width, height, x, y, xscale, yscale, 0, int32_t(colour), alpha);
}

bool Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angleDegrees, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha)
{
    return Texture_DrawGeneral(TextureOf(id), left, top, width, height, x, y, xscale, yscale, angleDegrees * kDegToRad,
                               int32_t(c1), int32_t(c2), int32_t(c3), int32_t(c4), alpha);
}

bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha)
{
    return Texture_DrawTiled(TextureOf(id), 0, 0, x, y, xscale, yscale, horizontal, vertical, regionLeft, regionTop,
                             regionWidth, regionHeight, int32_t(colour), alpha);
}
