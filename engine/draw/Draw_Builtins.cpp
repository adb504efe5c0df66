#include "draw/Draw_Builtins.h"

#include <cmath>

#include "render/Colour_Convert.h"
#include "draw/Draw_Clear.h"
#include "draw/Draw_Primitive.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "world/Path_Main.h"

namespace {

// Several of these built-ins are registered with fewer arguments than they
// read: the count a routine reads is the one it checks, before any read.

// Arguments first .. first + n - 1 as numbers, read in order so that the
// first bad one is the one reported.
template <int N>
void Floats(const RValue* args, int first, float (&out)[N])
{
    for (int i = 0; i < N; ++i) out[i] = Arg_GetFloat(args, first + i);
}
template <int N>
void Ints(const RValue* args, int first, int32_t (&out)[N])
{
    for (int i = 0; i < N; ++i) out[i] = Arg_GetInt32(args, first + i);
}

constexpr float kRoundRectRadius = 10.0f;

}  // namespace

// ---------------------------------------------------------------- clearing

void F_DrawClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDrawClear, argc, 1));
    Draw_Clear(static_cast<uint32_t>(Arg_GetInt32(args, 0)) | 0xFF000000u);
}

void F_DrawClearAlpha(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDrawClear, argc, 2));
    const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 0));
    Draw_ClearAlpha(colour, Arg_GetFloat(args, 1));
}

// ---------------------------------------------------------------- primitives

void F_DrawPoint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    float p[2];
    Floats(args, 0, p);
    Draw_Point(p[0], p[1]);
}

void F_DrawPointColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    float p[2];
    Floats(args, 0, p);
    Draw_PointColour(p[0], p[1], Arg_GetInt32(args, 2));
}

void F_DrawLine(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    float p[4];
    Floats(args, 0, p);
    Draw_Line(p[0], p[1], p[2], p[3]);
}

void F_DrawLineColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 6));
    float p[4];
    int32_t c[2];
    Floats(args, 0, p);
    Ints(args, 4, c);
    Draw_LineColour(p[0], p[1], p[2], p[3], c[0], c[1]);
}

void F_DrawLineWidth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    float p[5];
    Floats(args, 0, p);
    Draw_LineWidth(p[0], p[1], p[2], p[3], p[4]);
}

void F_DrawLineWidthColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    float p[5];
    int32_t c[2];
    Floats(args, 0, p);
    Ints(args, 5, c);
    Draw_LineWidthColour(p[0], p[1], p[2], p[3], p[4], c[0], c[1]);
}

void F_DrawRectangle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    float p[4];
    Floats(args, 0, p);
    Draw_Rectangle(p[0], p[1], p[2], p[3], Arg_GetBool(args, 4));
}

void F_DrawRectangleColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 9));
    float p[4];
    int32_t c[4];
    Floats(args, 0, p);
    Ints(args, 4, c);
    Draw_RectangleColour(p[0], p[1], p[2], p[3], c[0], c[1], c[2], c[3], Arg_GetBool(args, 8));
}

void F_DrawRoundRect(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    float p[4];
    Floats(args, 0, p);
    Draw_RoundRect(p[0], p[1], p[2], p[3], kRoundRectRadius, kRoundRectRadius, Arg_GetBool(args, 4));
}

void F_DrawRoundRectColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    float p[4];
    int32_t c[2];
    Floats(args, 0, p);
    Ints(args, 4, c);
    Draw_RoundRectColour(p[0], p[1], p[2], p[3], kRoundRectRadius, kRoundRectRadius, c[0], c[1],
                         Arg_GetBool(args, 6));
}

void F_DrawRoundRectExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    float p[7];
    Floats(args, 0, p);
    Draw_RoundRect(p[0], p[1], p[2], p[3], p[4], p[5], p[6] > 0.0f);
}

void F_DrawRoundRectColourExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 9));
    float p[6];
    int32_t c[2];
    Floats(args, 0, p);
    Ints(args, 6, c);
    Draw_RoundRectColour(p[0], p[1], p[2], p[3], p[4], p[5], c[0], c[1], Arg_GetBool(args, 8));
}

void F_DrawTriangle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    float p[7];
    Floats(args, 0, p);
    Draw_Triangle(p[0], p[1], p[2], p[3], p[4], p[5], p[6] > 0.0f);
}

void F_DrawTriangleColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 10));
    float p[6];
    int32_t c[3];
    Floats(args, 0, p);
    Ints(args, 6, c);
    Draw_TriangleColour(p[0], p[1], p[2], p[3], p[4], p[5], c[0], c[1], c[2], Arg_GetBool(args, 9));
}

void F_DrawCircle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    float p[3];
    Floats(args, 0, p);
    Draw_Circle(p[0], p[1], p[2], Arg_GetBool(args, 3));
}

void F_DrawCircleColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 6));
    float p[3];
    int32_t c[2];
    Floats(args, 0, p);
    Ints(args, 3, c);
    Draw_CircleColour(p[0], p[1], p[2], c[0], c[1], Arg_GetBool(args, 5));
}

void F_DrawEllipse(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    float p[4];
    Floats(args, 0, p);
    Draw_Ellipse(p[0], p[1], p[2], p[3], Arg_GetBool(args, 4));
}

void F_DrawEllipseColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 7));
    float p[4];
    int32_t c[2];
    Floats(args, 0, p);
    Ints(args, 4, c);
    Draw_EllipseColour(p[0], p[1], p[2], p[3], c[0], c[1], Arg_GetBool(args, 6));
}

void F_DrawArrow(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    float p[5];
    Floats(args, 0, p);
    Draw_Arrow(p[0], p[1], p[2], p[3], p[4]);
}

void F_DrawButton(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    float p[4];
    Floats(args, 0, p);
    Draw_Button(p[0], p[1], p[2], p[3], Arg_GetBool(args, 4));
}

void F_DrawHealthbar(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    float p[5];
    int32_t c[4];  // back, min, max colours and the direction
    Floats(args, 0, p);
    Ints(args, 5, c);
    const bool showback = Arg_GetBool(args, 9);
    const bool showborder = Arg_GetBool(args, 10);
    const int32_t mid = int32_t(Colour_Merge(c[1], c[2], 0.5f));
    Draw_Healthbar(p[0], p[1], p[2], p[3], p[4], c[0], c[1], mid, c[2], c[3], showback, showborder);
}

// A path as a line strip sampled every four pixels of its length, moved by
// (x, y) and, when not absolute, so that its first point lies there. The
// strip goes out in runs that fit one primitive, each starting where the last
// one ended.
static void DrawPath(const CPath& path, float x, float y, bool absolute)
{
    const int32_t n = static_cast<int32_t>(std::nearbyint(path.GetLength() * 0.25f)) + (path.GetClosed() ? 1 : 0);
    if (n <= 0) return;
    float ox = x, oy = y;
    if (!absolute) {
        ox -= path.GetX(0.0f);
        oy -= path.GetY(0.0f);
    }
    constexpr int32_t kRun = 1000;
    for (int32_t first = 0;; first += kRun - 1) {
        Draw_PrimitiveBegin(3, -1);
        for (int32_t i = first; i < n && i < first + kRun; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            Draw_Vertex(path.GetX(t) + ox, path.GetY(t) + oy);
        }
        Draw_PrimitiveEnd();
        if (first + kRun >= n) break;
    }
}

void F_DrawPath(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    const int32_t index = Arg_GetInt32(args, 0);
    float p[2];
    Floats(args, 1, p);
    const bool absolute = Arg_GetBool(args, 3);
    CPath* path = Path_Get(index);
    if (!path) {
        Error_ReportRuntime("Trying to drawn non-existing path.", false);
        return;
    }
    DrawPath(*path, p[0], p[1], absolute);
}

void F_DrawPrimitiveBegin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_PrimitiveBegin(Arg_GetInt32(args, 0), -1);
}

void F_DrawPrimitiveBeginTexture(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t type = Arg_GetInt32(args, 0);
    Draw_PrimitiveBegin(type, Arg_GetPtr(args, 1));
}

void F_DrawPrimitiveEnd(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Draw_PrimitiveEnd();
}

void F_DrawVertex(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    float p[2];
    Floats(args, 0, p);
    Draw_Vertex(p[0], p[1]);
}

void F_DrawVertexColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    float p[2];
    Floats(args, 0, p);
    const int32_t colour = Arg_GetInt32(args, 2);
    Draw_VertexColour(p[0], p[1], colour, Arg_GetFloat(args, 3));
}

void F_DrawVertexTexture(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    float p[4];
    Floats(args, 0, p);
    Draw_VertexTexture(p[0], p[1], p[2], p[3]);
}

void F_DrawVertexTextureColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 6));
    float p[4];
    Floats(args, 0, p);
    const int32_t colour = Arg_GetInt32(args, 4);
    Draw_VertexTextureColour(p[0], p[1], p[2], p[3], colour, Arg_GetFloat(args, 5));
}
