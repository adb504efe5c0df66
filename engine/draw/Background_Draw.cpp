#include "draw/Background_Draw.h"

#include "assets/Background_Class.h"
#include "render/Texture_Quad.h"

namespace {
constexpr float kDegToRad = 3.1415927f / 180.0f;
}  // namespace

bool BackgroundDraw(const CBackground& background, float x, float y)
{
    if (TexturePageEntry* e = background.GetPageEntry()) return TPE_DrawSimple(e, x, y);
    return Texture_DrawSimple(background.GetTextureId(), x, y);
}

bool BackgroundDrawExt(const CBackground& background, float x, float y, float xscale, float yscale, float angle,
                       int32_t colour, float alpha)
{
    const float radians = angle * kDegToRad;
    if (TexturePageEntry* e = background.GetPageEntry())
        return TPE_DrawExt(e, 0.0f, 0.0f, x, y, xscale, yscale, radians, colour, alpha);
    return Texture_DrawExt(background.GetTextureId(), 0.0f, 0.0f, x, y, xscale, yscale, radians, colour, alpha);
}

bool BackgroundDrawGeneral(const CBackground& background, float left, float top, float width, float height, float x,
                           float y, float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                           int32_t c4, float alpha)
{
    const float radians = angle * kDegToRad;
    if (TexturePageEntry* e = background.GetPageEntry())
        return TPE_DrawGeneral(e, left, top, width, height, x, y, xscale, yscale, radians, c1, c2, c3, c4, alpha);
    return Texture_DrawGeneral(background.GetTextureId(), left, top, width, height, x, y, xscale, yscale, radians, c1,
                               c2, c3, c4, alpha);
}

bool BackgroundDrawPart(const CBackground& background, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, int32_t colour, float alpha)
{
    if (TexturePageEntry* e = background.GetPageEntry())
        return TPE_DrawPart(e, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
    return Texture_DrawPart(background.GetTextureId(), left, top, width, height, x, y, xscale, yscale, 0.0f, colour,
                            alpha);
}

bool BackgroundDrawStretched(const CBackground& background, float x, float y, float width, float height,
                             int32_t colour, float alpha)
{
    const int32_t w = background.GetWidth(), h = background.GetHeight();
    if (width <= 0.0f || height <= 0.0f || w == 0 || h == 0) return false;
    return BackgroundDrawExt(background, x, y, width / (float)w, height / (float)h, 0.0f, colour, alpha);
}

bool BackgroundDrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool horizontal,
                         bool vertical, float left, float top, float width, float height, int32_t colour, float alpha)
{
    if (TexturePageEntry* e = background.GetPageEntry())
        return TPE_DrawTiled(e, 0.0f, 0.0f, x, y, xscale, yscale, horizontal, vertical, left, top, width, height,
                             colour, alpha);
    return Texture_DrawTiled(background.GetTextureId(), 0.0f, 0.0f, x, y, xscale, yscale, horizontal, vertical, left,
                             top, width, height, colour, alpha);
}
