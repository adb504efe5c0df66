// The kill zone (object 17), invisible outside test runs and fading in near
// the hero during one, and the spike (object 12), a still hazard whose empty
// Step keeps the kill zone's fading off it. Both kill through the hero's own
// test of the kill zone and its children.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

LX_GAMEPLAY_PRECREATE(obj_killzone)

void lxs_Object_obj_killzone_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_killzone_Create_0");
    (void)other;
    SetVar(self, VAR_depth, -12);
    if (!InRoom(self, kEditorRoom)) SetVar(self, VAR_image_alpha, 0);
    SetOwn(self, OWN_al, 0);
}

void lxs_Object_obj_killzone_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_killzone_Step_0");
    (void)other;
    if (!InRoom(self, kEditorRoom)) return;
    const double al = 1 - (Fn(self, FN_distance_to_object, {OBJ_PLAYER}) - 10) / 100;
    SetOwn(self, OWN_al, al);
    SetVar(self, VAR_image_alpha, Lerp(Var(self, VAR_image_alpha), al, 0.1));
}

LX_GAMEPLAY_PRECREATE(obj_spike)

void lxs_Object_obj_spike_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_spike_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 0);
}

void lxs_Object_obj_spike_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_spike_Step_0");
    (void)self;
    (void)other;
}
