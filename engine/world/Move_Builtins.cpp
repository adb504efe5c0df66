// The routines of the movement and geometry rows of the "Game.." family: the
// move and motion built-ins act on the caller and answer nothing; the others
// answer numbers. Counts are checked as the family checks them.
#include "world/Move_Builtins.h"

#include "library/maths/Math_Geometry.h"
#include "runtime/Args.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Move_Main.h"

namespace {
// The caller's place is free for the solid forms.
bool CallerFree(CInstance* inst) { return inst && Move_IsFree(inst, inst->m_x, inst->m_y, false); }

// The first N arguments in single precision.
template <int N>
void Floats(const RValue* args, float (&out)[N])
{
    for (int i = 0; i < N; ++i) out[i] = Arg_GetFloat(args, i);
}
}  // namespace

void F_MoveRandom(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    const int32_t hsnap = Arg_GetInt32(args, 0);
    Move_Random(Instance_FromSelf(self), hsnap, Arg_GetInt32(args, 1));
}

void F_MoveSnap(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    const float hsnap = Arg_GetFloat(args, 0);
    Move_Snap(Instance_FromSelf(self), hsnap, Arg_GetFloat(args, 1));
}

void F_MoveTowardsPoint(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, nullptr, &result));
    float a[3];
    Floats(args, a);
    Move_TowardsPoint(Instance_FromSelf(self), a[0], a[1], a[2]);
}

void F_MoveContact(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, nullptr, &result));
    CInstance* inst = Instance_FromSelf(self);
    const float direction = Arg_GetFloat(args, 0);
    if (CallerFree(inst))
        Move_Contact(inst, direction, -1.0f, false);
    else
        Move_Outside(inst, direction, -1.0f, false);
}

void F_MoveContactSolid(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    float a[2];
    Floats(args, a);
    Move_Contact(Instance_FromSelf(self), a[0], a[1], false);
}

void F_MoveContactAll(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    float a[2];
    Floats(args, a);
    Move_Contact(Instance_FromSelf(self), a[0], a[1], true);
}

void F_MoveOutsideSolid(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    float a[2];
    Floats(args, a);
    Move_Outside(Instance_FromSelf(self), a[0], a[1], false);
}

void F_MoveOutsideAll(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    float a[2];
    Floats(args, a);
    Move_Outside(Instance_FromSelf(self), a[0], a[1], true);
}

void F_MoveBounceSolid(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, nullptr, &result));
    Move_Bounce(Instance_FromSelf(self), Arg_GetBool(args, 0), false);
}

void F_MoveBounceAll(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, nullptr, &result));
    Move_Bounce(Instance_FromSelf(self), Arg_GetBool(args, 0), true);
}

void F_MoveWrap(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 3, nullptr, &result));
    const bool horizontal = Arg_GetBool(args, 0);
    const bool vertical = Arg_GetBool(args, 1);
    Move_Wrap(Instance_FromSelf(self), horizontal, vertical, Arg_GetFloat(args, 2));
}

void F_MotionSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    float a[2];
    Floats(args, a);
    CInstance* inst = Instance_FromSelf(self);
    if (!inst) return;
    inst->SetDirection(a[0]);
    inst->SetSpeed(a[1]);
}

void F_MotionAdd(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    float a[2];
    Floats(args, a);
    if (CInstance* inst = Instance_FromSelf(self)) inst->AddMotion(a[0], a[1]);
}

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 2, nullptr, &result));
    const double x = Arg_GetReal(args, 0);
    Result_SetReal(result, Distance_ToPoint(Instance_FromSelf(self), x, Arg_GetReal(args, 1)));
}

void F_DistanceToObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 1, nullptr, &result));
    Result_SetReal(result, Distance_ToObject(Instance_FromSelf(self), Arg_GetInt32(args, 0)));
}

void F_PointInRectangle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 6, nullptr, &result));
    float a[6];
    Floats(args, a);
    Result_SetReal(result, Math_PointInRectangle(a[0], a[1], a[2], a[3], a[4], a[5]) ? 1.0 : 0.0);
}

void F_PointInTriangle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 8, nullptr, &result));
    float a[8];
    Floats(args, a);
    Result_SetReal(result, Math_PointInTriangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]) ? 1.0 : 0.0);
}

void F_PointInCircle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 5, nullptr, &result));
    float a[5];
    Floats(args, a);
    Result_SetReal(result, Math_PointInCircle(a[0], a[1], a[2], a[3], a[4]) ? 1.0 : 0.0);
}

void F_RectangleInRectangle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 8, nullptr, &result));
    float a[8];
    Floats(args, a);
    Result_SetReal(result, Math_RectangleInRectangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
}

void F_RectangleInTriangle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 10, nullptr, &result));
    float a[10];
    Floats(args, a);
    Result_SetReal(result, Math_RectangleInTriangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]));
}

void F_RectangleInCircle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 7, nullptr, &result));
    float a[7];
    Floats(args, a);
    Result_SetReal(result, Math_RectangleInCircle(a[0], a[1], a[2], a[3], a[4], a[5], a[6]));
}
