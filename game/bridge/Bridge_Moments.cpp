// The units the engine runs by code index rather than the game calling them:
// the moments of the two timelines (on the instance running the timeline),
// the creation code of rooms and the creation code of instances placed in
// rooms (on the new instance). Every literal is a real.
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

// Sound asset indices of the intro's moments.
constexpr double kSoundJump = 0, kSoundImpact = 8, kSoundRumble = 3;
constexpr double kSoundPriority = 100;
// The key code of F2 and the rooms the creation codes go to.
constexpr double kKeyF2 = 113;
constexpr double kRoomLoader = 1, kRoomFrontEnd = 3;

void PlaySound(CInstance* self, CInstance* other, double sound)
{
    Temp r, index(sound), priority(kSoundPriority), loop;
    RValue_InitBool(&loop.value, false);
    Call(self, other, FN_audio_play_sound, &r, &index, &priority, &loop);
}

// display_reset(0, vsync)
void DisplayReset(CInstance* self, CInstance* other, RValue* vsync)
{
    Temp r, antialias(0);
    Call(self, other, FN_display_reset, &r, &antialias, vsync);
}

void DisplayResetReal(CInstance* self, CInstance* other, double vsync)
{
    Temp v(vsync);
    DisplayReset(self, other, &v.value);
}

void RoomGoto(CInstance* self, CInstance* other, double room)
{
    Temp r, index(room);
    Call(self, other, FN_room_goto, &r, &index);
}

}  // namespace

// ---------------------------------------------------------------- tml_intro

void Timeline_tml_intro_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("Timeline_tml_intro_0");
    Own_SetReal(self, OWN_event, 1);
}

void Timeline_tml_intro_1(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("Timeline_tml_intro_1");
    Own_SetReal(self, OWN_event, 2);
    frame.SetLine(1);
    Own_SetReal(self, OWN_lx, 0);
}

void Timeline_tml_intro_2(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_intro_2");
    Own_SetReal(self, OWN_event, 3);
    frame.SetLine(1);
    Own_SetReal(self, OWN_yspeed, -8);
    frame.SetLine(2);
    Own_SetReal(self, OWN_frame, 0);
    frame.SetLine(3);
    PlaySound(self, other, kSoundJump);
}

void Timeline_tml_intro_3(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_intro_3");
    Own_SetReal(self, OWN_event, 4);
    frame.SetLine(1);
    PlaySound(self, other, kSoundImpact);
    frame.SetLine(2);
    PlaySound(self, other, kSoundRumble);
}

void Timeline_tml_intro_4(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("Timeline_tml_intro_4");
    Own_SetReal(self, OWN_shake, 0);
}

void Timeline_tml_intro_5(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("Timeline_tml_intro_5");
    Own_SetReal(self, OWN_end_intro, 1);
    // alarm[0] = room_speed * 0.6;
    frame.SetLine(1);
    Temp speed;
    Builtin_Get(self, VAR_room_speed, ARRAY_INDEX_NONE, &speed.value);
    Temp steps(speed.Real() * 0.6);
    Builtin_Set(self, VAR_alarm, 0, &steps.value);
}

// ---------------------------------------------------------------- tml_fix_vsync

void Timeline_tml_fix_vsync_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_fix_vsync_0");
    DisplayResetReal(self, other, 1);
}

void Timeline_tml_fix_vsync_1(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_fix_vsync_1");
    DisplayResetReal(self, other, 0);
}

void Timeline_tml_fix_vsync_2(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_fix_vsync_2");
    DisplayResetReal(self, other, 1);
}

void Timeline_tml_fix_vsync_3(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_fix_vsync_3");
    DisplayResetReal(self, other, 0);
}

// The player's own setting, passed on whatever its kind.
void Timeline_tml_fix_vsync_4(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("Timeline_tml_fix_vsync_4");
    Temp vsync;
    Global_Get(OWN_vsync, &vsync.value);
    DisplayReset(self, other, &vsync.value);
}

// ---------------------------------------------------------------- rooms

void lxs_Room_rm_initializer_Create(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Room_rm_initializer_Create");
    // if (keyboard_check_pressed(vk_f2)) room_goto(1);
    Temp pressed, key(kKeyF2);
    Call(self, other, FN_keyboard_check_pressed, &pressed, &key);
    if (Truthy(&pressed.value)) {
        frame.SetLine(1);
        RoomGoto(self, other, kRoomLoader);
    }
}

// Empty: it returns at once, without a frame record.
void lxs_Room_rm_test_Create(CInstance*, CInstance*) {}

void lxs_Room_rm_return_Create(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Room_rm_return_Create");
    RoomGoto(self, other, kRoomFrontEnd);
}

// ---------------------------------------------------------------- placed instances

#define LX_CREATION_CODE_1(unit, v, n)       \
    void unit(CInstance* self, CInstance*)   \
    {                                        \
        ScriptFrameScope frame(#unit);       \
        Own_SetReal(self, OWN_##v, n);       \
    }
#define LX_CREATION_CODE_2(unit, v1, n1, v2, n2) \
    void unit(CInstance* self, CInstance*)       \
    {                                            \
        ScriptFrameScope frame(#unit);           \
        Own_SetReal(self, OWN_##v1, n1);         \
        frame.SetLine(1);                        \
        Own_SetReal(self, OWN_##v2, n2);         \
    }

LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_0_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_1_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_2_Create, gr, -1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_3_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_4_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_5_Create, tp, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_6_Create, ID, 1)
LX_CREATION_CODE_2(lxs_RoomCC_rm_TestRoom_7_Create, tp, 1, gr, -1)
LX_CREATION_CODE_2(lxs_RoomCC_rm_TestRoom_8_Create, time, 1, start_time, 0.5)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_9_Create, symbol, 3)
LX_CREATION_CODE_1(lxs_RoomCC_rm_TestRoom_10_Create, symbol, 6)
LX_CREATION_CODE_1(lxs_RoomCC_rm_GuitarLevel_0_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_GuitarLevel_1_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_GuitarLevel_2_Create, ID, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_GuitarLevel_3_Create, time, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_GuitarLevel_4_Create, time, 1)
LX_CREATION_CODE_1(lxs_RoomCC_rm_GuitarLevel_5_Create, time, 1)
