// The room part of the global block: the current room's settings, its eight
// legacy background slots and its eight view records. Indexed variables take
// an index 0 to 7; any other index, or none, means slot 0. The view variables
// change the room's view records only, never a camera. Before the first room
// there is nothing to read (0, or the empty caption) and nothing to write.
#include <cstdint>
#include <cstring>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "world/Frame_RateTimer.h"
#include "gamedata/Game_Header.h"
#include "render/Window_Views.h"
#include "world/Room_Main.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"

namespace {
constexpr int32_t kRoomSlots = 8;

// ---------------------------------------------------------------- settings

template <int32_t CRoom::*Field>
bool GetRoomInt(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_RunRoom ? g_RunRoom->*Field : 0);
}
template <int32_t CRoom::*Field>
bool SetRoomRounded(CInstance*, int32_t, RValue* value)
{
    const int32_t v = BuiltinValue_Rounded(value);
    if (!g_RunRoom) return false;
    g_RunRoom->*Field = v;
    return true;
}

template <bool CRoom::*Field>
bool GetRoomSwitch(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_RunRoom && g_RunRoom->*Field ? 1.0 : 0.0);
}
template <bool CRoom::*Field>
bool SetRoomSwitch(CInstance*, int32_t, RValue* value)
{
    const bool on = BuiltinValue_SwitchByRounding(value);
    if (!g_RunRoom) return false;
    g_RunRoom->*Field = on;
    return true;
}

bool GetRoomCaption(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_String(result, g_RunRoom ? g_RunRoom->m_caption : "");
}
// A string is copied into the room; anything else leaves it without caption.
bool SetRoomCaption(CInstance*, int32_t, RValue* value)
{
    if (!g_RunRoom) return false;
    const char* text = RValue_GetStringText(value);
    char* copy = nullptr;
    if (text) {
        const size_t n = strlen(text) + 1;
        copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
        if (!copy) return false;
        memcpy(copy, text, n);
    }
    if (g_RunRoom->m_caption) LX_FREE(g_RunRoom->m_caption);
    g_RunRoom->m_caption = copy;
    return true;
}

// A version-2 game runs at the frame-rate timer's rate; an older one at the
// room's speed.
bool GetRoomSpeed(CInstance*, int32_t, RValue* result)
{
    if (Header_IsVersion2()) return BuiltinResult_Real(result, g_FrameRateTimer.GetFPS());
    return BuiltinResult_Real(result, g_RunRoom ? g_RunRoom->m_speed : 0);
}
bool SetRoomSpeed(CInstance*, int32_t, RValue* value)
{
    if (BuiltinValue_Rounded(value) < 1) {
        Error_ReportRuntime("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (Header_IsVersion2()) {
        g_FrameRateTimer.SetFrameRate(BuiltinValue_Number(value));
        return true;
    }
    if (!g_RunRoom) return false;
    g_RunRoom->m_speed = BuiltinValue_Truncated(value);
    return true;
}

bool GetBackgroundColour(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_RunRoom ? static_cast<double>(g_RunRoom->m_colour) : 0.0);
}
bool SetBackgroundColour(CInstance*, int32_t, RValue* value)
{
    const int32_t colour = BuiltinValue_Rounded(value);
    if (!g_RunRoom) return false;
    g_RunRoom->m_colour = static_cast<uint32_t>(colour);
    return true;
}

// ---------------------------------------------------------------- background slots

RoomBackground* Background(int32_t index)
{
    return g_RunRoom ? &g_RunRoom->m_backgrounds[BuiltinIndex_Clamp(index, kRoomSlots)] : nullptr;
}

template <bool RoomBackground::*Field>
bool GetBackgroundSwitch(CInstance*, int32_t index, RValue* result)
{
    const RoomBackground* b = Background(index);
    return BuiltinResult_Real(result, b && b->*Field ? 1.0 : 0.0);
}
template <bool RoomBackground::*Field>
bool SetBackgroundSwitch(CInstance*, int32_t index, RValue* value)
{
    const bool on = BuiltinValue_SwitchByRounding(value);
    RoomBackground* b = Background(index);
    if (!b) return false;
    b->*Field = on;
    return true;
}

template <float RoomBackground::*Field>
bool GetBackgroundFloat(CInstance*, int32_t index, RValue* result)
{
    const RoomBackground* b = Background(index);
    return BuiltinResult_Real(result, b ? static_cast<double>(b->*Field) : 0.0);
}
template <float RoomBackground::*Field>
bool SetBackgroundFloat(CInstance*, int32_t index, RValue* value)
{
    const float v = BuiltinValue_Single(value);
    RoomBackground* b = Background(index);
    if (!b) return false;
    b->*Field = v;
    return true;
}

bool GetBackgroundIndex(CInstance*, int32_t index, RValue* result)
{
    const RoomBackground* b = Background(index);
    return BuiltinResult_Real(result, b ? b->index : 0);
}
bool SetBackgroundIndex(CInstance*, int32_t index, RValue* value)
{
    const int32_t v = BuiltinValue_Rounded(value);
    RoomBackground* b = Background(index);
    if (!b) return false;
    b->index = v;
    return true;
}

bool GetBackgroundBlend(CInstance*, int32_t index, RValue* result)
{
    const RoomBackground* b = Background(index);
    return BuiltinResult_Real(result, b ? static_cast<double>(b->blend) : 0.0);
}
bool SetBackgroundBlend(CInstance*, int32_t index, RValue* value)
{
    const int32_t v = BuiltinValue_Rounded(value);
    RoomBackground* b = Background(index);
    if (!b) return false;
    b->blend = static_cast<uint32_t>(v);
    return true;
}

// The size of the background asset the slot names; 0 when it does not exist.
template <bool Height>
bool GetBackgroundSize(CInstance*, int32_t index, RValue* result)
{
    const RoomBackground* b = Background(index);
    const CBackground* asset = b ? Background_Get(b->index) : nullptr;
    double size = 0.0;
    if (asset) size = Height ? asset->GetHeight() : asset->GetWidth();
    return BuiltinResult_Real(result, size);
}

// ---------------------------------------------------------------- view records

RoomView* View(int32_t index)
{
    return g_RunRoom ? &g_RunRoom->m_views[BuiltinIndex_Clamp(index, kRoomSlots)] : nullptr;
}

bool GetViewVisible(CInstance*, int32_t index, RValue* result)
{
    const RoomView* v = View(index);
    return BuiltinResult_Real(result, v && v->visible ? 1.0 : 0.0);
}
bool SetViewVisible(CInstance*, int32_t index, RValue* value)
{
    const bool on = BuiltinValue_SwitchByRounding(value);
    RoomView* v = View(index);
    if (!v) return false;
    v->visible = on;
    return true;
}

// The area and angle: single precision; the view transform must be rebuilt.
template <float RoomView::*Field>
bool GetViewFloat(CInstance*, int32_t index, RValue* result)
{
    const RoomView* v = View(index);
    return BuiltinResult_Real(result, v ? static_cast<double>(v->*Field) : 0.0);
}
template <float RoomView::*Field>
bool SetViewFloat(CInstance*, int32_t index, RValue* value)
{
    const float f = BuiltinValue_Single(value);
    RoomView* v = View(index);
    if (!v) return false;
    v->*Field = f;
    GR_MarkViewChanged();
    return true;
}

// The integer fields; the port ones move the picture and mark the transform.
template <int32_t RoomView::*Field>
bool GetViewInt(CInstance*, int32_t index, RValue* result)
{
    const RoomView* v = View(index);
    return BuiltinResult_Real(result, v ? v->*Field : 0);
}
template <int32_t RoomView::*Field, bool MarksTransform>
bool SetViewInt(CInstance*, int32_t index, RValue* value)
{
    const int32_t n = BuiltinValue_Rounded(value);
    RoomView* v = View(index);
    if (!v) return false;
    v->*Field = n;
    if (MarksTransform) GR_MarkViewChanged();
    return true;
}

bool GetViewCurrent(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_GameGlobals.viewCurrent);
}

}  // namespace

void Variable_BuiltIn_InitRoom()
{
    using B = RoomBackground;
    using V = RoomView;
    Variable_AddBuiltin("room_width", GetRoomInt<&CRoom::m_width>, SetRoomRounded<&CRoom::m_width>);
    Variable_AddBuiltin("room_height", GetRoomInt<&CRoom::m_height>, SetRoomRounded<&CRoom::m_height>);
    Variable_AddBuiltin("room_caption", GetRoomCaption, SetRoomCaption);
    Variable_AddBuiltin("room_speed", GetRoomSpeed, SetRoomSpeed);
    Variable_AddBuiltin("room_persistent", GetRoomSwitch<&CRoom::m_persistent>, SetRoomSwitch<&CRoom::m_persistent>);
    Variable_AddBuiltin("background_color", GetBackgroundColour, SetBackgroundColour);
    Variable_AddBuiltin("background_showcolor", GetRoomSwitch<&CRoom::m_showColour>,
                        SetRoomSwitch<&CRoom::m_showColour>);
    Variable_AddBuiltin("background_colour", GetBackgroundColour, SetBackgroundColour);
    Variable_AddBuiltin("background_showcolour", GetRoomSwitch<&CRoom::m_showColour>,
                        SetRoomSwitch<&CRoom::m_showColour>);
    Variable_AddBuiltin("background_visible", GetBackgroundSwitch<&B::visible>, SetBackgroundSwitch<&B::visible>);
    Variable_AddBuiltin("background_foreground", GetBackgroundSwitch<&B::foreground>,
                        SetBackgroundSwitch<&B::foreground>);
    Variable_AddBuiltin("background_index", GetBackgroundIndex, SetBackgroundIndex);
    Variable_AddBuiltin("background_x", GetBackgroundFloat<&B::x>, SetBackgroundFloat<&B::x>);
    Variable_AddBuiltin("background_y", GetBackgroundFloat<&B::y>, SetBackgroundFloat<&B::y>);
    Variable_AddBuiltin("background_width", GetBackgroundSize<false>, nullptr);
    Variable_AddBuiltin("background_height", GetBackgroundSize<true>, nullptr);
    Variable_AddBuiltin("background_htiled", GetBackgroundSwitch<&B::tileH>, SetBackgroundSwitch<&B::tileH>);
    Variable_AddBuiltin("background_vtiled", GetBackgroundSwitch<&B::tileV>, SetBackgroundSwitch<&B::tileV>);
    Variable_AddBuiltin("background_xscale", GetBackgroundFloat<&B::xscale>, SetBackgroundFloat<&B::xscale>);
    Variable_AddBuiltin("background_yscale", GetBackgroundFloat<&B::yscale>, SetBackgroundFloat<&B::yscale>);
    Variable_AddBuiltin("background_hspeed", GetBackgroundFloat<&B::hspeed>, SetBackgroundFloat<&B::hspeed>);
    Variable_AddBuiltin("background_vspeed", GetBackgroundFloat<&B::vspeed>, SetBackgroundFloat<&B::vspeed>);
    Variable_AddBuiltin("background_blend", GetBackgroundBlend, SetBackgroundBlend);
    Variable_AddBuiltin("background_alpha", GetBackgroundFloat<&B::alpha>, SetBackgroundFloat<&B::alpha>);
    Variable_AddBuiltin("view_enabled", GetRoomSwitch<&CRoom::m_viewsEnabled>, SetRoomSwitch<&CRoom::m_viewsEnabled>);
    Variable_AddBuiltin("view_current", GetViewCurrent, nullptr);
    Variable_AddBuiltin("view_visible", GetViewVisible, SetViewVisible);
    Variable_AddBuiltin("view_xview", GetViewFloat<&V::x>, SetViewFloat<&V::x>);
    Variable_AddBuiltin("view_yview", GetViewFloat<&V::y>, SetViewFloat<&V::y>);
    Variable_AddBuiltin("view_wview", GetViewFloat<&V::width>, SetViewFloat<&V::width>);
    Variable_AddBuiltin("view_hview", GetViewFloat<&V::height>, SetViewFloat<&V::height>);
    Variable_AddBuiltin("view_xport", GetViewInt<&V::portX>, SetViewInt<&V::portX, true>);
    Variable_AddBuiltin("view_yport", GetViewInt<&V::portY>, SetViewInt<&V::portY, true>);
    Variable_AddBuiltin("view_wport", GetViewInt<&V::portWidth>, SetViewInt<&V::portWidth, true>);
    Variable_AddBuiltin("view_hport", GetViewInt<&V::portHeight>, SetViewInt<&V::portHeight, true>);
    Variable_AddBuiltin("view_angle", GetViewFloat<&V::angle>, SetViewFloat<&V::angle>);
    Variable_AddBuiltin("view_hborder", GetViewInt<&V::borderX>, SetViewInt<&V::borderX, false>);
    Variable_AddBuiltin("view_vborder", GetViewInt<&V::borderY>, SetViewInt<&V::borderY, false>);
    Variable_AddBuiltin("view_hspeed", GetViewInt<&V::speedX>, SetViewInt<&V::speedX, false>);
    Variable_AddBuiltin("view_vspeed", GetViewInt<&V::speedY>, SetViewInt<&V::speedY, false>);
    Variable_AddBuiltin("view_object", GetViewInt<&V::object>, SetViewInt<&V::object, false>);
    Variable_AddBuiltin("view_surface_id", GetViewInt<&V::surfaceId>, SetViewInt<&V::surfaceId, false>);
    Variable_AddBuiltin("view_camera", GetViewInt<&V::cameraId>, SetViewInt<&V::cameraId, false>);
}
