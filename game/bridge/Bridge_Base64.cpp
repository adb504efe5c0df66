// Base64 of byte texts (each character stands for the byte of its code) both
// ways, and a six-digit hexadecimal colour text made the engine's colour
// number.
#include <cmath>
#include <cstdint>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"
#include "draw/Graphics_Builtins.h"
#include "library/maths/Maths_Typed.h"

using namespace bridge;

namespace {

const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

double LengthOf(CInstance* self, CInstance* other, RValue* text)
{
    Temp r;
    Call(self, other, FN_string_length, &r, text);
    return r.Real();
}

// The code of the character at position p (0 beyond the end).
int64_t CodeAt(CInstance* self, CInstance* other, RValue* text, double p)
{
    Temp position(p), c;
    Call(self, other, FN_string_char_at, &c, text, &position);
    const char* t = RValue_GetStringText(&c.value);
    return Utf8_Ord(t ? t : "");
}

// Appends the alphabet's character of value v; a value past the alphabet
// (from a code above 255) appends nothing, as the character read there is
// the empty text.
void AppendDigit(RValue* out, int64_t v)
{
    if (v < 0 || v > 63) return;
    const char c[2] = {kAlphabet[v], 0};
    RValue_AddAssignString(out, c);
}

// The value of the character at position p: its place in the alphabet, -1
// for the pad and any other character.
int64_t ValueAt(CInstance* self, CInstance* other, RValue* text, double p)
{
    Temp position(p), c, alphabet(kAlphabet), found;
    Call(self, other, FN_string_char_at, &c, text, &position);
    Call(self, other, FN_string_pos, &found, &c, &alphabet);
    return static_cast<int64_t>(found.Real()) - 1;
}

void AppendChr(CInstance* self, CInstance* other, RValue* out, int64_t code)
{
    Temp n(static_cast<double>(code)), c;
    Call(self, other, FN_chr, &c, &n);
    RValue_AddAssign(out, &c.value);
}

}  // namespace

RValue* lxs_Script_byte_to_b64(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_byte_to_b64");
    StartResult(result);
    RValue* bytes = Arg(argc, args, 0);
    const double len = LengthOf(self, other, bytes);
    Temp out("");
    for (double i = 0; i < len; i += 3) {
        const int64_t b0 = CodeAt(self, other, bytes, i + 1);
        const int64_t b1 = CodeAt(self, other, bytes, i + 2);
        const int64_t b2 = CodeAt(self, other, bytes, i + 3);
        AppendDigit(&out.value, b0 >> 2);
        AppendDigit(&out.value, ((b0 << 4) & 0x30) | (b1 >> 4));
        if (i + 1 < len)
            AppendDigit(&out.value, ((b1 << 2) & 0x3C) | (b2 >> 6));
        else
            RValue_AddAssignString(&out.value, "=");
        if (i + 2 < len)
            AppendDigit(&out.value, b2 & 0x3F);
        else
            RValue_AddAssignString(&out.value, "=");
    }
    RValue_Assign(result, &out.value);
    return result;
}

RValue* lxs_Script_b64_to_byte(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_b64_to_byte");
    StartResult(result);
    Temp text;
    RValue_Assign(&text.value, Arg(argc, args, 0));
    const double len = LengthOf(self, other, &text.value);
    while (std::fmod(LengthOf(self, other, &text.value), 4.0) > 0.5) RValue_AddAssignString(&text.value, "=");
    Temp out("");
    for (double i = 0; i < len; i += 4) {
        const int64_t s0 = ValueAt(self, other, &text.value, i + 1);
        const int64_t s1 = ValueAt(self, other, &text.value, i + 2);
        const int64_t s2 = ValueAt(self, other, &text.value, i + 3);
        const int64_t s3 = ValueAt(self, other, &text.value, i + 4);
        AppendChr(self, other, &out.value, ((s0 & 63) << 2) | (s1 >> 4));
        if (s2 >= 0) AppendChr(self, other, &out.value, ((s1 & 15) << 4) | (s2 >> 2));
        if (s3 >= 0) AppendChr(self, other, &out.value, ((s2 & 3) << 6) | s3);
    }
    RValue_Assign(result, &out.value);
    return result;
}

RValue* lxs_Script_hex2col(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_hex2col");
    StartResult(result);
    RValue* text = Arg(argc, args, 0);
    int32_t parts[3];
    for (int k = 0; k < 3; ++k) {
        Temp from(1 + 2 * k), two(2), pair, value;
        Call(self, other, FN_string_copy, &pair, text, &from, &two);
        RValue* pairArg = &pair.value;
        lxs_Script_hex2dec(self, other, &value.value, 1, &pairArg);
        parts[k] = RValue_GetInt32(&value.value);
    }
    RValue_InitReal(result, Direct_make_colour_rgb(parts[0], parts[1], parts[2]));
    return result;
}
