// The game's two text judges: whether a text has the shape of an e-mail
// address (the account panel), and the order of two dotted version texts
// (level headers carry one).
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

// The text reversed, one character at a time from the end.
void Reversed(CInstance* self, CInstance* other, RValue* text, RValue* out)
{
    RValue_Release(out);
    RValue_InitString(out, "");
    Temp length;
    Call(self, other, FN_string_length, &length, text);
    for (double p = length.Real(); p >= 1; --p) {
        Temp position(p), c;
        Call(self, other, FN_string_char_at, &c, text, &position);
        RValue_AddAssign(out, &c.value);
    }
}

double PosOf(CInstance* self, CInstance* other, const char* needle, RValue* text)
{
    Temp n(needle), r;
    Call(self, other, FN_string_pos, &r, &n, text);
    return r.Real();
}

double CountOf(CInstance* self, CInstance* other, const char* needle, RValue* text)
{
    Temp n(needle), r;
    Call(self, other, FN_string_count, &r, &n, text);
    return r.Real();
}

double LengthOf(CInstance* self, CInstance* other, RValue* text)
{
    Temp r;
    Call(self, other, FN_string_length, &r, text);
    return r.Real();
}

// a op b as the game compares: within the epsilon, no conversion error.
int Compare(double a, double b)
{
    Temp x(a), y(b);
    return RValue_Compare(&x.value, &y.value, kEpsilon, false);
}

bool IsEmail(CInstance* self, CInstance* other, RValue* text)
{
    Temp rev;
    Reversed(self, other, text, &rev.value);
    Temp bare;
    RValue_Assign(&bare.value, text);
    for (const char* mark : {"@", ".", "_", "-"}) {
        Temp m(mark), nothing(""), out;
        Call(self, other, FN_string_replace_all, &out, &bare, &m, &nothing);
        RValue_Assign(&bare.value, &out.value);
    }
    for (const char* pair : {"@.", "@_", "@-"})
        if (Compare(PosOf(self, other, pair, text), 0) > 0) return false;
    Temp kept;
    Call(self, other, FN_string_lettersdigits, &kept, &bare);
    if (Compare(LengthOf(self, other, &bare.value), LengthOf(self, other, &kept.value)) > 0) return false;

    const double at = PosOf(self, other, "@", text);
    const double ats = CountOf(self, other, "@", text);
    const double dot = PosOf(self, other, ".", text);
    const double dots = CountOf(self, other, ".", text);
    Temp from(at + 1), length(LengthOf(self, other, text)), domain, revDomain;
    Call(self, other, FN_string_copy, &domain, text, &from, &length);
    Reversed(self, other, &domain.value, &revDomain.value);

    if (Compare(ats, 1) != 0) return false;
    for (const char* mark : {"@", ".", "_", "-"})
        if (Compare(PosOf(self, other, mark, text), 1) == 0 || Compare(PosOf(self, other, mark, &rev.value), 1) == 0)
            return false;
    if (Compare(dots, 2) < 0 && Compare(at, dot) > 0) return false;
    if (Compare(PosOf(self, other, ".", &revDomain.value), 2) <= 0) return false;
    Temp empty(""), space(" ");
    if (Equal(&domain.value, &empty.value) || Equal(&domain.value, &space.value)) return false;
    return true;
}

// The number of the version part that starts at *i, read digit by digit
// (a character that is no digit raises the conversion error); *i ends on
// the dot or past the end.
double ReadPart(CInstance* self, CInstance* other, RValue* text, double* i)
{
    Temp n(0);
    Temp dotText(".");
    for (;;) {
        Temp position(*i), c;
        if (Compare(*i, LengthOf(self, other, text)) > 0) break;
        Call(self, other, FN_string_char_at, &c, text, &position);
        if (Equal(&c.value, &dotText.value)) break;
        Temp zero("0"), digit, number, scaled;
        RValue_Sub(&digit.value, &c.value, &zero.value);
        Call(self, other, FN_real, &number, &digit);
        RValue_MulReal(&scaled.value, &n.value, 10);
        RValue_Release(&n.value);
        RValue_Add(&n.value, &scaled.value, &number.value);
        *i += 1;
    }
    return n.Real();
}

}  // namespace

RValue* lxs_Script_string_is_email(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_string_is_email");
    StartResult(result);
    RValue_InitReal(result, IsEmail(self, other, Arg(argc, args, 0)) ? 1 : 0);
    return result;
}

RValue* lxs_Script_scr_compare_versions(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_compare_versions");
    StartResult(result);
    RValue* a = Arg(argc, args, 0);
    RValue* b = Arg(argc, args, 1);
    double i = 1, j = 1;
    while (Compare(i, LengthOf(self, other, a)) <= 0 || Compare(j, LengthOf(self, other, b)) <= 0) {
        const double na = ReadPart(self, other, a, &i);
        const double nb = ReadPart(self, other, b, &j);
        if (Compare(na, nb) > 0) {
            RValue_InitReal(result, 1);
            return result;
        }
        if (Compare(nb, na) > 0) {
            RValue_InitReal(result, -1);
            return result;
        }
        i += 1;
        j += 1;
    }
    return result;
}
