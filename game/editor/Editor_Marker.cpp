// The room-size marker (obj_room_properties, object 33): a level keeps its
// size as the place of its one record of type -1, and the marker made there
// gives the room that size three steps after it appears, then leaves. Also
// the PreCreate events of the marker and of the editor's controller, which
// only run their parent's.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;

LX_GAMEPLAY_PRECREATE(obj_room_properties)
LX_GAMEPLAY_PRECREATE(obj_editor)

void lxs_Object_obj_room_properties_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_room_properties_Create_0");
    play::SetAlarm(self, 0, 3);
}

void lxs_Object_obj_room_properties_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_room_properties_Alarm_0");
    // The width first, then the height, both before the marker goes.
    play::SetVar(self, VAR_room_width, play::Var(self, VAR_x));
    play::SetVar(self, VAR_room_height, play::Var(self, VAR_y));
    play::Destroy(self);
}
