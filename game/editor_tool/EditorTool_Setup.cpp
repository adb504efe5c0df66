// The instance tool's set-up: one obj_create_obj_editor stands for each
// object of the level being edited. Create gives it the defaults of every
// setting a level object may carry and the whole catalogue of kinds; its
// creator then sets the kind. Two steps later Alarm 0 gives the instance the
// look, the editing capabilities and the title of that kind and shows it.
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Glue.h"

using namespace bridge;
using play::SetOwn;
using play::SetVar;

LX_GAMEPLAY_PRECREATE(obj_create_obj_editor)

namespace {

constexpr int32_t kOptionRows = 10;
constexpr double kOsIos = 3, kOsAndroid = 4;

void SetTextElement(CInstance* self, OwnName v, int32_t index, const char* text)
{
    Temp t(text);
    RValue_SetArrayElement(Own_Ref(self, v), &t.value, index);
}

void ClearEditingFlags(CInstance* self)
{
    for (OwnName v : {OWN_xg, OWN_yg, OWN_grab}) SetOwn(self, v, 0);
    SetOwn(self, OWN_can_grab, 1);
    for (OwnName v : {OWN_type, OWN_select, OWN_duplicated, OWN_mult_select, OWN_menu, OWN_al, OWN_an}) SetOwn(self, v, 0);
    SetOwn(self, OWN_st, -1);
}

void TakeCatalogue(CInstance* self)
{
    Temp full(1), r;
    RValue* args[] = {&full.value};
    lxs_Script_scr_editor_obj(self, self, &r.value, 1, args);
}

void SetCapabilities(CInstance* self, double chg, double ang, double rz, double asp)
{
    SetOwn(self, OWN_can_chg, chg);
    SetOwn(self, OWN_can_ang, ang);
    SetOwn(self, OWN_rz, rz);
    SetOwn(self, OWN_free_asp, asp);
}

void SetLevelValues(CInstance* self)
{
    SetOwn(self, OWN_start_time, 0);
    SetOwn(self, OWN_time, 1);
    SetOwn(self, OWN_ID, 0);
    SetOwn(self, OWN_block_random, edtool::Round(self, play::Fn(self, FN_random, {8})));
    SetOwn(self, OWN_spawn_saw, 1);
    for (OwnName v : {OWN_start_in, OWN_tp, OWN_symbol}) SetOwn(self, v, 0);
    SetOwn(self, OWN_gr, 1);
    SetOwn(self, OWN_obj_speed, 2);
    SetOwn(self, OWN_is_scnd_player, 0);
}

}  // namespace

void lxs_Object_obj_create_obj_editor_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_create_obj_editor_Create_0");
    SetVar(self, VAR_image_speed, 0);
    ClearEditingFlags(self);
    const double os = play::Var(self, VAR_os_type);
    SetOwn(self, OWN_is_mobile, play::Same(os, kOsAndroid) || play::Same(os, kOsIos) ? 1 : 0);
    for (int32_t i = 0; i < kOptionRows; ++i) {
        play::SetOwnElement(self, OWN_arg, i, 0);
        SetTextElement(self, OWN_arg_txt, i, "?????");
    }
    SetOwn(self, OWN__depth, 0);
    TakeCatalogue(self);
    SetCapabilities(self, 1, 1, 1, 1);
    play::SetOwnText(self, OWN_wht_is, "FATAL_ERROR_EDITOR_0");
    for (OwnName v : {OWN_b, OWN_xsz, OWN_ysz}) SetOwn(self, v, 0);
    SetOwn(self, OWN_rx, 1);
    SetOwn(self, OWN_ry, 1);
    SetVar(self, VAR_image_alpha, 0);
    play::SetAlarm(self, 0, 2);
    SetLevelValues(self);
}

namespace {

// A block shows its variant with the frame drawn at creation; a variant
// outside the table shows the second block sprite on whatever frame it has.
void BlockLook(CInstance* self)
{
    const double id = play::Own(self, OWN_ID);
    if (play::Less(-1, id) && play::Less(id, edtool::Length(self, OWN_block_array))) {
        SetVar(self, VAR_sprite_index, edtool::Entry(self, OWN_block_array, id));
        SetVar(self, VAR_image_index, play::Own(self, OWN_block_random));
    } else {
        SetVar(self, VAR_sprite_index, edtool::kSecondBlockSprite);
    }
}

// A platform's variant outside the table (only a hand-made record holds one)
// keeps the kind's own sprite rather than reading past the table.
void PlatformLook(CInstance* self)
{
    const double tp = play::Own(self, OWN_tp);
    const bool known = !play::Less(tp, 0) && play::Less(tp, edtool::Length(self, OWN_platform_array));
    const OwnName table = known ? OWN_platform_array : OWN_obj_sprites;
    SetVar(self, VAR_sprite_index, edtool::Entry(self, table, known ? tp : edtool::kPlatform));
}

void CatalogueLook(CInstance* self, double type)
{
    if (play::Same(type, edtool::kBlock)) BlockLook(self);
    else if (play::Same(type, edtool::kPlatform)) PlatformLook(self);
    else SetVar(self, VAR_sprite_index, edtool::Entry(self, OWN_obj_sprites, type));
    SetCapabilities(self, edtool::Entry(self, OWN_can_change, type), edtool::Entry(self, OWN_can_angle, type),
                    edtool::Entry(self, OWN_resize, type), edtool::Entry(self, OWN_free_aspect, type));
    edtool::CopyEntry(self, OWN_wht_is, OWN_what_is, type);
}

void MarkerLook(CInstance* self)
{
    SetVar(self, VAR_sprite_index, edtool::kMarkerSprite);
    SetCapabilities(self, 0, 0, 0, 0);
    // A marker made before the interface texts are read keeps its title.
    Temp texts;
    Global_Get(OWN_text, &texts.value);
    if (texts.value.Kind() == VALUE_ARRAY) edtool::CopyElement(self, OWN_wht_is, &texts.value, edtool::kMarkerTitle);
    SetVar(self, VAR_depth, edtool::kMarkerDepth);
}

}  // namespace

void lxs_Object_obj_create_obj_editor_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_create_obj_editor_Alarm_0");
    SetVar(self, VAR_image_alpha, 1);
    const double type = play::Own(self, OWN_type);
    if (play::Less(-1, type) && play::Less(type, play::Own(self, OWN_editor_obj_nmb))) CatalogueLook(self, type);
    else if (play::Same(type, edtool::kMarker)) MarkerLook(self);
    SetOwn(self, OWN_start_in, play::Clamp(play::Own(self, OWN_start_in), 0, 2));
    const bool solid = play::Same(type, 0) || play::Same(type, 4) || play::Same(type, 6);
    SetVar(self, VAR_solid, solid ? 1 : 0);
    SetOwn(self, OWN__depth, play::Var(self, VAR_depth));
}
