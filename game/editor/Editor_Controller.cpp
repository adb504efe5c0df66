// The level editor's controller (obj_editor, object 32): its Create event
// gives the editor's state its start values, reads the editor settings and
// builds the catalogue; its Step event runs the stages in their fixed order.
// Nothing is loaded here: the stage chain opens the level over the first
// steps.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Glue.h"
#include "editor/Editor_Settings.h"

using namespace bridge;
using namespace editor;
using play::G;
using play::SetG;
using play::SetOwn;
using play::SetOwnArray;

namespace {

void ClearGlobals(CInstance* self)
{
    for (OwnName v : {OWN_multiselect, OWN_multiple_instances, OWN_move_to_room}) SetG(v, 0);
    SetG(OWN_zoom, 1);
    SetG(OWN_zm, 1);
    SetG(OWN_can_create, 0);
    SetG(OWN_show_mask, 0);
    SetOwn(self, OWN_multidelete, 0);
    SetG(OWN_restart, 0);
    SetG(OWN_lvl_start, 1);
    SetG(OWN_can_place, 1);
}

void ApplySettings(CInstance* self)
{
    const EditorSettings s = EditorSettings_Read(static_cast<int>(play::Var(self, VAR_os_type)));
    SetOwn(self, OWN_grid_size, s.grid_size);
    SetOwn(self, OWN_grd_hcolor, s.grd_hcolor);
    SetOwn(self, OWN_grd_scolor, s.grd_scolor);
    SetOwn(self, OWN_al_grd, s.al_grd);
    SetOwn(self, OWN_scroll_zm, s.scroll_zm);
    SetOwn(self, OWN_move_wasd, s.move_wasd);
    SetOwn(self, OWN_draw_test_path, s.draw_test_path);
    SetOwn(self, OWN_path_quality, s.path_quality);
    SetOwn(self, OWN_test_nmb, s.test_nmb);
    SetG(OWN_ldm, s.ldm);
    SetOwn(self, OWN_prev_obj, s.prev_obj);
    SetG(OWN_decimal_nmb, s.decimal_nmb);
    SetOwn(self, OWN_editor_quality, s.editor_quality);
    SetOwn(self, OWN_init_editor, 1);
    SetOwn(self, OWN_init_effect, 1);
    SetOwn(self, OWN_init_al, 0);
}

// -1 in the display controller's last applied size makes it apply afresh.
void ResetDisplaySize(CInstance* self)
{
    const double n = play::Fn(self, FN_instance_number, {kDisplayController});
    for (double i = 0; i < n; ++i) {
        CInstance* d = play::ById(play::Fn(self, FN_instance_find, {kDisplayController, i}));
        if (!d) continue;
        SetOwn(d, OWN_actual_width, -1);
        SetOwn(d, OWN_actual_height, -1);
    }
}

void SetText(CInstance* self, OwnName v, const char* text) { play::SetOwnText(self, v, text); }

// self.v = array_create(n, value).
void SetFilled(CInstance* self, OwnName v, double n, double value)
{
    Temp array, count(n), fill(value);
    Call(self, self, FN_array_create, &array.value, &count, &fill);
    Own_Set(self, v, &array.value);
}

void SetEmptyArray(CInstance* self, OwnName v)
{
    Temp array;
    Call(self, self, FN_new_array, &array.value);
    Own_Set(self, v, &array.value);
}

void SetFlags(CInstance* self)
{
    for (OwnName v : {OWN_over_something, OWN_open_menu, OWN_cur_sit, OWN_cvg1, OWN_cvg2, OWN_start_opt, OWN_test,
                      OWN_xs, OWN_ys, OWN_xs1, OWN_ys1, OWN_al, OWN_gui_al, OWN_zoom_gui})
        SetOwn(self, v, 0);
    SetOwn(self, OWN_snap, 1);
    SetText(self, OWN_tt, "");
    SetOwn(self, OWN_xp1, G(OWN_ideal_width) + 1);
    SetOwn(self, OWN_xp2, -1);
    SetOwn(self, OWN_time, play::Var(self, VAR_room_speed));
    SetOwn(self, OWN_pause_editor, 0);
    SetFilled(self, OWN_pxpos, 5, -250);
    for (OwnName v : {OWN_vhe, OWN_vve, OWN_wheel, OWN_drag_camera}) SetOwn(self, v, 0);
    SetOwn(self, OWN_vemax, 3);
}

// Touch systems have no drag until a finger is down; desktops start at 0.
void SetCameraStart(CInstance* self)
{
    const double os = play::Var(self, VAR_os_type);
    if (play::Same(os, OS_ANDROID) || play::Same(os, OS_IOS)) {
        SetOwn(self, OWN_PX, kNoAnchor);
        SetOwn(self, OWN_PY, kNoAnchor);
    } else if (play::Same(os, OS_WINDOWS) || play::Same(os, OS_LINUX) || play::Same(os, OS_MACOSX)) {
        SetOwn(self, OWN_PX, 0);
        SetOwn(self, OWN_PY, 0);
    }
    SetOwn(self, OWN_can_drg_camera, 1);
    SetOwn(self, OWN_time_to_wait, 0);
    SetFilled(self, OWN_btn_sz, 15, 1);
    play::SetVar(self, VAR_depth, -256);
    play::SetVar(self, VAR_image_speed, 0);
    play::SetVar(self, VAR_image_alpha, 0);
}

void BuildCatalogue(CInstance* self)
{
    Temp r, full(0);
    RValue* args[] = {&full.value};
    lxs_Script_scr_editor_obj(self, self, &r.value, 1, args);
}

double CatalogueLength(CInstance* self)
{
    Temp length;
    Call(self, self, FN_array_length_1d, &length.value, Own_Ref(self, OWN_obj_sprites));
    return length.Real();
}

void SetSelector(CInstance* self)
{
    SetOwn(self, OWN_room_max, 999999);
    SetOwn(self, OWN_selector, 0);
    SetOwn(self, OWN_select_x, -141);
    SetOwn(self, OWN_select_y_mult, 0);
    SetOwn(self, OWN_select_y, 36 * 0);
    SetOwn(self, OWN_t, 1);
    SetOwnArray(self, OWN_sb, {1, 1});
    const double t = play::Own(self, OWN_t);
    SetOwn(self, OWN_surf_buttons, play::Fn(self, FN_surface_create, {140 * t, (G(OWN_ideal_height) - 30 - 55) * t}));
    SetOwn(self, OWN_ymaxsel, 0);
    const double kinds = CatalogueLength(self);
    SetFilled(self, OWN_btn_sel, kinds, 1);
    SetFilled(self, OWN_btn_sel_col, kinds, -1);
    SetOwn(self, OWN_type, 0);
}

// Each closed sheet rests off screen on a side of its own.
void SetSheets(CInstance* self)
{
    const double w = G(OWN_ideal_width);
    const double left = play::Choose(self, {-w, w});
    const double right = play::Choose(self, {-w, w});
    SetOwnArray(self, OWN_xdest, {left, right});
    SetOwnArray(self, OWN_desp, {0, 0});
    SetOwnArray(self, OWN_sp, {0, 0});
    SetOwnArray(self, OWN_xda, {left, right});
    SetOwnArray(self, OWN_array_btn_editor, {3, 1, 0, 2, 2, 6, 8});
    SetFilled(self, OWN_interface_bscale, 7, 1);
    for (OwnName v : {OWN_player_nmb, OWN_end_nmb, OWN_settings, OWN_help, OWN_saving, OWN_save_exit})
        SetOwn(self, v, 0);
    SetOwnArray(self, OWN_help_page, {0, 0});
    SetOwnArray(self, OWN_sett_page, {0, 0, 0});
    SetOwnArray(self, OWN_slide_active, {0, 0, 0, 0});
}

// Rows 0, 1, 3 and 4 hold one 0, row 2 four: a two-dimensional array, the
// layout the test run's recorder writes and the world view reads.
void SetPlayerPath(CInstance* self)
{
    Temp path;
    for (int32_t j = 3; j >= 0; --j) {
        Temp zero(0);
        RValue_SetArrayElement(&path.value, &zero.value, 2 * ARRAY_ROW_STRIDE + j);
    }
    for (int32_t row : {0, 1, 3, 4}) {
        Temp zero(0);
        RValue_SetArrayElement(&path.value, &zero.value, row * ARRAY_ROW_STRIDE);
    }
    Own_Set(self, OWN_player_path, &path.value);
}

void SetLoading(CInstance* self)
{
    SetText(self, OWN_data_txt, "");
    SetOwn(self, OWN_data_act, 0);
    SetOwn(self, OWN_data_alph, 0);
    SetOwn(self, OWN_prev_instance, -1);
    SetOwn(self, OWN_can_preview, 1);
    SetEmptyArray(self, OWN_init_obj_id_arr);
    SetEmptyArray(self, OWN_obj_id_arr);
    SetOwn(self, OWN_obj_max, -1);
    for (OwnName v : {OWN_obj_nmb, OWN_loaded, OWN_obj_nmb_fix, OWN_file_size}) SetOwn(self, v, 0);
    SetText(self, OWN_lvl_pass, "N/A");
    SetFilled(self, OWN_timer, kTimerSlots, 0);
    play::SetOwnElement(self, OWN_timer, STAGE_OPENING, 2);
    SetOwnArray(self, OWN_player_2, {play::Var(self, VAR_x), play::Var(self, VAR_y), 0});
}

// The editing stages act only while nothing covers the editor, the pointer
// may edit and no instance has its menu open.
bool EditingOpen(CInstance* self)
{
    return play::True(G(OWN_can_create)) && play::True(G(OWN_can_place)) &&
           play::Same(play::Own(self, OWN_open_menu), 0);
}

}  // namespace

void lxs_Object_obj_editor_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_editor_Create_0");
    ClearGlobals(self);
    play::Fn(self, FN_randomize, {});
    frame.SetLine(1);
    ApplySettings(self);
    ResetDisplaySize(self);
    frame.SetLine(2);
    SetFlags(self);
    SetCameraStart(self);
    frame.SetLine(3);
    BuildCatalogue(self);
    frame.SetLine(4);
    SetSelector(self);
    SetSheets(self);
    SetPlayerPath(self);
    SetLoading(self);
}

void lxs_Object_obj_editor_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_editor_Step_0");
    EditorStep step;
    EditorStage_SettleCounter(self, step);
    EditorStage_CoverFlag(self, step);
    EditorStage_PointerGui(self, step);
    EditorStage_KeyDirection(self, step);
    EditorStage_OverSelector(self, step);
    frame.SetLine(1);
    EditorStage_Wheel(self, step);
    EditorStage_KeyMotion(self, step);
    EditorStage_Zoom(self, step);
    EditorStage_ViewSize(self, step);
    EditorStage_PositionBounds(self, step);
    EditorStage_ViewDrag(self, step);
    EditorStage_ViewPosition(self, step);
    frame.SetLine(2);
    EditorStage_PointerGrid(self, step);
    EditorStage_Census(self, step);
    frame.SetLine(3);
    if (EditingOpen(self)) {
        EditorStage_Placement(self, step);
        EditorStage_Commands(self, step);
    }
    frame.SetLine(4);
    EditorStage_RectangleAndActivation(self, step);
    EditorStage_Cursor(self, step);
    EditorStage_PanelsAndCovers(self, step);
    EditorStage_TestClamp(self, step);
    EditorStage_Selector(self, step);
    frame.SetLine(5);
    EditorStage_Timers(self, step);
}
