#include "library/maths/Maths_Typed.h"

#include <cmath>

#include "library/maths/Math_Main.h"
#include "runtime/RValue.h"
#include "runtime/Random.h"
#include "runtime/Value_Convert.h"

double Math_Abs(double x) { return std::fabs(x); }

// Copies the chosen value into the result (the result may be that value).
static RValue* DeliverValue(RValue* result, RValue* chosen)
{
    if (chosen == result) return result;
    RValue copy;
    RValue_Copy(&copy, chosen);
    RValue_Free(result);
    *result = copy;
    return result;
}

RValue* Math_Choose(RValue* result, int n, RValue** values)
{
    if (n <= 0) {
        RValue_Free(result);
        RValue_InitReal(result, 0.0);
        return result;
    }
    return DeliverValue(result, values[Random_Int(n)]);
}

double Math_Cos(double x)
{
    const double r = std::cos(x);
    return std::fabs(r) < static_cast<double>(kMathTrigSnap) ? 0.0 : r;
}

double Math_DegToRad(double degrees) { return degrees * static_cast<double>(kMathPiF) / 180.0; }

int64_t Math_IRandom(int32_t n)
{
    const int64_t m = static_cast<int64_t>(n) + (n >= 0 ? 1 : -1);
    return Random_Int64Mod(m);
}

int64_t Math_IRandomRange(int32_t a, int32_t b)
{
    const int32_t low = a < b ? a : b;
    const int32_t high = a < b ? b : a;
    // The span is taken in 32 bits, as the compiled code's integers are.
    const int32_t span = static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
    return static_cast<int64_t>(low) + Random_Int64Mod(span);
}

float Math_LengthDirX(float length, float direction)
{
    const float radians = direction * kMathPiF / 180.0f;
    const float r = static_cast<float>(std::cos(static_cast<double>(radians))) * length;
    return Math_SnapLengthDir(r);
}

float Math_LengthDirY(float length, float direction)
{
    const float radians = direction * kMathPiF / 180.0f;
    const float r = -(static_cast<float>(std::sin(static_cast<double>(radians))) * length);
    return Math_SnapLengthDir(r);
}

// Index of the first value with the strictly largest (smallest) real conversion.
static int PickExtreme(int n, RValue** values, bool less)
{
    int best = 0;
    double bestValue = RValue_GetReal(values[0]);
    for (int i = 1; i < n; ++i) {
        const double v = RValue_GetReal(values[i]);
        if (less ? v < bestValue : v > bestValue) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

RValue* Math_Max(RValue* result, int n, RValue** values)
{
    if (n <= 0) return Math_Choose(result, 0, values);
    return DeliverValue(result, values[PickExtreme(n, values, false)]);
}

RValue* Math_Min(RValue* result, int n, RValue** values)
{
    if (n <= 0) return Math_Choose(result, 0, values);
    return DeliverValue(result, values[PickExtreme(n, values, true)]);
}

float Math_PointDirection(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (dx == 0.0f) {
        if (dy > 0.0f) return 270.0f;
        if (dy < 0.0f) return 90.0f;
        return 0.0f;
    }
    const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))) * 180.0f / kMathPiF;
    return a > 0.0f ? 360.0f - a : -a;
}

double Math_Random(double x) { return Random_Real(x); }

double Math_RandomRange(double a, double b)
{
    const double low = a < b ? a : b;
    const double high = a < b ? b : a;
    return low + Random_Real(1.0) * (high - low);
}

double Math_Sign(double x)
{
    if (x < 0.0 || std::isnan(x)) return -1.0;
    return x == 0.0 ? 0.0 : 1.0;
}
