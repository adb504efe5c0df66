#include "draw/Sprite_Draw.h"
#include "draw/Sprite_VectorDraw.h"

#include "draw/Skeleton_Instances.h"

#include <cmath>

#include "render/Draw_State.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "render/Graphics_3D.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/Texture_Quad.h"
#include "render/Texture_QuadExt.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "world/Instance.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "render/Window_Views.h"
#include "world/Camera_Manager.h"
#include "runtime/Profiler.h"

namespace {

#define LX_HOT inline __attribute__((always_inline))

constexpr float kSpriteDegToRad = 3.1415927f / 180.0f;

inline bool HasPageEntries(const CSprite* s) { return s->HasPageEntries(); }

// The page entry of an already wrapped frame; null for a frame without one
// or an offset outside the loaded file. Frames made at run time own theirs.
inline TexturePageEntry* FrameEntry(const CSprite* s, int32_t frame)
{
    if (s->m_ownedEntries && !s->m_pageEntries)
        return frame >= 0 && frame < s->m_ownedEntryCount && s->m_kind == SPRITE_KIND_BITMAP ? &s->m_ownedEntries[frame]
                                                                                               : nullptr;
    if (frame < 0 || frame >= s->m_pageEntryCount || s->m_kind != SPRITE_KIND_BITMAP) return nullptr;
    const uint32_t offset = s->m_pageEntries[frame];
    if (offset == 0 || !g_WadBase || !Wad_Holds(offset, sizeof(TexturePageEntry))) return nullptr;
    return reinterpret_cast<TexturePageEntry*>(g_WadBase + offset);
}

// The texture id a frame of a sprite without page entries draws with.
inline int32_t FrameTextureId(const CSprite* s, int32_t frame)
{
    const int64_t t = s->GetFrameTexture(frame);
    return t < 0 || t > 0x7FFFFFFF ? -1 : int32_t(t);
}

void Refused(const CSprite* s) { g_QuietConsole->Output("Error attempting to draw sprite %s\n", s->m_name ? s->m_name : ""); }

// Frame of a float sub-image: its floor, wrapped into 0 .. n - 1 (done in
// double precision so that huge or non-finite values cannot overflow).
LX_HOT int32_t WrapFloatFrame(float subImage, int32_t n)
{
    // The common case, a sub-image inside the frames, needs no floor and no division.
    if (subImage >= 0.0f && subImage < float(n)) return int32_t(subImage);
    double f = std::floor(double(subImage));
    if (f >= -2147483648.0 && f <= 2147483647.0) {
        int32_t i = int32_t(f) % n;
        return i < 0 ? i + n : i;
    }
    f = std::isfinite(f) ? std::fmod(f, double(n)) : 0.0;
    if (f < 0) f += n;
    return int32_t(f);
}

// Frame of an instance's image index: truncated, wrapped.
int32_t InstanceFrame(CInstance* inst, int32_t n)
{
    const double t = std::trunc(double(inst->GetImageIndex()));
    double f = std::isfinite(t) ? std::fmod(t, double(n)) : 0.0;
    if (f < 0) f += n;
    return int32_t(f);
}

// Whether the active camera of a version-2 game turns or projects the view:
// then the view bounds say nothing about what is on screen.
bool CameraDefeatsCulling()
{
    if (!Header_IsVersion2()) return false;
    const CCamera* camera = g_CameraManager.GetActiveCamera();
    return camera && !camera->Is2D();
}

LX_HOT void RefreshCullBounds()
{
    if (GR_ViewChanged()) GR_UpdateCullBounds(&GR_KeptMatrices()[kMatrixWorld]);
}

// Whether a circle of radius r about (x, y) may touch the cull rectangle.
LX_HOT bool Visible(float x, float y, float r)
{
    const GRRectF& b = g_GRCullBoundsF;
    if (r >= b.top - y && r >= y - b.bottom && r >= b.left - x && r >= x - b.right) return true;
    return CameraDefeatsCulling();
}


// The full form on a chosen frame.
LX_HOT void DrawFrameFull(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                   int32_t colour, float alpha)
{
    switch (s->m_kind) {
    case SPRITE_KIND_VECTOR:
        DrawVectorFrame(s, frame, float(s->m_xOrigin), float(s->m_yOrigin), x, y, xscale, yscale, angle, colour, alpha);
        return;
    case SPRITE_KIND_SKELETON:
        // Drawn by the skeleton glue before a frame is chosen.
        return;
    default: break;
    }
    const float radians = angle * kSpriteDegToRad;
    // The page-entry drawer inline: no second call boundary per sprite.
    const bool drawn =
        HasPageEntries(s)
            ? TPE_DrawExtInline(FrameEntry(s, frame), float(s->m_xOrigin), float(s->m_yOrigin), x, y, xscale, yscale,
                          radians, colour, alpha)
            : Texture_DrawExt(FrameTextureId(s, frame), float(s->m_xOrigin), float(s->m_yOrigin), x, y, xscale,
                              yscale, radians, colour, alpha);
    if (!drawn) Refused(s);
}

LX_HOT bool FullCulled(const CSprite* s, float x, float y, float xscale, float yscale)
{
    RefreshCullBounds();
    if (s->m_kind == SPRITE_KIND_SKELETON || g_GRSpriteCullBypass || g_GR3DMode) return false;
    const float r = float(s->m_boundingRadius);
    const float rx = std::fabs(r * xscale), ry = std::fabs(r * yscale);
    return !Visible(x, y, rx > ry ? rx : ry);
}

void DrawFrameSimple(CSprite* s, int32_t frame, float x, float y)
{
    RefreshCullBounds();
    if (s->m_kind != SPRITE_KIND_SKELETON && !g_GRSpriteCullBypass && !Visible(x, y, float(s->m_boundingRadius)))
        return;
    switch (s->m_kind) {
    case SPRITE_KIND_VECTOR:
        DrawVectorFrame(s, frame, float(s->m_xOrigin), float(s->m_yOrigin), x, y, 1, 1, 0, int32_t(0xFFFFFFFF), 1);
        return;
    case SPRITE_KIND_SKELETON:
        // Drawn by the skeleton glue before a frame is chosen.
        return;
    default: break;
    }
    const float px = x - float(s->m_xOrigin), py = y - float(s->m_yOrigin);
    const bool drawn = HasPageEntries(s) ? TPE_DrawSimple(FrameEntry(s, frame), px, py)
                                         : Texture_DrawSimple(FrameTextureId(s, frame), px, py);
    if (!drawn) Refused(s);
}

}  // namespace

int32_t Sprite_WrapFrame(int32_t subImage, int32_t frameCount)
{
    if (frameCount < 1) return 0;
    int32_t f = subImage % frameCount;
    if (f < 0) f += frameCount;
    return f;
}

float WrapFloat(float value, float period)
{
    if (period <= 0) return value;
    const float q = value / period;
    return (q - std::floor(q)) * period;
}

namespace {

// The frame of an integral sub-image as the float form would choose it: one
// inside the frames (and exact as a float) is itself.
LX_HOT int32_t WrapIntegralFrame(int32_t subImage, int32_t n)
{
    if (uint32_t(subImage) < uint32_t(n) && subImage <= (1 << 24)) return subImage;
    return WrapFloatFrame(float(subImage), n);
}

// The full form once the sub-image is known to be integral or not: Frame
// chooses the frame from the sub-image and the frame count.
template <typename SubImage, int32_t (*Frame)(SubImage, int32_t)>
LX_HOT void DrawFull(CSprite* s, SubImage subImage, float x, float y, float xscale, float yscale, float angle,
                     int32_t colour, float alpha)
{
    if (!s || s->m_frameCount < 1) return;
    if (s->m_kind == SPRITE_KIND_SKELETON)
        return SkeletonGlue_Draw(s, nullptr, float(subImage), x, y, xscale, yscale, angle, colour, alpha);
    if (FullCulled(s, x, y, xscale, yscale)) return;
    DrawFrameFull(s, Frame(subImage, s->m_frameCount), x, y, xscale, yscale, angle, colour, alpha);
}

}  // namespace

// The full forms are timed under "SpriteDraw", the simple ones under "SpriteDrawSimple".
void SpriteDraw(CSprite* s, float subImage, float x, float y, float xscale, float yscale, float angle, int32_t colour,
                float alpha)
{
    ProfileScope marker(kProfile_SpriteDraw);
    DrawFull<float, WrapFloatFrame>(s, subImage, x, y, xscale, yscale, angle, colour, alpha);
}

void SpriteDrawIndexed(int32_t sprite, int32_t subImage, float x, float y, float xscale, float yscale, float angle,
                       int32_t colour, float alpha)
{
    CSprite* s = Sprite_Get(sprite);
    // The profiler's marker only while it runs: without one, nothing is left
    // to do after the quad drawer.
    if (g_ProfilingOn) [[unlikely]]
        return SpriteDraw(s, float(subImage), x, y, xscale, yscale, angle, colour, alpha);
    DrawFull<int32_t, WrapIntegralFrame>(s, subImage, x, y, xscale, yscale, angle, colour, alpha);
}

void SpriteDrawInstance(CSprite* s, CInstance* inst)
{
    ProfileScope marker(kProfile_SpriteDraw);
    if (!s || !inst || s->m_frameCount < 1) return;
    if (s->m_kind == SPRITE_KIND_SKELETON)
        return SkeletonGlue_Draw(s, inst, inst->GetImageIndex(), inst->m_x, inst->m_y, inst->m_imageXscale,
                                 inst->m_imageYscale, inst->m_imageAngle, int32_t(inst->m_imageBlend),
                                 inst->m_imageAlpha);
    if (FullCulled(s, inst->m_x, inst->m_y, inst->m_imageXscale, inst->m_imageYscale)) return;
    DrawFrameFull(s, InstanceFrame(inst, s->m_frameCount), inst->m_x, inst->m_y, inst->m_imageXscale,
                  inst->m_imageYscale, inst->m_imageAngle, int32_t(inst->m_imageBlend), inst->m_imageAlpha);
}

void SpriteDrawSimple(CSprite* s, int32_t subImage, float x, float y)
{
    ProfileScope marker(kProfile_SpriteDrawSimple);
    if (!s || s->m_frameCount < 1) return;
    if (s->m_kind == SPRITE_KIND_SKELETON)
        return SkeletonGlue_Draw(s, nullptr, float(subImage), x, y, 1, 1, 0, int32_t(0xFFFFFFFF), 1);
    DrawFrameSimple(s, Sprite_WrapFrame(subImage, s->m_frameCount), x, y);
}

void SpriteDrawSimpleInstance(CSprite* s, CInstance* inst)
{
    ProfileScope marker(kProfile_SpriteDrawSimple);
    if (!s || !inst || s->m_frameCount < 1) return;
    if (s->m_kind == SPRITE_KIND_SKELETON)
        return SkeletonGlue_Draw(s, inst, inst->GetImageIndex(), inst->m_x, inst->m_y, 1, 1, 0, int32_t(0xFFFFFFFF), 1);
    DrawFrameSimple(s, InstanceFrame(inst, s->m_frameCount), inst->m_x, inst->m_y);
}

void SpriteDrawGeneral(CSprite* s, int32_t subImage, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                       int32_t c4, float alpha)
{
    if (!s || s->m_frameCount < 1 || s->m_kind != SPRITE_KIND_BITMAP) return;
    const int32_t frame = Sprite_WrapFrame(subImage, s->m_frameCount);
    const float a = angle * kSpriteDegToRad;
    RefreshCullBounds();
    if (!g_GRSpriteCullBypass) {
        // The part's circle: about its centre, turned with it.
        const float c = std::cos(a), sn = std::sin(a);
        const float m = xscale > yscale ? xscale : yscale;
        const float r = std::sqrt(width * width + height * height) * m * 0.5f;
        const float cx = x + (c * width * 0.5f + sn * height * 0.5f) * m;
        const float cy = y - (sn * width * 0.5f - c * height * 0.5f) * m;
        if (!Visible(cx, cy, r)) return;
    }
    const bool drawn =
        HasPageEntries(s)
            ? TPE_DrawGeneral(FrameEntry(s, frame), left, top, width, height, x, y, xscale, yscale, a, c1, c2,
                              c3, c4, alpha)
            : Texture_DrawGeneral(FrameTextureId(s, frame), left, top, width, height, x, y, xscale, yscale, a, c1, c2,
                                  c3, c4, alpha);
    if (!drawn) Refused(s);
}

void SpriteDrawPart(CSprite* s, int32_t subImage, float left, float top, float width, float height, float x, float y,
                    float xscale, float yscale, int32_t colour, float alpha)
{
    if (!s || s->m_frameCount < 1 || s->m_kind != SPRITE_KIND_BITMAP) return;
    const int32_t frame = Sprite_WrapFrame(subImage, s->m_frameCount);
    const bool drawn = HasPageEntries(s) ? TPE_DrawPart(FrameEntry(s, frame), left, top, width, height, x, y,
                                                        xscale, yscale, 0, colour, alpha)
                                         : Texture_DrawPart(FrameTextureId(s, frame), left, top, width, height, x, y,
                                                            xscale, yscale, 0, colour, alpha);
    if (!drawn) Refused(s);
}

void SpriteDrawPos(CSprite* s, int32_t subImage, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                   float y4, int32_t colour, float alpha)
{
    if (!s || s->m_frameCount < 1 || !HasPageEntries(s)) return;
    const int32_t frame = Sprite_WrapFrame(subImage, s->m_frameCount);
    if (!TPE_DrawPos(FrameEntry(s, frame), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) Refused(s);
}

void SpriteDrawStretched(CSprite* s, int32_t subImage, float x, float y, float width, float height, int32_t colour,
                         float alpha)
{
    if (!s || s->m_frameCount < 1 || !(width > 0) || !(height > 0) || s->m_width <= 0 || s->m_height <= 0 ||
        s->m_kind == SPRITE_KIND_SKELETON)
        return;
    const int32_t frame = Sprite_WrapFrame(subImage, s->m_frameCount);
    const float xscale = width / float(s->m_width), yscale = height / float(s->m_height);
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        DrawVectorFrame(s, frame, 0, 0, x, y, xscale, yscale, 0, colour, alpha);
        return;
    }
    const bool drawn = HasPageEntries(s)
                           ? TPE_DrawExt(FrameEntry(s, frame), 0, 0, x, y, xscale, yscale, 0, colour, alpha)
                           : Texture_DrawExt(FrameTextureId(s, frame), 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    if (!drawn) Refused(s);
}

void SpriteDrawTiled(CSprite* s, int32_t subImage, float x, float y, float xscale, float yscale, bool horizontal,
                     bool vertical, float left, float top, float width, float height, int32_t colour, float alpha)
{
    if (!s || s->m_frameCount < 1 || s->m_kind == SPRITE_KIND_SKELETON) return;
    const int32_t frame = Sprite_WrapFrame(subImage, s->m_frameCount);
    const float xo = float(s->m_xOrigin), yo = float(s->m_yOrigin);
    if (s->m_kind == SPRITE_KIND_BITMAP) {
        const bool drawn = HasPageEntries(s)
                               ? TPE_DrawTiled(FrameEntry(s, frame), xo, yo, x, y, xscale, yscale, horizontal,
                                               vertical, left, top, width, height, colour, alpha)
                               : Texture_DrawTiled(FrameTextureId(s, frame), xo, yo, x, y, xscale, yscale, horizontal,
                                                   vertical, left, top, width, height, colour, alpha);
        if (!drawn) Refused(s);
        return;
    }
    // Vector frames tile themselves across the region.
    if (xscale == 0 || yscale == 0) return;
    float u = xo * xscale, v = yo * yscale;
    const float tw = std::fabs(xscale) * float(s->m_width), th = std::fabs(yscale) * float(s->m_height);
    if (!(tw > 0) || !(th > 0)) return;
    if (u < 0) u += tw;
    if (v < 0) v += th;
    if (!horizontal) left = 0;
    if (!vertical) top = 0;
    const float bx = WrapFloat(x - left - u, tw), by = WrapFloat(y - top - v, th);
    const int64_t columns = horizontal ? int64_t(std::ceil(width / tw)) : 0;
    const int64_t rows = vertical ? int64_t(std::ceil(height / th)) : 0;
    const float sx = u + left + (bx > 0 ? bx - tw : bx), sy = v + top + (by > 0 ? by - th : by);
    for (int64_t i = 0; i <= rows; ++i)
        for (int64_t j = 0; j <= columns; ++j)
            DrawVectorFrame(s, frame, xo, yo, sx + float(j) * tw, sy + float(i) * th, xscale, yscale, 0, colour, alpha);
}
