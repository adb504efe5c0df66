// The level browser's controller (obj_select_mode, object 51): its Create
// event sets up the state every other part reads; its Step runs the screens'
// input, the level list with the details panel, the new-level step and last
// the countdown table; its Draw GUI draws the mode screen and the level list
// screen with the panel, the back button and the two dialogs on top.
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"

using namespace bridge;
using namespace browser;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnArray;
using play::SetOwnText;

namespace {

bool GlobalExists(CInstance* self, const char* name)
{
    Temp r, text(name);
    Call(self, self, FN_variable_global_exists, &r.value, &text.value);
    return Truthy(&r.value);
}

void SetUndefined(CInstance* self, OwnName v)
{
    Temp undefined;
    Own_Set(self, v, &undefined.value);
}

// The scales of the mode cards (one per frame of the card sprite) and of the
// two page arrows.
void SetCardScales(CInstance* self)
{
    const double cards = play::Fn(self, FN_sprite_get_number, {kCardSprite});
    Temp scales, count(cards + 2), one(1);
    Call(self, self, FN_array_create, &scales.value, &count, &one);
    Own_Set(self, OWN_sz, &scales.value);
}

// The first visit selects nothing and scans nothing; a return keeps the
// selection and rescans five steps after the room starts.
void FirstOrReturn(CInstance* self)
{
    if (GlobalExists(self, "lvl_data")) {
        play::SetOwnElement(self, OWN_timer, kScanSlot, 5);
        SetOwn(self, OWN_lvl_nmb, -1);
        SetOwn(self, OWN_finding_lvls, 1);
        return;
    }
    Temp none("");
    SetSelection(0, 0, &none.value);
    SetOwn(self, OWN_lvl_nmb, 0);
    SetOwn(self, OWN_finding_lvls, 0);
}

void SetDialogs(CInstance* self)
{
    SetOwnArray(self, OWN_line_sz, {0, 0, 0});
    Temp one(1);
    SetUndefined(self, OWN_btn_lvl_sz);
    RValue_SetArrayElement(Own_Ref(self, OWN_btn_lvl_sz), &one.value, 4);
    SetOwn(self, OWN_new_lvl, 0);
    SetOwn(self, OWN_new_lvl_chg, 0);
    SetOwn(self, OWN_ul_al, 0);
    SetOwnText(self, OWN_new_lvl_name, "");
    SetOwn(self, OWN_process_lvl, 0);
    SetOwn(self, OWN_going_to_dlt, 0);
    SetOwn(self, OWN_deleting, 0);
    SetOwn(self, OWN_al_dlt, 0);
    SetOwnText(self, OWN_del_dir, "");
    SetOwnText(self, OWN_file_del, "");
    SetOwn(self, OWN_files_deleted, 0);
}

void SetScreens(CInstance* self)
{
    SetOwn(self, OWN_lvl_al, 0);
    SetOwn(self, OWN_page, 0);
    SetCardScales(self);
    SetOwnArray(self, OWN_al, {0, 0, 0, 0});
    SetOwnArray(self, OWN_can_use, {0, 0, 0, 0});
    SetOwn(self, OWN_page_x, 0);
    SetUndefined(self, OWN_lvls);
    SetUndefined(self, OWN_lvls_col);
    SetOwn(self, OWN_y_btn, 0);
    SetOwn(self, OWN_y_to, 0);
    SetOwnArray(self, OWN_btn_sz_sel, {0.8, 0.8});
    SetOwn(self, OWN_sload, 0);
    SetOwn(self, OWN_line, -1);
    SetOwn(self, OWN_wait, 2);
    SetOwn(self, OWN_chg_name, 0);
    SetOwnText(self, OWN_new_name, "");
    SetOwn(self, OWN_chg_desc, 0);
    SetOwnText(self, OWN_new_desc, "");
}

void SlotAction(CInstance* self, int32_t slot)
{
    switch (slot) {
    case kScanSlot: Scan_Step(self); break;
    case 1: play::Fn(self, FN_room_goto, {kEditorRoom}); break;
    case 2: play::Fn(self, FN_room_goto, {kPlayRoom}); break;
    case 3: play::Fn(self, FN_room_goto, {kSupportRoom}); break;
    case kDeleteSlot: Delete_Step(self); break;
    default: break;
    }
}

// A slot above 0 counts down by one and acts when it reaches 0 or below; a
// slot armed by a lower one's action counts in this same pass.
void Countdowns(CInstance* self)
{
    for (int32_t i = 0; i < kTimerSlots; ++i) {
        const double left = OwnElement(self, OWN_timer, i);
        if (!(left > kEpsilon)) continue;
        play::SetOwnElement(self, OWN_timer, i, left - 1);
        if (left - 1 <= kEpsilon) SlotAction(self, i);
    }
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_select_mode)
LX_GAMEPLAY_PRECREATE(obj_temp_vars)
LX_GAMEPLAY_PRECREATE(obj_clock_bomb)

void lxs_Object_obj_select_mode_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_select_mode_Create_0");
    Temp slots, count(kTimerSlots), off(-1);
    Call(self, self, FN_array_create, &slots.value, &count, &off);
    Own_Set(self, OWN_timer, &slots.value);
    frame.SetLine(1);
    FirstOrReturn(self);
    frame.SetLine(2);
    SetScreens(self);
    SetDialogs(self);
}

void lxs_Object_obj_select_mode_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_select_mode_Step_0");
    const frontend::Mouse m = frontend::Mouse_Read(self);
    Input_Screens(self, m);
    frame.SetLine(1);
    if (ScanRunning(self)) {
        const double phase = Own(self, OWN_sload) + 5;
        SetOwn(self, OWN_sload, phase > 359 ? 0 : phase);
        SetOwnArray(self, OWN_btn_sz_sel, {0.8, 0.8});
    } else {
        Input_List(self, m);
    }
    frame.SetLine(2);
    Input_NewLevel(self);
    frame.SetLine(3);
    Countdowns(self);
}

void lxs_Object_obj_select_mode_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_select_mode_Draw_64");
    if (OwnElement(self, OWN_al, 0) > 0.05) Draw_Modes(self);
    frame.SetLine(1);
    const double shown = OwnElement(self, OWN_al, 3);
    if (!(shown > 0.05)) return;
    const double d = -H() / 2 + H() / 2 * shown;
    Draw_List(self, d);
    frame.SetLine(2);
    if (Own(self, OWN_lvl_al) > 0.05) Draw_Panel(self);
    frame.SetLine(3);
    Temp live(OwnElement(self, OWN_can_use, 3)), offset(d), alpha(shown), r;
    RValue* args[] = {&live.value, &offset.value, &alpha.value};
    lxs_Script_scr_button_back(self, self, &r.value, 3, args);
    frame.SetLine(4);
    if (Own(self, OWN_ul_al) > 0.05) Draw_NewLevelDialog(self);
    Draw_DeleteDialog(self);
}
