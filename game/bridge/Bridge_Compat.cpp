// The compatibility scripts: the older room actions, instance creation at an
// object's default depth, a room view set up in one call, view properties by
// a property code, and the start-up tables they need (made once by the three
// generated global scripts, in order, before the first room starts).
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Table.h"
#include "bridge/Bridge_Units_Decl.h"

#include <string>

using namespace bridge;

namespace {

// The rows of the object depth table.
struct DepthRow {
    const char* object;
    double depth;
};
constexpr DepthRow kDepthRows[] = {
    {"obj_player", -10},        {"obj_block", 0},          {"obj_springboard", 1},     {"obj_power_gravity", 0},
    {"obj_saw", 2},             {"obj_saw_base", 1},       {"obj_spike", 0},           {"obj_cannon", 1},
    {"obj_rocket", 2},          {"obj_killzone", 0},       {"obj_display_controller", 0}, {"obj_camera", 999},
    {"obj_credits_controller", 0}, {"obj_camera_menu", 0}, {"obj_game_data", 0},       {"obj_pixel_IsDead", -10},
    {"obj_pixel_explosion", 10}, {"obj_pixel_rocket", 4},  {"obj_pixel_walk", 4},      {"obj_color", 0},
    {"obj_color_change", 0},
};

// The view property codes 0 to 16: the camera getter and setter for codes 0
// to 9, the view getter and setter for 10 to 16. For the camera pairs, `other`
// is the getter of the half a setter keeps and `first` says whether the new
// value is the setter's first argument.
struct ViewCode {
    Function get;
    Function set;
    bool camera;
    Function other;
    bool first;
};
constexpr ViewCode kViewCodes[] = {
    {FN_camera_get_view_x, FN_camera_set_view_pos, true, FN_camera_get_view_y, true},
    {FN_camera_get_view_y, FN_camera_set_view_pos, true, FN_camera_get_view_x, false},
    {FN_camera_get_view_width, FN_camera_set_view_size, true, FN_camera_get_view_height, true},
    {FN_camera_get_view_height, FN_camera_set_view_size, true, FN_camera_get_view_width, false},
    {FN_camera_get_view_angle, FN_camera_set_view_angle, true, FN_COUNT, true},
    {FN_camera_get_view_border_x, FN_camera_set_view_border, true, FN_camera_get_view_border_y, true},
    {FN_camera_get_view_border_y, FN_camera_set_view_border, true, FN_camera_get_view_border_x, false},
    {FN_camera_get_view_speed_x, FN_camera_set_view_speed, true, FN_camera_get_view_speed_y, true},
    {FN_camera_get_view_speed_y, FN_camera_set_view_speed, true, FN_camera_get_view_speed_x, false},
    {FN_camera_get_view_target, FN_camera_set_view_target, true, FN_COUNT, true},
    {FN_view_get_visible, FN_view_set_visible, false, FN_COUNT, true},
    {FN_view_get_xport, FN_view_set_xport, false, FN_COUNT, true},
    {FN_view_get_yport, FN_view_set_yport, false, FN_COUNT, true},
    {FN_view_get_wport, FN_view_set_wport, false, FN_COUNT, true},
    {FN_view_get_hport, FN_view_set_hport, false, FN_COUNT, true},
    {FN_view_get_camera, FN_view_set_camera, false, FN_COUNT, true},
    {FN_view_get_surface_id, FN_view_set_surface_id, false, FN_COUNT, true},
};
constexpr int kViewCodeCount = static_cast<int>(sizeof kViewCodes / sizeof kViewCodes[0]);

// The first code equal to `code` within the epsilon, or -1.
int MatchViewCode(RValue* code)
{
    for (int k = 0; k < kViewCodeCount; ++k) {
        Temp candidate(k);
        if (Equal(code, &candidate)) return k;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- room actions

RValue* lxs_Script_action_current_room(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_action_current_room");
    StartResult(result);
    Temp r;
    Call(self, other, FN_room_restart, &r);
    return result;
}

RValue* lxs_Script_action_end_game(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_action_end_game");
    StartResult(result);
    Temp r;
    Call(self, other, FN_game_end, &r);
    return result;
}

RValue* lxs_Script_action_next_room(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_action_next_room");
    StartResult(result);
    Temp r;
    Call(self, other, FN_room_goto_next, &r);
    return result;
}

RValue* lxs_Script_action_previous_room(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_action_previous_room");
    StartResult(result);
    Temp r;
    Call(self, other, FN_room_goto_previous, &r);
    return result;
}

// ---------------------------------------------------------------- start-up tables

RValue* lxs_Script___init_action(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script___init_action");
    StartResult(result);
    // __part_emit = []; __part_type = [];
    {
        Temp array;
        Call(self, other, FN_new_array, &array);
        Global_Set(OWN___part_emit, &array.value);
    }
    frame.SetLine(1);
    {
        Temp array;
        Call(self, other, FN_new_array, &array);
        Global_Set(OWN___part_type, &array.value);
    }
    // for (i = 0; i <= 15; i++) { __part_type[i] = -1; __part_emit[i] = -1; }
    frame.SetLine(2);
    Temp minusOne(-1);
    for (int32_t i = 0; i <= 15; ++i) {
        frame.SetLine(3);
        Global_SetElement(OWN___part_type, i, &minusOne.value);
        frame.SetLine(4);
        Global_SetElement(OWN___part_emit, i, &minusOne.value);
    }
    return result;
}

RValue* lxs_Script___init_view(CInstance*, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script___init_view");
    StartResult(result);
    return result;
}

RValue* lxs_Script___init_global(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script___init_global");
    StartResult(result);
    Temp r, on, zero(0);
    RValue_InitBool(&on.value, true);
    Call(self, other, FN_layer_force_draw_depth, &r, &on, &zero);
    frame.SetLine(1);
    Call(self, other, FN_draw_set_colour, &r, &zero);
    return result;
}

RValue* lxs_Script___global_object_depths(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script___global_object_depths");
    StartResult(result);
    int32_t row = 0;
    for (const DepthRow& d : kDepthRows) {
        frame.SetLine(2 * row);
        Temp depth(d.depth), name(d.object);
        Global_SetElement(OWN___objectDepths, row, &depth.value);
        frame.SetLine(2 * row + 1);
        Global_SetElement(OWN___objectNames, row, &name.value);
        ++row;
    }
    int line = 2 * row;
    // count = array_length_1d(__objectDepths); __objectID2Depth = [];
    frame.SetLine(line++);
    Temp depths, count;
    Global_Get(OWN___objectDepths, &depths.value);
    Call(self, other, FN_array_length_1d, &count, &depths);
    frame.SetLine(line++);
    {
        Temp array;
        Call(self, other, FN_new_array, &array);
        Global_Set(OWN___objectID2Depth, &array.value);
    }
    // for (i = 0; i < count; i++) { index = asset_get_index(__objectNames[i]);
    //     if (index >= 0) __objectID2Depth[index] = __objectDepths[i]; }
    frame.SetLine(line++);
    Temp zero(0);
    for (int32_t i = 0;; ++i) {
        Temp at(i);
        if (RValue_Compare(&at.value, &count.value, kEpsilon, true) >= 0) break;
        frame.SetLine(line);
        Temp name, index;
        Global_GetElement(OWN___objectNames, i, &name.value);
        Call(self, other, FN_asset_get_index, &index, &name);
        frame.SetLine(line + 1);
        if (RValue_Compare(&index.value, &zero.value, kEpsilon, true) >= 0) {
            frame.SetLine(line + 2);
            Temp depth;
            Global_GetElement(OWN___objectDepths, i, &depth.value);
            Global_SetElement(OWN___objectID2Depth, RValue_GetInt32(&index.value), &depth.value);
        }
    }
    return result;
}

// ---------------------------------------------------------------- instances

RValue* lxs_Script_object_get_depth(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_object_get_depth");
    StartResult(result);
    RValue* object = Arg(argc, args, 0);
    // depth = 0;
    Temp depth(0), zero(0), table, length;
    // if (object >= 0 && object < array_length_1d(__objectID2Depth)) depth = __objectID2Depth[object];
    frame.SetLine(1);
    if (RValue_Compare(object, &zero.value, kEpsilon, true) >= 0) {
        Global_Get(OWN___objectID2Depth, &table.value);
        Call(self, other, FN_array_length_1d, &length, &table);
        if (RValue_Compare(object, &length.value, kEpsilon, true) < 0) {
            frame.SetLine(2);
            Global_GetElement(OWN___objectID2Depth, RValue_GetInt32(object), &depth.value);
        }
    }
    // return depth;
    frame.SetLine(3);
    RValue_Assign(result, &depth.value);
    return result;
}

RValue* lxs_Script_instance_create(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_instance_create");
    StartResult(result);
    // var depth = object_get_depth(object);
    Temp depth;
    RValue* object = Arg(argc, args, 2);
    RValue* depthArgs[] = {object};
    lxs_Script_object_get_depth(self, other, &depth.value, 1, depthArgs);
    // return instance_create_depth(x, y, depth, object);
    frame.SetLine(1);
    Temp created;
    Call(self, other, FN_instance_create_depth, &created, Arg(argc, args, 0), Arg(argc, args, 1), &depth, object);
    RValue_Assign(result, &created.value);
    return result;
}

// ---------------------------------------------------------------- views

RValue* lxs_Script_room_set_view(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_room_set_view");
    enum { ROOM, VIEW, VISIBLE, VX, VY, VW, VH, PX, PY, PW, PH, BX, BY, SX, SY, OBJECT, ARGUMENTS };
    Temp a[ARGUMENTS];
    for (int i = 0; i < ARGUMENTS; ++i) RValue_Assign(&a[i].value, Arg(argc, args, i));
    frame.SetLine(1);
    StartResult(result);
    Temp r, exists;
    frame.SetLine(2);
    Call(self, other, FN_room_exists, &exists, &a[ROOM]);
    if (!Truthy(&exists.value)) {
        frame.SetLine(3);
        Temp number;
        Call(self, other, FN_string, &number, &a[ROOM]);
        const char* text = RValue_GetStringText(&number.value);
        const std::string line = std::string("room_set_view: room ") + (text ? text : "") + " does not exist";
        Temp message(line.c_str());
        Call(self, other, FN_show_debug_message, &r, &message);
    } else {
        Temp lowest(0), highest(7);
        frame.SetLine(4);
        if (RValue_Compare(&a[VIEW].value, &lowest.value, kEpsilon, true) < 0 ||
            RValue_Compare(&a[VIEW].value, &highest.value, kEpsilon, true) > 0) {
            frame.SetLine(5);
            Temp message("room_set_view: view index out of range");
            Call(self, other, FN_show_debug_message, &r, &message);
        } else {
            // The camera built-in takes the speeds before the borders.
            frame.SetLine(6);
            Temp camera, angle(0), old, none(-1);
            Call(self, other, FN_camera_create_view, &camera, &a[VX], &a[VY], &a[VW], &a[VH], &angle, &a[OBJECT],
                 &a[SX], &a[SY], &a[BX], &a[BY]);
            frame.SetLine(7);
            Call(self, other, FN_room_get_camera, &old, &a[ROOM], &a[VIEW]);
            frame.SetLine(8);
            if (!Equal(&old.value, &none.value)) Call(self, other, FN_camera_destroy, &r, &old);
            frame.SetLine(9);
            Call(self, other, FN_room_set_camera, &r, &a[ROOM], &a[VIEW], &camera);
            frame.SetLine(10);
            Call(self, other, FN_room_set_viewport, &r, &a[ROOM], &a[VIEW], &a[VISIBLE], &a[PX], &a[PY], &a[PW],
                 &a[PH]);
        }
    }
    frame.SetLine(11);
    RValue_Release(result);
    RValue_InitReal(result, -1);
    return result;
}

RValue* lxs_Script___view_get(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script___view_get");
    StartResult(result);
    RValue* view = Arg(argc, args, 1);
    // var result = -1; then the chain of codes.
    Temp answer(-1);
    frame.SetLine(1);
    const int k = MatchViewCode(Arg(argc, args, 0));
    if (k >= 0) {
        frame.SetLine(2 + k);
        const ViewCode& c = kViewCodes[k];
        if (c.camera) {
            Temp camera;
            Call(self, other, FN_view_get_camera, &camera, view);
            Call(self, other, c.get, &answer, &camera);
        } else {
            Call(self, other, c.get, &answer, view);
        }
    }
    frame.SetLine(19);
    RValue_Assign(result, &answer.value);
    return result;
}

RValue* lxs_Script___view_set_internal(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script___view_set_internal");
    StartResult(result);
    RValue* view = Arg(argc, args, 1);
    RValue* value = Arg(argc, args, 2);
    const int k = MatchViewCode(Arg(argc, args, 0));
    if (k < 0) return result;
    frame.SetLine(1 + k);
    const ViewCode& c = kViewCodes[k];
    Temp r;
    if (!c.camera) {
        Call(self, other, c.set, &r, view, value);
        return result;
    }
    // Each call that needs the camera fetches it anew.
    Temp camera;
    Call(self, other, FN_view_get_camera, &camera, view);
    if (c.other == FN_COUNT) {
        Call(self, other, c.set, &r, &camera, value);
        return result;
    }
    Temp kept, keptCamera;
    Call(self, other, FN_view_get_camera, &keptCamera, view);
    Call(self, other, c.other, &kept, &keptCamera);
    if (c.first) Call(self, other, c.set, &r, &camera, value, &kept);
    else Call(self, other, c.set, &r, &camera, &kept, value);
    return result;
}

RValue* lxs_Script___view_set(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script___view_set");
    StartResult(result);
    Temp r;
    RValue* setArgs[] = {Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2)};
    lxs_Script___view_set_internal(self, other, &r.value, 3, setArgs);
    frame.SetLine(1);
    Temp answer;
    lxs_Script___view_get(self, other, &answer.value, 2, setArgs);
    RValue_Assign(result, &answer.value);
    return result;
}

// ---------------------------------------------------------------- global scripts

void lxs_GlobalScript_0(CInstance* self, CInstance* other)
{
    // The first of the game's code the engine runs, after it bound the names.
    Bridge_ReportUnbound();
    ScriptFrameScope frame("lxs_GlobalScript_0");
    Temp r;
    lxs_Script___init_action(self, other, &r.value, 0, nullptr);
}

void lxs_GlobalScript_1(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_GlobalScript_1");
    Temp r;
    lxs_Script___init_global(self, other, &r.value, 0, nullptr);
}

void lxs_GlobalScript_2(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_GlobalScript_2");
    Temp r;
    lxs_Script___global_object_depths(self, other, &r.value, 0, nullptr);
}
