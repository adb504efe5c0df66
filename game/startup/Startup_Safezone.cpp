// Keeps the window, the GUI size and the application surface in step: the
// display controller runs scr_safezone every step with the design size. The
// GUI keeps the design size on the side that limits the window, the surface
// is the GUI times the largest half-step resolution factor that fits (or the
// window times the editor's quality in the editor's room), the window's place
// and size are saved once the start room has been left, and the first run
// gives every later room a view camera of the design size. scr_sleep waits
// on the millisecond clock.
#include <algorithm>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "startup/Startup_Sizing.h"

using namespace bridge;

namespace {

constexpr double kEditorRoom = 4, kEditorObject = 32;
constexpr double kMinimiseCommand = 61472;

bool InstanceHas(CInstance* self, CInstance* other, const char* name)
{
    Temp r, id, text(name);
    Builtin_Get(self, VAR_id, ARRAY_INDEX_NONE, &id.value);
    Call(self, other, FN_variable_instance_exists, &r.value, &id.value, &text.value);
    return Truthy(&r.value);
}

bool GlobalHas(CInstance* self, CInstance* other, const char* name)
{
    Temp r, text(name);
    Call(self, other, FN_variable_global_exists, &r.value, &text.value);
    return Truthy(&r.value);
}

// The four "window_data" keys of the settings file.
void SaveWindow(CInstance* self, CInstance* other)
{
    Temp r, file("User_data.zqx");
    Call(self, other, FN_ini_open, &r.value, &file.value);
    const struct {
        const char* key;
        Function get;
    } keys[] = {{"x", FN_window_get_x}, {"y", FN_window_get_y}, {"width", FN_window_get_width},
                {"height", FN_window_get_height}};
    for (const auto& k : keys) {
        Temp section("window_data"), key(k.key), value(CallReals(self, other, k.get));
        Call(self, other, FN_ini_write_real, &r.value, &section.value, &key.value, &value.value);
    }
    Call(self, other, FN_ini_close, &r.value);
}

// editor_quality of the first editor instance, clamped to 0.25 .. 1.
double EditorQuality(CInstance* self, CInstance* other)
{
    Temp editor, name("editor_quality"), quality;
    {
        Temp object(kEditorObject), first(0);
        Call(self, other, FN_instance_find, &editor.value, &object.value, &first.value);
    }
    Call(self, other, FN_variable_instance_get, &quality.value, &editor.value, &name.value);
    Temp r, low(0.25), high(1);
    Call(self, other, FN_clamp, &r.value, &quality.value, &low.value, &high.value);
    return r.Real();
}

void Size(CInstance* self, CInstance* other, double idealW, double idealH, double w, double h, bool windowed)
{
    if (windowed) {
        Own_SetReal(self, OWN_actual_width, w);
        Own_SetReal(self, OWN_actual_height, h);
        if (Truthy(Own_Ref(self, OWN_boot_loaded))) SaveWindow(self, other);
    }
    const double aspect = Global_Real(OWN_aspect_ratio);
    double iw = w;
    double ih = CallReals(self, other, FN_round, iw / aspect + 0.5);
    if (ih > h) {
        ih = h;
        iw = CallReals(self, other, FN_round, ih * aspect + 0.5);
    }
    const double sx = w / iw, sy = h / ih;
    iw = idealW * sx;
    ih = idealH * sy;
    Global_SetReal(OWN_ideal_width, iw);
    Global_SetReal(OWN_ideal_height, ih);

    double sw, sh;
    const bool editor = Builtin_Real(self, VAR_room) == kEditorRoom &&
                        CallReals(self, other, FN_instance_exists, kEditorObject) > 0.5;
    if (editor) {
        const double q = EditorQuality(self, other);
        sw = w * q;
        sh = h * q;
    } else {
        const double factor = Sizing_FittedResolution(Global_Real(OWN_resolution), std::max(iw, ih), std::max(w, h));
        Global_SetReal(OWN_resolution, factor);
        sw = iw * factor;
        sh = ih * factor;
    }
    if (sw < 10) sw = 10;
    if (sh < 10) sh = 10;
    {
        Temp r, surface, rw(CallReals(self, other, FN_round, sw)), rh(CallReals(self, other, FN_round, sh));
        Builtin_Get(self, VAR_application_surface, ARRAY_INDEX_NONE, &surface.value);
        Call(self, other, FN_surface_resize, &r.value, &surface.value, &rw.value, &rh.value);
    }
    CallDo(self, other, FN_display_set_gui_size, iw, ih);
}

// The first run: a design-size camera for view 0 of every room after the
// start room, the minimise command off and the window's minimum size.
void PrepareRooms(CInstance* self, CInstance* other, double idealW, double idealH)
{
    const double last = Builtin_Real(self, VAR_room_last);
    for (double i = 1; i <= last; ++i) {
        if (CallReals(self, other, FN_room_exists, i) <= 0.5) continue;
        Temp iw, ih;
        Global_Get(OWN_ideal_width, &iw.value);
        Global_Get(OWN_ideal_height, &ih.value);
        // A pass whose ideal size holds undefined makes no camera: the room's
        // view 0 then gets none (-1).
        double cam = -1;
        if (iw.value.Kind() != VALUE_UNDEFINED && ih.value.Kind() != VALUE_UNDEFINED)
            cam = CallReals(self, other, FN_camera_create_view, 0, 0, idealW, idealH, 0, -1, 0, 0, 0, 0);
        const double old = CallReals(self, other, FN_room_get_camera, i, 0);
        if (old != -1) CallDo(self, other, FN_camera_destroy, old);
        CallDo(self, other, FN_room_set_camera, i, 0, cam);
        CallDo(self, other, FN_room_set_viewport, i, 0, 1, 0, 0, 1, 1);
        CallDo(self, other, FN_room_set_view_enabled, i, 1);
    }
    {
        Temp r, command(kMinimiseCommand), active(0);
        RValue* args[] = {&command.value, &active.value};
        lxs_Script_window_command_set_active(self, other, &r.value, 2, args);
    }
    CallDo(self, other, FN_window_set_min_width, idealW);
    CallDo(self, other, FN_window_set_min_height, idealH);
    Own_SetReal(self, OWN_first_frame, 0);
}

}  // namespace

RValue* lxs_Script_scr_safezone(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_safezone");
    StartResult(result);
    const double idealW = RValue_GetReal(Arg(argc, args, 0)), idealH = RValue_GetReal(Arg(argc, args, 1));
    if (!InstanceHas(self, other, "first_frame")) Own_SetReal(self, OWN_first_frame, 1);
    frame.SetLine(1);
    Global_SetReal(OWN_aspect_ratio, idealW / idealH);
    if (!GlobalHas(self, other, "resolution")) Global_SetReal(OWN_resolution, 1);
    frame.SetLine(2);
    const bool full = CallReals(self, other, FN_window_get_fullscreen) > 0.5;
    const double w = CallReals(self, other, full ? FN_display_get_width : FN_window_get_width);
    const double h = CallReals(self, other, full ? FN_display_get_height : FN_window_get_height);
    if (!InstanceHas(self, other, "actual_width")) {
        Own_SetReal(self, OWN_actual_width, w);
        Own_SetReal(self, OWN_actual_height, h);
    }
    frame.SetLine(3);
    Temp tw(w), th(h);
    const bool changed =
        !Equal(Own_Ref(self, OWN_actual_width), &tw.value) || !Equal(Own_Ref(self, OWN_actual_height), &th.value);
    // A client of nothing (a minimised window) keeps the previous sizes:
    // nothing is divided by it and nothing is saved.
    if ((full || changed) && w > 0 && h > 0) Size(self, other, idealW, idealH, w, h, !full);
    frame.SetLine(4);
    if (Truthy(Own_Ref(self, OWN_first_frame))) PrepareRooms(self, other, idealW, idealH);
    RValue_Release(result);
    RValue_InitReal(result, -1);
    return result;
}

RValue* lxs_Script_scr_sleep(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_sleep");
    StartResult(result);
    const double end = Builtin_Real(self, VAR_current_time) + RValue_GetReal(Arg(argc, args, 0));
    while (Builtin_Real(self, VAR_current_time) < end) {
    }
    RValue_Release(result);
    RValue_InitReal(result, -1);
    return result;
}
