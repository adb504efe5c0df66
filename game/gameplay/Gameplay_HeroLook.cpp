// The hero's animation scripts: the sprite, speed and facing of a moving hero
// with the dust it kicks up while running on the ground, and of a hero at
// rest. Both see the last step's motion and this step's inputs.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

void UprightByGravity(CInstance* self) { SetOwn(self, OWN_yscale, Same(Own(self, OWN_grav), 1) ? 1 : -1); }

// One dust piece in three steps on average, at the feet, while running.
void WalkingDust(CInstance* self)
{
    const double grav = Own(self, OWN_grav);
    if (Same(Own(self, OWN_vh), 0) || !(Fn(self, FN_random, {3}) < 1)) return;
    if (!PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y) + 2 * grav, OBJ_BLOCK)) return;
    if (True(G(OWN_hide_particles))) return;
    const double half = Fn(self, FN_sprite_get_height, {0}) / 2;
    CInstance* p = Make(self, Var(self, VAR_x), Var(self, VAR_y) + half * grav, OBJ_PIXEL_WALK);
    if (!p) return;
    SetOwn(p, OWN_xdir, Fn(self, FN_random, {0.6}) * Sign(Own(self, OWN_vv)));
    SetOwn(p, OWN_ydir, -grav * Fn(self, FN_random, {0.6}));
    SetVar(p, VAR_image_blend, Var(self, VAR_image_blend));
}

void HoldLastFrame(CInstance* self)
{
    const double last = Var(self, VAR_image_number) - 1;
    if (Var(self, VAR_image_index) > last) SetVar(self, VAR_image_index, last);
}

}  // namespace

RValue* lxs_Script_scr_player_walking(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_player_walking");
    (void)other;
    StartResult(result);
    const double steer = RValue_GetReal(Arg(argc, args, 0)) - RValue_GetReal(Arg(argc, args, 1));
    if (!Same(steer, 0)) {
        if (OwnIs(self, OWN_hdirect, "left")) SetVar(self, VAR_image_xscale, -1);
        else if (OwnIs(self, OWN_hdirect, "right")) SetVar(self, VAR_image_xscale, 1);
    }
    UprightByGravity(self);
    if (!Same(Own(self, OWN_vv), 0)) {
        if (OwnIs(self, OWN_vdirect, "up")) {
            SetVar(self, VAR_sprite_index, Own(self, OWN_player_jump));
            SetVar(self, VAR_image_speed, 0.2);
            HoldLastFrame(self);
        } else if (OwnIs(self, OWN_vdirect, "down")) {
            SetVar(self, VAR_sprite_index, Own(self, OWN_player_fall));
            SetVar(self, VAR_image_speed, 0.5);
            HoldLastFrame(self);
        }
        return result;
    }
    if (!Same(steer, 0)) {
        SetVar(self, VAR_sprite_index, Own(self, OWN_player_run));
        SetVar(self, VAR_image_speed, 0.4);
        WalkingDust(self);
    } else {
        SetVar(self, VAR_sprite_index, Own(self, OWN_player_stand));
        SetVar(self, VAR_image_speed, 0);
    }
    return result;
}

RValue* lxs_Script_scr_player_stop(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_player_stop");
    (void)other;
    (void)argc;
    (void)args;
    StartResult(result);
    SetVar(self, VAR_image_speed, 0);
    SetVar(self, VAR_image_index, 0);
    SetVar(self, VAR_sprite_index, Own(self, OWN_player_stand));
    if (OwnIs(self, OWN_hdirect, "left")) SetVar(self, VAR_image_xscale, -1);
    else if (OwnIs(self, OWN_hdirect, "right")) SetVar(self, VAR_image_xscale, 1);
    UprightByGravity(self);
    return result;
}
