// The compiled-code glue of the hero and the level objects (see
// Gameplay_Glue.h).
#include "gameplay/Gameplay_Glue.h"

#include <cstring>

#include "bridge/Bridge_Units_Decl.h"
#include "world/Instance.h"

using namespace bridge;

namespace play {

double Var(CInstance* self, BuiltinVariable v, int32_t index) { return Builtin_Real(self, v, index); }

void SetVar(CInstance* self, BuiltinVariable v, double d, int32_t index) { Builtin_SetReal(self, v, index, d); }

void AddVar(CInstance* self, BuiltinVariable v, double d) { SetVar(self, v, Var(self, v) + d); }

void SetAlarm(CInstance* self, int32_t alarm, double steps) { SetVar(self, VAR_alarm, steps, alarm); }

double Own(CInstance* self, OwnName v)
{
    const RValue* slot = Own_Ref(self, v);
    return NoValue(slot) ? 0 : RValue_GetReal(slot);
}

// A number over a slot with nothing to release is stored in place, as the
// engine's own assignment stores it; a text, an array or the like is
// released by the general assignment.
void SetOwn(CInstance* self, OwnName v, double d)
{
    RValue number;
    RValue_InitReal(&number, d);
    RValue* slot = Own_Ref(self, v);
    if (!RValue_TryAssignNumber(slot, &number)) RValue_Assign(slot, &number);
}

double OwnElement(CInstance* self, OwnName v, int32_t index)
{
    const RValue* e = RValue_ArrayElementPtr(Own_Ref(self, v), index);
    return e && !NoValue(e) ? RValue_GetReal(e) : 0;
}

void SetOwnElement(CInstance* self, OwnName v, int32_t index, double d)
{
    Temp t(d);
    RValue_SetArrayElement(Own_Ref(self, v), &t.value, index);
}

void SetOwnPair(CInstance* self, OwnName v, double a, double b) { SetOwnArray(self, v, {a, b}); }

void SetOwnArray(CInstance* self, OwnName v, std::initializer_list<double> numbers)
{
    Temp array;
    int32_t i = 0;
    for (double d : numbers) {
        Temp e(d);
        RValue_SetArrayElement(&array.value, &e.value, i++);
    }
    Own_Set(self, v, &array.value);
}

bool OwnIs(CInstance* self, OwnName v, const char* text)
{
    const char* own = RValue_GetStringText(Own_Ref(self, v));
    return own && std::strcmp(own, text) == 0;
}

void SetOwnText(CInstance* self, OwnName v, const char* text)
{
    Temp t(text);
    Own_Set(self, v, &t.value);
}

// A global holding a number is read from its slot in place; any other
// value (unset, undefined, a text, an array, a slot the object does not
// keep at hand) takes the general read, whose answer for a number is the
// same.
double G(OwnName v)
{
    if (const RValue* slot = Variable_QuickSlotOf(g_pGlobal, IdOf(v)); slot && slot->Kind() == VALUE_REAL)
        [[likely]] return slot->val;
    Temp t;
    Global_Get(v, &t.value);
    return NoValue(&t.value) ? 0 : t.Real();
}

void SetG(OwnName v, double d) { Global_SetReal(v, d); }

double GElement(OwnName v, int32_t index)
{
    Temp t;
    Global_GetElement(v, index, &t.value);
    return t.Real();
}

// A bound built-in is handed the numbers themselves: they are the call's own
// plain values, so the copy the general call makes for its routine would
// change nothing. The routine is the one the registry holds now, so a
// replaced built-in is called as it would be through the general call, which
// also reports a name that is not bound.
double Fn(CInstance* self, Function f, std::initializer_list<double> numbers)
{
    RValue values[12];
    int n = 0;
    for (double d : numbers) RValue_InitReal(&values[n++], d);
    Temp r;
    const intptr_t index = g_Functions[f].id;
    if (index >= 0 && index < g_BuiltinFunctionCount && g_BuiltinFunctions[index].routine) [[likely]] {
        const BuiltinFunctionEntry& entry = g_BuiltinFunctions[index];
        const char* previous = Builtin_SetCurrent(entry.name);
        entry.routine(r.value, self, self, n, values);
        g_CurrentBuiltin = previous;
    } else {
        RValue* list[12] = {};
        for (int i = 0; i < n; ++i) list[i] = &values[i];
        VM_CallBuiltinRef(self, self, &r.value, n, &g_Functions[f], list);
    }
    return NoValue(&r.value) ? 0 : r.Real();
}

bool PlaceMeeting(CInstance* self, double x, double y, double object)
{
    return True(Fn(self, FN_place_meeting, {x, y, object}));
}

double CollisionLine(CInstance* self, double x1, double y1, double x2, double y2, double object, bool precise,
                     bool notme)
{
    return Fn(self, FN_collision_line, {x1, y1, x2, y2, object, precise ? 1.0 : 0.0, notme ? 1.0 : 0.0});
}

double CollisionRectangle(CInstance* self, double x1, double y1, double x2, double y2, double object, bool precise,
                          bool notme)
{
    return Fn(self, FN_collision_rectangle, {x1, y1, x2, y2, object, precise ? 1.0 : 0.0, notme ? 1.0 : 0.0});
}

void PlaySound(CInstance* self, double sound, double priority) { Fn(self, FN_audio_play_sound, {sound, priority, 0}); }

bool InRoom(CInstance* self, double room) { return Same(Var(self, VAR_room), room); }

CInstance* Make(CInstance* self, double x, double y, double object)
{
    Temp a(x), b(y), o(object), made;
    RValue* args[] = {&a.value, &b.value, &o.value};
    lxs_Script_instance_create(self, self, &made.value, 3, args);
    return Instance_FindById(RValue_GetInt32(&made.value));
}

CInstance* ById(double id) { return id < 0 ? nullptr : Instance_FindById(static_cast<int32_t>(id)); }

void RestOnFirstFrame(CInstance* self)
{
    SetVar(self, VAR_image_speed, 0);
    SetVar(self, VAR_image_index, 0);
}

void Inherited(CInstance* self, CInstance* other)
{
    Temp r;
    Call(self, other, FN_event_inherited, &r.value);
}

double LengthdirX(CInstance* self, double length, double direction)
{
    return Fn(self, FN_lengthdir_x, {length, direction});
}

double LengthdirY(CInstance* self, double length, double direction)
{
    return Fn(self, FN_lengthdir_y, {length, direction});
}

double PointDirection(CInstance* self, double x1, double y1, double x2, double y2)
{
    return Fn(self, FN_point_direction, {x1, y1, x2, y2});
}

double PointDistance(CInstance* self, double x1, double y1, double x2, double y2)
{
    return Fn(self, FN_point_distance, {x1, y1, x2, y2});
}

double SinDegrees(CInstance* self, double degrees) { return Fn(self, FN_sin, {Fn(self, FN_degtorad, {degrees})}); }

double Choose(CInstance* self, std::initializer_list<double> numbers) { return Fn(self, FN_choose, numbers); }

void Destroy(CInstance* self) { Fn(self, FN_instance_destroy, {}); }

double MakeAtDepth(CInstance* self, double x, double y, double depth, double object)
{
    return Fn(self, FN_instance_create_depth, {x, y, depth, object});
}

void SetDebris(CInstance* piece, const Piece& p)
{
    if (!piece) return;
    SetVar(piece, VAR_image_xscale, p.scale);
    SetVar(piece, VAR_image_yscale, p.scale);
    SetOwn(piece, OWN_X, p.X);
    SetOwn(piece, OWN_Y, p.Y);
    SetOwn(piece, OWN_M, p.M);
}

double EitherWay(CInstance* self, double n)
{
    return Choose(self, {Fn(self, FN_random, {n}), Fn(self, FN_random, {-n})});
}

// Each piece is made before its numbers are drawn.
void ExplosionBurst(CInstance* self)
{
    for (int i = 0; i < 25; ++i) {
        CInstance* piece = Make(self, Var(self, VAR_x), Var(self, VAR_y), OBJ_PIXEL_EXPLOSION);
        const double xs = Var(self, VAR_image_xscale);
        Piece p;
        p.scale = Choose(self, {Fn(self, FN_random, {0.4}), 1}) * xs;
        p.X = EitherWay(self, 50) * xs;
        p.Y = EitherWay(self, 50) * xs;
        p.M = -0.05 * xs;
        SetDebris(piece, p);
    }
}

void DrawNumberCentred(CInstance* self, double x, double y, double value, double xs, double ys)
{
    Fn(self, FN_draw_set_halign, {1});
    Temp number(value), text, lines, px(x), py(y), sx(xs), sy(ys), angle(0), r;
    Call(self, self, FN_string, &text.value, &number.value);
    Call(self, self, FN_string_hash_to_newline, &lines.value, &text.value);
    Call(self, self, FN_draw_text_transformed, &r.value, &px.value, &py.value, &lines.value, &sx.value, &sy.value,
         &angle.value);
    Fn(self, FN_draw_set_halign, {-1});
}

void DrawColour(CInstance* self, double colour) { Fn(self, FN_draw_set_colour, {colour}); }

void DrawAlpha(CInstance* self, double alpha) { Fn(self, FN_draw_set_alpha, {alpha}); }

}  // namespace play
