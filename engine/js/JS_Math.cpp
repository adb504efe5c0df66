#include "js/JS_Math.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "js/JS_Builtin_Objects.h"
#include "runtime/Args.h"
#include "runtime/Random.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool FitsInt32(double y) { return y >= -2147483648.0 && y <= 2147483647.0 && y == std::trunc(y); }
bool IsOddInteger(double y) { return FitsInt32(y) && (static_cast<int32_t>(y) & 1) != 0; }

// The one-argument functions: NaN without an argument.
void Unary(RValue& result, int argc, RValue* args, double (*f)(double))
{
    if (argc < 1) return Result_SetReal(result, kNaN);
    double x;
    if (!JS_ArgumentToNumber(&args[0], &x)) return;
    Result_SetReal(result, f(x));
}

// The running value of max and min; a NaN argument sticks.
void Extreme(RValue& result, int argc, RValue* args, bool greater)
{
    double running = greater ? -kInfinity : kInfinity;
    for (int i = 0; i < argc; ++i) {
        double x;
        if (!JS_ArgumentToNumber(&args[i], &x)) return;
        if (std::isnan(x) || std::isnan(running)) running = kNaN;
        else if (greater ? x > running : x < running) running = x;
    }
    Result_SetReal(result, running);
}

double PowInfiniteExponent(double x, double y)
{
    const double a = std::fabs(x);
    if (a == 1) return kNaN;
    return (a > 1) == (y > 0) ? kInfinity : 0.0;
}

double PowInfiniteBase(double x, double y)
{
    if (x > 0) return y > 0 ? kInfinity : 0.0;
    if (y > 0) return IsOddInteger(y) ? -kInfinity : kInfinity;
    return IsOddInteger(y) ? -0.0 : 0.0;
}

double PowZeroBase(double x, double y)
{
    if (JS_IsPositiveSign(x)) return y > 0 ? 0.0 : kInfinity;
    if (y > 0) return IsOddInteger(y) ? -0.0 : 0.0;
    return IsOddInteger(y) ? -kInfinity : kInfinity;
}

}  // namespace

bool JS_IsPositiveSign(double value) { return !std::signbit(value); }

bool JS_ArgumentToNumber(const RValue* value, double* out)
{
    RValue n;
    RValue_InitUnset(&n);
    const int status = JS_ToNumber(&n, value);
    if (status == kConvertThrew) return false;
    if (status != kConvertDone || n.Kind() != VALUE_REAL) {
        RValue_Free(&n);
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    *out = n.val;
    return true;
}

double JS_MathPow(double x, double y)
{
    if (std::isnan(y)) return kNaN;
    if (y == 0) return 1;
    if (std::isnan(x)) return kNaN;
    if (std::isinf(y)) return PowInfiniteExponent(x, y);
    if (std::isinf(x)) return PowInfiniteBase(x, y);
    if (x == 0) return PowZeroBase(x, y);
    if (x > 0 || FitsInt32(y)) return std::pow(x, y);
    return kNaN;
}

double JS_MathRound(double x)
{
    // Ties go to even as lrint's default mode does; the range is checked here
    // because a long holds 64 bits on this platform and would not overflow.
    const double r = std::nearbyint(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
    return static_cast<double>(static_cast<int32_t>(r));
}

void JS_Math_abs(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::fabs(x); });
}
void JS_Math_acos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::acos(x); });
}
void JS_Math_asin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::asin(x); });
}
void JS_Math_atan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::atan(x); });
}
void JS_Math_ceil(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::ceil(x); });
}
void JS_Math_cos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::cos(x); });
}
void JS_Math_exp(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::exp(x); });
}
void JS_Math_floor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::floor(x); });
}
void JS_Math_log(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::log(x); });
}
void JS_Math_sin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::sin(x); });
}
void JS_Math_sqrt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::sqrt(x); });
}
void JS_Math_tan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, [](double x) { return std::tan(x); });
}
void JS_Math_round(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Unary(result, argc, args, JS_MathRound);
}

void JS_Math_atan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) return Result_SetReal(result, kNaN);
    double y, x;
    if (!JS_ArgumentToNumber(&args[0], &y) || !JS_ArgumentToNumber(&args[1], &x)) return;
    Result_SetReal(result, std::atan2(y, x));
}

void JS_Math_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Extreme(result, argc, args, true); }
void JS_Math_min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Extreme(result, argc, args, false); }

void JS_Math_pow(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) return Result_SetReal(result, kNaN);
    double x, y;
    // The exponent converts first: a throwing valueOf on it runs before the base's.
    if (!JS_ArgumentToNumber(&args[1], &y) || !JS_ArgumentToNumber(&args[0], &x)) return;
    Result_SetReal(result, JS_MathPow(x, y));
}

void JS_Math_random(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, static_cast<double>(Random_Next()) * 0x1p-32);
}

void JS_InitMath()
{
    TRObjectBase* math = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    math->m_className = "Math";
    static const struct {
        const char* name;
        double value;
    } kConstants[] = {
        {"E", 2.718281828459045},     {"LN10", 2.302585092994046},  {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto& c : kConstants) math->AddRealProperty(c.name, c.value, 0);
    static const BuiltinTableRow kFunctions[] = {
        {"abs", JS_Math_abs, 0},     {"acos", JS_Math_acos, 0},   {"asin", JS_Math_asin, 0},
        {"atan", JS_Math_atan, 0},   {"atan2", JS_Math_atan2, 0}, {"ceil", JS_Math_ceil, 0},
        {"cos", JS_Math_cos, 0},     {"exp", JS_Math_exp, 0},     {"floor", JS_Math_floor, 0},
        {"log", JS_Math_log, 0},     {"max", JS_Math_max, 0},     {"min", JS_Math_min, 0},
        {"pow", JS_Math_pow, 0},     {"random", JS_Math_random, 0}, {"round", JS_Math_round, 0},
        {"sin", JS_Math_sin, 0},     {"sqrt", JS_Math_sqrt, 0},   {"tan", JS_Math_tan, 0},
    };
    for (const BuiltinTableRow& r : kFunctions) JS_AddMethod(math, r.name, r.routine, r.argumentCount, 0);
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "Math", math, 0);
}
