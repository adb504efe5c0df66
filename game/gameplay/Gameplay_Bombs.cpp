// The bomb (object 22): a mine that the hero sets off and dies by, and that a
// rocket or a laser beam sets off without harming anyone. It shakes the view,
// scatters debris, plays its explosion and stays gone until a restart.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kBombSprite = 34, kExplosionSprite = 69, kBlastSound = 3;

// The animation starts in the step after the bomb was set off; past its
// last frame the bomb is gone.
void Explode(CInstance* self)
{
    SetVar(self, VAR_sprite_index, kExplosionSprite);
    SetVar(self, VAR_image_speed, 0.4);
    SetVar(self, VAR_depth, 5);
    if (Var(self, VAR_image_index) <= Var(self, VAR_image_number) - 1 + kEpsilon) return;
    SetVar(self, VAR_mask_index, -1);
    SetVar(self, VAR_sprite_index, -1);
    SetVar(self, VAR_image_alpha, 0);
}

void SetOff(CInstance* self, bool byHero)
{
    SetG(OWN_shake_bool, 1);
    PlaySound(self, kBlastSound, 100);
    SetOwn(self, OWN_explode, 1);
    if (byHero) SetG(OWN_kill, 1);
    if (!True(G(OWN_hide_particles))) ExplosionBurst(self);
}

void TouchTests(CInstance* self)
{
    if (True(Own(self, OWN_explode))) return;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    if (PlaceMeeting(self, x, y, OBJ_PLAYER)) SetOff(self, true);
    else if (PlaceMeeting(self, x, y, OBJ_ROCKET) || PlaceMeeting(self, x, y, OBJ_LASER)) SetOff(self, false);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_bomb)

void lxs_Object_obj_bomb_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_bomb_Create_0");
    (void)other;
    SetVar(self, VAR_image_speed, 0);
    SetVar(self, VAR_depth, 2);
    SetOwn(self, OWN_explode, 0);
}

// A restart arms it again but keeps the animation speed and depth of its
// last explosion.
void lxs_Object_obj_bomb_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_bomb_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetVar(self, VAR_mask_index, kBombSprite);
        SetVar(self, VAR_sprite_index, kBombSprite);
        SetOwn(self, OWN_explode, 0);
        SetVar(self, VAR_image_alpha, 1);
        return;
    }
    if (True(G(OWN_pause))) return;
    if (True(Own(self, OWN_explode))) Explode(self);
    TouchTests(self);
}
