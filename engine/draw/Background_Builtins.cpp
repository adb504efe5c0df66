#include "draw/Background_Builtins.h"

#include "assets/Background_Class.h"
#include "draw/Background_Draw.h"
#include "assets/Background_Main.h"
#include "render/Draw_State.h"
#include "draw/Sprite_Draw.h"
#include "assets/Sprite_Main.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "gamedata/Game_Header.h"
#include "world/Room_Main.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// What argument 0 names: a sprite in a version-2 game, a background before.
// Exactly one of the two is set when the asset exists; otherwise the error is
// reported and both are null.
struct Target {
    CSprite* sprite = nullptr;
    const CBackground* background = nullptr;
    explicit operator bool() const { return sprite || background; }
};

Target TargetArg(const RValue* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    Target t;
    if (Header_IsVersion2())
        t.sprite = Sprite_Get(index);
    else
        t.background = Background_Get(index);
    if (!t) Error_ReportRuntime("Trying to draw non-existing background.", false);
    return t;
}

// Arguments first .. first + N - 1 as numbers, read in order so that the
// first bad one is the one reported.
template <int N>
void Floats(const RValue* args, int first, float (&out)[N])
{
    for (int i = 0; i < N; ++i) out[i] = Arg_GetFloat(args, first + i);
}

void RoomSize(float* w, float* h)
{
    *w = g_RunRoom ? float(g_RunRoom->m_width) : 0.0f;
    *h = g_RunRoom ? float(g_RunRoom->m_height) : 0.0f;
}

void Tiled(const Target& t, float x, float y, float xscale, float yscale, int32_t colour, float alpha)
{
    float w, h;
    RoomSize(&w, &h);
    if (t.sprite)
        SpriteDrawTiled(t.sprite, 0, x, y, xscale, yscale, true, true, 0, 0, w, h, colour, alpha);
    else
        BackgroundDrawTiled(*t.background, x, y, xscale, yscale, true, true, 0, 0, w, h, colour, alpha);
}

void Part(const Target& t, const float (&p)[6], float xscale, float yscale, int32_t colour, float alpha)
{
    if (t.sprite)
        SpriteDrawPart(t.sprite, 0, p[0], p[1], p[2], p[3], p[4], p[5], xscale, yscale, colour, alpha);
    else
        BackgroundDrawPart(*t.background, p[0], p[1], p[2], p[3], p[4], p[5], xscale, yscale, colour, alpha);
}

void Stretched(const Target& t, const float (&p)[4], int32_t colour, float alpha)
{
    if (t.sprite)
        SpriteDrawStretched(t.sprite, 0, p[0], p[1], p[2], p[3], colour, alpha);
    else
        BackgroundDrawStretched(*t.background, p[0], p[1], p[2], p[3], colour, alpha);
}

}  // namespace

void F_DrawBackground(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[2];
    Floats(args, 1, p);
    if (t.sprite)
        SpriteDrawSimple(t.sprite, 0, p[0], p[1]);
    else
        BackgroundDraw(*t.background, p[0], p[1]);
}

void F_DrawBackgroundExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[5];
    Floats(args, 1, p);
    const int32_t colour = Arg_GetInt32(args, 6);
    const float alpha = Arg_GetFloat(args, 7);
    if (t.sprite)
        SpriteDraw(t.sprite, 0.0f, p[0], p[1], p[2], p[3], p[4], colour, alpha);
    else
        BackgroundDrawExt(*t.background, p[0], p[1], p[2], p[3], p[4], colour, alpha);
}

void F_DrawBackgroundStretched(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[4];
    Floats(args, 1, p);
    Stretched(t, p, kWhite, Draw_GetAlpha());
}

void F_DrawBackgroundStretchedExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[4];
    Floats(args, 1, p);
    const int32_t colour = Arg_GetInt32(args, 5);
    const float alpha = Arg_GetFloat(args, 6);
    Stretched(t, p, colour, alpha);
}

void F_DrawBackgroundPart(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[6];
    Floats(args, 1, p);
    Part(t, p, 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}

void F_DrawBackgroundPartExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[6];
    Floats(args, 1, p);
    const float xscale = Arg_GetFloat(args, 7);
    const float yscale = Arg_GetFloat(args, 8);
    const int32_t colour = Arg_GetInt32(args, 9);
    const float alpha = Arg_GetFloat(args, 10);
    Part(t, p, xscale, yscale, colour, alpha);
}

void F_DrawBackgroundGeneral(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 15));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[9];
    Floats(args, 1, p);
    int32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = Arg_GetInt32(args, 10 + i);
    const float alpha = Arg_GetFloat(args, 14);
    if (t.sprite)
        SpriteDrawGeneral(t.sprite, 0, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3],
                          alpha);
    else
        BackgroundDrawGeneral(*t.background, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2],
                              c[3], alpha);
}

void F_DrawBackgroundTiled(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[2];
    Floats(args, 1, p);
    Tiled(t, p[0], p[1], 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}

void F_DrawBackgroundTiledExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    const Target t = TargetArg(args);
    if (!t) return;
    float p[4];
    Floats(args, 1, p);
    const int32_t colour = Arg_GetInt32(args, 5);
    const float alpha = Arg_GetFloat(args, 6);
    Tiled(t, p[0], p[1], p[2], p[3], colour, alpha);
}
