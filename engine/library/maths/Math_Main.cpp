#include "library/maths/Math_Main.h"

#include <cmath>

#include "runtime/Random.h"

double Math_Round(double x)
{
    // Outside the signed 64-bit range (and NaN, infinities) the integer
    // conversion has no answer: 0.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return 0.0;
    const double f = std::floor(x);
    const double diff = x - f;
    double r;
    if (diff > 0.5)
        r = f + 1.0;
    else if (diff < 0.5)
        r = f;
    else
        r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;  // ties go to the even neighbour
    if (!(r < 9223372036854775808.0)) return 0.0;
    return static_cast<double>(static_cast<int64_t>(r));
}

float Math_SnapTrig(float r) { return std::fabs(r) < kMathTrigSnap ? 0.0f : r; }

float Math_SnapLengthDir(float r)
{
    float whole;
    const float part = std::modf(r, &whole);
    return std::fabs(part) < kMathLengthDirSnap ? whole : r;
}

float Math_AngleDifference(float a, float b)
{
    const float d = a - b;
    const float r = static_cast<float>(std::fmod(static_cast<double>(d), 360.0)) + 540.0f;
    return static_cast<float>(std::fmod(static_cast<double>(r), 360.0)) - 180.0f;
}

uint64_t Random_UInt63Mod(uint64_t range)
{
    const uint64_t first = Random_Next();
    const uint64_t second = Random_Next();
    const uint64_t v = ((second & 0x7FFFFFFFu) << 32) + first;
    return range ? v % range : v;
}

int64_t Random_Int64Mod(int64_t m)
{
    const uint64_t range = m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
    const int64_t r = static_cast<int64_t>(Random_UInt63Mod(range));
    return m < 0 ? -r : r;
}

uint32_t Math_RandomizeSeed(int64_t t)
{
    const uint32_t lo = static_cast<uint32_t>(static_cast<uint64_t>(t));
    const uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32);
    return (lo + hi) ^ ((lo >> 16) & 0xFFFFu) ^ (lo << 16);
}
