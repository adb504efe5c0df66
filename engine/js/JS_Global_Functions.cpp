#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "js/JS_Global.h"
#include "js/JS_Unicode.h"
#include "runtime/Args.h"
#include "runtime/RValue.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

namespace {

double QuietNaN()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

// The five blanks both parsers skip (not the vertical tab).
const char* SkipBlanks(const char* p)
{
    while (*p == 9 || *p == 10 || *p == 12 || *p == 13 || *p == 32) ++p;
    return p;
}

// The first argument as text; false when the caller is to stop (a thrown
// conversion, or one that failed and threw the message).
bool TextArgument(RValue* text, RValue* args, const char* failure)
{
    RValue_InitUnset(text);
    const int status = JS_ToString(text, &args[0]);
    if (status == kConvertFailed) JS_ThrowTypeError(failure);
    if (status == kConvertDone) return true;
    RValue_Free(text);
    return false;
}

int DigitValue(char c, int radix)
{
    int d = 99;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    return d < radix ? d : -1;
}

bool HexPrefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

// Steps 4 to 8 of parseInt on the text after its blanks; NaN when no digit.
double ParseIntText(const char* p, int radix)
{
    int sign = 1;
    if (*p == '-') {
        sign = -1;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    if (radix != 0) {
        if (radix < 2 || radix > 36) return QuietNaN();
        if (radix == 16 && HexPrefix(p)) p += 2;
    } else {
        radix = 10;
        if (HexPrefix(p)) {
            p += 2;
            radix = 16;
        }
    }
    if (DigitValue(*p, radix) < 0) return QuietNaN();
    uint32_t value = 0;
    for (int d; (d = DigitValue(*p, radix)) >= 0; ++p) value = value * uint32_t(radix) + uint32_t(d);
    return double(int32_t(uint32_t(sign) * value));
}

locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

void JS_ParseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return Result_SetReal(result, QuietNaN());
    RValue text;
    if (!TextArgument(&text, args, "parseInt expects a string as the first argument")) return;
    int radix = 0;
    if (argc >= 2) {
        RValue r;
        RValue_InitUnset(&r);
        JS_ToInt32(&r, &args[1]);
        radix = r.Kind() == VALUE_REAL && std::isfinite(r.val) ? int(r.val) : 0;
    }
    const char* s = RValue_GetStringText(&text);
    Result_SetReal(result, ParseIntText(SkipBlanks(s ? s : ""), radix));
    RValue_Free(&text);
}

void JS_ParseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return Result_SetReal(result, QuietNaN());
    RValue text;
    if (!TextArgument(&text, args, "parseFloat expects a string as the first argument")) return;
    const char* s = RValue_GetStringText(&text);
    const char* start = SkipBlanks(s ? s : "");
    char* end = nullptr;
    errno = 0;
    const double d = strtod_l(start, &end, CLocale());
    const bool overflow = errno == ERANGE && std::isinf(d);
    Result_SetReal(result, end == start || overflow ? QuietNaN() : d);
    RValue_Free(&text);
}

bool JS_IsUnicodeSpace(uint32_t c)
{
    if (c <= 160) return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 160;
    if (c == 8232) return true;
    switch (JS_UnicodeCategory(c)) {
    case UC_Mc: case UC_Zs: case UC_Zl: case UC_Zp: case UC_Cc: case UC_Cf: case UC_Cs: case UC_Co: return true;
    default: return false;
    }
}

JSLiteralMatch* JS_MatchLiteralAt(const char* text, int32_t position, const char* literal)
{
    if (!text || !literal || position < 0) return nullptr;
    const size_t length = strlen(text), n = strlen(literal);
    if (length < size_t(position) + n) return nullptr;
    if (memcmp(text + position, literal, n) != 0) return nullptr;
    return new JSLiteralMatch{int32_t(size_t(position) + n), 0};
}
