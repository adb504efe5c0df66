// The game's small text and number scripts: splitting a text, hexadecimal
// both ways (with the fast digit rule the file cipher's key bytes depend
// on), numbers read out of loose text, level passwords, left fill, the last
// place of a character, the fraction cut off, two-dimensional arrays from
// arrays of arrays, and a list entry marked as a map.
#include <cmath>
#include <cstdint>
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"
#include "library/maths/Maths_Typed.h"

using namespace bridge;

namespace {

// a < b and its kin as the game compares: within the epsilon, a text that is
// no number raising the conversion error.
int Order(RValue* a, RValue* b) { return RValue_Compare(a, b, kEpsilon, true); }
int OrderTo(RValue* a, double b)
{
    Temp y(b);
    return Order(a, &y.value);
}

void SetResult(RValue* result, RValue* value) { RValue_Assign(result, value); }

double LengthOf(CInstance* self, CInstance* other, RValue* text)
{
    Temp r;
    Call(self, other, FN_string_length, &r, text);
    return r.Real();
}

void CharAt(CInstance* self, CInstance* other, RValue* text, double p, RValue* out)
{
    Temp position(p);
    Call(self, other, FN_string_char_at, out, text, &position);
}

}  // namespace

RValue* lxs_Script_scr_string_split(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_string_split");
    StartResult(result);
    RValue* separator = Arg(argc, args, 1);
    Temp text, count, pieces;
    RValue_Assign(&text.value, Arg(argc, args, 0));
    Call(self, other, FN_string_count, &count, separator, &text);
    for (double i = 0; OrderTo(&count.value, i) > 0; ++i) {
        Temp p, one(1), before, copy, piece, rest;
        Call(self, other, FN_string_pos, &p, separator, &text);
        RValue_SubReal(&before.value, &p.value, 1);
        Call(self, other, FN_string_copy, &copy, &text, &one, &before);
        Call(self, other, FN_string, &piece, &copy);
        RValue_SetArrayElement(&pieces.value, &piece.value, static_cast<int32_t>(i));
        Call(self, other, FN_string_delete, &rest, &text, &one, &p);
        RValue_Assign(&text.value, &rest.value);
    }
    SetResult(result, &pieces.value);
    return result;
}

RValue* lxs_Script_hex_to_dec_fast(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_hex_to_dec_fast");
    StartResult(result);
    RValue* text = Arg(argc, args, 0);
    for (double p = 1; p <= LengthOf(self, other, text); ++p) {
        Temp c;
        CharAt(self, other, text, p, &c.value);
        const char* t = RValue_GetStringText(&c.value);
        const int32_t code = Utf8_Ord(t ? t : "");
        const int64_t digit = Value_TruncToInt64(std::fmod(code + 4.0, 23.0) - 6.0) & 15;
        const uint64_t shifted = static_cast<uint64_t>(RValue_GetInt64(result)) << 4;
        RValue_InitInt64(result, static_cast<int64_t>(shifted | static_cast<uint64_t>(digit)));
    }
    return result;
}

RValue* lxs_Script_dec_to_hex(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_dec_to_hex");
    StartResult(result);
    static const char* digits = "0123456789ABCDEF";
    Temp n;
    RValue_Assign(&n.value, Arg(argc, args, 0));
    std::string out = RValue_GetBool(&n.value) ? "" : "00";
    while (RValue_GetBool(&n.value)) {
        const int64_t b = RValue_GetInt64(&n.value) & 255;
        out = std::string{digits[b / 16], digits[b % 16]} + out;
        const int64_t next = RValue_GetInt64(&n.value) >> 8;
        RValue_Release(&n.value);
        RValue_InitInt64(&n.value, next);
    }
    RValue_SetString(result, out.c_str());
    return result;
}

RValue* lxs_Script_hex2dec(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_hex2dec");
    StartResult(result);
    Temp digits("0123456789abcdef"), h;
    Call(self, other, FN_string_lower, &h, Arg(argc, args, 0));
    double value = 0;
    int k = 0;
    for (double p = LengthOf(self, other, &h.value); p >= 1; --p, ++k) {
        Temp c, d, sixteen(16), power(k), weight;
        CharAt(self, other, &h.value, p, &c.value);
        Call(self, other, FN_string_pos, &d, &c, &digits);
        if (OrderTo(&d.value, 0) <= 0) return result;
        Call(self, other, FN_power, &weight, &sixteen, &power);
        value += (d.Real() - 1) * weight.Real();
    }
    RValue_InitReal(result, value);
    return result;
}

RValue* lxs_Script_dec2hex(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_dec2hex");
    StartResult(result);
    static const char* digits = "0123456789abcdef";
    Temp n, out("");
    RValue_Assign(&n.value, Arg(argc, args, 0));
    while (OrderTo(&n.value, 0) > 0) {
        Temp sixteen(16), d, quotient, whole;
        RValue_Copy(&d.value, &n.value);
        RValue_ModAssign(&d.value, &sixteen.value);
        const char digit[2] = {digits[Value_TruncToInt32(d.Real()) & 15], 0};
        Temp piece(digit), joined;
        RValue_Add(&joined.value, &piece.value, &out.value);
        RValue_Assign(&out.value, &joined.value);
        RValue_Div(&quotient.value, &n.value, &sixteen.value);
        Call(self, other, FN_int64, &whole, &quotient);
        RValue_Assign(&n.value, &whole.value);
    }
    if (LengthOf(self, other, &out.value) <= 0)
        RValue_SetString(result, "0");
    else
        SetResult(result, &out.value);
    return result;
}

RValue* lxs_Script_string2real(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_string2real");
    StartResult(result);
    RValue* text = Arg(argc, args, 0);
    Temp kept(""), one(1), first, minus("-"), allowed("0123456789.");
    Call(self, other, FN_string_copy, &first, text, &one, &one);
    if (Equal(&first.value, &minus.value)) RValue_SetString(&kept.value, "-");
    for (double p = 1; p <= LengthOf(self, other, text); ++p) {
        Temp position(p), c, found;
        Call(self, other, FN_string_copy, &c, text, &position, &one);
        Call(self, other, FN_string_pos, &found, &c, &allowed);
        if (OrderTo(&found.value, 0) > 0) RValue_AddAssign(&kept.value, &c.value);
    }
    Temp digitsOnly, empty("");
    Call(self, other, FN_string_digits, &digitsOnly, &kept);
    if (!Equal(&digitsOnly.value, &empty.value)) Call(self, other, FN_real, result, &kept);
    return result;
}

RValue* lxs_Script_scr_randpass(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_randpass");
    StartResult(result);
    Temp chars("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), out("");
    for (double i = 0; OrderTo(Arg(argc, args, 0), i) > 0; ++i) {
        const int64_t r = Math_IRandomRange(1, static_cast<int32_t>(LengthOf(self, other, &chars.value)));
        Temp c;
        CharAt(self, other, &chars.value, static_cast<double>(r), &c.value);
        RValue_AddAssign(&out.value, &c.value);
    }
    Temp m(static_cast<double>(Math_IRandom(255))), number;
    Call(self, other, FN_string, &number, &m);
    RValue_AddAssignString(&out.value, " lucent_marigold_");
    RValue_AddAssign(&out.value, &number.value);
    SetResult(result, &out.value);
    return result;
}

RValue* lxs_Script_string_fill(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_string_fill");
    StartResult(result);
    Temp text;
    RValue_Assign(&text.value, Arg(argc, args, 0));
    RValue* fill = Arg(argc, args, 1);
    RValue* length = Arg(argc, args, 2);
    Temp l(LengthOf(self, other, &text.value));
    if (Order(&l.value, length) < 0) {
        const double k = std::trunc(Math_Abs(RValue_GetReal(length) - l.Real()));
        for (double n = 0; n < k; ++n) {
            Temp joined;
            RValue_Add(&joined.value, fill, &text.value);
            RValue_Assign(&text.value, &joined.value);
        }
    }
    SetResult(result, &text.value);
    return result;
}

RValue* lxs_Script_string_lastchar_at(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_string_lastchar_at");
    StartResult(result);
    RValue* text = Arg(argc, args, 0);
    for (double p = LengthOf(self, other, text); p >= 1; --p) {
        Temp c;
        CharAt(self, other, text, p, &c.value);
        if (Equal(&c.value, Arg(argc, args, 1))) {
            RValue_InitReal(result, p);
            return result;
        }
    }
    return result;
}

RValue* lxs_Script_round_down(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_round_down");
    StartResult(result);
    RValue* x = Arg(argc, args, 0);
    Temp fraction, scaled;
    Call(self, other, FN_frac, &fraction, x);
    RValue_MulReal(&scaled.value, &fraction.value, Math_Sign(-RValue_GetReal(x)));
    RValue_Release(result);
    RValue_Add(result, x, &scaled.value);
    return result;
}

RValue* lxs_Script_scr_array2d(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_array2d");
    StartResult(result);
    RValue* rows = Arg(argc, args, 0);
    Temp out, nothing;
    RValue_SetArrayElement(&out.value, &nothing.value, 0);
    Temp rowCount;
    Call(self, other, FN_array_length_1d, &rowCount, rows);
    for (int32_t i = 0; OrderTo(&rowCount.value, i) > 0; ++i) {
        Temp row, length;
        RValue_GetArrayElement(&row.value, rows, i);
        Call(self, other, FN_array_length_1d, &length, &row);
        for (int32_t j = 0; OrderTo(&length.value, j) > 0; ++j) {
            Temp item;
            RValue_GetArrayElement(&item.value, &row.value, j);
            RValue_SetArrayElement(&out.value, &item.value, i * ARRAY_ROW_STRIDE + j);
        }
    }
    SetResult(result, &out.value);
    return result;
}

RValue* lxs_Script_ds_list_add_map(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_ds_list_add_map");
    StartResult(result);
    RValue* list = Arg(argc, args, 0);
    Temp i, r;
    Call(self, other, FN_ds_list_size, &i, list);
    Call(self, other, FN_ds_list_add, &r, list, Arg(argc, args, 1));
    Call(self, other, FN_ds_list_mark_as_map, &r, list, &i);
    return result;
}
