// The hero (object 1): its skins, its Create event, the alarms that finish
// its set-up once the placing code has assigned its gravity and split-screen
// values (Alarms 1, 2, 3), the attempt count and restart pulse of Alarm 0,
// and its Draw event with its own vertical scale. The Step event is in
// Gameplay_HeroStep.cpp.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "gameplay/Gameplay_Hero.h"
#include "world/Code_Target.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kSkinCount = 4;

// The new random look of the second hero: a skin and a bright colour.
void RandomLook(CInstance* self)
{
    const double skin = Fn(self, FN_irandom, {Own(self, OWN_spr_max) - 1});
    Temp s(skin), r;
    RValue* args[] = {&s.value};
    lxs_Script_scr_player_sprites(self, self, &r.value, 1, args);
    const double h = Fn(self, FN_irandom, {255}), sat = Fn(self, FN_irandom, {255});
    const double v = Fn(self, FN_irandom, {20}) + 235;
    SetVar(self, VAR_image_blend, Fn(self, FN_make_color_hsv, {h, sat, v}));
}

// The camera: made near the hero when none exists outside the editor's room,
// otherwise the existing one's id (a script error when there is none).
void FindOrMakeCamera(CInstance* self)
{
    if (!True(Fn(self, FN_instance_exists, {OBJ_CAMERA})) && !InRoom(self, kEditorRoom)) {
        const double x = Var(self, VAR_x), y = Var(self, VAR_y);
        const double cx = Fn(self, FN_random_range, {x - 25, x + 25});
        const double cy = Fn(self, FN_random_range, {y - 25, y + 25});
        CInstance* camera = Make(self, cx, cy, OBJ_CAMERA);
        SetOwn(self, OWN_camera_id, camera ? camera->m_id : kNoone);
        return;
    }
    Temp id;
    Variable_GetOnTargetChecked(OBJ_CAMERA, IdOf(VAR_id), ARRAY_INDEX_NONE, &id.value);
    Own_Set(self, OWN_camera_id, &id.value);
}

}  // namespace

void Hero_ShowJumpLastFrame(CInstance* self)
{
    SetVar(self, VAR_sprite_index, Own(self, OWN_player_jump));
    SetVar(self, VAR_image_index, Var(self, VAR_image_number) - 1);
}

void Hero_RandomLook(CInstance* self) { RandomLook(self); }

RValue* lxs_Script_scr_player_sprites(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_player_sprites");
    (void)other;
    StartResult(result);
    SetOwnArray(self, OWN_spr_player_array, {5, 9, 13, 17});
    SetOwnArray(self, OWN_spr_player_array_run, {6, 10, 14, 18});
    SetOwnArray(self, OWN_spr_player_array_jump, {7, 11, 15, 19});
    SetOwnArray(self, OWN_spr_player_array_fall, {8, 12, 16, 20});
    SetOwn(self, OWN_spr_max, kSkinCount);
    double skin = argc == 1 ? RValue_GetReal(Arg(argc, args, 0)) : G(OWN_spr_player);
    skin = skin > 0 && skin < Own(self, OWN_spr_max) ? static_cast<double>(static_cast<int64_t>(skin)) : 0;
    const int32_t i = static_cast<int32_t>(skin);
    SetOwn(self, OWN_player_stand, OwnElement(self, OWN_spr_player_array, i));
    SetOwn(self, OWN_player_run, OwnElement(self, OWN_spr_player_array_run, i));
    SetOwn(self, OWN_player_fall, OwnElement(self, OWN_spr_player_array_fall, i));
    SetOwn(self, OWN_player_jump, OwnElement(self, OWN_spr_player_array_jump, i));
    return result;
}

LX_GAMEPLAY_PRECREATE(obj_player)

void lxs_Object_obj_player_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Create_0");
    Temp r;
    lxs_Script_scr_player_sprites(self, other, &r.value, 0, nullptr);
    SetVar(self, VAR_image_speed, 0);
    SetVar(self, VAR_depth, -10);
    Temp colour, hex;
    Global_Get(OWN_hex_col, &hex.value);
    RValue* hexArgs[] = {&hex.value};
    lxs_Script_hex2col(self, other, &colour.value, 1, hexArgs);
    Builtin_Set(self, VAR_image_blend, ARRAY_INDEX_NONE, &colour.value);
    Hero_ShowJumpLastFrame(self);
    for (auto [v, d] : {std::pair{OWN_yscale, 1.0}, {OWN_vv, 0.0}, {OWN_vh, 0.0}, {OWN_vhmax, 3.0}})
        SetOwn(self, v, d);
    SetG(OWN_vvsp, 8);
    SetG(OWN_IsDead, 0);
    SetOwn(self, OWN_can_jump, 1);
    SetOwn(self, OWN_grav, 1);
    SetG(OWN_won, 0);
    SetG(OWN_kill, 0);
    for (auto [v, d] : {std::pair{OWN_cjh, 1.0}, {OWN_already_explode, 0.0}, {OWN_cjr, 0.3}, {OWN_prox_vh, 0.0}})
        SetOwn(self, v, d);
    SetOwnText(self, OWN_vdirect, "noone");
    SetOwnText(self, OWN_hdirect, "right");
    SetOwn(self, OWN_init_grav, 1);
    Fn(self, FN_randomize, {});
    FindOrMakeCamera(self);
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    SetOwn(self, OWN_pant_div, 0);
    SetOwnPair(self, OWN_player_2, x, y);
    SetOwn(self, OWN_is_scnd_player, 0);
    SetAlarm(self, 1, 3);
    SetAlarm(self, 2, 2);
    SetAlarm(self, 3, 2);
    SetOwn(self, OWN_tfix, 0);
    SetOwnPair(self, OWN_init_pos, x, y);
    SetOwnPair(self, OWN_timer, 25, 0);
}

void lxs_Object_obj_player_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Alarm_0");
    (void)other;
    SetG(OWN_attempts, G(OWN_attempts) + 1);
    if (True(G(OWN_won))) return;
    for (int32_t i = 0; i < G(OWN_snd_length); ++i) Fn(self, FN_audio_stop_sound, {GElement(OWN_aud, i)});
    SetG(OWN_restart, 1);
    SetAlarm(self, 2, 3);
}

void lxs_Object_obj_player_Alarm_1(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Alarm_1");
    (void)other;
    if (True(Own(self, OWN_pant_div)) && !True(Own(self, OWN_is_scnd_player))) {
        CInstance* second =
            Make(self, OwnElement(self, OWN_player_2, 0), OwnElement(self, OWN_player_2, 1), OBJ_PLAYER);
        if (!second) return;
        SetOwn(second, OWN_is_scnd_player, 1);
        SetOwn(second, OWN_pant_div, 1);
        CInstance* camera = ById(Own(self, OWN_camera_id));
        if (!camera) return;
        SetOwn(camera, OWN_pant_div, 1);
        SetOwnPair(camera, OWN_player_id, self->m_id, second->m_id);
        SetOwnPair(camera, OWN_new_x, Var(self, VAR_x), Var(second, VAR_x));
        SetOwnPair(camera, OWN_new_y, Var(self, VAR_y), Var(second, VAR_y));
    } else if (True(Own(self, OWN_is_scnd_player))) {
        Fn(self, FN_randomize, {});
        RandomLook(self);
        Hero_ShowJumpLastFrame(self);
    }
}

void lxs_Object_obj_player_Alarm_2(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Alarm_2");
    (void)self;
    (void)other;
    SetG(OWN_restart, 0);
}

void lxs_Object_obj_player_Alarm_3(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Alarm_3");
    (void)other;
    SetOwn(self, OWN_init_grav, Own(self, OWN_grav));
    SetOwn(self, OWN_yscale, Own(self, OWN_grav));
}

void lxs_Object_obj_player_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Draw_0");
    (void)other;
    Fn(self, FN_draw_sprite_ext,
       {Var(self, VAR_sprite_index), Var(self, VAR_image_index), Var(self, VAR_x), Var(self, VAR_y),
        Var(self, VAR_image_xscale), Own(self, OWN_yscale), Var(self, VAR_image_angle), Var(self, VAR_image_blend),
        Var(self, VAR_image_alpha)});
}
