#include "draw/Text_Builtins.h"

#include <cstring>

#include "draw/Graphics_Builtins.h"
#include "draw/Text_Draw.h"
#include "runtime/Args.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"

namespace {

// The drawing built-ins draw any value as its text form, from a buffer of
// their own (the layout may rewrite it in place).
constexpr size_t kTextBuffer = 1024;

struct DrawnText {
    explicit DrawnText(const RValue* value) : text(Value_ToNewTextSized(value, kTextBuffer)) {}
    ~DrawnText() { LX_FREE(text); }
    DrawnText(const DrawnText&) = delete;
    DrawnText& operator=(const DrawnText&) = delete;
    char* text;
};

// The measuring built-ins read a string argument and measure a copy of it.
struct MeasuredText {
    explicit MeasuredText(const RValue* args)
    {
        const char* s = Arg_GetString(args, 0);
        if (!s) return;
        const size_t n = std::strlen(s) + 1;
        text = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
        std::memcpy(text, s, n);
    }
    ~MeasuredText()
    {
        if (text) LX_FREE(text);
    }
    MeasuredText(const MeasuredText&) = delete;
    MeasuredText& operator=(const MeasuredText&) = delete;
    char* text = nullptr;
};

}  // namespace

void F_DrawText(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    DrawnText s(&args[2]);
    Text_Draw(x, y, s.text, -1, -1);
}

void F_DrawTextExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t sep = Arg_GetInt32(args, 3), w = Arg_GetInt32(args, 4);
    DrawnText s(&args[2]);
    Text_Draw(x, y, s.text, sep, w);
}

void F_DrawTextColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t c1 = Arg_GetInt32(args, 3), c2 = Arg_GetInt32(args, 4), c3 = Arg_GetInt32(args, 5),
                  c4 = Arg_GetInt32(args, 6);
    const float alpha = Arg_GetFloat(args, 7);
    DrawnText s(&args[2]);
    Text_DrawColour(x, y, s.text, -1, -1, c1, c2, c3, c4, alpha);
}

void F_DrawTextExtColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 10));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t sep = Arg_GetInt32(args, 3), w = Arg_GetInt32(args, 4);
    const int32_t c1 = Arg_GetInt32(args, 5), c2 = Arg_GetInt32(args, 6), c3 = Arg_GetInt32(args, 7),
                  c4 = Arg_GetInt32(args, 8);
    const float alpha = Arg_GetFloat(args, 9);
    DrawnText s(&args[2]);
    Text_DrawColour(x, y, s.text, sep, w, c1, c2, c3, c4, alpha);
}

void F_DrawTextTransformed(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 6));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const float xs = Arg_GetFloat(args, 3), ys = Arg_GetFloat(args, 4), angle = Arg_GetFloat(args, 5);
    DrawnText s(&args[2]);
    Text_DrawTransformed(x, y, s.text, -1, -1, xs, ys, angle);
}

void F_DrawTextExtTransformed(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t sep = Arg_GetInt32(args, 3), w = Arg_GetInt32(args, 4);
    const float xs = Arg_GetFloat(args, 5), ys = Arg_GetFloat(args, 6), angle = Arg_GetFloat(args, 7);
    DrawnText s(&args[2]);
    Text_DrawTransformed(x, y, s.text, sep, w, xs, ys, angle);
}

void F_DrawTextTransformedColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const float xs = Arg_GetFloat(args, 3), ys = Arg_GetFloat(args, 4), angle = Arg_GetFloat(args, 5);
    const int32_t c1 = Arg_GetInt32(args, 6), c2 = Arg_GetInt32(args, 7), c3 = Arg_GetInt32(args, 8),
                  c4 = Arg_GetInt32(args, 9);
    const float alpha = Arg_GetFloat(args, 10);
    DrawnText s(&args[2]);
    Text_DrawTransformedColour(x, y, s.text, -1, -1, xs, ys, angle, c1, c2, c3, c4, alpha);
}

void F_DrawTextExtTransformedColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 13));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t sep = Arg_GetInt32(args, 3), w = Arg_GetInt32(args, 4);
    const float xs = Arg_GetFloat(args, 5), ys = Arg_GetFloat(args, 6), angle = Arg_GetFloat(args, 7);
    const int32_t c1 = Arg_GetInt32(args, 8), c2 = Arg_GetInt32(args, 9), c3 = Arg_GetInt32(args, 10),
                  c4 = Arg_GetInt32(args, 11);
    const float alpha = Arg_GetFloat(args, 12);
    DrawnText s(&args[2]);
    Text_DrawTransformedColour(x, y, s.text, sep, w, xs, ys, angle, c1, c2, c3, c4, alpha);
}

void F_StringWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    MeasuredText s(args);
    Result_SetReal(result, double(Text_Width(s.text, -1, -1)));
}

void F_StringWidthExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    MeasuredText s(args);
    const int32_t sep = Arg_GetInt32(args, 1), w = Arg_GetInt32(args, 2);
    Result_SetReal(result, double(Text_Width(s.text, sep, w)));
}

void F_StringHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    MeasuredText s(args);
    Result_SetReal(result, double(Text_Height(s.text, -1, -1)));
}

void F_StringHeightExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    MeasuredText s(args);
    const int32_t sep = Arg_GetInt32(args, 1), w = Arg_GetInt32(args, 2);
    Result_SetReal(result, double(Text_Height(s.text, sep, w)));
}

void F_DrawSetFont(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Text_SetFont(Arg_GetInt32(args, 0));
}

void F_DrawGetFont(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Text_GetFont()));
}

void F_DrawSetHAlign(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Text_SetHAlign(Arg_GetInt32(args, 0));
}

void F_DrawGetHAlign(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Text_GetHAlign()));
}

void F_DrawSetVAlign(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Text_SetVAlign(Arg_GetInt32(args, 0));
}

void F_DrawGetVAlign(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Text_GetVAlign()));
}
