// Blocks: the solid block (object 0), whose look is settled from the record's
// ID two steps after creation and which draws one random frame of it, and the
// breakable block (object 4), which crumbles when a rocket, a laser or a
// bullet touches it and is whole again at a restart.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kBlockSprite = 54, kOtherBlockSprite = 55, kBreakableSprite = 58;

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_block)

void lxs_Object_obj_block_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_block_Create_0");
    (void)other;
    SetVar(self, VAR_depth, -11);
    SetOwn(self, OWN_sprite, kOtherBlockSprite);
    SetVar(self, VAR_image_speed, 0);
    SetOwn(self, OWN_IM, Fn(self, FN_random_range, {0, 8}));
    SetOwn(self, OWN_ID, 0);
    SetAlarm(self, 0, 2);
}

void lxs_Object_obj_block_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_block_Alarm_0");
    (void)other;
    SetOwn(self, OWN_sprite, Same(Own(self, OWN_ID), 0) ? kBlockSprite : kOtherBlockSprite);
}

void lxs_Object_obj_block_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_block_Draw_0");
    (void)other;
    Fn(self, FN_draw_sprite_ext,
       {Own(self, OWN_sprite), Own(self, OWN_IM), Var(self, VAR_x), Var(self, VAR_y), Var(self, VAR_image_xscale),
        Var(self, VAR_image_yscale), Var(self, VAR_image_angle), Var(self, VAR_image_blend),
        Var(self, VAR_image_alpha)});
}

LX_GAMEPLAY_PRECREATE(obj_special_block_1)

void lxs_Object_obj_special_block_1_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_special_block_1_Create_0");
    (void)other;
    RestOnFirstFrame(self);
    SetVar(self, VAR_depth, 1);
    SetOwn(self, OWN_time, 0);
    SetOwn(self, OWN_destroy, 0);
}

void lxs_Object_obj_special_block_1_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_special_block_1_Alarm_0");
    (void)self;
    (void)other;
}

void lxs_Object_obj_special_block_1_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_special_block_1_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetOwn(self, OWN_destroy, 0);
        SetOwn(self, OWN_time, 0);
        SetVar(self, VAR_mask_index, kBreakableSprite);
        SetVar(self, VAR_sprite_index, kBreakableSprite);
        SetVar(self, VAR_image_index, 0);
        SetVar(self, VAR_image_alpha, 1);
        return;
    }
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_image_speed, 0);
        return;
    }
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    if (PlaceMeeting(self, x, y, OBJ_ROCKET) || PlaceMeeting(self, x - 1, y - 1, OBJ_LASER) ||
        PlaceMeeting(self, x + 1, y + 1, OBJ_LASER) || PlaceMeeting(self, x, y, OBJ_BULLET))
        SetOwn(self, OWN_destroy, 1);
    if (!Same(Own(self, OWN_destroy), 1)) {
        SetVar(self, VAR_image_speed, 0);
        return;
    }
    const double second = Var(self, VAR_room_speed);
    const double time = Own(self, OWN_time) + 1;
    SetVar(self, VAR_image_speed, 0.5);
    if (time > second * 0.3) {
        SetVar(self, VAR_mask_index, -1);
        SetVar(self, VAR_sprite_index, -1);
        SetVar(self, VAR_image_alpha, 0);
    }
    SetOwn(self, OWN_time, Clamp(time, 0, second * 0.4));
}

void lxs_Object_obj_special_block_1_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_special_block_1_Draw_0");
    (void)other;
    if (!Same(Var(self, VAR_sprite_index), -1)) Fn(self, FN_draw_self, {});
}
