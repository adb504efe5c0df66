// The game's drawing and geometry scripts: the first point where a line meets
// an instance (a halving search over collision_line), every instance a line
// meets, the point-in-rectangle test of the screens' GUI areas, outlined text
// and word-wrapped transformed text over string_adv.
#include <cmath>
#include <cstdint>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"
#include "library/maths/Maths_Typed.h"
#include "world/Code_With.h"

using namespace bridge;

namespace {

constexpr double kNoone = -4;

// a < b and its kin as the game's ordering operators compare.
int Order(RValue* a, RValue* b) { return RValue_Compare(a, b, kEpsilon, true); }

// == -4 as the game's == compares (a text that is no number is unequal).
bool IsNoone(RValue* v)
{
    Temp noone(kNoone);
    return Equal(v, &noone.value);
}

// out = a + (b - a) * f, with the game's value operators.
void Along(RValue* a, RValue* b, double f, RValue* out)
{
    Temp span, scaled;
    RValue_Sub(&span.value, b, a);
    RValue_MulReal(&scaled.value, &span.value, f);
    RValue_Release(out);
    RValue_Add(out, a, &scaled.value);
}

// The number of halvings for a line: int32(ceil(log2(length)) + 1).
int32_t Halvings(CInstance* self, CInstance* other, RValue** line)
{
    Temp length, log, up, n;
    Call(self, other, FN_point_distance, &length, line[0], line[1], line[2], line[3]);
    Call(self, other, FN_log2, &log, &length);
    Call(self, other, FN_ceil, &up, &log);
    RValue_AddReal(&n.value, &up.value, 1);
    return RValue_GetInt32(&n.value);
}

void Text(CInstance* self, CInstance* other, RValue* value, RValue* out)
{
    RValue_Release(out);
    Call(self, other, FN_string, out, value);
}

double Width(CInstance* self, CInstance* other, RValue* text, RValue* start, RValue* count, RValue* out)
{
    Temp piece;
    Call(self, other, FN_string_copy, &piece, text, start, count);
    RValue_Release(out);
    Call(self, other, FN_string_width, out, &piece);
    return RValue_GetReal(out);
}

}  // namespace

RValue* lxs_Script_collision_line_point(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_collision_line_point");
    StartResult(result);
    RValue* a[7];
    for (int i = 0; i < 7; ++i) a[i] = Arg(argc, args, i);
    Temp hit, rx, ry;
    Call(self, other, FN_collision_line, &hit, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    RValue_Assign(&rx.value, a[2]);
    RValue_Assign(&ry.value, a[3]);
    frame.SetLine(1);
    if (!IsNoone(&hit.value)) {
        double lo = 0, hi = 1;
        const int32_t n = Halvings(self, other, a);
        for (int32_t k = 0; k < n; ++k) {
            frame.SetLine(2);
            const double mid = lo + (hi - lo) * 0.5;
            Temp nx, ny, px, py, h;
            Along(a[0], a[2], mid, &nx.value);
            Along(a[1], a[3], mid, &ny.value);
            Along(a[0], a[2], lo, &px.value);
            Along(a[1], a[3], lo, &py.value);
            Call(self, other, FN_collision_line, &h, &px, &py, &nx, &ny, a[4], a[5], a[6]);
            if (!IsNoone(&h.value)) {
                RValue_Assign(&hit.value, &h.value);
                RValue_Assign(&rx.value, &nx.value);
                RValue_Assign(&ry.value, &ny.value);
                hi = mid;
            } else {
                lo = mid;
            }
        }
    }
    frame.SetLine(3);
    Temp answer;
    RValue_SetArrayElement(&answer.value, &hit.value, 0);
    RValue_SetArrayElement(&answer.value, &rx.value, 1);
    RValue_SetArrayElement(&answer.value, &ry.value, 2);
    RValue_Assign(result, &answer.value);
    return result;
}

RValue* lxs_Script_collision_line_lst(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_collision_line_lst");
    StartResult(result);
    RValue* a[7];
    for (int i = 0; i < 7; ++i) a[i] = Arg(argc, args, i);
    Temp list;
    Call(self, other, FN_ds_list_create, &list);
    frame.SetLine(1);
    const bool notme = Truthy(a[6]);
    WithIterator it;
    CInstance* s = self;
    CInstance* o = other;
    if (With_Begin(&it, &s, &o, RValue_GetInt32(a[4])) > 0) {
        do {
            Temp id, callerId;
            Builtin_Get(s, VAR_id, ARRAY_INDEX_NONE, &id.value);
            Builtin_Get(o, VAR_id, ARRAY_INDEX_NONE, &callerId.value);
            if (notme && Equal(&id.value, &callerId.value)) continue;
            Temp h, no(0.0), r;
            Call(s, o, FN_collision_line, &h, a[0], a[1], a[2], a[3], &id, a[5], &no);
            if (!IsNoone(&h.value)) Call(s, o, FN_ds_list_add, &r, &list, &h);
        } while (With_Next(&it, &s));
    }
    With_End(&it, &s, &o);
    frame.SetLine(2);
    Temp empty;
    Call(self, other, FN_ds_list_empty, &empty, &list);
    if (Truthy(&empty.value)) {
        Temp r;
        Call(self, other, FN_ds_list_destroy, &r, &list);
        RValue_InitReal(result, kNoone);
        return result;
    }
    RValue_Assign(result, &list.value);
    return result;
}

RValue* lxs_Script_point_in_rectangle_to_gui(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_point_in_rectangle_to_gui");
    StartResult(result);
    RValue* px = Arg(argc, args, 0);
    RValue* py = Arg(argc, args, 1);
    if (Order(px, Arg(argc, args, 2)) < 0 || Order(px, Arg(argc, args, 4)) > 0) return result;
    if (Order(py, Arg(argc, args, 3)) < 0 || Order(py, Arg(argc, args, 5)) > 0) return result;
    RValue_InitReal(result, 1);
    return result;
}

RValue* lxs_Script_draw_text_outlined(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_draw_text_outlined");
    StartResult(result);
    RValue* x = Arg(argc, args, 0);
    RValue* y = Arg(argc, args, 1);
    RValue *c1 = Arg(argc, args, 3), *c2 = Arg(argc, args, 4), *alpha = Arg(argc, args, 5);
    RValue *o1 = Arg(argc, args, 6), *o2 = Arg(argc, args, 7), *oalpha = Arg(argc, args, 8);
    RValue *xs = Arg(argc, args, 11), *ys = Arg(argc, args, 12), *angle = Arg(argc, args, 13);
    const float dist = static_cast<float>(RValue_GetReal(Arg(argc, args, 9)));
    Temp text, step;
    Text(self, other, Arg(argc, args, 2), &text.value);
    RValue_RealDiv(&step.value, 360, Arg(argc, args, 10));
    // A negative step never reaches 360: such a count draws the one copy at
    // angle 0 that a count of 0 draws, instead of looping for ever.
    const bool forward = !(RValue_GetReal(&step.value) < 0);
    frame.SetLine(1);
    for (double a = 0; a < 360; a += RValue_GetReal(&step.value)) {
        Temp dx, dy, r;
        RValue_AddFloat(&dx.value, x, Math_LengthDirX(dist, static_cast<float>(a)));
        RValue_AddFloat(&dy.value, y, Math_LengthDirY(dist, static_cast<float>(a)));
        Call(self, other, FN_draw_text_transformed_colour, &r, &dx, &dy, &text, xs, ys, angle, o1, o1, o2, o2, oalpha);
        if (!forward) break;
    }
    frame.SetLine(2);
    Temp r;
    Call(self, other, FN_draw_text_transformed_colour, &r, x, y, &text, xs, ys, angle, c1, c1, c2, c2, alpha);
    return result;
}

RValue* lxs_Script_draw_text_adv(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_draw_text_adv");
    StartResult(result);
    Temp wrapped, r;
    RValue* split[] = {Arg(argc, args, 2), Arg(argc, args, 6)};
    lxs_Script_string_adv(self, other, &wrapped.value, 2, split);
    Call(self, other, FN_draw_text_transformed, &r, Arg(argc, args, 0), Arg(argc, args, 1), &wrapped,
         Arg(argc, args, 3), Arg(argc, args, 4), Arg(argc, args, 5));
    return result;
}

RValue* lxs_Script_string_adv(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_string_adv");
    StartResult(result);
    RValue* text = Arg(argc, args, 0);
    RValue* width = Arg(argc, args, 1);
    Temp len, out(""), start(1), sp(0), space(" "), brk(" \n");
    Call(self, other, FN_string_length, &len, text);
    for (double i = 1; i <= len.Real(); ++i) {
        frame.SetLine(1);
        Temp at(i), c, w;
        Call(self, other, FN_string_char_at, &c, text, &at);
        Width(self, other, &out.value, &start.value, &at.value, &w.value);
        if (Order(&w.value, width) <= 0) {
            RValue_AddAssign(&out.value, &c.value);
        } else if (Equal(&c.value, &space.value)) {
            frame.SetLine(2);
            RValue_AddAssign(&out.value, &brk.value);
            RValue_Assign(&start.value, &at.value);
        } else {
            frame.SetLine(3);
            RValue* last[] = {&out.value, &space.value};
            lxs_Script_string_lastchar_at(self, other, &sp.value, 2, last);
            Temp back;
            Width(self, other, &out.value, &sp.value, &at.value, &back.value);
            if (Order(&back.value, width) <= 0) {
                Temp after, inserted;
                RValue_AddReal(&after.value, &sp.value, 1);
                Call(self, other, FN_string_insert, &inserted, &brk, &out, &after);
                RValue_Release(&out.value);
                RValue_Add(&out.value, &inserted.value, &c.value);
                RValue_Assign(&start.value, &sp.value);
            } else {
                Temp piece;
                RValue_Add(&piece.value, &brk.value, &c.value);
                RValue_AddAssign(&out.value, &piece.value);
                RValue_Assign(&start.value, &at.value);
            }
        }
    }
    RValue_Assign(result, &out.value);
    return result;
}
