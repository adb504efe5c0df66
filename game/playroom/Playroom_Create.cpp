// The play-room controller's set-up and life: its Create event, the order of
// its Step event, its alarms (switching the activation on, ending a test run,
// leaving or replaying the level, removing a second controller) and the
// readers the other controller files share (see Playroom_Camera.h).
#include <cmath>
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "playroom/Playroom_Camera.h"
#include "runtime/Array_Ref.h"

using namespace bridge;
using namespace play;

namespace room {

bool InEditor(CInstance* self) { return InRoom(self, kEditorRoom); }
double RoomSpeed(CInstance* self) { return Var(self, VAR_room_speed); }
double IdealWidth() { return G(OWN_ideal_width); }
double IdealHeight() { return G(OWN_ideal_height); }

CInstance* FirstHero(CInstance* self)
{
    if (!True(Fn(self, FN_instance_exists, {OBJ_PLAYER}))) return nullptr;
    return ById(Fn(self, FN_instance_find, {OBJ_PLAYER, 0}));
}

CInstance* SeatHero(CInstance* self, int seat)
{
    const double id = OwnElement(self, OWN_player_id, seat);
    if (Same(id, -1) || !True(Fn(self, FN_instance_exists, {id}))) return nullptr;
    return ById(id);
}

bool SeatsSet(CInstance* self)
{
    return !Same(OwnElement(self, OWN_player_id, 0), -1) && !Same(OwnElement(self, OWN_player_id, 1), -1);
}

double ViewCamera(CInstance* self, int view) { return Var(self, VAR_view_camera, view); }

double FnText(CInstance* self, Function f, const char* text, std::initializer_list<double> numbers)
{
    RValue values[8];
    RValue* list[8] = {};
    RValue_InitString(&values[0], text);
    list[0] = &values[0];
    int n = 1;
    for (double d : numbers) {
        RValue_InitReal(&values[n], d);
        list[n] = &values[n];
        ++n;
    }
    Temp r;
    VM_CallBuiltinRef(self, self, &r.value, n, &g_Functions[f], list);
    for (int i = 0; i < n; ++i) RValue_Release(&values[i]);
    return NoValue(&r.value) ? 0 : r.Real();
}

}  // namespace room

using namespace room;

namespace {

// The platform's name by os_type; null leaves `os` unset.
const char* OsName(double type)
{
    static const struct {
        double type;
        const char* name;
    } kNames[] = {{18, "os_uwp"},     {9, "os_win8native"}, {15, "os_xboxone"}, {4, "os_android"},
                  {0, "os_windows"},  {3, "os_ios"},        {1, "os_macosx"},   {6, "os_linux"},
                  {21, "os_switch"},  {16, "os_ps3"},       {14, "os_ps4"},     {20, "os_tvos"},
                  {-1, "os_unknown"}, {7, "os_winphone"},   {12, "os_psvita"}};
    for (const auto& n : kNames)
        if (Same(type, n.type)) return n.name;
    return nullptr;
}

double IniReal(CInstance* self, const char* key, double fallback)
{
    Temp r, s("editor_settings"), k(key), d(fallback);
    Call(self, self, FN_ini_read_real, &r.value, &s.value, &k.value, &d.value);
    return r.Real();
}

// The test path settings, read in the editor's room only.
void ReadEditorSettings(CInstance* self)
{
    FnText(self, FN_ini_open, "User_data.zqx", {});
    SetOwn(self, OWN_draw_test_path, IniReal(self, "draw_test_path", 1));
    SetOwn(self, OWN_path_quality, IniReal(self, "path_quality", 1));
    SetOwn(self, OWN_test_nmb, room::Clamped(Fn(self, FN_round, {IniReal(self, "test_nmb", 500)}), 0, 500));
    Temp closed;
    Call(self, self, FN_ini_close, &closed.value);
    if (Own(self, OWN_path_quality) < 1) SetOwn(self, OWN_path_quality, 1);
}

void StartScreenOrRun(CInstance* self)
{
    const bool editor = InEditor(self);
    SetG(OWN_zoom, editor ? 1 : 0.5);
    SetG(OWN_zm, editor ? 1 : 0.5);
    SetG(OWN_pause, editor ? 0 : 1);
    SetOwn(self, OWN_alph, editor ? 0 : 0.8);
    SetG(OWN_lvl_start, True(G(OWN_pause)) ? 0 : 1);
}

void ResetEffects(CInstance* self)
{
    const double w = IdealWidth();
    for (auto [v, d] : {std::pair{OWN_xpos, -161.0}, {OWN_test, 0.0}, {OWN_at, 0.0}, {OWN_xp1, -1.0},
                        {OWN_xp2, w + 1}, {OWN_time, 0.0}})
        SetOwn(self, v, d);
    SetOwnArray(self, OWN_xposb, {-244, -244, -244});
    SetG(OWN_shake_bool, 0);
    SetOwnText(self, OWN_txtd, "noone");
    SetOwn(self, OWN_start_opt, 0);
    SetAlarm(self, 0, 5);
    SetOwnPair(self, OWN_cam_angle, 0, Fn(self, FN_choose, {-20, 20}));
    SetOwn(self, OWN_exit_game, 0);
    SetOwn(self, OWN_tpause, 0);
    SetOwnText(self, OWN_lvl_pass, "");
}

void PlaceFirstView(CInstance* self)
{
    const double w = IdealWidth(), h = IdealHeight(), scale = G(OWN_resolution);
    Fn(self, FN_surface_resize, {Var(self, VAR_application_surface), w * scale, h * scale});
    Fn(self, FN_camera_set_view_pos, {ViewCamera(self, 0), Var(self, VAR_x) - w / 2, Var(self, VAR_y) - h / 2});
    if (const char* os = OsName(Var(self, VAR_os_type))) SetOwnText(self, OWN_os, os);
}

// Rows 0, 1, 3 and 4 hold one 0, row 2 four: the editor reads this layout.
void EmptyPath(CInstance* self)
{
    Temp path;
    for (int32_t row : {0, 1, 3, 4}) {
        Temp zero(0);
        RValue_SetArrayElement(&path.value, &zero.value, row * ARRAY_ROW_STRIDE);
    }
    for (int32_t j = 0; j < 4; ++j) {
        Temp zero(0);
        RValue_SetArrayElement(&path.value, &zero.value, 2 * ARRAY_ROW_STRIDE + j);
    }
    Own_Set(self, OWN_player_path, &path.value);
}

void ResetPanelAndPath(CInstance* self)
{
    SetOwn(self, OWN_cw, IdealWidth() / 2);
    SetOwn(self, OWN_ch, IdealHeight() / 2);
    for (OwnName v : {OWN_desp, OWN_sz, OWN_sp}) SetOwn(self, v, 0);
    SetOwnPair(self, OWN_bz, 1, 1);
    EmptyPath(self);
    SetOwnPair(self, OWN_moment, 0, 0);
    SetOwnPair(self, OWN_mfix, 0, 0);
    SetOwn(self, OWN_pant_div, 0);
    for (OwnName v : {OWN_new_x_camera, OWN_new_y_camera, OWN_new_x, OWN_new_y}) SetOwnPair(self, v, 0, 0);
}

// Every display controller applies the window and surface size again.
void ResizeDisplays(CInstance* self)
{
    const int n = int(Fn(self, FN_instance_number, {kObjDisplayController}));
    for (int i = 0; i < n; ++i)
        if (CInstance* display = ById(Fn(self, FN_instance_find, {kObjDisplayController, double(i)}))) {
            SetOwn(display, OWN_actual_width, -1);
            SetOwn(display, OWN_actual_height, -1);
        }
}

// Stops the game's sound effects (global aud, snd_length entries).
void StopEffects(CInstance* self)
{
    for (int32_t i = 0; i < G(OWN_snd_length); ++i) Fn(self, FN_audio_stop_sound, {GElement(OWN_aud, i)});
}

// Adds global attempts to the level's stored total.
void SaveAttempts(CInstance* self)
{
    Temp folder, name, file, r, count;
    Global_GetElement(OWN_directory, 0, &folder.value);
    Global_Get(OWN_level_name, &name.value);
    const char* a = RValue_GetStringText(&folder.value);
    const char* b = RValue_GetStringText(&name.value);
    const std::string path = std::string(a ? a : "") + (b ? b : "") + "data.zqd";
    RValue_InitString(&file.value, path.c_str());
    Global_Get(OWN_attempts, &count.value);
    RValue* args[] = {&file.value, &count.value};
    lxs_Script_scr_save_att(self, self, &r.value, 2, args);
}

}  // namespace

void lxs_Object_obj_camera_PreCreate_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_PreCreate_0");
    Inherited(self, other);
}

void lxs_Object_obj_camera_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Create_0");
    (void)other;
    SetVar(self, VAR_image_alpha, 1);
    SetVar(self, VAR_depth, -260);
    if (InEditor(self)) ReadEditorSettings(self);
    SetOwn(self, OWN_gonna_start, 0);
    SetOwn(self, OWN_starting_time, 0);
    SetOwn(self, OWN_att_x, -IdealWidth());
    StartScreenOrRun(self);
    ResetEffects(self);
    PlaceFirstView(self);
    ResetPanelAndPath(self);
    SetAlarm(self, 5, 2);
    SetOwnPair(self, OWN_init_pos, Var(self, VAR_x), Var(self, VAR_y));
    ResizeDisplays(self);
}

void lxs_Object_obj_camera_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Step_0");
    (void)other;
    Camera_RestartReset(self);
    const Shake shake = Camera_Shake(self);
    Camera_Zoom(self);
    Camera_StartKey(self);
    Camera_Follow(self, shake);
    Camera_Effects(self);
    Camera_Activation(self);
}

void lxs_Object_obj_camera_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Alarm_0");
    (void)other;
    SetOwn(self, OWN_start_opt, 1);
    SetOwn(self, OWN_test, 1);
}

void lxs_Object_obj_camera_Alarm_1(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Alarm_1");
    Temp r;
    lxs_Script_scr_end_new_test(self, other, &r.value, 0, nullptr);
}

void lxs_Object_obj_camera_Alarm_3(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Alarm_3");
    (void)other;
    StopEffects(self);
    if (InRoom(self, kPlayRoom)) SaveAttempts(self);
    Fn(self, FN_room_goto, {kMenuRoom});
}

void lxs_Object_obj_camera_Alarm_4(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Alarm_4");
    (void)other;
    StopEffects(self);
    Fn(self, FN_room_restart, {});
    SaveAttempts(self);
}

void lxs_Object_obj_camera_Alarm_5(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Alarm_5");
    (void)other;
    if (Fn(self, FN_instance_number, {OBJ_CAMERA}) > 1) Fn(self, FN_instance_destroy, {});
}
