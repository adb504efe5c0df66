// The gesture settings' built-ins: each setting has a setter and a getter.
// Times are set and read in seconds and kept in whole microseconds (the
// setter truncates); the other numbers are kept as single-precision floats.
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "shell/Gesture.h"

namespace {

template <int64_t GestureSettings::*Field>
void F_SetTime(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Gesture_Settings().*Field = static_cast<int64_t>(Arg_GetReal(args, 0) * 1000000.0);
}

template <float GestureSettings::*Field>
void F_SetFloat(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Gesture_Settings().*Field = Arg_GetFloat(args, 0);
}

void F_SetTapCount(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Gesture_Settings().tapCount = Arg_GetBool(args, 0) ? 1 : 0;
}

template <int64_t GestureSettings::*Field>
void F_GetTime(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, static_cast<double>(Gesture_Settings().*Field) / 1000000.0);
}

template <float GestureSettings::*Field>
void F_GetFloat(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, static_cast<double>(Gesture_Settings().*Field));
}

void F_GetTapCount(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Gesture_Settings().tapCount ? 1 : 0);
}

using S = GestureSettings;

const BuiltinTableRow kSetters[] = {
    {"gesture_drag_time", F_SetTime<&S::dragTime>, 1},
    {"gesture_drag_distance", F_SetFloat<&S::dragDistance>, 1},
    {"gesture_flick_speed", F_SetFloat<&S::flickSpeed>, 1},
    {"gesture_double_tap_time", F_SetTime<&S::doubleTapTime>, 1},
    {"gesture_double_tap_distance", F_SetFloat<&S::doubleTapDistance>, 1},
    {"gesture_pinch_distance", F_SetFloat<&S::pinchDistance>, 1},
    {"gesture_pinch_angle_towards", F_SetFloat<&S::pinchTowardsAngle>, 1},
    {"gesture_pinch_angle_away", F_SetFloat<&S::pinchAwayAngle>, 1},
    {"gesture_rotate_time", F_SetTime<&S::rotateTime>, 1},
    {"gesture_rotate_angle", F_SetFloat<&S::rotateAngle>, 1},
    {"gesture_tap_count", F_SetTapCount, 1},
};

const BuiltinTableRow kGetters[] = {
    {"gesture_get_drag_time", F_GetTime<&S::dragTime>, 0},
    {"gesture_get_drag_distance", F_GetFloat<&S::dragDistance>, 0},
    {"gesture_get_flick_speed", F_GetFloat<&S::flickSpeed>, 0},
    {"gesture_get_double_tap_time", F_GetTime<&S::doubleTapTime>, 0},
    {"gesture_get_double_tap_distance", F_GetFloat<&S::doubleTapDistance>, 0},
    {"gesture_get_pinch_distance", F_GetFloat<&S::pinchDistance>, 0},
    {"gesture_get_pinch_angle_towards", F_GetFloat<&S::pinchTowardsAngle>, 0},
    {"gesture_get_pinch_angle_away", F_GetFloat<&S::pinchAwayAngle>, 0},
    {"gesture_get_rotate_time", F_GetTime<&S::rotateTime>, 0},
    {"gesture_get_rotate_angle", F_GetFloat<&S::rotateAngle>, 0},
    {"gesture_get_tap_count", F_GetTapCount, 0},
};

}  // namespace

void Gesture_RegisterBuiltins()
{
    Function_AddTable(kSetters, 0);
    Function_AddTable(kGetters, 0);
}
