// The saw blade (object 10), which spins and trembles where the level put it
// and kills as a child of the kill zone, and the saw base (11), which makes
// one blade on its facing side two steps after it is made. Only the pictures
// tremble: the masks stay at the instances' own places.
#include <algorithm>

#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kBladeSprite = 21, kBaseSprite = 22, kBladeSound = 13, kBladeReach = 15;

// Its own place moved by one of -1, 0 and 1 on each axis (two draws, in the
// order the caller gives).
void Tremble(CInstance* self, std::initializer_list<double> steps)
{
    SetOwn(self, OWN_xp, Var(self, VAR_x) + Choose(self, steps));
    SetOwn(self, OWN_yp, Var(self, VAR_y) + Choose(self, steps));
}

// While its sound plays, the blade's emitter follows it.
void FollowWithEmitter(CInstance* self)
{
    if (!True(Fn(self, FN_audio_is_playing, {Own(self, OWN_snd)}))) return;
    const double emitter = Own(self, OWN_s_emitter);
    Fn(self, FN_audio_emitter_position, {emitter, Var(self, VAR_x), Var(self, VAR_y), 0});
    const double reach = std::max(G(OWN_ideal_width), G(OWN_ideal_height)) * Var(self, VAR_image_xscale);
    Fn(self, FN_audio_emitter_falloff, {emitter, 100, reach, 25});
}

void DrawAtTremble(CInstance* self, double sprite, double angle)
{
    Fn(self, FN_draw_sprite_ext,
       {sprite, Var(self, VAR_image_index), Own(self, OWN_xp), Own(self, OWN_yp), Var(self, VAR_image_xscale),
        Var(self, VAR_image_yscale), angle, Var(self, VAR_image_blend), Var(self, VAR_image_alpha)});
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_saw)

void lxs_Object_obj_saw_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_Create_0");
    (void)other;
    SetOwn(self, OWN_img_angle, Choose(self, {-12, -11, -10, -9}));
    SetOwn(self, OWN_ang, 0);
    SetOwn(self, OWN_xp, Var(self, VAR_x));
    SetOwn(self, OWN_yp, Var(self, VAR_y));
    SetOwn(self, OWN_s_emitter, Fn(self, FN_audio_emitter_create, {}));
    SetOwn(self, OWN_snd, -1);
    SetVar(self, VAR_depth, 2);
}

void lxs_Object_obj_saw_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_Step_0");
    (void)other;
    if (True(G(OWN_pause))) return;
    Tremble(self, {-1, 0, 1});
    SetOwn(self, OWN_ang, Own(self, OWN_ang) + Own(self, OWN_img_angle));
    FollowWithEmitter(self);
}

void lxs_Object_obj_saw_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_Draw_0");
    (void)other;
    DrawAtTremble(self, kBladeSprite, Own(self, OWN_ang));
}

// Nothing arms the first alarm, so a blade stays silent; once armed, it
// plays its sound every two to five seconds.
void lxs_Object_obj_saw_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_Alarm_0");
    (void)other;
    SetOwn(self, OWN_snd, Fn(self, FN_audio_play_sound_on, {Own(self, OWN_s_emitter), kBladeSound, 0, 100}));
    SetAlarm(self, 0, Fn(self, FN_random_range, {2, 5}) * 60);
}

// An emitter of -1 (the audio system was off) was never made.
void lxs_Object_obj_saw_Destroy_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_Destroy_0");
    (void)other;
    const double emitter = Own(self, OWN_s_emitter);
    if (emitter >= 0) Fn(self, FN_audio_emitter_free, {emitter});
}

LX_GAMEPLAY_PRECREATE(obj_saw_base)

void lxs_Object_obj_saw_base_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_base_Create_0");
    (void)other;
    SetOwn(self, OWN_xp, Var(self, VAR_x));
    SetOwn(self, OWN_yp, Var(self, VAR_y));
    SetVar(self, VAR_depth, 1);
    SetOwn(self, OWN_spawn_saw, 1);
    SetAlarm(self, 0, 2);
}

// The blade 15 pixels out along the base's facing, stretched by its scales.
void lxs_Object_obj_saw_base_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_base_Alarm_0");
    (void)other;
    if (!True(Own(self, OWN_spawn_saw))) return;
    const double facing = Var(self, VAR_image_angle) + 90;
    const double xs = Var(self, VAR_image_xscale), ys = Var(self, VAR_image_yscale);
    CInstance* saw = Make(self, Var(self, VAR_x) + LengthdirX(self, kBladeReach, facing) * xs,
                          Var(self, VAR_y) + LengthdirY(self, kBladeReach, facing) * ys, OBJ_SAW);
    if (!saw) return;
    SetOwn(self, OWN_new_inst, Var(saw, VAR_id));
    SetVar(saw, VAR_image_xscale, xs);
    SetVar(saw, VAR_image_yscale, ys);
}

void lxs_Object_obj_saw_base_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_base_Step_0");
    (void)other;
    if (!True(G(OWN_pause)) && True(Own(self, OWN_spawn_saw))) Tremble(self, {-1, 1, 0});
}

void lxs_Object_obj_saw_base_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_saw_base_Draw_0");
    (void)other;
    DrawAtTremble(self, kBaseSprite, Var(self, VAR_image_angle));
}
