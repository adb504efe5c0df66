#include "draw/Sprite_Builtins.h"

#include <cmath>

#include "render/Draw_State.h"
#include "draw/Graphics_Builtins.h"
#include "runtime/Array_Ref.h"
#include "draw/Layer_Draw.h"
#include "assets/Sprite_Class.h"
#include "draw/Sprite_Draw.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "runtime/RValue.h"
#include "world/Room_Main.h"

namespace {

// Arguments first .. first + N - 1 as numbers, read in order so that the
// first bad one is the one reported.
template <int N>
void Floats(const RValue* args, int first, float (&out)[N])
{
    for (int i = 0; i < N; ++i) out[i] = Arg_GetFloat(args, first + i);
}

// The sprite of a part-style built-in that draws bitmap frames only; null
// after the refusal "<name>: not supported for ... sprites".
CSprite* BitmapOnly(CSprite* s, const char* name)
{
    char text[128];
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        std::snprintf(text, sizeof text, "%s: not supported for vector sprites", name);
        Error_ReportRuntime(text, false);
        return nullptr;
    }
    if (s->m_kind == SPRITE_KIND_SKELETON) {
        std::snprintf(text, sizeof text, "%s: not supported for skeleton based sprites", name);
        Error_ReportRuntime(text, false);
        return nullptr;
    }
    return s;
}

int32_t InstanceSubImage(CInstance* self)
{
    self = Instance_FromSelf(self);
    if (!self) return 0;
    const double t = std::trunc(double(self->GetImageIndex()));
    return t >= -2147483648.0 && t <= 2147483647.0 ? int32_t(t) : 0;
}

// The sub-image of the two queries: argument 1, negative meaning the calling
// instance's image index floored.
int32_t QuerySubImage(CInstance* self, const RValue* args)
{
    int32_t sub = Arg_GetInt32(args, 1);
    self = Instance_FromSelf(self);
    if (sub < 0 && self) {
        const double f = std::floor(double(self->GetImageIndex()));
        sub = f >= -2147483648.0 && f <= 2147483647.0 ? int32_t(f) : 0;
    }
    return sub;
}

void RoomSize(float* w, float* h)
{
    *w = g_RunRoom ? float(g_RunRoom->m_width) : 0.0f;
    *h = g_RunRoom ? float(g_RunRoom->m_height) : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- built-ins

void F_DrawSelf(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Direct_draw_self(self);
}

void F_DrawSprite(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[2];
    Floats(args, 2, p);
    SpriteDrawSimple(Sprite_Get(sprite), sub, p[0], p[1]);
}

void F_DrawSpriteExt(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 9));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[5];
    Floats(args, 2, p);
    const int32_t colour = Arg_GetInt32(args, 7);
    const float alpha = Arg_GetFloat(args, 8);
    SpriteDraw(Sprite_Get(sprite), float(sub), p[0], p[1], p[2], p[3], p[4], colour, alpha);
}

void F_DrawSpriteGeneral(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 16));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[9];
    Floats(args, 2, p);
    int32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = Arg_GetInt32(args, 11 + i);
    const float alpha = Arg_GetFloat(args, 15);
    CSprite* s = BitmapOnly(Sprite_Get(sprite), "draw_sprite_general");
    if (s) SpriteDrawGeneral(s, sub, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3], alpha);
}

void F_DrawSpritePart(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[6];
    Floats(args, 2, p);
    CSprite* s = BitmapOnly(Sprite_Get(sprite), "draw_sprite_part");
    if (s) SpriteDrawPart(s, sub, p[0], p[1], p[2], p[3], p[4], p[5], 1, 1, 0xFFFFFF, Draw_GetAlpha());
}

void F_DrawSpritePartExt(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 12));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[8];
    Floats(args, 2, p);
    const int32_t colour = Arg_GetInt32(args, 10);
    const float alpha = Arg_GetFloat(args, 11);
    CSprite* s = BitmapOnly(Sprite_Get(sprite), "draw_sprite_part_ext");
    if (s) SpriteDrawPart(s, sub, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], colour, alpha);
}

void F_DrawSpritePos(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    const int32_t sprite = Arg_GetInt32(args, 0);
    const int32_t sub = Arg_GetInt32(args, 1);
    float p[9];
    Floats(args, 2, p);
    CSprite* s = Sprite_Get(sprite);
    if (!s) {
        Error_ReportRuntime("Trying to draw non-existing sprite.", false);
        return;
    }
    if (BitmapOnly(s, "draw_sprite_pos"))
        SpriteDrawPos(s, sub, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], int32_t(0xFFFFFFFF), p[8]);
}

void F_DrawSpriteStretched(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 6));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[4];
    Floats(args, 2, p);
    SpriteDrawStretched(Sprite_Get(sprite), sub, p[0], p[1], p[2], p[3], 0xFFFFFF, Draw_GetAlpha());
}

void F_DrawSpriteStretchedExt(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[4];
    Floats(args, 2, p);
    const int32_t colour = Arg_GetInt32(args, 6);
    const float alpha = Arg_GetFloat(args, 7);
    SpriteDrawStretched(Sprite_Get(sprite), sub, p[0], p[1], p[2], p[3], colour, alpha);
}

void F_DrawSpriteTiled(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[2];
    Floats(args, 2, p);
    float w, h;
    RoomSize(&w, &h);
    SpriteDrawTiled(Sprite_Get(sprite), sub, p[0], p[1], 1, 1, true, true, 0, 0, w, h, 0xFFFFFF, Draw_GetAlpha());
}

void F_DrawSpriteTiledExt(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    int32_t sprite, sub;
    if (!Sprite_GetDrawArgs(self, args, &sprite, &sub)) return;
    float p[4];
    Floats(args, 2, p);
    const int32_t colour = Arg_GetInt32(args, 6);
    const float alpha = Arg_GetFloat(args, 7);
    float w, h;
    RoomSize(&w, &h);
    SpriteDrawTiled(Sprite_Get(sprite), sub, p[0], p[1], p[2], p[3], true, true, 0, 0, w, h, colour, alpha);
}

void F_DrawShapeString(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    // Registered with ten arguments, it takes an eleventh when given one: the
    // count decides what is read, and nothing is ever drawn.
    LX_ARGS(Args_Range(kArgsGraphics, argc, 10, 11));
    const int32_t sprite = Arg_GetInt32(args, 0);
    Arg_GetInt32(args, 1);
    for (int i = 2; i < argc; ++i) Arg_GetFloat(args, i);
    if (!Sprite_Exists(sprite)) Error_ReportRuntime("Trying to draw non-existing sprite.", false);
}

void F_SpriteGetUVs(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t sprite = Arg_GetInt32(args, 0);
    const int32_t sub = QuerySubImage(self, args);
    const CSprite* s = Sprite_Get(sprite);
    if (!s) {
        Error_ReportRuntime("Trying to get texture from non-existing sprite.", false);
        return;
    }
    if (s->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const TexturePageEntry* e = s->HasPageEntries() && s->m_frameCount > 0 ? Sprite_FrameEntry(s, sub) : nullptr;
    const TexturePage* page = e ? Texture_Get(TPE_TextureId(e)) : nullptr;
    if (page) {
        const float iw = page->texelWidth, ih = page->texelHeight;
        uvs[0] = double(float(e->sourceX) * iw);
        uvs[1] = double(float(e->sourceY) * ih);
        uvs[2] = double(float(e->sourceX + e->targetWidth) * iw);
        uvs[3] = double(float(e->sourceY + e->targetHeight) * ih);
        uvs[4] = e->targetX;
        uvs[5] = e->targetY;
        uvs[6] = e->boundingWidth ? double(e->sourceWidth) / double(e->boundingWidth) : 0.0;
        uvs[7] = e->boundingHeight ? double(e->sourceHeight) / double(e->boundingHeight) : 0.0;
    }
    ReturnRealArray(result, 8, uvs);
}

void F_SpriteGetTexture(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t sprite = Arg_GetInt32(args, 0);
    const int32_t sub = QuerySubImage(self, args);
    CSprite* s = Sprite_Get(sprite);
    if (!s) {
        Error_ReportRuntime("Trying to get texture from non-existing sprite.", false);
        return;
    }
    if (s->m_kind == SPRITE_KIND_VECTOR || s->m_kind == SPRITE_KIND_SKELETON) {
        RValue_InitReal(&result, -1);
        Error_ReportRuntime(s->m_kind == SPRITE_KIND_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                            : "sprite_get_texture: not supported for skeleton based sprites",
                            false);
        return;
    }
    if (s->HasPageEntries()) {
        RValue_InitPtr(&result, TPE_Issue(Sprite_FrameEntry(s, sub)));
    } else {
        // Frames without page entries carry their texture id in the pointer slot.
        RValue_InitPtr(&result, reinterpret_cast<void*>(intptr_t(s->GetFrameTexture(sub))));
    }
}

// ---------------------------------------------------------------- typed entry points

void Direct_draw_self(CInstance* self)
{
    self = Instance_FromSelf(self);
    CSprite* s = self ? Sprite_Get(self->m_spriteIndex) : nullptr;
    if (!s) {
        Error_ReportRuntime("Trying to draw non-existing sprite.", false);
        return;
    }
    // The sprite draw sees which instance draws itself (a skeleton poses that
    // instance's own skeleton).
    CInstance* saved = g_CurrentDrawingInstance;
    g_CurrentDrawingInstance = self;
    SpriteDraw(s, self->GetImageIndex(), self->m_x, self->m_y, self->m_imageXscale, self->m_imageYscale,
               self->m_imageAngle, int32_t(self->m_imageBlend), self->m_imageAlpha);
    g_CurrentDrawingInstance = saved;
}

void Direct_draw_sprite(CInstance* self, int32_t sprite, int32_t subImage, float x, float y)
{
    if (subImage < 0) subImage = InstanceSubImage(self);
    SpriteDrawSimple(Sprite_Get(sprite), subImage, x, y);
}

namespace {
// draw_sprite_ext on the instance's own sub-image, kept out of the typed
// entry point so that the entry point is only a jump.
[[gnu::noinline, gnu::cold]] void DrawExtOnInstanceFrame(CInstance* self, int32_t sprite, float x, float y,
                                                         float xscale, float yscale, float angle, int32_t colour,
                                                         float alpha)
{
    SpriteDrawIndexed(sprite, InstanceSubImage(self), x, y, xscale, yscale, angle, colour, alpha);
}
}  // namespace

void Direct_draw_sprite_ext(CInstance* self, int32_t sprite, int32_t subImage, float x, float y, float xscale,
                            float yscale, float angle, int32_t colour, float alpha)
{
    if (subImage < 0) [[unlikely]]
        return DrawExtOnInstanceFrame(self, sprite, x, y, xscale, yscale, angle, colour, alpha);
    SpriteDrawIndexed(sprite, subImage, x, y, xscale, yscale, angle, colour, alpha);
}

void Direct_draw_sprite_part(CInstance*, int32_t sprite, int32_t subImage, float left, float top, float width,
                             float height, float x, float y)
{
    SpriteDrawPart(Sprite_Get(sprite), subImage, left, top, width, height, x, y, 1, 1, 0xFFFFFF, Draw_GetAlpha());
}
