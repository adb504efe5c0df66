#pragma once
// The numeric core of the maths built-ins and of the typed entry points: the
// comparison epsilon, single-precision pi and the snaps, rounding, angle
// differences and the generator's wide draws.
#include <cstdint>

// The comparison epsilon of numbers (g_MathEpsilon) lives with the value
// comparisons below, which the interpreter shares.
#include "runtime/Value_Convert.h"

// Single precision as the trigonometric built-ins use it.
constexpr float kMathPiF = 3.14159265358979323846f;
// Magnitudes below these snap: trigonometric results to 0, the fractional
// part of lengthdir results to the integer part.
constexpr float kMathTrigSnap = 1e-5f;
constexpr float kMathLengthDirSnap = 1e-4f;

// Two steps of the generator as a non-negative 63-bit value, modulo the
// range (0: unreduced).
uint64_t Random_UInt63Mod(uint64_t range);
// Two steps of the generator as a non-negative 63-bit value, modulo |m| and
// with the sign of m (m = 0 gives the value unreduced).
int64_t Random_Int64Mod(int64_t m);
// The seed randomize makes from the clock reading t (microseconds since the
// clock started plus its raw start count).
uint32_t Math_RandomizeSeed(int64_t t);
// The clock randomize reads (microseconds); null restores the monotonic
// clock. A harness pins it so that seeded runs repeat.
using MathRandomizeClock = int64_t (*)();
void Math_SetRandomizeClock(MathRandomizeClock clock);

// Numeric helpers shared by the built-ins and the typed entry points.
double Math_Round(double x);
float Math_SnapTrig(float r);
float Math_SnapLengthDir(float r);
float Math_AngleDifference(float a, float b);
