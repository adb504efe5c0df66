#include "library/maths/Math_Builtins.h"

#include <cmath>
#include <cstdlib>

#include "library/maths/Array_Builtins.h"
#include "library/text/String_Builtins.h"
#include "library/maths/Math_Main.h"
#include "library/maths/Maths_Typed.h"
#include "platform/Platform_Time.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Random.h"
#include "runtime/Value_Convert.h"

namespace {

// The non-fatal run-time report; the built-in goes on with its neutral result.
void ReportNonFatal(const char* text) { Error_ReportRuntime(text, false); }

// Single-precision library call: computed in double, rounded back to float.
inline float F1(double (*fn)(double), float x) { return static_cast<float>(fn(static_cast<double>(x))); }

const double kPiD = static_cast<double>(kMathPiF);  // float pi, used in double arithmetic

// ------------------------------------------------------------ rounding, powers, logarithms

void F_Abs(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::fabs(Arg_GetReal(args, 0)));
}

void F_Round(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_Round(Arg_GetReal(args, 0)));
}

void F_Floor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::floor(Arg_GetReal(args, 0)));
}

void F_Ceil(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::ceil(Arg_GetReal(args, 0)));
}

void F_Sign(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_Sign(Arg_GetReal(args, 0)));
}

void F_Frac(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    double whole;
    Result_SetReal(result, std::modf(Arg_GetReal(args, 0), &whole));
}

void F_Sqrt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const double x = Arg_GetReal(args, 0);
    if (x < 0.0) {
        ReportNonFatal("Cannot apply sqrt to negative number.");
        Result_SetReal(result, 0.0);
        return;
    }
    Result_SetReal(result, std::sqrt(x));
}

void F_Sqr(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const double x = Arg_GetReal(args, 0);
    Result_SetReal(result, x * x);
}

void F_Exp(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::exp(Arg_GetReal(args, 0)));
}

void F_Ln(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::log(Arg_GetReal(args, 0)));
}

void F_Log10(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::log10(Arg_GetReal(args, 0)));
}

void F_Log2(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, std::log(Arg_GetReal(args, 0)) / std::log(2.0));
}

void F_LogN(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double base = Arg_GetReal(args, 0);
    const double x = Arg_GetReal(args, 1);
    Result_SetReal(result, std::log(x) / std::log(base));
}

void F_Power(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double x = Arg_GetReal(args, 0);
    const double n = Arg_GetReal(args, 1);
    Result_SetReal(result, std::pow(x, n));
}

// ------------------------------------------------------------ trigonometry

inline float DegToRadF(float degrees) { return degrees * kMathPiF / 180.0f; }
inline float RadToDegF(float radians) { return radians * 180.0f / kMathPiF; }

void F_Sin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::sin, Arg_GetFloat(args, 0))));
}

void F_Cos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::cos, Arg_GetFloat(args, 0))));
}

void F_Tan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::tan, Arg_GetFloat(args, 0))));
}

// arcsin / arccos with the range check; false (and the report) outside -1..1.
bool InverseInRange(float x, const char* text)
{
    if (x < -1.0f || x > 1.0f) {
        ReportNonFatal(text);
        return false;
    }
    return true;
}

void F_ArcSin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const float x = Arg_GetFloat(args, 0);
    Result_SetReal(result, InverseInRange(x, "Error in function arcsin().") ? Math_SnapTrig(F1(std::asin, x)) : 0.0);
}

void F_ArcCos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const float x = Arg_GetFloat(args, 0);
    Result_SetReal(result, InverseInRange(x, "Error in function arccos().") ? Math_SnapTrig(F1(std::acos, x)) : 0.0);
}

void F_ArcTan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::atan, Arg_GetFloat(args, 0))));
}

float Atan2F(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

void F_ArcTan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const float y = Arg_GetFloat(args, 0);
    const float x = Arg_GetFloat(args, 1);
    Result_SetReal(result, Math_SnapTrig(Atan2F(y, x)));
}

void F_DSin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::sin, DegToRadF(Arg_GetFloat(args, 0)))));
}

void F_DCos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::cos, DegToRadF(Arg_GetFloat(args, 0)))));
}

void F_DTan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(F1(std::tan, DegToRadF(Arg_GetFloat(args, 0)))));
}

void F_DArcSin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const float x = Arg_GetFloat(args, 0);
    const bool inRange = InverseInRange(x, "Error in function arcsin().");
    Result_SetReal(result, inRange ? Math_SnapTrig(RadToDegF(F1(std::asin, x))) : 0.0);
}

void F_DArcCos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const float x = Arg_GetFloat(args, 0);
    const bool inRange = InverseInRange(x, "Error in function arccos().");
    Result_SetReal(result, inRange ? Math_SnapTrig(RadToDegF(F1(std::acos, x))) : 0.0);
}

void F_DArcTan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_SnapTrig(RadToDegF(F1(std::atan, Arg_GetFloat(args, 0)))));
}

void F_DArcTan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const float y = Arg_GetFloat(args, 0);
    const float x = Arg_GetFloat(args, 1);
    Result_SetReal(result, Math_SnapTrig(RadToDegF(Atan2F(y, x))));
}

void F_DegToRad(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_DegToRad(Arg_GetReal(args, 0)));
}

void F_RadToDeg(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Arg_GetReal(args, 0) * 180.0 / kPiD);
}

// ------------------------------------------------------------ aggregates

// Index of the first argument whose real conversion is strictly the smallest
// (less) or largest; every argument is converted (a failed conversion raises
// its argument error).
int PickExtreme(int argc, RValue* args, bool less)
{
    int best = 0;
    double bestValue = Arg_GetReal(args, 0);
    for (int i = 1; i < argc; ++i) {
        const double v = Arg_GetReal(args, i);
        if (less ? v < bestValue : v > bestValue) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

void F_Min(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    const int best = PickExtreme(argc, args, true);
    RValue_Free(&result);
    RValue_Copy(&result, &args[best]);
}

void F_Max(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    const int best = PickExtreme(argc, args, false);
    RValue_Free(&result);
    RValue_Copy(&result, &args[best]);
}

void F_Mean(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
    Result_SetReal(result, sum / argc);
}

int CompareDoubles(const void* a, const void* b)
{
    const double d = *static_cast<const double*>(a) - *static_cast<const double*>(b);
    if (d == 0.0) return 0;
    return d < 0.0 ? -1 : 1;
}

void F_Median(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    constexpr int kLocal = 16;
    double local[kLocal];
    double* values = argc <= kLocal ? local : static_cast<double*>(LX_ALLOC_NOCLEAR(sizeof(double) * argc));
    for (int i = 0; i < argc; ++i) values[i] = Arg_GetReal(args, i);
    qsort(values, static_cast<size_t>(argc), sizeof(double), CompareDoubles);
    Result_SetReal(result, values[argc / 2]);
    if (values != local) LX_FREE(values);
}

void F_Choose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    const uint32_t i = Random_Int(argc);
    RValue_Free(&result);
    RValue_Copy(&result, &args[i]);
}

void F_Clamp(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const double x = Arg_GetReal(args, 0);
    const double low = Arg_GetReal(args, 1);
    const double high = Arg_GetReal(args, 2);
    // min(high, max(low, x)) as the standard library orders them: a value
    // that is not a number gives the lower bound, an infinite one a bound.
    const double m = low < x ? x : low;
    Result_SetReal(result, m < high ? m : high);
}

void F_Lerp(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    const double t = Arg_GetReal(args, 2);
    Result_SetReal(result, a + (b - a) * t);
}

// ------------------------------------------------------------ plane geometry

void F_PointDistance(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 4));
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
    const float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    const float dx = x2 - x1, dy = y2 - y1;
    Result_SetReal(result, F1(std::sqrt, dx * dx + dy * dy));
}

void F_PointDistance3D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 6));
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), z1 = Arg_GetFloat(args, 2);
    const float x2 = Arg_GetFloat(args, 3), y2 = Arg_GetFloat(args, 4), z2 = Arg_GetFloat(args, 5);
    const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    Result_SetReal(result, F1(std::sqrt, dx * dx + dy * dy + dz * dz));
}

void F_PointDirection(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 4));
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
    const float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    Result_SetReal(result, Math_PointDirection(x1, y1, x2, y2));
}

void F_LengthDirX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const float length = Arg_GetFloat(args, 0);
    const float direction = Arg_GetFloat(args, 1);
    Result_SetReal(result, Math_LengthDirX(length, direction));
}

void F_LengthDirY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const float length = Arg_GetFloat(args, 0);
    const float direction = Arg_GetFloat(args, 1);
    Result_SetReal(result, Math_LengthDirY(length, direction));
}

void F_DotProduct(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 4));
    const double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1);
    const double x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
    Result_SetReal(result, x1 * x2 + y1 * y2);
}

void F_DotProduct3D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 6));
    const double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), z1 = Arg_GetReal(args, 2);
    const double x2 = Arg_GetReal(args, 3), y2 = Arg_GetReal(args, 4), z2 = Arg_GetReal(args, 5);
    Result_SetReal(result, x1 * x2 + y1 * y2 + z1 * z2);
}

void F_DotProductNormalised(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 4));
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
    const float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    const float dot = x1 * x2 + y1 * y2;
    const float len = F1(std::sqrt, x2 * x2 + y2 * y2) * F1(std::sqrt, x1 * x1 + y1 * y1);
    Result_SetReal(result, dot / len);
}

void F_DotProduct3DNormalised(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 6));
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), z1 = Arg_GetFloat(args, 2);
    const float x2 = Arg_GetFloat(args, 3), y2 = Arg_GetFloat(args, 4), z2 = Arg_GetFloat(args, 5);
    const float dot = x1 * x2 + y1 * y2 + z1 * z2;
    const float len = F1(std::sqrt, x2 * x2 + y2 * y2 + z2 * z2) * F1(std::sqrt, x1 * x1 + y1 * y1 + z1 * z1);
    Result_SetReal(result, dot / len);
}

void F_AngleDifference(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // Registered with one argument but reads two.
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const float a = Arg_GetFloat(args, 0);
    const float b = Arg_GetFloat(args, 1);
    Result_SetReal(result, Math_AngleDifference(a, b));
}

void F_MathSetEpsilon(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    (void)result;
    const double e = Arg_GetReal(args, 0);
    if (e < 0.0 || e >= 1.0) return;
    g_MathEpsilon = e == 0.0 ? 1e-11 : e;
}

void F_MathGetEpsilon(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    (void)argc;
    (void)args;
    Result_SetReal(result, g_MathEpsilon);
}

// ------------------------------------------------------------ random numbers

void F_Random(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Math_Random(Arg_GetReal(args, 0)));
}

void F_RandomRange(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    Result_SetReal(result, Math_RandomRange(a, b));
}

void F_IRandom(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int64_t n = Arg_GetInt64(args, 0);
    // Random_Int64Mod (n + sign of n), with the range taken unsigned so that
    // the ends of the 64-bit range keep their sign.
    if (n >= 0) {
        Result_SetReal(result, static_cast<double>(Random_UInt63Mod(static_cast<uint64_t>(n) + 1u)));
    } else {
        const uint64_t range = 0 - static_cast<uint64_t>(n) + 1u;
        Result_SetReal(result, -static_cast<double>(Random_UInt63Mod(range)));
    }
}

void F_IRandomRange(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const int64_t a = Arg_GetInt64(args, 0);
    const int64_t b = Arg_GetInt64(args, 1);
    const int64_t low = a < b ? a : b;
    const int64_t high = a < b ? b : a;
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1u;
    // The span is taken unsigned so that wide ranges keep a non-negative offset.
    const uint64_t r = Random_UInt63Mod(span);
    Result_SetReal(result, static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(low) + r)));
}

void F_RandomSetSeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Random_SetSeed(static_cast<int32_t>(Arg_GetUInt32(args, 0)));
    Result_SetReal(result, 0.0);
}

void F_RandomGetSeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    (void)argc;
    (void)args;
    Result_SetReal(result, static_cast<double>(static_cast<uint32_t>(Random_GetSeed())));
}

void F_RandomUseOldVersion(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Random_SetMode(Arg_GetInt32(args, 0) > 0);
    Result_SetReal(result, 0.0);
}

MathRandomizeClock s_randomizeClock = nullptr;

// The clock reading plus the clock's raw start count: the raw monotonic
// reading in microseconds (or the pinned clock's).
int64_t RawClockMicroseconds() { return s_randomizeClock ? s_randomizeClock() : Time_MonotonicMicroseconds(); }

void F_Randomize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)self;
    (void)other;
    (void)argc;
    (void)args;
    const uint32_t seed = Math_RandomizeSeed(RawClockMicroseconds());
    Random_SetSeed(static_cast<int32_t>(seed));
    Result_SetReal(result, static_cast<double>(seed));
}

}  // namespace

// ------------------------------------------------------------ registration

void Math_SetRandomizeClock(MathRandomizeClock clock) { s_randomizeClock = clock; }

void Math_RegisterBuiltins()
{
    TypeArrayBuiltins_Register();
    StringBuiltins_Register();

    Function_Add("abs", F_Abs, 1, 0);
    Function_Add("round", F_Round, 1, 0);
    Function_Add("floor", F_Floor, 1, 0);
    Function_Add("ceil", F_Ceil, 1, 0);
    Function_Add("sign", F_Sign, 1, 0);
    Function_Add("frac", F_Frac, 1, 0);
    Function_Add("sqrt", F_Sqrt, 1, 0);
    Function_Add("sqr", F_Sqr, 1, 0);
    Function_Add("exp", F_Exp, 1, 0);
    Function_Add("ln", F_Ln, 1, 0);
    Function_Add("log10", F_Log10, 1, 0);
    Function_Add("log2", F_Log2, 1, 0);
    Function_Add("logn", F_LogN, 2, 0);
    Function_Add("power", F_Power, 2, 0);
    Function_Add("sin", F_Sin, 1, 0);
    Function_Add("cos", F_Cos, 1, 0);
    Function_Add("tan", F_Tan, 1, 0);
    Function_Add("arcsin", F_ArcSin, 1, 0);
    Function_Add("arccos", F_ArcCos, 1, 0);
    Function_Add("arctan", F_ArcTan, 1, 0);
    Function_Add("arctan2", F_ArcTan2, 2, 0);
    Function_Add("dsin", F_DSin, 1, 0);
    Function_Add("dcos", F_DCos, 1, 0);
    Function_Add("dtan", F_DTan, 1, 0);
    Function_Add("darcsin", F_DArcSin, 1, 0);
    Function_Add("darccos", F_DArcCos, 1, 0);
    Function_Add("darctan", F_DArcTan, 1, 0);
    Function_Add("darctan2", F_DArcTan2, 2, 0);
    Function_Add("degtorad", F_DegToRad, 1, 0);
    Function_Add("radtodeg", F_RadToDeg, 1, 0);
    Function_Add("min", F_Min, -1, 0);
    Function_Add("max", F_Max, -1, 0);
    Function_Add("min3", F_Min, 3, 0);
    Function_Add("max3", F_Max, 3, 0);
    Function_Add("mean", F_Mean, -1, 0);
    Function_Add("median", F_Median, -1, 0);
    Function_Add("choose", F_Choose, -1, 0);
    Function_Add("clamp", F_Clamp, 3, 1);
    Function_Add("lerp", F_Lerp, 3, 1);
    Function_Add("point_distance", F_PointDistance, 4, 0);
    Function_Add("point_distance_3d", F_PointDistance3D, 6, 0);
    Function_Add("point_direction", F_PointDirection, 4, 0);
    Function_Add("lengthdir_x", F_LengthDirX, 2, 0);
    Function_Add("lengthdir_y", F_LengthDirY, 2, 0);
    Function_Add("dot_product", F_DotProduct, 4, 0);
    Function_Add("dot_product_3d", F_DotProduct3D, 6, 0);
    Function_Add("dot_product_normalised", F_DotProductNormalised, 4, 0);
    Function_Add("dot_product_normalized", F_DotProductNormalised, 4, 0);
    Function_Add("dot_product_3d_normalised", F_DotProduct3DNormalised, 6, 0);
    Function_Add("dot_product_3d_normalized", F_DotProduct3DNormalised, 6, 0);
    Function_Add("angle_difference", F_AngleDifference, 1, 0);
    Function_Add("math_set_epsilon", F_MathSetEpsilon, 1, 0);
    Function_Add("math_get_epsilon", F_MathGetEpsilon, 0, 0);
    Function_Add("random", F_Random, 1, 0);
    Function_Add("random_range", F_RandomRange, 2, 0);
    Function_Add("irandom", F_IRandom, 1, 0);
    Function_Add("irandom_range", F_IRandomRange, 2, 0);
    Function_Add("random_set_seed", F_RandomSetSeed, 1, 0);
    Function_Add("random_get_seed", F_RandomGetSeed, 0, 0);
    Function_Add("random_use_old_version", F_RandomUseOldVersion, 1, 0);
    Function_Add("randomize", F_Randomize, 0, 0);
    Function_Add("randomise", F_Randomize, 0, 0);
}
