#pragma once
// Machine-typed entry points of the most frequent maths built-ins, called by
// the compiled game code without the argument array. They compute what the
// table built-ins compute, convert nothing and report nothing, and allocate
// nothing (the value copies of Math_Choose, Math_Max and Math_Min only raise
// a reference count).
#include <cstdint>

struct RValue;

double Math_Abs(double x);
// One of the n values at random, copied into the result (released first);
// n must be at least 1. Answers the result.
RValue* Math_Choose(RValue* result, int n, RValue** values);
// Double precision throughout; results below 1e-5 in magnitude are 0.
double Math_Cos(double x);
double Math_DegToRad(double degrees);
int64_t Math_IRandom(int32_t n);
int64_t Math_IRandomRange(int32_t a, int32_t b);
float Math_LengthDirX(float length, float direction);
float Math_LengthDirY(float length, float direction);
// The first value with the largest (smallest) real conversion, copied into
// the result (released first); n = 0 gives the number 0. Answers the result.
RValue* Math_Max(RValue* result, int n, RValue** values);
RValue* Math_Min(RValue* result, int n, RValue** values);
// Direction in degrees from (x1, y1) to (x2, y2), counter-clockwise on a
// screen whose y axis points down: below is 270, right 0, above 90.
float Math_PointDirection(float x1, float y1, float x2, float y2);
double Math_Random(double x);
double Math_RandomRange(double a, double b);
double Math_Sign(double x);

// Code point of the first character of the text; 0 for a missing text.
int32_t Utf8_Ord(const char* text);
