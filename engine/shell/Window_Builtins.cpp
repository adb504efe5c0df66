#include "shell/Window_Builtins.h"

#include <vector>

#include "draw/Graphics_Builtins.h"
#include "render/Display_Mode.h"
#include "render/Window_State.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Function_Registry.h"
#include "shell/Window_Main.h"
#include "world/Room_WindowMap.h"

namespace {

void F_WindowGetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetWidth());
}

void F_WindowGetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetHeight());
}

void F_WindowGetX(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetX());
}

void F_WindowGetY(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetY());
}

void F_WindowGetFullscreen(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetFullscreen() ? 1.0 : 0.0);
}

void F_WindowSetFullscreen(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetFullscreen(Arg_GetBool(args, 0));
}

void F_WindowSetSize(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    const int32_t w = Arg_GetInt32(args, 0);
    Window_SetSize(w, Arg_GetInt32(args, 1));
}

// The platform places the client area itself: the client's top-left lands at
// (x, y) without frame arithmetic.
void F_WindowSetPosition(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    const int32_t x = Arg_GetInt32(args, 0);
    Window_SetPosition(x, Arg_GetInt32(args, 1));
}

void F_WindowSetRectangle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4));
    const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
    const int32_t w = Arg_GetInt32(args, 2), h = Arg_GetInt32(args, 3);
    Window_SetRectangle(x, y, w, h);
}

void F_WindowCenter(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    if (!Window_Exists() || Window_GetFullscreen()) return;
    int w = 0, h = 0;
    Platform_WindowSize(&w, &h);
    Platform_WindowSetPosition((Display_GetWidth() - w) / 2, (Display_GetHeight() - h) / 2);
}

void F_WindowSetMinWidth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetMinWidth(Arg_GetInt32(args, 0));
}

void F_WindowSetMaxWidth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetMaxWidth(Arg_GetInt32(args, 0));
}

void F_WindowSetMinHeight(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetMinHeight(Arg_GetInt32(args, 0));
}

void F_WindowSetMaxHeight(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetMaxHeight(Arg_GetInt32(args, 0));
}

void F_WindowSetCaption(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const bool given = args[0].Kind() != VALUE_UNDEFINED && args[0].Kind() != VALUE_UNSET;
    Window_SetCaption(given ? Arg_GetString(args, 0) : "", false);
}

void F_WindowGetCaption(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetString(result, Window_GetCaption());
}

void F_WindowSetColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetColour(Arg_GetUInt32(args, 0));
}

void F_WindowGetColour(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetColour());
}

void F_WindowSetCursor(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Window_SetCursor(Arg_GetInt32(args, 0));
}

void F_WindowGetCursor(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_GetCursor());
}

void F_WindowMouseGetX(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_MouseGetX());
}

void F_WindowMouseGetY(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Window_MouseGetY());
}

void F_WindowMouseSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    const int32_t x = Arg_GetInt32(args, 0);
    Window_MouseSet(x, Arg_GetInt32(args, 1));
}

// A view above 31 or not in use maps nothing: the window position comes back.
void F_WindowViewMouseGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetReal(result, View_MouseGetX(Arg_GetInt32(args, 0)));
}

void F_WindowViewMouseGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetReal(result, View_MouseGetY(Arg_GetInt32(args, 0)));
}

void F_WindowViewsMouseGetX(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Device_GetRoomMouseX(0));
}

void F_WindowViewsMouseGetY(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Device_GetRoomMouseY(0));
}

void F_WindowGetVisibleRects(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4));
    const double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1);
    const double x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
    const int count = Window_GetVisibleRects(x1, y1, x2, y2, nullptr, 0);
    std::vector<double> values(size_t(count > 0 ? count : 0) * 8);
    if (count > 0) Window_GetVisibleRects(x1, y1, x2, y2, reinterpret_cast<double(*)[8]>(values.data()), count);
    if (values.empty()) {
        // No display: an empty array.
        RValue_Free(&result);
        result.kind = VALUE_ARRAY;
        result.pArr = ArrayRef_Create(&result);
        return;
    }
    ReturnRealArray(result, int(values.size()), values.data());
}

void F_WindowOne(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, 1.0);
}

void F_WindowZero(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, 0.0);
}

// The rows with no effect here: the window's style and visibility are the
// platform's, and the view-mouse setters have nothing to set.
void F_WindowNoEffect(RValue&, CInstance*, CInstance*, int, RValue*) {}

const BuiltinTableRow kWindowBuiltins[] = {
    {"window_set_visible", F_WindowNoEffect, 1},
    {"window_get_visible", F_WindowOne, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_showborder", F_WindowNoEffect, 1},
    {"window_get_showborder", F_WindowZero, 0},
    {"window_set_showicons", F_WindowNoEffect, 1},
    {"window_get_showicons", F_WindowZero, 0},
    {"window_set_stayontop", F_WindowNoEffect, 1},
    {"window_get_stayontop", F_WindowZero, 0},
    {"window_set_sizeable", F_WindowNoEffect, 1},
    {"window_get_sizeable", F_WindowZero, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_color", F_WindowSetColour, 1},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_get_color", F_WindowGetColour, 0},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_width", F_WindowSetMaxWidth, 1},
    {"window_set_min_height", F_WindowSetMinHeight, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_default", F_WindowNoEffect, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_view_mouse_set", F_WindowNoEffect, 3},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_views_mouse_set", F_WindowNoEffect, 2},
};

}  // namespace

void Window_InstallBuiltins()
{
    Graphics_SetWindowRoutines(kWindowBuiltins, int(sizeof kWindowBuiltins / sizeof kWindowBuiltins[0]));
}
