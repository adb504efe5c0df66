#include "render/Display_Builtins.h"

#include "render/Display_Mode.h"
#include "render/Graphics_DisplayM.h"
#include "runtime/Args.h"
#include "runtime/Timing.h"

namespace {
constexpr int32_t kMultisampleLevels[] = {2, 4, 8, 16};

// A mode change answers whether it was made; the back buffer is reset and
// cleared either way.
void AnswerAndReset(RValue& result, bool changed)
{
    Result_SetReal(result, changed ? 1.0 : 0.0);
    GR_ResetDisplayAndClear();
}

// The level when the device supports it exactly, else 0.
int32_t SupportedLevel(int32_t level)
{
    for (int32_t supported : kMultisampleLevels)
        if (level == supported && (GR_Pacing().multisampleMask & uint32_t(level))) return level;
    return 0;
}
}  // namespace

void F_DisplayGetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Display_GetWidth());
}

void F_DisplayGetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Display_GetHeight());
}

void F_DisplayGetColourDepth(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Display_GetColourDepth());
}

void F_DisplayGetFrequency(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Display_GetFrequency());
}

void F_DisplayGetOrientation(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, 0.0);  // landscape
}

void F_DisplaySetSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t width = Arg_GetInt32(args, 0);
    AnswerAndReset(result, Display_SetSize(width, Arg_GetInt32(args, 1)));
}

void F_DisplaySetColourDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    AnswerAndReset(result, Display_SetColourDepth(Arg_GetInt32(args, 0)));
}

void F_DisplaySetFrequency(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    AnswerAndReset(result, Display_SetFrequency(Arg_GetInt32(args, 0)));
}

void F_DisplaySetAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    const int32_t width = Arg_GetInt32(args, 0), height = Arg_GetInt32(args, 1);
    const int32_t frequency = Arg_GetInt32(args, 2), bits = Arg_GetInt32(args, 3);
    AnswerAndReset(result, Display_SetAll(width, height, frequency, bits));
}

void F_DisplayTestAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    const int32_t width = Arg_GetInt32(args, 0), height = Arg_GetInt32(args, 1);
    const int32_t frequency = Arg_GetInt32(args, 2), bits = Arg_GetInt32(args, 3);
    Result_SetReal(result, Display_TestAll(width, height, frequency, bits) ? 1.0 : 0.0);
}

// Registered with one argument and reading two: a missing vsync argument
// leaves vsync as it is.
void F_DisplayReset(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGraphics, argc, 1, 2));
    GR_SetMSAA(SupportedLevel(Arg_GetInt32(args, 0) & 0xFF));
    if (argc > 1) {
        const bool vsync = Arg_GetBool(args, 1);
        GR_SetVSync(vsync);
        g_FrameTiming.vsync = vsync;
    }
    g_FrameTiming.displayResetCountdown = 1;
}

void F_DisplayMouseGetX(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Display_GetMouseX());
}

void F_DisplayMouseGetY(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Display_GetMouseY());
}

void F_DisplayMouseSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t x = Arg_GetInt32(args, 0);
    Display_SetMousePos(x, Arg_GetInt32(args, 1));
}

void F_DisplaySetTimingMethod(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const int32_t method = Arg_GetInt32(args, 0);
    if (method == 0 || method == 1) g_FrameTiming.timingMethod = uint8_t(method);
}

void F_DisplayGetTimingMethod(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, g_FrameTiming.timingMethod == 0 ? 0.0 : 1.0);
}

void F_DisplaySetSleepMargin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    g_SleepMargin = Arg_GetInt32(args, 0);
}

void F_DisplayGetSleepMargin(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, g_SleepMargin);
}

void F_DisplayIgnoredSetting(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, 0.0);
}

void F_DisplayZero(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, 0.0);
}
