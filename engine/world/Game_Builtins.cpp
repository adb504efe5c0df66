#include "world/Game_Builtins.h"

#include "library/ds/Ds_List.h"
#include "runtime/Arg_Quick.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "runtime/RValue.h"
#include "runtime/Timing.h"
#include "gamedata/Game_Header.h"
#include "world/Collision_Query.h"
#include "world/Game_Control.h"
#include "world/Game_Save.h"
#include "world/Instance_Activation.h"
#include "world/Instance_Commands.h"
#include "world/Motion_Builtins.h"
#include "world/Move_Builtins.h"
#include "world/Path_Builtins.h"
#include "world/Room_Commands.h"

namespace {
constexpr double kNoone = -4.0;

// The answer of a command that made or found an instance: in games built for
// the collected object model the instance itself (a null object for none),
// else its id or `none`.
void ReturnInstance(RValue& result, CInstance* inst, double none)
{
    RValue_Free(&result);
    if (Header_CollectedObjects()) {
        result.pObj = inst;
        result.flags = 0;
        result.kind = VALUE_OBJECT;
        return;
    }
    RValue_InitReal(&result, inst ? static_cast<double>(inst->m_id) : none);
}

void ReturnId(RValue& result, CInstance* inst)
{
    Result_SetReal(result, inst ? static_cast<double>(inst->m_id) : kNoone);
}

// ---------------------------------------------------------------- collision and position queries

// A _list form: the ds_list is looked up first (a missing one is reported and
// the result stays undefined); the hits are appended and counted.
template <class Run>
void ListQuery(RValue& result, RValue* args, int listArg, bool ordered, float refX, float refY, Run run)
{
    CDS_List* list = DsList_Get(Arg_GetInt32(args, listArg));
    if (!list) return;
    InstanceArray hits;
    run(&hits);
    Result_SetReal(result, Instance_FillList(&hits, list, refX, refY, ordered));
    InstanceArray_Free(&hits);
}

// place_meeting and position_meeting take self and other by id.
int32_t MeetingTarget(int32_t target, CInstance* self, CInstance* other)
{
    if (target == -1) return self ? self->m_id : target;
    if (target == -2) return other ? other->m_id : target;
    return target;
}

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, "place_free", &result));
    const bool isFree = Place_Free(Instance_FromSelf(self), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
    Result_SetReal(result, isFree ? 1.0 : 0.0);
}

// Registered with two arguments; a third names the target (all instances without it).
void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGame, argc, 2, 3, "place_empty", &result));
    const int32_t target = argc > 2 ? Arg_GetInt32(args, 2) : -3;
    const bool empty = Place_Empty(Instance_FromSelf(self), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), target);
    Result_SetReal(result, empty ? 1.0 : 0.0);
}

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "place_meeting", &result));
    CInstance* caller = Instance_FromSelf(self);
    const int32_t target = MeetingTarget(Arg_GetInt32(args, 2), caller, Instance_FromSelf(other));
    if (target == -4) {
        Result_SetReal(result, 0.0);
        return;
    }
    Result_SetReal(result, Place_Meeting(caller, target, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) ? 1.0 : 0.0);
}

void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, "place_snapped", &result));
    const bool snapped = Place_Snapped(Instance_FromSelf(self), Arg_GetReal(args, 0), Arg_GetReal(args, 1));
    Result_SetReal(result, snapped ? 1.0 : 0.0);
}

void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 5, "collision_point", &result));
    ReturnId(result, Collision_QueryPoint(Instance_FromSelf(self), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                          Arg_GetInt32(args, 2), Arg_GetBool(args, 3), Arg_GetBool(args, 4), nullptr));
}

void F_CollisionPointList(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 7, "collision_point_list", &result));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    ListQuery(result, args, 5, Arg_GetBool(args, 6), x, y, [&](InstanceArray* hits) {
        Collision_QueryPoint(Instance_FromSelf(self), x, y, Arg_GetInt32(args, 2), Arg_GetBool(args, 3),
                             Arg_GetBool(args, 4), hits);
    });
}

// The four-coordinate shapes: (x1, y1, x2, y2, obj, prec, notme).
typedef CInstance* (*ShapeQuery)(CInstance*, float, float, float, float, int32_t, bool, bool, InstanceArray*);

void ShapeSingle(RValue& result, CInstance* self, RValue* args, ShapeQuery query)
{
    ReturnId(result, query(Instance_FromSelf(self), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                           Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetInt32(args, 4), Arg_GetBool(args, 5),
                           Arg_GetBool(args, 6), nullptr));
}

// refCentre: the list is ordered from the rectangle's centre, else from (x1, y1).
void ShapeList(RValue& result, CInstance* self, RValue* args, ShapeQuery query, bool refCentre)
{
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
    const float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    const float rx = refCentre ? (x1 + x2) / 2 : x1, ry = refCentre ? (y1 + y2) / 2 : y1;
    ListQuery(result, args, 7, Arg_GetBool(args, 8), rx, ry, [&](InstanceArray* hits) {
        query(Instance_FromSelf(self), x1, y1, x2, y2, Arg_GetInt32(args, 4), Arg_GetBool(args, 5),
              Arg_GetBool(args, 6), hits);
    });
}

void F_CollisionRectangle(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 7, "collision_rectangle", &result));
    ShapeSingle(result, self, args, Collision_QueryRectangle);
}

void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 9, "collision_rectangle_list", &result));
    ShapeList(result, self, args, Collision_QueryRectangle, true);
}

void F_CollisionEllipse(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 7, "collision_ellipse", &result));
    ShapeSingle(result, self, args, Collision_QueryEllipse);
}

void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 9, "collision_ellipse_list", &result));
    ShapeList(result, self, args, Collision_QueryEllipse, true);
}

void F_CollisionLine(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 7, "collision_line", &result));
    ShapeSingle(result, self, args, Collision_QueryLine);
}

void F_CollisionLineList(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 9, "collision_line_list", &result));
    ShapeList(result, self, args, Collision_QueryLine, false);
}

// A circle is the ellipse inscribed in the square around it.
void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 6, "collision_circle", &result));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    ReturnId(result, Collision_QueryEllipse(Instance_FromSelf(self), x - r, y - r, x + r, y + r,
                                            Arg_GetInt32(args, 3), Arg_GetBool(args, 4), Arg_GetBool(args, 5),
                                            nullptr));
}

void F_CollisionCircleList(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 8, "collision_circle_list", &result));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    ListQuery(result, args, 6, Arg_GetBool(args, 7), x, y, [&](InstanceArray* hits) {
        Collision_QueryEllipse(Instance_FromSelf(self), x - r, y - r, x + r, y + r, Arg_GetInt32(args, 3),
                               Arg_GetBool(args, 4), Arg_GetBool(args, 5), hits);
    });
}

void F_InstancePosition(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "instance_position", &result));
    ReturnId(result, Instance_Position(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), nullptr));
}

// Registered with four arguments; the fifth (ordered) is false when absent.
void F_InstancePositionList(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGame, argc, 4, 5, "instance_position_list", &result));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const bool ordered = argc > 4 && Arg_GetBool(args, 4);
    ListQuery(result, args, 3, ordered, x, y,
              [&](InstanceArray* hits) { Instance_Position(x, y, Arg_GetInt32(args, 2), hits); });
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "instance_place", &result));
    ReturnId(result, Instance_Place(Instance_FromSelf(self), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                    Arg_GetInt32(args, 2), nullptr));
}

void F_InstancePlaceList(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 5, "instance_place_list", &result));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    ListQuery(result, args, 3, Arg_GetBool(args, 4), x, y, [&](InstanceArray* hits) {
        Instance_Place(Instance_FromSelf(self), x, y, Arg_GetInt32(args, 2), hits);
    });
}

void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, "position_empty", &result));
    Result_SetReal(result, Position_Empty(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) ? 1.0 : 0.0);
}

void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "position_meeting", &result));
    const int32_t target = MeetingTarget(Arg_GetInt32(args, 2), Instance_FromSelf(self), Instance_FromSelf(other));
    const bool met = Position_Meeting(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), target);
    RValue_Free(&result);
    RValue_InitBool(&result, met);
}

void F_PositionDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, "position_destroy", &result));
    Position_Destroy(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_PositionChange(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 4, "position_change", &result));
    Position_Change(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), Arg_GetBool(args, 3));
}

// ---------------------------------------------------------------- instances

void F_InstanceCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "instance_create", &result));
    CInstance* inst = Command_CreateInstance(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
    ReturnInstance(result, inst, -1.0);
}

void F_InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 4, "instance_create_depth", &result));
    CInstance* inst = Command_CreateInstanceDepth(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                                  static_cast<float>(Arg_GetReal(args, 2)), Arg_GetInt32(args, 3));
    ReturnInstance(result, inst, -1.0);
}

void F_InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 4, "instance_create_layer", &result));
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t object = Arg_GetInt32(args, 3);
    CInstance* inst = args[2].Kind() == VALUE_STRING
                          ? Command_CreateInstanceLayerByName(x, y, Arg_GetString(args, 2), object)
                          : Command_CreateInstanceLayer(x, y, Arg_GetInt32(args, 2), object);
    ReturnInstance(result, inst, kNoone);
}

void F_InstanceDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGame, argc, 0, 2, "instance_destroy", &result));
    Instance_DestroyDirect(self, other, argc, args);
}

void F_InstanceChange(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, "instance_change", &result));
    Command_ChangeInstance(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

// Census rounds call this for every index in turn: two plain reals are read
// inline, anything else through the checked getters.
void F_InstanceFind(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    int32_t target, n;
    if (argc != 2 || !Arg_QuickInt32(args[0], &target) || !Arg_QuickInt32(args[1], &n)) [[unlikely]] {
        LX_ARGS(Args_Exact(kArgsGame, argc, 2, "instance_find", &result));
        target = Arg_GetInt32(args, 0);
        n = Arg_GetInt32(args, 1);
    }
    CInstance* inst = Instance_Find(self, other, target, n);
    if (inst && Header_CollectedObjects()) ReturnInstance(result, inst, kNoone);
    else ReturnId(result, inst);
}

void F_InstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_exists", &result));
    Result_SetReal(result, Instance_Exists(self, other, Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_number", &result));
    Result_SetReal(result, Instance_NumberDirect(self, other, Arg_GetInt32(args, 0)));
}

void F_InstanceNearest(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "instance_nearest", &result));
    ReturnId(result, Instance_Nearest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}

void F_InstanceFurthest(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, "instance_furthest", &result));
    ReturnId(result, Instance_Furthest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}

void F_InstanceIdGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_id_get", &result));
    ReturnId(result, Instance_IdGet(Arg_GetInt32(args, 0)));
}

void F_InstanceCopy(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_copy", &result));
    ReturnId(result, Instance_Copy(self, Arg_GetBool(args, 0)));
}

void F_InstanceSprite(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_sprite", &result));
    Instance_SetSpriteChecked(self, Arg_GetInt32(args, 0));
}

// ---------------------------------------------------------------- activation

ActivationRegion RegionArgs(RValue* args)
{
    return ActivationRegion_Make(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                 Arg_GetFloat(args, 3), Arg_GetBool(args, 4));
}

void F_DeactivateAll(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_deactivate_all", &result));
    Instance_DeactivateAll(self, Arg_GetBool(args, 0));
}

void F_DeactivateObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_deactivate_object", &result));
    Instance_DeactivateObject(self, other, Arg_GetInt32(args, 0));
}

void F_DeactivateRegion(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 6, "instance_deactivate_region", &result));
    Instance_DeactivateRegion(self, RegionArgs(args), Arg_GetBool(args, 5));
}

// Registered with 5 arguments; reads up to 8, absent ones count as notme
// false and no keep or always array.
void F_DeactivateRegionSpecial(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGame, argc, 5, 8, "instance_deactivate_region_special", &result));
    const bool notMe = argc > 5 ? Arg_GetBool(args, 5) : false;
    Instance_DeactivateRegionSpecial(self, RegionArgs(args), notMe, argc > 6 ? &args[6] : nullptr,
                                     argc > 7 ? &args[7] : nullptr);
}

void F_ActivateAll(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 0, "instance_activate_all", &result));
    Instance_ActivateAll();
}

void F_ActivateObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "instance_activate_object", &result));
    Instance_Activate(self, other, Arg_GetInt32(args, 0));
}

void F_ActivateRegion(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 5, "instance_activate_region", &result));
    Instance_ActivateRegion(RegionArgs(args));
}

// ---------------------------------------------------------------- rooms and game

void F_RoomGoto(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "room_goto", &result));
    Command_RoomGoto(Arg_GetInt32(args, 0));
}

void F_RoomGotoPrevious(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 0, "room_goto_previous", &result));
    Command_RoomGotoPrevious();
}

void F_RoomGotoNext(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 0, "room_goto_next", &result));
    Command_RoomGotoNext();
}

void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "room_previous", &result));
    Result_SetReal(result, Room_PreviousOf(Arg_GetInt32(args, 0)));
}

void F_RoomNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "room_next", &result));
    Result_SetReal(result, Room_NextOf(Arg_GetInt32(args, 0)));
}

void F_RoomRestart(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 0, "room_restart", &result));
    Command_RoomRestart();
}

void F_GameEnd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGame, argc, 0, 1, "game_end", &result));
    const double code = argc > 0 ? Arg_GetReal(args, 0) : 0.0;
    Game_End(argc, &code);
}

void F_GameRestart(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 0, "game_restart", &result));
    Game_Restart();
}

// Saves run at once; loads are queued for the start of the next step.
void F_GameSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "game_save", &result));
    Game_Save(Arg_GetString(args, 0));
}

void F_GameLoad(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "game_load", &result));
    Game_Load(Arg_GetString(args, 0));
}

void F_GameSaveBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "game_save_buffer", &result));
    Game_SaveToBuffer(Arg_GetInt32(args, 0));
}

void F_GameLoadBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "game_load_buffer", &result));
    Game_LoadFromBuffer(Arg_GetInt32(args, 0));
}

void F_TransitionDefine(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, "transition_define", &result));
    Result_SetReal(result, -1.0);
}

void F_TransitionExists(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "transition_exists", &result));
    Result_SetReal(result, -1.0);
}

void F_Sleep(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, "sleep", &result));
    // Waits are cut to three seconds; the cut comes before the product so
    // that a huge count cannot overflow it.
    int64_t ms = Arg_GetInt64(args, 0);
    if (ms > 3000) ms = 3000;
    if (ms < 0) ms = 0;
    Timing_Sleep(ms * 1000);
}

// ---------------------------------------------------------------- the table

struct Entry {
    const char* name;
    PFUNC_BUILTIN routine;
    int32_t argumentCount;
};

// Registration order of the family.
const Entry kEntries[] = {
    {"move_random", F_MoveRandom, 2},
    {"place_free", F_PlaceFree, 2},
    {"place_empty", F_PlaceEmpty, 2},
    {"place_meeting", F_PlaceMeeting, 3},
    {"place_snapped", F_PlaceSnapped, 2},
    {"move_snap", F_MoveSnap, 2},
    {"move_towards_point", F_MoveTowardsPoint, 3},
    {"move_contact", F_MoveContact, 1},
    {"move_contact_solid", F_MoveContactSolid, 2},
    {"move_contact_all", F_MoveContactAll, 2},
    {"move_outside_solid", F_MoveOutsideSolid, 2},
    {"move_outside_all", F_MoveOutsideAll, 2},
    {"move_bounce", F_MoveBounceSolid, 1},
    {"move_bounce_solid", F_MoveBounceSolid, 1},
    {"move_bounce_all", F_MoveBounceAll, 1},
    {"move_wrap", F_MoveWrap, 3},
    {"motion_set", F_MotionSet, 2},
    {"motion_add", F_MotionAdd, 2},
    {"distance_to_point", F_DistanceToPoint, 2},
    {"distance_to_object", F_DistanceToObject, 1},
    {"path_start", F_PathStart, 4},
    {"path_end", F_PathEnd, 0},
    {"mp_linear_step", F_MpLinearStep, 4},
    {"mp_linear_path", F_MpLinearPath, 5},
    {"mp_linear_step_object", F_MpLinearStepObject, 4},
    {"mp_linear_path_object", F_MpLinearPathObject, 5},
    {"mp_potential_settings", F_MpPotentialSettings, 4},
    {"mp_potential_step", F_MpPotentialStep, 4},
    {"mp_potential_path", F_MpPotentialPath, 6},
    {"mp_potential_step_object", F_MpPotentialStepObject, 4},
    {"mp_potential_path_object", F_MpPotentialPathObject, 6},
    {"mp_grid_create", F_MpGridCreate, 6},
    {"mp_grid_destroy", F_MpGridDestroy, 1},
    {"mp_grid_clear_all", F_MpGridClearAll, 1},
    {"mp_grid_clear_cell", F_MpGridClearCell, 3},
    {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5},
    {"mp_grid_add_cell", F_MpGridAddCell, 3},
    {"mp_grid_get_cell", F_MpGridGetCell, 3},
    {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5},
    {"mp_grid_add_instances", F_MpGridAddInstances, 3},
    {"mp_grid_path", F_MpGridPath, 7},
    {"mp_grid_draw", F_MpGridDraw, 1},
    {"mp_grid_to_ds_grid", F_MpGridToDsGrid, 1},
    {"collision_point", F_CollisionPoint, 5},
    {"collision_point_list", F_CollisionPointList, 7},
    {"collision_rectangle", F_CollisionRectangle, 7},
    {"collision_rectangle_list", F_CollisionRectangleList, 9},
    {"collision_circle", F_CollisionCircle, 6},
    {"collision_circle_list", F_CollisionCircleList, 8},
    {"collision_ellipse", F_CollisionEllipse, 7},
    {"collision_ellipse_list", F_CollisionEllipseList, 9},
    {"collision_line", F_CollisionLine, 7},
    {"collision_line_list", F_CollisionLineList, 9},
    {"instance_find", F_InstanceFind, 2},
    {"instance_exists", F_InstanceExists, 1},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_position", F_InstancePosition, 3},
    {"instance_position_list", F_InstancePositionList, 4},
    {"instance_nearest", F_InstanceNearest, 3},
    {"instance_furthest", F_InstanceFurthest, 3},
    {"instance_place", F_InstancePlace, 3},
    {"instance_place_list", F_InstancePlaceList, 5},
    {"instance_create", F_InstanceCreate, 3},
    {"instance_create_depth", F_InstanceCreateDepth, 4},
    {"instance_create_layer", F_InstanceCreateLayer, 4},
    {"instance_copy", F_InstanceCopy, 1},
    {"instance_change", F_InstanceChange, 2},
    {"instance_destroy", F_InstanceDestroy, -1},
    {"instance_sprite", F_InstanceSprite, 1},
    {"position_empty", F_PositionEmpty, 2},
    {"position_meeting", F_PositionMeeting, 3},
    {"position_destroy", F_PositionDestroy, 2},
    {"position_change", F_PositionChange, 4},
    {"instance_id_get", F_InstanceIdGet, 1},
    {"instance_deactivate_all", F_DeactivateAll, 1},
    {"instance_deactivate_object", F_DeactivateObject, 1},
    {"instance_deactivate_region", F_DeactivateRegion, 6},
    {"instance_activate_all", F_ActivateAll, 0},
    {"instance_activate_object", F_ActivateObject, 1},
    {"instance_activate_region", F_ActivateRegion, 5},
    {"instance_deactivate_region_special", F_DeactivateRegionSpecial, 5},
    {"room_goto", F_RoomGoto, 1},
    {"room_goto_previous", F_RoomGotoPrevious, 0},
    {"room_goto_next", F_RoomGotoNext, 0},
    {"room_previous", F_RoomPrevious, 1},
    {"room_next", F_RoomNext, 1},
    {"room_restart", F_RoomRestart, 0},
    {"game_end", F_GameEnd, -1},
    {"game_restart", F_GameRestart, 0},
    {"game_load", F_GameLoad, 1},
    {"game_save", F_GameSave, 1},
    {"game_save_buffer", F_GameSaveBuffer, 1},
    {"game_load_buffer", F_GameLoadBuffer, 1},
    {"transition_define", F_TransitionDefine, 2},
    {"transition_exists", F_TransitionExists, 1},
    {"sleep", F_Sleep, 1},
    {"point_in_rectangle", F_PointInRectangle, 6},
    {"point_in_triangle", F_PointInTriangle, 8},
    {"point_in_circle", F_PointInCircle, 5},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10},
    {"rectangle_in_circle", F_RectangleInCircle, 7},
};
constexpr int32_t kEntryCount = static_cast<int32_t>(sizeof kEntries / sizeof kEntries[0]);
}  // namespace

void Game_RegisterBuiltins()
{
    for (const Entry& e : kEntries) Function_Add(e.name, e.routine, e.argumentCount, 1);
}

int32_t Game_BuiltinCount() { return kEntryCount; }

GameBuiltinInfo Game_BuiltinAt(int32_t index)
{
    if (index < 0 || index >= kEntryCount) return GameBuiltinInfo{nullptr, 0};
    const Entry& e = kEntries[index];
    return GameBuiltinInfo{e.name, e.argumentCount};
}
