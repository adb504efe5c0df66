// The display controller (object 23): the persistent instance of the start
// room. Create sets the shared globals, the user folders and the system
// property lists; Alarm 1 picks full screen or a window, Alarm 0 leaves the
// start room; every step maps the mouse into the room, finds the gamepad,
// shows the resize cursors on the window's border and runs the sizing; while
// the start room is shown, Draw GUI writes the system banner over the display.
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

constexpr double kDesignW = 480, kDesignH = 270;
constexpr double kBand = 2;
constexpr const char* kFolders[] = {"User levels\\", "Downloaded levels\\", "Imported levels\\", "Cache\\"};
constexpr const char* kHyphens = "----------------------------------------";

// string(value) as the game prints it.
std::string Printed(CInstance* self, CInstance* other, RValue* value)
{
    Temp r;
    Call(self, other, FN_string, &r.value, value);
    const char* text = RValue_GetStringText(&r.value);
    return text ? text : "";
}

void GlobalSetText(OwnName v, int32_t index, const std::string& text)
{
    Temp t(text.c_str());
    if (index < 0) Global_Set(v, &t.value);
    else Global_SetElement(v, index, &t.value);
}

void SizeWindow(CInstance* self, CInstance* other) { CallDo(self, other, FN_window_set_size, kDesignW, kDesignH); }

// The values and keys of the system property map, its first entry left out.
void ReadSystemProperties(CInstance* self, CInstance* other)
{
    const double info = CallReals(self, other, FN_os_get_info);
    if (info == -1) {
        Temp none(-1);
        Global_SetElement(OWN_os_map_data, 0, &none.value);
        Global_SetReal(OWN_os_map_size, 0);
        GlobalSetText(OWN_os_map_info, 0, "");
        return;
    }
    const double size = CallReals(self, other, FN_ds_map_size, info) - 1;
    Global_SetReal(OWN_os_map_size, size);
    Temp map(info), key;
    Call(self, other, FN_ds_map_find_first, &key.value, &map.value);
    for (int32_t i = 0; i < size; ++i) {
        Temp next, value;
        Call(self, other, FN_ds_map_find_next, &next.value, &map.value, &key.value);
        RValue_Assign(&key.value, &next.value);
        Call(self, other, FN_ds_map_find_value, &value.value, &map.value, &key.value);
        Global_SetElement(OWN_os_map_data, i, &value.value);
        GlobalSetText(OWN_os_map_info, i, Printed(self, other, &key.value));
    }
    CallDo(self, other, FN_ds_map_destroy, info);
}

bool InWindowArgument(CInstance* self, CInstance* other)
{
    const double count = CallReals(self, other, FN_parameter_count);
    for (double i = 0; i < count; ++i) {
        Temp r, index(i);
        Call(self, other, FN_parameter_string, &r.value, &index.value);
        const char* text = RValue_GetStringText(&r.value);
        if (text && std::string(text) == "-inawindow") return true;
    }
    return false;
}

// The resize cursor of the first border zone pair holding the mouse, or 0.
double BorderCursor(CInstance* self, CInstance* other, double mx, double my, double wx, double wy, double ww,
                    double wh)
{
    struct Zone {
        double x1, y1, x2, y2;
    };
    const double b = kBand, r = wx + ww, d = wy + wh;
    const struct {
        Zone first, second;
        double cursor;
    } pairs[] = {
        {{wx - b, wy - b, wx + b, wy + b}, {r - b, d - b, r + b, d + b}, -8},  // cr_size_nwse
        {{wx - b, wy + b, wx + b, d - b}, {r - b, wy + b, r + b, d - b}, -9},  // cr_size_we
        {{wx + b, wy - b, r - b, wy + b}, {wx + b, d - b, r - b, d + b}, -7},  // cr_size_ns
        {{r - b, wy - b, r + b, wy + b}, {wx - b, d - b, wx + b, d + b}, -6},  // cr_size_nesw
    };
    auto holds = [&](const Zone& z) {
        return CallReals(self, other, FN_point_in_rectangle, mx, my, z.x1, z.y1, z.x2, z.y2) > 0.5;
    };
    for (const auto& p : pairs)
        if (holds(p.first) || holds(p.second)) return p.cursor;
    return 0;
}

void BorderCursors(CInstance* self, CInstance* other)
{
    if (Builtin_Real(self, VAR_os_type) != 0 || CallReals(self, other, FN_window_get_fullscreen) > 0.5) {
        Global_SetReal(OWN_in_window, 1);
        return;
    }
    const double mx = CallReals(self, other, FN_display_mouse_get_x);
    const double my = CallReals(self, other, FN_display_mouse_get_y);
    const double wx = CallReals(self, other, FN_window_get_x), wy = CallReals(self, other, FN_window_get_y);
    const double ww = CallReals(self, other, FN_window_get_width), wh = CallReals(self, other, FN_window_get_height);
    if (CallReals(self, other, FN_point_in_rectangle, mx, my, wx - kBand, wy - kBand, wx + ww + kBand,
                  wy + wh + kBand) <= 0.5) {
        Global_SetReal(OWN_in_window, 0);
        return;
    }
    const double cursor = BorderCursor(self, other, mx, my, wx, wy, ww, wh);
    if (cursor == 0) {
        Global_SetReal(OWN_in_window, 1);
        return;
    }
    Builtin_SetReal(self, VAR_cursor_sprite, ARRAY_INDEX_NONE, -1);
    CallDo(self, other, FN_window_set_cursor, cursor);
    Global_SetReal(OWN_in_window, 0);
}

std::string Banner(CInstance* self, CInstance* other)
{
    std::string info;
    const double size = Global_Real(OWN_os_map_size);
    for (int32_t i = 0; i < size; ++i) {
        Temp value;
        Global_GetElement(OWN_os_map_data, i, &value.value);
        info += Printed(self, other, &value.value) + "\n";
    }
    Temp os;
    Builtin_Get(self, VAR_os_type, ARRAY_INDEX_NONE, &os.value);
    const double type = os.Real();
    const std::string crlf = "\r\n";
    std::string text = std::string(kHyphens) + crlf + "               Properties" + crlf + kHyphens + crlf;
    text += "Timezone: 0" + crlf + "OS: " + Printed(self, other, &os.value) + crlf;
    const struct {
        const char* label;
        double type;
    } systems[] = {{"Is Android: ", 4}, {"Is iOS: ", 3}, {"Is Windows: ", 0}, {"Is MacOSX: ", 1}, {"Is Linux: ", 6}};
    for (const auto& s : systems) text += std::string(s.label) + (type == s.type ? "1" : "0") + crlf;
    text += "Runtime: 2.2.2.326" + crlf;
    text += crlf + kHyphens + crlf + "             OS properties" + crlf + kHyphens + crlf;
    text += info;
    text += crlf + "Initializing...";
    return text;
}

}  // namespace

void lxs_Object_obj_display_controller_PreCreate_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_display_controller_PreCreate_0");
    Temp r;
    Call(self, other, FN_event_inherited, &r.value);
}

void lxs_Object_obj_display_controller_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_display_controller_Create_0");
    Global_SetReal(OWN_device, 0);
    Global_SetReal(OWN_x_camera, 0);
    Global_SetReal(OWN_y_camera, 0);
    frame.SetLine(1);
    Global_SetReal(OWN_mouseX, Builtin_Real(self, VAR_mouse_x));
    Global_SetReal(OWN_mouseY, Builtin_Real(self, VAR_mouse_y));
    frame.SetLine(2);
    Global_SetReal(OWN_resolution, 1);
    Global_SetReal(OWN_lvl_start, 0);
    Global_SetReal(OWN_in_window, 1);
    Global_SetReal(OWN_debug, 0);
    frame.SetLine(3);
    Temp directory;
    Builtin_Get(self, VAR_working_directory, ARRAY_INDEX_NONE, &directory.value);
    const char* base = RValue_GetStringText(&directory.value);
    for (int32_t i = 0; i < 4; ++i) GlobalSetText(OWN_directory, i, std::string(base ? base : "") + kFolders[i]);
    frame.SetLine(4);
    ReadSystemProperties(self, other);
    frame.SetLine(5);
    GlobalSetText(OWN_level_name, -1, "");
    frame.SetLine(6);
    CallDo(self, other, FN_window_mouse_set, CallReals(self, other, FN_display_get_width) / 2,
              CallReals(self, other, FN_display_get_height) / 2);
    frame.SetLine(7);
    Builtin_SetReal(self, VAR_depth, ARRAY_INDEX_NONE, -9999);
    frame.SetLine(8);
    CallDo(self, other, FN_randomize);
    Builtin_SetReal(self, VAR_alarm, 0, CallReals(self, other, FN_random_range, 0.2, 1.2) * 60);
    Builtin_SetReal(self, VAR_alarm, 1, Builtin_Real(self, VAR_alarm, 0) / 2);
    frame.SetLine(9);
    Own_SetReal(self, OWN_boot_loaded, 0);
    Builtin_SetReal(self, VAR_image_alpha, ARRAY_INDEX_NONE, 0);
}

void lxs_Object_obj_display_controller_Alarm_1(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_display_controller_Alarm_1");
    const bool full = !InWindowArgument(self, other);
    frame.SetLine(1);
    if (full) {
        Temp r, file("User_data.zqx"), section("window_data"), key("fullscreen"), fallback(1), value;
        Call(self, other, FN_ini_open, &r.value, &file.value);
        Call(self, other, FN_ini_read_real, &value.value, &section.value, &key.value, &fallback.value);
        Call(self, other, FN_ini_close, &r.value);
        Call(self, other, FN_window_set_fullscreen, &r.value, &value.value);
    } else {
        CallDo(self, other, FN_window_set_fullscreen, 0);
    }
    frame.SetLine(2);
    SizeWindow(self, other);
}

void lxs_Object_obj_display_controller_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_display_controller_Alarm_0");
    CallDo(self, other, FN_room_goto_next);
    frame.SetLine(1);
    SizeWindow(self, other);
    frame.SetLine(2);
    Own_SetReal(self, OWN_boot_loaded, 1);
}

void lxs_Object_obj_display_controller_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_display_controller_Step_0");
    const double camera = Builtin_Real(self, VAR_view_camera, 0);
    Global_SetReal(OWN_mouseX, Global_Real(OWN_x_camera) + CallReals(self, other, FN_window_mouse_get_x) /
                                                               CallReals(self, other, FN_window_get_width) *
                                                               CallReals(self, other, FN_camera_get_view_width, camera));
    Global_SetReal(OWN_mouseY, Global_Real(OWN_y_camera) + CallReals(self, other, FN_window_mouse_get_y) /
                                                               CallReals(self, other, FN_window_get_height) *
                                                               CallReals(self, other, FN_camera_get_view_height, camera));
    frame.SetLine(1);
    const double pads = CallReals(self, other, FN_gamepad_get_device_count);
    Global_SetReal(OWN_maxpads, pads);
    for (double i = 0; i < Global_Real(OWN_maxpads); ++i)
        if (CallReals(self, other, FN_gamepad_is_connected, i) > 0.5) Global_SetReal(OWN_device, i);
    frame.SetLine(2);
    BorderCursors(self, other);
    frame.SetLine(3);
    Temp r, w(kDesignW), h(kDesignH);
    RValue* args[] = {&w.value, &h.value};
    lxs_Script_scr_safezone(self, other, &r.value, 2, args);
}

void lxs_Object_obj_display_controller_Draw_64(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_display_controller_Draw_64");
    if (Builtin_Real(self, VAR_room) != 0) return;
    frame.SetLine(1);
    {
        const double dw = CallReals(self, other, FN_display_get_width), dh = CallReals(self, other, FN_display_get_height);
        Temp r, surface, w(dw), h(dh);
        Builtin_Get(self, VAR_application_surface, ARRAY_INDEX_NONE, &surface.value);
        Call(self, other, FN_surface_resize, &r.value, &surface.value, &w.value, &h.value);
        CallDo(self, other, FN_display_set_gui_size, dw, dh);
    }
    frame.SetLine(2);
    const std::string text = Banner(self, other);
    frame.SetLine(3);
    CallDo(self, other, FN_draw_set_font, 1);
    CallDo(self, other, FN_draw_set_colour, 0xFFFFFF);
    {
        Temp r, x(5), y(5), t(text.c_str());
        Call(self, other, FN_draw_text, &r.value, &x.value, &y.value, &t.value);
    }
    CallDo(self, other, FN_draw_set_font, -1);
}
