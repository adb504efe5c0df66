#pragma once
// Maths built-ins: the "Math.." family registers the type tests, conversions
// and array built-ins, the string built-ins and the numeric built-ins.
#include <cstddef>
#include <cstdint>

class CInstance;
struct RValue;

void Math_RegisterBuiltins();

// The comparison epsilon of numbers (RValue_Compare of the value operators
// and array_equals); 1e-10 at start.
extern double g_MathEpsilon;

// Single precision as the trigonometric built-ins use it.
constexpr float kMathPiF = 3.14159265358979323846f;
// Magnitudes below these snap: trigonometric results to 0, the fractional
// part of lengthdir results to the integer part.
constexpr float kMathTrigSnap = 1e-5f;
constexpr float kMathLengthDirSnap = 1e-4f;

// Two steps of the generator as a non-negative 63-bit value, modulo |m| and
// with the sign of m (m = 0 gives the value unreduced).
int64_t Random_Int64Mod(int64_t m);
// The seed randomize makes from the clock reading t (microseconds since the
// clock started plus its raw start count).
uint32_t Math_RandomizeSeed(int64_t t);

// Numeric helpers shared by the built-ins and the typed entry points.
double Math_Round(double x);
float Math_SnapTrig(float r);
float Math_SnapLengthDir(float r);
float Math_AngleDifference(float a, float b);

// Argument-count guard of the built-ins of this family: true when at least
// `needed` arguments were passed; otherwise raises the script error
// "<name>: expects <needed> arguments, <argc> given" and answers false (the
// built-in then returns its neutral result).
bool Builtin_HasArgs(int argc, int needed);
// Result helpers: a string result that takes over a new text or copies bytes.
void Builtin_SetStringResult(RValue& result, const char* bytes, size_t length);
void Builtin_SetTextResult(RValue& result, char* ownedText);
